#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <iostream>

#include "plinth/app/Cli.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // A drawing is read on several threads, each filling a heap of its own: heaps that grow in
  // large steps spare those threads from waiting on one another for the kernel's memory map.
  // Address space only; pages are taken as they are used.
  mallopt(M_TOP_PAD, 32 << 20);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  plinth::app::CliOptions options;
  options.Progress = isatty(STDERR_FILENO) == 1;
  options.LeaveDrawingToExit = true;
  return plinth::app::RunCli(args, std::cin, std::cout, std::cerr, options);
}
