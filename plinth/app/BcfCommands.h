#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace plinth::app {

// Runs `bcf-export` or `bcf-import` when `name` is one of them (args: the words after the
// name), answering the exit code; nullopt for any other name. Errors are one line on `err`.
std::optional<int> RunBcfCommand(const std::string& name, const std::vector<std::string>& args,
                                 std::ostream& out, std::ostream& err);

// The help lines of the two commands.
void PrintBcfHelp(std::ostream& out);

}  // namespace plinth::app
