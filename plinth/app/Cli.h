#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

namespace plinth::app {

// How the tool talks to the person at the terminal.
struct CliOptions {
  // Show a status line on `err` while long operations run (when standard error is a terminal).
  bool Progress = false;
  // How long an operation runs before its status line is updated.
  std::chrono::milliseconds ProgressDelay{500};
};

// Runs plinth-drawing with its arguments (without the program name), reading scripts from
// `in` where asked; answers the exit code: 0 done, 1 failed, 2 used the wrong way (nothing
// was changed). Errors are one line on `err`; a failure to write `out` is an error too.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const CliOptions& options = {});

// Splits a script line into words: blanks separate, double quotes group (a quote inside
// quotes is written twice), and a "#" that starts a word outside quotes begins a comment
// that runs to the end of the line. False when a quote is not closed.
bool SplitWords(const std::string& line, std::vector<std::string>& words);

}  // namespace plinth::app
