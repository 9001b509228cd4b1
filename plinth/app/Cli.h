#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace plinth::app {

// Runs plinth-drawing with its arguments (without the program name), reading scripts from
// `in` where asked; answers the exit code. Errors are one line on `err`.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

// From now on the drawing of a command that succeeded is not destroyed when RunCli returns
// but left to the end of the process, which frees it at once: destroying a large drawing
// object by object costs more than opening it did in part. For a program's main, which
// exits after one command.
void LeaveDrawingsToExit();

// Splits a script line into words: blanks separate, double quotes group (a quote inside
// quotes is written twice); false when a quote is not closed.
bool SplitWords(const std::string& line, std::vector<std::string>& words);

}  // namespace plinth::app
