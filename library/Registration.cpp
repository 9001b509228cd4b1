namespace plinth::entities::drawing {}
