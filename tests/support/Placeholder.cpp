namespace plinth::test {}
