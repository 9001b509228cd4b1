#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <csignal>
#include <iostream>

#include "plinth/app/Cli.h"
#include "plinth/host/store/DrawingFile.h"

namespace {

// A signal that ends the tool while it writes a new drawing file takes the unfinished file
// along, then ends the tool as the signal would have.
void EndOnSignal(int signal) {
  plinth::store::RemoveFilesOfRunningSaves();
  std::raise(signal);  // the handler was reset: the default action runs on return
}

void RemoveUnfinishedFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    // A signal the caller chose to ignore stays ignored.
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // A drawing is read on several threads, each filling a heap of its own: heaps that grow in
  // large steps spare those threads from waiting on one another for the kernel's memory map.
  // Address space only; pages are taken as they are used.
  mallopt(M_TOP_PAD, 32 << 20);
#endif
  RemoveUnfinishedFilesOnSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  plinth::app::CliOptions options;
  options.Progress = isatty(STDERR_FILENO) == 1;
  options.LeaveDrawingToExit = true;
  return plinth::app::RunCli(args, std::cin, std::cout, std::cerr, options);
}
