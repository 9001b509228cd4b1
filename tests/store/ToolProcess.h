#pragma once

// Runs the plinth-drawing tool in a child process, for the crash and file-limit tests.

#include <sys/types.h>

#include <string>
#include <vector>

namespace plinth::store::test {

struct ToolRun {
  int exitCode = -1;  // -1 when killed by a signal
  int signal = 0;
  bool killedOnCreate = false;  // the file of ToolOptions::killOnCreate appeared
  std::string err;
};

struct ToolOptions {
  std::string input;          // given on standard input
  long long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored; -1 none
  long killAfterMicroseconds = -1;  // SIGKILL after this long; -1 never
  int killSignal = 0;               // with killAfterMicroseconds or killOnCreate; 0: SIGKILL
  // Kill as soon as a file whose name holds killOnCreate appears in the folder killOnCreateIn
  // (watched with inotify from before the tool starts); "" never.
  std::string killOnCreateIn{};
  std::string killOnCreate{};
};

ToolRun RunTool(const std::vector<std::string>& args, const ToolOptions& options = {});

}  // namespace plinth::store::test
