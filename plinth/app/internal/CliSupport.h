#pragma once

// What the commands of plinth-drawing share: the session over one drawing, the failures a
// command reports and the table that declares each command's arguments and options.

#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "plinth/app/internal/Progress.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/store/RowStore.h"

namespace plinth::app {

// A failure of a command: one line for the user; the tool exits with 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command used the wrong way (unknown command or option, missing or extra arguments); the
// tool exits with 2 and has changed nothing.
struct UsageError : Failure {
  using Failure::Failure;
};

struct Session {
  std::string path;
  databases::Database db;
  std::istream* input = nullptr;  // where `run` reads a script from standard input
  std::ostream* notes = nullptr;  // where notes that are not errors go
  Progress progress;
  // Rows per type key counted in the file itself, when a command opened it only to count
  // (info on the command line); empty otherwise.
  std::optional<std::map<std::string, std::size_t>> fileRowCounts;
  std::unique_ptr<store::RowStore> server;  // the drawing's server store, for a server address
  // `run --json`: every line of the script prints one compact JSON document on a line of
  // its own (JSON Lines).
  bool jsonLines = false;
  bool inScript = false;  // a script runs over the session (undo and redo work in memory)
};

// A command's words after its name: the arguments in order and the options given.
struct Invocation {
  std::vector<std::string> args;
  std::map<std::string, std::string> options;  // "--json" -> "" for a switch; the last value given
  std::vector<std::pair<std::string, std::string>> given;  // every option in the order given

  bool Has(const std::string& option) const { return options.count(option) != 0; }
  // The option's value, or "" when it was not given.
  std::string Value(const std::string& option) const;
  // Every value of an option that may be given more than once, in the order given.
  std::vector<std::string> Values(const std::string& option) const;
};

struct Argument {
  std::string name;  // "ID", "NAME=VALUE"
  std::string help;
  bool optional = false;
  bool repeated = false;  // any number, from none
};

struct Option {
  std::string name;   // "--json"
  std::string value;  // the value's placeholder ("ID"), empty for a switch
  std::string help;
};

// Declared with designated initializers; every member has a default.
struct Command {
  std::string name{};
  std::string summary{};               // one line
  std::vector<Argument> arguments{};   // after FILE on the command line
  std::vector<Option> options{};
  bool inScript = true;     // offered by `run`
  bool standalone = true;   // offered on the command line
  bool opensFile = true;    // on the command line, FILE is opened before the command runs
  bool saves = false;       // on the command line, the drawing is saved when it changed
  std::function<void(Session&, const Invocation&, std::ostream&)> handler{};
  // On the command line, opens FILE for this invocation in place of Open: a command that
  // needs one entity reads what that entity needs, not the whole drawing.
  std::function<void(Session&, const std::string&, const Invocation&)> openFor{};
  // Checks the form of the arguments before anything runs; throws UsageError.
  std::function<void(const Invocation&)> checkForm{};
};

// Every command, by name.
const std::map<std::string, Command>& Commands();

// Splits the words after a command's name into arguments and options, checking them
// against the command's declaration; throws UsageError.
Invocation ParseInvocation(const Command& c, const std::vector<std::string>& words);

// The usage line of a command: on the command line (with FILE) or in a script.
std::string UsageLine(const Command& c, bool inScript);

// Opens and saves the session's drawing, with a status line while they work.
void Open(Session& s, const std::string& path);
// Opens what the entity named by `idText` needs (the whole drawing when its class needs
// it, or when `idText` is not an ID: the command then says so as it always did).
void OpenForEntity(Session& s, const std::string& path, const std::string& idText);
// Counts the file's rows by type key without making entities (info).
void OpenForCounting(Session& s, const std::string& path);
void Save(Session& s);
// Saves the changes as one undo step that the file keeps, named `step`.
void SaveStep(Session& s, const std::string& step);

// Runs a script over the session: every line is checked first, then run in turn.
void RunScript(Session& s, std::istream& script, const std::string& scriptName, std::ostream& out);

}  // namespace plinth::app
