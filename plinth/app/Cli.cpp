/*
 * Turns a command line or a script into calls of command handlers. One table, built by Commands,
 * holds each command's arguments, options, flags and handler, and parsing, usage lines, help and
 * both ways of running work from it. RunCli looks the command up, parses its words, opens the
 * drawing where the command asks for it, runs the handler, checks the output and only then saves.
 * RunScript, given a session, parses the whole script first and then runs its lines in order on
 * that session, without saving by itself. Errors travel as exceptions up to RunCli, which turns a
 * UsageError into exit status 2 and other standard exceptions into 1.
 */
#include "plinth/app/Cli.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "plinth/app/BcfCommands.h"
#include "plinth/app/ClashCommands.h"
#include "plinth/app/IfcCommands.h"
#include "plinth/app/LayoutCommands.h"
#include "plinth/app/RenderCommands.h"
#include "plinth/app/SectionMarksCommands.h"
#include "plinth/app/SettingsCommands.h"
#include "plinth/app/TextEscape.h"
#include "plinth/app/ViewportCommands.h"
#include "plinth/app/internal/CliSupport.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/library/Registration.h"

#ifndef PLINTH_VERSION
// Stands in when the build defines no version, so that --version still compiles and prints
// something.
#define PLINTH_VERSION "unknown"
#endif

namespace plinth::app {

namespace {

// Shared by the commands that can print JSON. RunAsJsonLine finds out by this name whether a
// command has a JSON form, so a command that declares it must honour it in its handler.
const Option kJson{"--json", "", "print one JSON document instead of lines"};

// Becomes the help text of add's TYPEKEY argument. It is read from the registry once, when the
// table is first built, so a key registered after that does not show up in the help.
std::string TypeKeyList() {
  std::string text = "one of the library's classes:";
  for (const std::string& key : entities::drawing::Registry().TypeKeys()) text += "\n      " + key;
  return text + "\n    or one of the host's model entities (as list shows them)";
}

}  // namespace

// The table is built on the first call and stays unchanged until the process ends, which is why
// RunScript can keep pointers to its entries. In a row, standalone = false means scripts only,
// inScript = false means the command line only, and opensFile = false leaves the path to the
// handler. openFor replaces the plain Open on the command line, and saves makes RunCli write the
// changes back. C++20 requires the designated initializers to follow the order of Command's
// members.
const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = [] {
    const Argument id{"ID", "an entity ID (list shows them)"};
    const Argument name{"NAME", "a parameter name (params lists them)"};
    const Argument viewport{"VIEWPORT", "the viewport's name or ID (#12 is always an ID; in a script \"#12\")"};
    const Argument layout{"LAYOUT", "the layout's name or ID (#12 is always an ID; in a script \"#12\")"};
    std::vector<Command> list{
        {.name = "new",
         .summary = "make a drawing: the sample drawing (and sample-frame.plinth, its frame, beside it), or an empty one",
         .options = {{"--empty", "", "make an empty drawing instead of the sample"},
                     {"--force", "", "replace an existing drawing file"}},
         .inScript = false,
         .opensFile = false,
         .handler = NewDrawing},
        {.name = "info",
         .summary = "count the entities by type key",
         .options = {kJson},
         .handler = Info,
         .openFor = [](Session& s, const std::string& path, const Invocation&) { OpenForCounting(s, path); }},
        {.name = "list",
         .summary = "list the entities with their IDs and names",
         .arguments = {{"TYPEKEY", "list only the entities of this type key", true}},
         .options = {kJson},
         .handler = List},
        {.name = "layers",
         .summary = "list the layer table: layers with their settings, and folders",
         .options = {kJson},
         .handler = Layers},
        {.name = "markers",
         .summary = "list the review markers in panel order with their panel rows",
         .options = {kJson},
         .handler = Markers},
        {.name = "marks",
         .summary = "list the section view marks with their texts and points per viewport",
         .options = {kJson},
         .handler = SectionMarks},
        {.name = "drag",
         .summary = "drag a section mark's grip as a viewport shows it (one undo step)",
         .arguments = {{"MARK", "the section mark's ID"},
                       {"VIEWPORT", "the ID of the viewport the drag is seen in"},
                       {"GRIP", "LeftPoint, RightPoint, LeftTextPoint or RightTextPoint"},
                       {"X", "distance along the cutting line from the grip's default place"},
                       {"Y", "distance across it, towards the arrows"}},
         .standalone = false,
         .handler = DragSectionMarkGrip},
        {.name = "dump",
         .summary = "show each entity's stored keys and values",
         .options = {{"--id", "ID", "show only the entity with this ID"}, kJson},
         .handler = Dump,
         .openFor = [](Session& s, const std::string& path, const Invocation& inv) {
           // The options are already parsed when the drawing is opened, so the choice between one
           // entity and the whole drawing can depend on them.
           if (inv.Has("--id"))
             OpenForEntity(s, path, inv.Value("--id"));
           else
             Open(s, path);
         }},
        {.name = "props",
         .summary = "list an entity's properties (property ID, state, value)",
         .arguments = {id},
         .options = {kJson},
         .handler = Props,
         .openFor = [](Session& s, const std::string& path, const Invocation& inv) {
           // args[0] exists here: ID is a required argument, and ParseInvocation refuses an
           // invocation without it before openFor is called. The same holds for the other rows
           // that open by ID.
           OpenForEntity(s, path, inv.args[0]);
         }},
        {.name = "params",
         .summary = "list an entity's parameters with their values and whether they can be set",
         .arguments = {id},
         .options = {kJson},
         .handler = Params,
         .openFor = [](Session& s, const std::string& path, const Invocation& inv) {
           OpenForEntity(s, path, inv.args[0]);
         }},
        {.name = "get",
         .summary = "show a parameter's value",
         .arguments = {id, name},
         .handler = Get,
         .openFor = [](Session& s, const std::string& path, const Invocation& inv) {
           OpenForEntity(s, path, inv.args[0]);
         }},
        {.name = "set",
         .summary = "set a parameter (on the command line the drawing is saved)",
         .arguments = {id, name, {"VALUE", "the value as text"}},
         .saves = true,
         .handler = SetValue,
         .openFor = [](Session& s, const std::string& path, const Invocation& inv) {
           OpenForEntity(s, path, inv.args[0]);
         }},
        {.name = "add",
         .summary = "add an entity of a type key with parameter values (saved on the command line)",
         .arguments = {{"TYPEKEY", TypeKeyList()},
                       {"NAME=VALUE", "a parameter value to give the entity", false, true}},
         .saves = true,
         .handler = AddEntity,
         .checkForm = CheckAddForm},
        {.name = "delete",
         .summary = "delete an entity that no other entity refers to (saved on the command line)",
         .arguments = {id},
         .options = {{"--force", "", "delete it even though other entities refer to it"}},
         .saves = true,
         .handler = DeleteEntity},
        {.name = "check",
         .summary = "validate every entity and its references to others, and print the messages",
         .options = {kJson},
         .handler = Check},
        {.name = "viewports",
         .summary = "list each viewport's name, title and paper-space record by layout, front first",
         .options = {kJson},
         .handler = ViewportsCommand},
        {.name = "fit",
         .summary = "fit a viewport to the content it shows",
         .arguments = {viewport},
         .options = {{"--revise", "", "snap to a standard scale"}},
         .standalone = false,
         .handler = FitViewportCommand},
        {.name = "move",
         .summary = "move a viewport's frame and drawing on the paper",
         .arguments = {viewport, {"DX", "paper units to the right"}, {"DY", "paper units up"}},
         .standalone = false,
         .handler = MoveViewportCommand},
        {.name = "layouts",
         .summary = "list the layout tabs in tab order with group, paper, size and viewports",
         .options = {kJson},
         .handler = LayoutsCommand},
        {.name = "rename-layout",
         .summary = "rename a layout; viewports named after it follow",
         .arguments = {layout, {"NEWNAME", "the layout's new name"}},
         .standalone = false,
         .handler = RenameLayoutCommand},
        {.name = "sort-tabs",
         .summary = "regroup the layout tabs by tab group",
         .standalone = false,
         .handler = SortTabsCommand},
        {.name = "clash",
         .summary = "run the clash check and list the results (on the command line the drawing is saved)",
         .options = {kJson},
         .saves = true,
         .handler = [](Session& s, const Invocation& inv, std::ostream& out) {
           // Adapts the handler signature to a function that knows only the database and a flag,
           // which keeps the clash commands independent of Session and Invocation.
           ClashCheckCommand(s.db, out, inv.Has("--json"));
         }},
        {.name = "clashes",
         .summary = "list the clash results and exclusions of the interference panel",
         .options = {kJson},
         .handler = [](Session& s, const Invocation& inv, std::ostream& out) {
           ClashListCommand(s.db, out, inv.Has("--json"));
         }},
        {.name = "undo",
         .summary = "undo the last step (on the command line: the last edit the file keeps, saved)",
         .opensFile = false,
         .handler = UndoCommand},
        {.name = "redo",
         .summary = "redo the last undone step (on the command line: of the file's steps, saved)",
         .opensFile = false,
         .handler = RedoCommand},
        {.name = "history",
         .summary = "list the undo steps the file keeps: name, time, entities touched",
         .options = {kJson, {"--clear", "", "drop every step the file keeps"}},
         .inScript = false,
         .opensFile = false,
         .handler = HistoryCommand},
        {.name = "save", .summary = "save the drawing", .standalone = false, .handler = SaveCommand},
        {.name = "run",
         .summary = "run commands from a script file, or from standard input",
         .arguments = {{"SCRIPT", "the script file; standard input when absent or -", true}},
         .options = {{"--json", "", "print each JSON document on one line of its own (JSON Lines)"}},
         .inScript = false,
         .handler = Run},
    };
    // BcfCommands returns its vector by value; the loop keeps that temporary alive, so its rows
    // can be moved out instead of copied.
    for (Command& c : BcfCommands()) list.push_back(std::move(c));
    for (Command& c : IfcCommands()) list.push_back(std::move(c));
    for (Command& c : RenderCommands()) list.push_back(std::move(c));
    for (Command& c : SettingsCommands()) list.push_back(std::move(c));
    for (Command& c : ServerCommands()) list.push_back(std::move(c));
    // Rows come from several files: a name declared twice would silently hide one of them.
    std::map<std::string, Command> byName;
    for (Command& c : list) {
      // Copied before the move, because c may already be emptied when the message below needs its
      // name.
      const std::string commandName = c.name;
      if (!byName.emplace(commandName, std::move(c)).second)
        throw std::logic_error("plinth-drawing: command " + commandName + " is declared twice");
    }
    // The map is ordered by name, so the help lists commands alphabetically, whatever their order
    // above.
    return byName;
  }();
  return commands;
}

// For an option given more than once this is the last value, since ParseInvocation overwrites the
// entry. An absent option and one given with an empty value both yield an empty string; Values
// tells them apart.
std::string Invocation::Value(const std::string& option) const {
  const auto it = options.find(option);
  return it == options.end() ? std::string() : it->second;
}

// Reads the list of options as they were given, so repeated ones all come back, in the order of
// the command line.
std::vector<std::string> Invocation::Values(const std::string& option) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : given)
    if (name == option) values.push_back(value);
  return values;
}

// Takes the words after the command, without FILE, and sorts them into arguments and options,
// which may be mixed. Throws UsageError on an unknown option, a missing or unwanted value, or a
// wrong number of arguments. It opens and changes nothing, so both callers can run it before
// touching the drawing.
Invocation ParseInvocation(const Command& c, const std::vector<std::string>& words) {
  Invocation inv;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Only the first "--" is dropped. The words after it are arguments even when they begin with
    // dashes, including a second "--".
    if (!optionsEnd && w == "--") {
      optionsEnd = true;
      continue;
    }
    // A short option ("-o") counts only where the command declares it.
    const bool shortOption = w.size() == 2 && w[0] == '-' &&
                             std::any_of(c.options.begin(), c.options.end(), [&](const Option& o) { return o.name == w; });
    // Words with a single dash are arguments unless declared as a short option, so a negative
    // number such as -50 for DX needs no "--" before it.
    if (optionsEnd || (!shortOption && (w.size() < 3 || w.compare(0, 2, "--") != 0))) {
      inv.args.push_back(w);
      continue;
    }
    // Split at the first "=", so "--id=a=b" gives the name "--id" and the value "a=b". Without "="
    // the position is npos and substr returns the whole word.
    const std::size_t eq = w.find('=');
    const std::string name = w.substr(0, eq);
    const auto option = std::find_if(c.options.begin(), c.options.end(),
                                     [&](const Option& o) { return o.name == name; });
    if (option == c.options.end())
      throw UsageError(c.name + ": unknown option " + QuoteText(name) + "; usage: " + UsageLine(c, !c.standalone));
    // An option declared without a value name is a flag. It is stored with an empty text, and the
    // presence of the key is what counts.
    if (option->value.empty()) {
      if (eq != std::string::npos) throw UsageError(c.name + ": " + name + " takes no value");
      inv.options[name] = "";
      inv.given.emplace_back(name, "");
    } else if (eq != std::string::npos) {
      inv.options[name] = w.substr(eq + 1);
      inv.given.emplace_back(name, w.substr(eq + 1));
    } else if (i + 1 < words.size()) {
      // The next word is taken as the value whatever it looks like, even with leading dashes, and
      // the increment keeps the loop from reading it again.
      inv.options[name] = words[++i];
      inv.given.emplace_back(name, words[i]);
    } else {
      throw UsageError(c.name + ": " + name + " needs a value " + option->value);
    }
  }
  // The counts give the allowed range: list takes 0 or 1 argument, get exactly 2. A repeated
  // argument such as NAME=VALUE lifts the upper limit and may be left out, so add needs at least
  // 1.
  std::size_t required = 0, optional = 0;
  bool repeated = false;
  for (const Argument& a : c.arguments) {
    if (a.repeated)
      repeated = true;
    else if (a.optional)
      ++optional;
    else
      ++required;
  }
  if (inv.args.size() < required || (!repeated && inv.args.size() > required + optional))
    throw UsageError("usage: " + UsageLine(c, !c.standalone));
  // Runs after the count check, so the command's own check can rely on the required arguments
  // being there. For a script this happens before its first line runs.
  if (c.checkForm) c.checkForm(inv);
  return inv;
}

// For list this gives "plinth-drawing list FILE [TYPEKEY] [--json]", or "list [TYPEKEY] [--json]"
// in a script. RunScript searches error messages for the "plinth-drawing NAME FILE" part, so its
// wording must change in both places.
std::string UsageLine(const Command& c, bool inScript) {
  std::string line = inScript ? c.name : "plinth-drawing " + c.name + (c.standalone ? " FILE" : "");
  for (const Argument& a : c.arguments) {
    if (a.repeated)
      line += " [" + a.name + "...]";
    else if (a.optional)
      line += " [" + a.name + "]";
    else
      line += " " + a.name;
  }
  for (const Option& o : c.options) line += " [" + o.name + (o.value.empty() ? "" : " " + o.value) + "]";
  return line;
}

namespace {

// Pads the left text to 16 characters: "info" gets 12 blanks. A text of 16 or more gets one blank,
// so it never runs into the help.
void PrintRow(std::ostream& out, const std::string& left, const std::string& text) {
  constexpr std::size_t kColumn = 16;
  out << "  " << left << std::string(left.size() < kColumn ? kColumn - left.size() : 1, ' ') << text << "\n";
}

// Everything but the FILE row and the list under run comes from the table, so a new command needs
// no help code of its own.
void PrintCommandHelp(std::ostream& out, const Command& c) {
  out << "usage: " << UsageLine(c, !c.standalone) << "\n  " << c.summary << "\n";
  if (c.standalone || !c.arguments.empty()) out << "\narguments:\n";
  if (c.standalone)
    PrintRow(out, "FILE", c.name == "new" ? "the drawing file to make" : "the drawing file");
  for (const Argument& a : c.arguments) PrintRow(out, a.name, a.help);
  if (!c.options.empty()) {
    out << "options:\n";
    for (const Option& o : c.options) PrintRow(out, o.name + (o.value.empty() ? "" : " " + o.value), o.help);
  }
  if (c.standalone && c.inScript) out << "\nin a script (run): " << UsageLine(c, true) << "\n";
  if (c.name == "run") {
    out << "\nscript commands, one per line (help COMMAND says more):\n";
    for (const auto& [name, command] : Commands())
      if (command.inScript) PrintRow(out, name, command.summary);
  }
  if (!c.standalone) out << "\nonly in a script (run)\n";
}

void PrintHelp(std::ostream& out) {
  out << "usage: plinth-drawing COMMAND FILE [ARGS] [OPTIONS]\n"
         "       plinth-drawing COMMAND --help      (what one command takes)\n"
         "       plinth-drawing --help | --version\n\n";
  // Two passes over the same table: first the commands that work on a file, then those that exist
  // only in scripts.
  for (const auto& [name, c] : Commands())
    if (c.standalone) PrintRow(out, name, c.summary);
  out << "\nin a script (run): the same commands without FILE, one per line, and\n";
  for (const auto& [name, c] : Commands())
    if (c.inScript && !c.standalone) PrintRow(out, name, c.summary);
  out << "\nWords with blanks go in double quotes (a quote inside is written twice); a # that\n"
         "starts a word begins a comment. Texts in the output are escaped (\\n, \\t, \\\\, \\xHH).\n"
         "Exit status: 0 done, 1 failed, 2 used the wrong way.\n";
}

// Fails when the output could not be written (a full disk, a closed pipe).
void CheckOutput(std::ostream& out) {
  // A stream records that a write failed but not why. Clearing errno first keeps a reason left by
  // some earlier call out of the message; if flush sets none, the message goes without one.
  errno = 0;
  out.flush();
  if (out) return;
  // Saved before the message is built, because the string work may change errno.
  const int error = errno;
  throw Failure(std::string("cannot write the output") + (error ? ": " + std::string(std::strerror(error)) : ""));
}

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

// One line of a script under `run --json`: a command that can print JSON prints its
// document; the text of any other becomes {"line": N, "command": NAME, "text": TEXT}.
void RunAsJsonLine(Session& s, const Command& c, Invocation inv, std::size_t number, std::ostream& out) {
  // The option is added as if the line had carried it, which is why the invocation is taken by
  // value: the parsed script line stays as it was.
  if (std::any_of(c.options.begin(), c.options.end(), [](const Option& o) { return o.name == kJson.name; })) {
    inv.options[kJson.name] = "";
    c.handler(s, inv, out);
    return;
  }
  // The text is collected first and printed when the handler has returned, so a handler that
  // throws leaves no partial document in the output.
  std::ostringstream text;
  c.handler(s, inv, text);
  nlohmann::ordered_json line{{"line", number}, {"command", c.name}, {"text", text.str()}};
  PrintJson(out, line);
}

}  // namespace

void RunScript(Session& s, std::istream& script, const std::string& scriptName, std::ostream& out) {
  // The pointer leads into the table from Commands, which outlives the run. The number is the
  // line's place in the script, with blank and comment lines counted, so that messages match what
  // an editor shows.
  struct Line {
    std::size_t number;
    const Command* command;
    Invocation invocation;
  };
  // Every line is read and checked before the first one runs, so that a mistake on a late
  // line cannot leave the work of the early ones half done.
  std::vector<Line> lines;
  std::string text;
  std::size_t number = 0;
  while (std::getline(script, text)) {
    ++number;
    if (number == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // byte-order mark
    // Lines ending in CR LF keep the CR after getline; left in, it would become part of the last
    // word.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string where = "line " + std::to_string(number) + ": ";
    std::vector<std::string> words;
    if (!SplitWords(text, words)) throw UsageError(where + "unclosed quote");
    if (words.empty()) continue;
    const auto it = Commands().find(words[0]);
    if (it == Commands().end() || !it->second.inScript)
      throw UsageError(where + "unknown command " + QuoteText(words[0]) + " in a script");
    try {
      lines.push_back({number, &it->second,
                       ParseInvocation(it->second, std::vector<std::string>(words.begin() + 1, words.end()))});
    } catch (const UsageError& e) {
      // ParseInvocation words its usage for the command line. Here "usage: plinth-drawing list
      // FILE [TYPEKEY]" becomes "usage: list [TYPEKEY]", the form that is valid in a script.
      std::string message = e.what();
      const std::string plain = "plinth-drawing " + it->second.name + " FILE";
      if (const std::size_t at = message.find(plain); at != std::string::npos)
        message.replace(at, plain.size(), it->second.name);
      throw UsageError(where + message);
    }
  }
  // A read error ends the loop just as the end of the script does. Checking before the run keeps a
  // script that was read only in part from being executed.
  if (script.bad()) throw Failure("cannot read script " + scriptName);

  s.inScript = true;
  s.progress.Start();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    try {
      if (s.jsonLines) {
        RunAsJsonLine(s, *line.command, line.invocation, line.number, out);
      } else {
        line.command->handler(s, line.invocation, out);
      }
      // Checked after each line, so that a script whose output can no longer be written stops
      // there instead of going on with further edits.
      CheckOutput(out);
    } catch (const Failure& f) {
      throw Failure("line " + std::to_string(line.number) + ": " + f.what());
    }
    // Here number holds the count of all lines read, blank ones included, so the last command may
    // finish before the two figures meet.
    s.progress.Update("plinth-drawing: " + scriptName + ": line " + std::to_string(line.number) + " of " +
                      std::to_string(number) + " ...");
  }
  s.progress.Clear();
  // Changes count as unsaved even while their step is still open. The note goes to the notes
  // stream, which keeps the output clean for programs that read it.
  if (!s.db.Changes().IsEmpty() || s.db.History().IsStepOpen())
    *s.notes << "plinth-drawing: note: unsaved changes were discarded\n";
}

// Splits at blanks and tabs; returns false for an unclosed quote. The line: set 12 Name "a ""b"""
// gives four words, the last being a "b". A quote opens a quoted word only at its start, so a pair
// with blanks is written "NAME=a b", quotes around the whole.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Reached only between words, so a # inside a word or within quotes is kept as text.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // A doubled quote has to be looked for before the closing one, or the first of the pair
          // would end the word.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        word += line[i++];
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    // An empty pair of quotes also arrives here and adds an empty word, which is how a script
    // passes an empty value.
    words.push_back(std::move(word));
  }
  return true;
}

namespace {

// Keeps the session where leak checkers find it, reachable until the process ends.
void LeaveToExit(std::unique_ptr<Session> session) {
  // Neither the vector nor the sessions in it are ever deleted, so the session's destructor does
  // not run and its memory goes back with the process.
  static auto* const kept = new std::vector<Session*>();
  kept->push_back(session.release());
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& rawOut,
           std::ostream& err, const CliOptions& options) {
  // Declared ahead of the output buffer, which refers to the session's progress line and so must
  // be destroyed before it. The unique_ptr lets the session be handed to LeaveToExit at the end.
  auto session = std::make_unique<Session>();
  Session& s = *session;
  s.input = &in;
  s.notes = &err;
  s.progress = Progress(&err, options.Progress, options.ProgressDelay);
  // With a status line on the terminal, output erases it before it is written.
  ProgressAwareBuffer buffer(rawOut.rdbuf(), s.progress);
  std::ostream progressOut(&buffer);
  std::ostream& out = options.Progress ? progressOut : rawOut;
  try {
    // A call without words is a wrong use: the help goes to the error stream and the status is 2,
    // whereas a requested help goes to the output with status 0.
    if (args.empty()) {
      PrintHelp(err);
      return 2;
    }
    const std::string& name = args[0];
    if (IsHelp(name) || name == "help") {
      if (args.size() > 1) {
        const auto it = Commands().find(args[1]);
        if (it == Commands().end()) throw UsageError("unknown command " + QuoteText(args[1]) + " (see --help)");
        PrintCommandHelp(out, it->second);
      } else {
        PrintHelp(out);
      }
      CheckOutput(out);
      return 0;
    }
    if (name == "--version") {
      out << "plinth-drawing " << PLINTH_VERSION << " (drawing file format " << store::kFormatVersion << ")\n";
      CheckOutput(out);
      return 0;
    }
    const auto it = Commands().find(name);
    if (it == Commands().end())
      throw UsageError("unknown command " + QuoteText(name) + " (see --help)");
    const Command& c = it->second;
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help wins over all other checks, so it works without FILE, with wrong options and for
    // script-only commands. After "--" the word is an ordinary argument.
    for (const std::string& w : rest) {
      if (w == "--") break;
      if (IsHelp(w)) {
        PrintCommandHelp(out, c);
        CheckOutput(out);
        return 0;
      }
    }
    if (!c.standalone) throw UsageError(name + " is a command for scripts (see run --help)");
    // The first word after the command is taken as FILE, so options come after it. They are parsed
    // before anything is opened, and a wrong use ends without reading the drawing.
    if (rest.empty()) throw UsageError("usage: " + UsageLine(c, false));
    const Invocation inv = ParseInvocation(c, std::vector<std::string>(rest.begin() + 1, rest.end()));
    // A server address is opened whole: the one-entity shortcuts read a drawing file.
    if (c.opensFile && c.openFor && !IsAddress(rest[0]))
      c.openFor(s, rest[0], inv);
    else if (c.opensFile)
      Open(s, rest[0]);
    else
      s.path = rest[0];
    // The handler gets an opened drawing, or for commands with opensFile = false, such as new and
    // undo, only the path in s.path.
    c.handler(s, inv, out);
    CheckOutput(out);  // before saving: a failure leaves the file as it was
    // An equal value writes nothing; a change is one undo step the file keeps.
    if (c.saves && !s.db.Changes().IsEmpty()) {
      // The step takes the name the history gives, or the command's name if that is empty. For set
      // it is built from the arguments: ID 12 and the parameter Width give "set #12 Width".
      std::string step = s.db.History().NextUndoName();
      if (c.name == "set") step = "set #" + inv.args[0] + " " + inv.args[1];
      SaveStep(s, step.empty() ? c.name : step);
    }
    // Only a successful run gets here; after an error the session is destroyed as usual.
    if (options.LeaveDrawingToExit) LeaveToExit(std::move(session));
    return 0;
  } catch (const UsageError& f) {
    // The status line is erased and pending output flushed first, so that the message starts on a
    // clean line and follows what was printed before it.
    s.progress.Clear();
    out.flush();
    err << "plinth-drawing: " << EscapeControls(f.what()) << "\n";
    return 2;
  } catch (const std::exception& f) {
    s.progress.Clear();
    out.flush();
    // A refused save names each conflicting entity on a line of its own.
    std::string_view what = f.what();
    // Each part gets the program's prefix: a message of two lines prints as two prefixed lines.
    // For the last part end is npos, and substr then takes all that is left.
    for (;;) {
      const std::size_t end = what.find('\n');
      err << "plinth-drawing: " << EscapeControls(std::string(what.substr(0, end))) << "\n";
      if (end == std::string_view::npos) break;
      what.remove_prefix(end + 1);
    }
    return 1;
  }
}

}  // namespace plinth::app
