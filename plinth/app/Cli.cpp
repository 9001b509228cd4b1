#include "plinth/app/Cli.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "plinth/app/SampleDrawing.h"
#include "plinth/app/SectionMarksCommands.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/LayerTable.h"
#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/library/Registration.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"

namespace plinth::app {

namespace {

using databases::Database;
using databases::DbEntity;

// A failure of a command: one line for the user.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Session {
  std::string path;
  Database db;
  std::istream* input = nullptr;  // where `run` reads a script from standard input
  std::ostream* notes = nullptr;  // where notes that are not errors go
};

struct Command {
  std::string usage;    // words after the command name
  std::string summary;  // one line
  std::size_t minArgs;
  std::size_t maxArgs;
  bool inScript;    // offered by `run`
  bool standalone;  // offered on the command line
  std::function<void(Session&, const std::vector<std::string>&, std::ostream&)> handler;
};

std::uint32_t ParseID(const std::string& text) {
  auto id = math::StringConvert::ToUInt32(text);
  if (!id || *id == 0) throw Failure("not an entity ID: \"" + text + "\"");
  return *id;
}

DbEntity& Entity(Session& s, const std::string& idText) {
  const std::uint32_t id = ParseID(idText);
  DbEntity* e = s.db.FindEntity(id);
  if (!e) throw Failure("no entity with ID " + std::to_string(id));
  return *e;
}

std::string Describe(const DbEntity& e) { return "#" + std::to_string(e.ID()) + " " + e.EntityType(); }

void Open(Session& s, const std::string& path) {
  s.path = path;
  // The library's classes first, then the host's own model entities.
  const auto factory = [](std::string_view typeKey) {
    std::unique_ptr<DbEntity> e = entities::drawing::Registry().Create(typeKey);
    return e ? std::move(e) : entities::CreateHostEntity(typeKey);
  };
  const store::Result r = store::OpenDrawing(path, s.db, factory);
  if (!r.Ok) throw Failure(r.Message);
}

// Writes the rows that changed since the drawing was opened or last saved.
void Save(Session& s) {
  s.db.EndStep();
  const store::Result r = store::SaveDrawingChanges(s.db, s.path);
  if (!r.Ok) throw Failure(r.Message);
}

void Info(Session& s, const std::vector<std::string>&, std::ostream& out) {
  std::map<std::string, std::size_t> counts;
  for (const DbEntity* e : s.db.Entities()) ++counts[e->EntityType()];
  out << s.path << ": " << s.db.Count() << (s.db.Count() == 1 ? " entity" : " entities") << "\n";
  for (const auto& [type, n] : counts) out << "  " << n << "  " << type << "\n";
}

std::string GroupNamesText(const tools::GroupNameDictionary& names) {
  std::string text;
  for (const auto& [key, value] : names) {
    if (!text.empty()) text += ", ";
    text += key + "=" + value;
  }
  return "{" + text + "}";
}

// The layer table as the database's layer records hold it.
void Layers(Session& s, const std::vector<std::string>&, std::ostream& out) {
  const drawing::LayerTable& table = s.db.Layers();
  const std::vector<const drawing::Layer*> layers = table.LayerCollection();
  out << layers.size() << (layers.size() == 1 ? " layer" : " layers") << "\n";
  for (const drawing::Layer* l : layers) {
    out << "  #" << l->ID << " \"" << l->Name << "\"  category " << drawing::NameOf(l->Category).value_or("?")
        << "  pen " << l->PenColor << "/" << l->PenWidth << "/" << l->PenPattern << "  cg " << l->CGColor;
    if (l->PurposeID != 0) out << "  purpose #" << l->PurposeID;
    if (l->PartsSubSetID != 0) out << "  subset #" << l->PartsSubSetID;
    out << "  single pen " << (l->EnabledSinglePen ? "on " : "off ") << l->SinglePenWidth << "/"
        << l->SinglePenPattern << "  groups " << GroupNamesText(l->GroupNames);
    if (!l->Filename.empty()) out << "  file \"" << l->Filename << "\"";
    if (l->SearchPoint) out << "  search-points";
    if (l->HideOfCreateLayout) out << "  hidden-in-new-layouts";
    if (l->UseNotSearchColor) out << "  not-search-colour " << l->NotSearchColor;
    if (!s.db.LayerMask().Display(l->ID)) out << "  hidden";
    if (s.db.LayerMask().Locked(l->ID)) out << "  locked";
    const unsigned opacity = s.db.LayerOpacities().Get(l->ID);
    if (opacity != 100) out << "  opacity " << opacity << "%";
    out << "\n";
  }
  const std::vector<const drawing::LayerFolder*> folders = table.FolderCollection();
  out << folders.size() << (folders.size() == 1 ? " folder" : " folders") << "\n";
  for (const drawing::LayerFolder* f : folders) out << "  #" << f->ID << " \"" << f->Name << "\"\n";
}

void DumpEntity(DbEntity& e, std::ostream& out) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  out << Describe(e) << " (" << d.Count() << (d.Count() == 1 ? " key" : " keys") << ")\n";
  for (std::size_t i = 0; i < d.Count(); ++i) {
    const auto entry = d.At(i);
    out << "  " << entry.Key << "  " << tools::ValueTypeName(entry.Type) << "  " << d.ValueText(i)
        << "\n";
  }
}

void Dump(Session& s, const std::vector<std::string>& args, std::ostream& out) {
  if (!args.empty()) {
    if (args.size() != 2 || args[0] != "--id") throw Failure("usage: dump [--id ID]");
    DumpEntity(Entity(s, args[1]), out);
    return;
  }
  for (DbEntity* e : s.db.Entities()) DumpEntity(*e, out);
}

const char* StateName(DbEntity::PropertyState state) {
  switch (state) {
    case DbEntity::PropertyState::Editable: return "editable";
    case DbEntity::PropertyState::ReadOnly: return "read-only";
    case DbEntity::PropertyState::NotDecided: break;
  }
  return "-";
}

void Props(Session& s, const std::vector<std::string>& args, std::ostream& out) {
  DbEntity& e = Entity(s, args[0]);
  out << Describe(e) << "\n";
  const std::vector<std::string> ids = e.GetPropertyIDs({});
  if (ids.empty()) out << "  (no properties)\n";
  for (const std::string& id : ids) {
    const std::string name = id.substr(id.rfind('.') + 1);
    std::optional<std::string> value;
    const bool known = e.GetParameter(name, value);
    out << "  " << id << "  " << StateName(e.GetPropertyState(id)) << "  "
        << (known ? value.value_or("") : "(no value)") << "\n";
  }
}

void Get(Session& s, const std::vector<std::string>& args, std::ostream& out) {
  DbEntity& e = Entity(s, args[0]);
  std::optional<std::string> value;
  if (!e.GetParameter(args[1], value))
    throw Failure(Describe(e) + " has no parameter \"" + args[1] + "\"");
  out << value.value_or("") << "\n";
}

void SetValue(Session& s, const std::vector<std::string>& args, std::ostream& out) {
  DbEntity& e = Entity(s, args[0]);
  const std::string& name = args[1];
  std::optional<std::string> current;
  if (!e.GetParameter(name, current))
    throw Failure(Describe(e) + " has no parameter \"" + name + "\"");
  const std::size_t backups = s.db.BackupCount();
  s.db.BeginStep("set " + name);
  const bool applied = e.SetParameter(name, args[2]);
  const std::size_t snapshots = s.db.History().SnapshotsInLastStep();
  s.db.EndStep();
  if (!applied) throw Failure(Describe(e) + ": \"" + args[2] + "\" is not a valid value for " + name);
  // As the property view does after an edit: the marker's panel row follows.
  if (auto* marker = dynamic_cast<entities::drawing::Marker*>(&e)) marker->UpdatePanel(-1);
  std::optional<std::string> now;
  e.GetParameter(name, now);
  out << name << " = " << now.value_or("") << "\n";
  out << "snapshots: " << snapshots << " (Backup calls: " << s.db.BackupCount() - backups << ")\n";
}

// Shows the marker panel the first time it is asked for: the markers of the organisation,
// in its order.
plinth::drawing::MarkerPanel& ShownMarkerPanel(Session& s) {
  if (plinth::drawing::MarkerPanel* panel = s.db.MarkerPanel()) return *panel;
  plinth::drawing::MarkerPanel& panel = s.db.OpenMarkerPanel();
  const auto managements = s.db.FindEntities<entities::drawing::MarkerManagement>();
  if (!managements.empty())
    for (entities::drawing::Marker* m : managements.front()->GetAllMarkerEntitiesOrderByPanel())
      m->AddMarkerPanelList(false);
  return panel;
}

// The marker panel's rows in panel order: number, marker, organisation, texts, shapes,
// condition and comments; then the markers the organisation does not list.
void Markers(Session& s, const std::vector<std::string>&, std::ostream& out) {
  using Comment = tools::MarkerComment;
  const plinth::drawing::MarkerPanel& panel = ShownMarkerPanel(s);
  out << panel.Rows().size() << (panel.Rows().size() == 1 ? " marker" : " markers") << " in the panel\n";
  for (const auto& row : panel.Rows()) {
    const auto& item = row.Item;
    const auto* marker = dynamic_cast<const entities::drawing::Marker*>(s.db.FindEntity(item.ID));
    out << "  No." << row.MarkerNo << "  #" << item.ID;
    if (marker) out << "  " << marker->Classification() << " / " << marker->Tab();
    out << "  \"" << item.Title << "\"\n";
    out << "      type " << item.Type << "  condition " << Comment::ConditionName(item.Condition)
        << "  shapes " << item.ShapeType << "  layout " << item.LayoutID << "\n";
    if (!item.ContentText.empty()) out << "      content: " << item.ContentText << "\n";
    for (std::size_t i = 0; i < item.Comments.Count(); ++i) {
      const Comment& c = item.Comments[i];
      out << "      comment " << i + 1 << "  " << math::StringConvert::ToString(c.DateTime) << "  "
          << c.Author << "  " << Comment::ConditionName(c.Condition) << "  \"" << c.CommentText << "\"\n";
    }
  }
  std::size_t unlisted = 0;
  for (const auto* m : s.db.FindEntities<entities::drawing::Marker>())
    if (!panel.FindRow({m->ExternalID(), m->ID()})) {
      if (unlisted++ == 0) out << "not in the organisation:";
      out << " #" << m->ID();
    }
  if (unlisted) out << "\n";
}

void Check(Session& s, const std::vector<std::string>&, std::ostream& out) {
  std::size_t invalid = 0;
  for (DbEntity* e : s.db.Entities()) {
    std::vector<std::string> errs;
    if (e->CheckParameters(&errs)) continue;
    ++invalid;
    if (errs.empty()) out << Describe(*e) << ": invalid\n";
    for (const std::string& m : errs) out << Describe(*e) << ": " << m << "\n";
  }
  out << s.db.Count() << " checked, " << invalid << " invalid\n";
  if (invalid) throw Failure(std::to_string(invalid) + " invalid " + (invalid == 1 ? "entity" : "entities"));
}

void UndoCommand(Session& s, const std::vector<std::string>&, std::ostream& out) {
  const std::string name = s.db.History().NextUndoName();
  if (!s.db.Undo()) throw Failure("nothing to undo");
  out << "undone: " << name << "\n";
}

void RedoCommand(Session& s, const std::vector<std::string>&, std::ostream& out) {
  if (!s.db.Redo()) throw Failure("nothing to redo");
  out << "redone\n";
}

void SaveCommand(Session& s, const std::vector<std::string>&, std::ostream& out) {
  Save(s);
  out << "saved " << s.path << "\n";
}

const std::map<std::string, Command>& Commands();

void RunScript(Session& s, std::istream& script, std::ostream& out) {
  std::string line;
  std::size_t lineNo = 0;
  while (std::getline(script, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    if (!SplitWords(line, words)) throw Failure("line " + std::to_string(lineNo) + ": unclosed quote");
    if (words.empty() || words[0][0] == '#') continue;
    const auto it = Commands().find(words[0]);
    if (it == Commands().end() || !it->second.inScript)
      throw Failure("line " + std::to_string(lineNo) + ": unknown command \"" + words[0] + "\"");
    const std::vector<std::string> args(words.begin() + 1, words.end());
    const Command& c = it->second;
    if (args.size() < c.minArgs || args.size() > c.maxArgs)
      throw Failure("line " + std::to_string(lineNo) + ": usage: " + words[0] + " " + c.usage);
    try {
      c.handler(s, args, out);
    } catch (const Failure& f) {
      throw Failure("line " + std::to_string(lineNo) + ": " + f.what());
    }
  }
  if (!s.db.Changes().IsEmpty() || s.db.History().IsStepOpen())
    *s.notes << "plinth-drawing: note: unsaved changes were discarded\n";
}

void Run(Session& s, const std::vector<std::string>& args, std::ostream& out) {
  if (args.empty() || args[0] == "-") {
    RunScript(s, *s.input, out);
    return;
  }
  std::ifstream script(args[0]);
  if (!script) throw Failure("cannot read script " + args[0]);
  RunScript(s, script, out);
}

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands{
      {"info", {"", "count the entities by type key", 0, 0, true, true, Info}},
      {"layers", {"", "list the layer table: layers with their settings, and folders", 0, 0, true, true,
                  Layers}},
      {"markers", {"", "list the review markers in panel order with their panel rows", 0, 0, true, true,
                   Markers}},
      {"marks", {"", "list the section view marks with their texts and points per viewport", 0, 0, true, true,
                 [](Session& s, const std::vector<std::string>&, std::ostream& out) { PrintSectionMarks(s.db, out); }}},
      {"drag", {"MARK VIEWPORT GRIP X Y", "drag a section mark's grip as a viewport shows it", 5, 5, true, false,
                [](Session& s, const std::vector<std::string>& a, std::ostream& out) {
                  if (auto error = DragSectionMarkGrip(s.db, a, out)) throw Failure(*error);
                }}},
      {"dump", {"[--id ID]", "show each entity's stored keys and values", 0, 2, true, true, Dump}},
      {"props", {"ID", "list an entity's properties with state and value", 1, 1, true, true, Props}},
      {"get", {"ID NAME", "show a parameter's value", 2, 2, true, true, Get}},
      {"set", {"ID NAME VALUE", "set a parameter (saves; in a script, use save)", 3, 3, true, true,
               SetValue}},
      {"check", {"", "validate every entity and print the messages", 0, 0, true, true, Check}},
      {"undo", {"", "undo the last step", 0, 0, true, false, UndoCommand}},
      {"redo", {"", "redo the last undone step", 0, 0, true, false, RedoCommand}},
      {"save", {"", "save the drawing", 0, 0, true, false, SaveCommand}},
      {"run", {"[SCRIPT]", "run commands from a script file, or standard input", 0, 1, false, true,
               Run}},
  };
  return commands;
}

void PrintLine(std::ostream& out, const std::string& left, const std::string& summary) {
  constexpr std::size_t kColumn = 30;
  out << "  " << left << std::string(left.size() < kColumn ? kColumn - left.size() : 1, ' ') << summary
      << "\n";
}

void PrintHelp(std::ostream& out) {
  out << "usage: plinth-drawing COMMAND FILE [ARGS]\n\n";
  PrintLine(out, "new FILE [--force]", "make the sample drawing (--force replaces a file)");
  for (const auto& [name, c] : Commands())
    if (c.standalone) PrintLine(out, name + " FILE " + c.usage, c.summary);
  out << "\nIn a script (run): the same commands without FILE, one per line, and\n";
  for (const auto& [name, c] : Commands())
    if (c.inScript && !c.standalone) PrintLine(out, name, c.summary);
  out << "Words with blanks go in double quotes; lines starting with # are comments.\n"
         "plinth-drawing COMMAND --help describes one command.\n";
}

int NewDrawing(const std::vector<std::string>& args, std::ostream& out) {
  bool force = false;
  std::string path;
  for (const std::string& a : args) {
    if (a == "--force")
      force = true;
    else if (path.empty())
      path = a;
    else
      throw Failure("usage: plinth-drawing new FILE [--force]");
  }
  if (path.empty()) throw Failure("usage: plinth-drawing new FILE [--force]");
  std::error_code ec;
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
    throw Failure(path + ": already exists (use --force to replace it)");
  Session s;
  BuildSampleDrawing(s.db);
  // A new file renamed into place: a drawing file (or an empty file) is replaced whole,
  // anything else is refused.
  const store::Result r = store::SaveNewDrawing(s.db, path, force);
  if (!r.Ok) throw Failure(r.Message);
  const std::string& target = path;
  out << "made " << target << " (" << s.db.Count() << " entities)\n";
  return 0;
}

}  // namespace

bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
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
    words.push_back(std::move(word));
  }
  return true;
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
  try {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      PrintHelp(args.empty() ? err : out);
      return args.empty() ? 2 : 0;
    }
    const std::string& name = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const bool help = !rest.empty() && (rest[0] == "--help" || rest[0] == "-h");
    if (name == "new") {
      if (help) {
        out << "usage: plinth-drawing new FILE [--force]\n  make the sample drawing\n";
        return 0;
      }
      return NewDrawing(rest, out);
    }
    const auto it = Commands().find(name);
    if (it == Commands().end() || !it->second.standalone)
      throw Failure("unknown command \"" + name + "\" (see --help)");
    const Command& c = it->second;
    if (help) {
      out << "usage: plinth-drawing " << name << " FILE " << c.usage << "\n  " << c.summary << "\n";
      return 0;
    }
    if (rest.empty()) throw Failure("usage: plinth-drawing " + name + " FILE " + c.usage);
    const std::vector<std::string> cmdArgs(rest.begin() + 1, rest.end());
    if (cmdArgs.size() < c.minArgs || cmdArgs.size() > c.maxArgs)
      throw Failure("usage: plinth-drawing " + name + " FILE " + c.usage);
    Session s;
    s.input = &in;
    s.notes = &err;
    Open(s, rest[0]);
    c.handler(s, cmdArgs, out);
    if (name == "set" && !s.db.Changes().IsEmpty()) Save(s);  // an equal value writes nothing
    return 0;
  } catch (const Failure& f) {
    out.flush();
    err << "plinth-drawing: " << f.what() << "\n";
    return 1;
  }
}

}  // namespace plinth::app
