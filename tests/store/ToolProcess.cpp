/*
 * Runs the tool as a child process and reports how it ended. The parent writes the input to a
 * temporary file before the fork and reads the error file after waitpid, so no pipe can fill up
 * and block either side. In the child, the two files replace standard input and standard error,
 * and standard output goes to /dev/null.
 */
#include "tests/store/ToolProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace plinth::store::test {

ToolRun RunTool(const std::vector<std::string>& args, const ToolOptions& options) {
  static int counter = 0;
  const std::string base = std::filesystem::temp_directory_path() /
                           ("plinth-tool-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  const std::string in = base + ".in", err = base + ".err";
  {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the child opens it.
    std::ofstream(in, std::ios::binary) << options.input;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nullFd = ::open("/dev/null", O_WRONLY);
    ::dup2(inFd, 0);
    ::dup2(nullFd, 1);
    ::dup2(errFd, 2);
    // An ignored signal stays ignored across execv, so a write beyond the limit fails with EFBIG
    // in the tool instead of killing it.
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
    // For example, 1500000 microseconds become 1 second and 500000000 nanoseconds.
    const timespec pause{options.killAfterMicroseconds / 1000000,
                         (options.killAfterMicroseconds % 1000000) * 1000};
    ::nanosleep(&pause, nullptr);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit code 127 also stands for a failed execv.
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  std::ifstream e(err, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(e), {});
  std::filesystem::remove(in);
  std::filesystem::remove(err);
  return run;
}

}  // namespace plinth::store::test
