/*
 * Starts the tool with fork and exec, can end it early with a signal, and reports how it ended.
 * Standard input and standard error go through temporary files, so the parent never has to serve a
 * pipe while it sleeps or waits for a file event. The order is input file, watch, fork, optional
 * kill, wait, then reading the error file.
 */
#include "tests/store/ToolProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace plinth::store::test {

ToolRun RunTool(const std::vector<std::string>& args, const ToolOptions& options) {
  static int counter = 0;
  // The process ID keeps parallel test processes apart, and the counter keeps the runs within one
  // process apart.
  const std::string base = std::filesystem::temp_directory_path() /
                           ("plinth-tool-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  const std::string in = base + ".in", err = base + ".err";
  {
    // The unnamed stream closes at the end of the statement, so the input is written out before
    // the child opens it.
    std::ofstream(in, std::ios::binary) << options.input;
  }
  const int signal = options.killSignal ? options.killSignal : SIGKILL;
  int watch = -1;
  if (!options.killOnCreateIn.empty()) {
    watch = ::inotify_init1(IN_CLOEXEC);
    if (watch >= 0 && ::inotify_add_watch(watch, options.killOnCreateIn.c_str(), IN_CREATE) < 0) {
      ::close(watch);
      watch = -1;
    }
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nullFd = ::open("/dev/null", O_WRONLY);
    ::dup2(inFd, 0);
    ::dup2(nullFd, 1);
    ::dup2(errFd, 2);
    // An ignored signal stays ignored across exec, so a write beyond the limit fails with an error
    // inside the tool instead of killing it.
    if (options.fileSizeLimit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    // PLINTH_TOOL runs the tests against another build of the tool.
    const char* other = std::getenv("PLINTH_TOOL");
    std::string tool = other && *other ? other : PLINTH_TOOL_PATH;
    argv.push_back(tool.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ToolRun run;
  if (pid < 0) return run;
  if (options.killAfterMicroseconds >= 0) {
    // Splits the delay into seconds and nanoseconds: 2500000 gives 2 s and 500000000 ns, since
    // tv_nsec must stay below one second.
    const timespec pause{options.killAfterMicroseconds / 1000000,
                         (options.killAfterMicroseconds % 1000000) * 1000};
    ::nanosleep(&pause, nullptr);
    ::kill(pid, signal);
  }
  if (watch >= 0) {
    alignas(inotify_event) char events[4096];
    bool seen = false;
    pollfd ready{watch, POLLIN, 0};
    while (!seen && ::poll(&ready, 1, 10000) > 0) {
      const ssize_t n = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; n > 0 && at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        if (e->len && std::string_view(e->name).find(options.killOnCreate) != std::string_view::npos) seen = true;
        // Records vary in size, because each carries a name of e->len bytes behind the fixed part.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    if (seen) ::kill(pid, signal);
    run.killedOnCreate = seen;
    ::close(watch);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  std::ifstream e(err, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(e), {});
  std::filesystem::remove(in);
  std::filesystem::remove(err);
  return run;
}

}  // namespace plinth::store::test
