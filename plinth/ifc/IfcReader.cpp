/*
 * Runs a separate program on an IFC file and turns what it prints into a model. ReadIfcModel
 * checks the file and the program, spawns it with its standard output on a pipe, limits it,
 * collects the answer within a deadline and a size bound, then reaps it. How the process ended is
 * judged first, and DecodeIfcStream sees the answer only after exit status 0 or 3. Failures come
 * back as false with a single message in `error`.
 */
#include "plinth/ifc/IfcReader.h"
#include "plinth/ifc/SanitizerBuild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

#ifndef PLINTH_IFC_READER_INSTALLED
// A build that defines no installed path gets an empty one, which ReadIfcModel reports as a reader
// that is not installed.
#define PLINTH_IFC_READER_INSTALLED ""
#endif

namespace plinth::ifc {

namespace {

constexpr const char* kReaderName = "plinth-ifc-reader";

// Owns one descriptor, with -1 for none. Close can be called early and again from the destructor,
// because it resets `fd` after closing and so cannot close a number that has been reused since.
struct Fd {
  int fd = -1;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

// sigabbrev_np gives the name without its SIG prefix, or null for a number it does not know, so 11
// becomes "signal 11 SIGSEGV" on Linux and an unknown one keeps just its number.
std::string SignalText(int sig) {
  const char* name = sigabbrev_np(sig);
  return "signal " + std::to_string(sig) + (name ? std::string(" SIG") + name : std::string());
}

}  // namespace

std::string DefaultIfcReaderPath() {
  // A set, non-empty variable wins without a check that the file exists; ReadIfcModel tests the
  // result for execute permission.
  if (const char* env = std::getenv("PLINTH_IFC_READER"); env && *env) return env;
  std::error_code ec;
  // For a program at /opt/x/bin/app the candidates are /opt/x/bin/plinth-ifc-reader and then
  // /opt/x/libexec/plinth-ifc-reader. If the link cannot be read, both are passed over.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Beside the program (a build), or in the libexec folder of its prefix (an install).
    for (const std::filesystem::path& candidate :
         {self.parent_path() / kReaderName, self.parent_path().parent_path() / "libexec" / kReaderName})
      if (std::filesystem::exists(candidate, ec)) return candidate.string();
  }
  return PLINTH_IFC_READER_INSTALLED;
}

bool ReadIfcModel(const std::string& path, const IfcReadOptions& options, IfcModelData& model, std::string& error) {
  // The file's own faults are told before any process starts.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  // stat follows symbolic links, so a link to a regular file passes while a directory or a named
  // pipe is refused.
  if (!S_ISREG(st.st_mode)) {
    error = path + ": not a file";
    return false;
  }
  const std::string reader = options.ReaderPath.empty() ? DefaultIfcReaderPath() : options.ReaderPath;
  if (reader.empty() || access(reader.c_str(), X_OK) != 0) {
    error = "the IFC reader (" + std::string(kReaderName) + ") is not installed; this build cannot import IFC";
    return false;
  }

  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the spawned program. The dup2 action below gives it
  // a copy of the write end as standard output, and that copy does not carry the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = std::string("cannot start the IFC reader: ") + std::strerror(errno);
    return false;
  }
  Fd readEnd{pipeFds[0]}, writeEnd{pipeFds[1]};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The file actions run in the child in the order they are added. Standard input and standard
  // error go to /dev/null, so the pipe carries nothing but the answer.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The reader gets the default signal handling and a process group of its own, so that a
  // kill on timeout reaches whatever it started.
  sigset_t defaults;
  // Ignored signals and the signal mask are inherited across exec, so a host that ignores SIGPIPE
  // or blocks SIGTERM would otherwise pass that on to the reader.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  // posix_spawn applies an attribute only when its flag is set here; the setters above have no
  // effect on their own.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  const std::string cpu = std::to_string(options.CpuSeconds), memory = std::to_string(options.MemoryMB),
                    bytes = std::to_string(options.MaxFileBytes);
  // argv points into these strings, so `words` must not grow or change between filling argv and
  // the spawn. By the usual convention "--" ends the options, which lets a path begin with a dash.
  std::vector<std::string> words{reader, "--cpu", cpu, "--memory", memory, "--max-bytes", bytes, "--", path};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, reader.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // This process must drop its own write end, or the pipe would never report end of file and the
  // loop below would run until the deadline.
  writeEnd.Close();
  // posix_spawn returns the error number itself, so the message is built from `spawned` and not
  // from errno.
  if (spawned != 0) {
    error = "cannot start the IFC reader " + reader + ": " + std::strerror(spawned);
    return false;
  }
  // The limits are set on the reader from here as well as by the reader itself, so that they
  // hold whatever program was given as the reader.
  const rlimit cpuLimit{static_cast<rlim_t>(options.CpuSeconds), static_cast<rlim_t>(options.CpuSeconds + 1)};
  // Megabytes become bytes by the shift: 4096 << 20 is 4 GiB. For CPU time the soft limit raises
  // SIGXCPU, recognised further down, and the hard limit one second later kills a reader that
  // survives it.
  const rlimit memoryLimit{static_cast<rlim_t>(options.MemoryMB) << 20, static_cast<rlim_t>(options.MemoryMB) << 20};
  const rlimit noFiles{0, 0};
  prlimit(pid, RLIMIT_CPU, &cpuLimit, nullptr);
  // AddressSanitizer reserves a huge range of address space at startup, so a program built with it
  // could not run under this limit.
  if (!kAddressSanitizerBuild) prlimit(pid, RLIMIT_AS, &memoryLimit, nullptr);
  // A file size limit of zero stops the reader from writing regular files; writes to the pipe are
  // not affected.
  prlimit(pid, RLIMIT_FSIZE, &noFiles, nullptr);
  prlimit(pid, RLIMIT_CORE, &noFiles, nullptr);

  // The answer is read as it comes, bounded in size and in time.
  std::string answer;
  // A steady clock keeps the timeout right when the system time is changed during a run.
  const auto deadline = std::chrono::steady_clock::now() + options.Timeout;
  bool timedOut = false, tooLarge = false;
  char chunk[1 << 16];
  const auto started = std::chrono::steady_clock::now();
  auto lastReport = started;
  while (true) {
    const auto now = std::chrono::steady_clock::now();
    if (options.OnProgress && now - lastReport >= std::chrono::seconds(1)) {
      lastReport = now;
      options.OnProgress(std::chrono::duration_cast<std::chrono::seconds>(now - started));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{readEnd.fd, POLLIN, 0};
    // Waiting at most a second at a time lets the loop come back to report progress and test the
    // deadline even while the reader is silent. With 300 ms left it waits just those 300 ms.
    const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = read(readEnd.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // Zero means every write end is closed, which is the normal end of the answer. A read error
    // also ends the loop, and the exit status and the decoder then decide the result.
    if (n <= 0) break;
    if (answer.size() + static_cast<std::size_t>(n) > options.Stream.MaxBytes) {
      tooLarge = true;
      break;
    }
    answer.append(chunk, static_cast<std::size_t>(n));
  }
  readEnd.Close();
  // The negative pid addresses the whole process group made at the spawn; the second call
  // addresses the reader itself.
  if (timedOut || tooLarge) kill(-pid, SIGKILL), kill(pid, SIGKILL);
  int status = 0;
  // The wait is needed on each path after a successful spawn, or the ended reader would stay
  // behind as a zombie. It is repeated when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Timeout and size are tested before the status, because the kill above would otherwise show up
  // as a reader failing with SIGKILL.
  if (timedOut) {
    error = "the IFC reader did not finish within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(options.Timeout).count()) + " s";
    return false;
  }
  if (tooLarge) {
    error = "the IFC reader's answer is too large";
    return false;
  }
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    if (sig == SIGXCPU)
      error = "the IFC reader used up its " + cpu + " s of CPU time on this file";
    else
      error = "the IFC reader failed on this file (" + SignalText(sig) +
              (sig == SIGABRT || sig == SIGSEGV ? ", perhaps out of memory or a damaged file)" : ")");
    return false;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Status 3 goes on to the decoder, since the answer may hold an ERROR record whose text says
  // more than a number does.
  if (code != 0 && code != 3) {
    error = "the IFC reader failed on this file (exit status " + std::to_string(code) + ")";
    return false;
  }
  if (!DecodeIfcStream(answer, options.Stream, model, error)) return false;
  // Reached when the reader exited with 3 although its stream decoded as complete. The import
  // still fails, but `model` has been filled by then, so callers must go by the return value.
  if (code != 0) {
    error = "the IFC reader failed on this file (exit status 3 without a message)";
    return false;
  }
  return true;
}

}  // namespace plinth::ifc
