#include <unistd.h>

#include <iostream>

#include "plinth/app/Cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  plinth::app::CliOptions options;
  options.Progress = isatty(STDERR_FILENO) == 1;
  return plinth::app::RunCli(args, std::cin, std::cout, std::cerr, options);
}
