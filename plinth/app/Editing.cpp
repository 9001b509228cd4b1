// The commands that change a drawing: set, add, delete, undo, redo, save and new; and the
// opening and saving of the session's file.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "plinth/app/SampleDrawing.h"
#include "plinth/app/SampleFrame.h"
#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/host/application/Application.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/store/UndoFile.h"
#include "plinth/library/Registration.h"
#include "plinth/markers/Marker.h"

namespace plinth::app {

using databases::DbEntity;

void Open(Session& s, const std::string& path) {
  s.path = path;
  if (IsAddress(path)) {
    OpenFromServer(s, path);
    return;
  }
  s.progress.Show("plinth-drawing: opening " + path + " ...");
  const store::Result r = entities::drawing::OpenDrawing(path, s.db);
  s.progress.Clear();
  if (!r.Ok) throw Failure(r.Message);
}

void OpenForEntity(Session& s, const std::string& path, const std::string& idText) {
  const std::optional<std::uint32_t> id = math::StringConvert::ToUInt32(idText);
  if (!id || *id == 0) return Open(s, path);
  s.path = path;
  s.progress.Show("plinth-drawing: opening " + path + " ...");
  const store::Result r = entities::drawing::OpenDrawingEntity(path, s.db, *id);
  s.progress.Clear();
  if (!r.Ok) throw Failure(r.Message);
}

void OpenForCounting(Session& s, const std::string& path) {
  s.path = path;
  std::map<std::string, std::size_t> counts;
  const store::Result r = store::CountRowsByType(path, counts);
  if (!r.Ok) throw Failure(r.Message);
  s.fileRowCounts = std::move(counts);
}

// Writes the rows that changed since the drawing was opened or last saved.
void Save(Session& s) {
  s.db.EndStep();
  if (s.server) {
    SaveToServer(s);
    return;
  }
  s.progress.Show("plinth-drawing: saving " + s.path + " ...");
  const store::Result r = store::SaveDrawingChanges(s.db, s.path);
  s.progress.Clear();
  if (!r.Ok) throw Failure(r.Message);
}

void SaveStep(Session& s, const std::string& step) {
  // The undo history belongs to a drawing file; a server keeps none.
  if (s.server) {
    Save(s);
    return;
  }
  s.db.EndStep();
  s.progress.Show("plinth-drawing: saving " + s.path + " ...");
  const store::Result r = store::SaveDrawingChangesAsStep(s.db, s.path, step);
  s.progress.Clear();
  if (!r.Ok) throw Failure(r.Message);
}

namespace {

// The parameter's entry in the entity's list, or nullptr when the entity does not list it.
const DbEntity::ParameterInfo* FindInfo(const std::vector<DbEntity::ParameterInfo>& infos,
                                        const std::string& name) {
  const auto it = std::find_if(infos.begin(), infos.end(), [&](const auto& i) { return i.Name == name; });
  return it == infos.end() ? nullptr : &*it;
}

// Why no parameter can take the text as a number: "not a number" for a NaN, "out of range"
// for an infinity or a number beyond what a double holds; "" for any other text.
std::string NonFiniteReason(const std::string& text) {
  double v = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, v);
  if (end != last || first == last) return {};
  if (error == std::errc::result_out_of_range) return "out of range";
  if (error != std::errc{}) return {};
  if (std::isnan(v)) return "not a number";
  if (std::isinf(v)) return "out of range";
  return {};
}

// The parameters that hold a colour number of the colour table (0: no colour). The ARGB
// colours (CGColor, TabColor) are not among them.
bool IsColorNumber(const std::string& name) {
  return name == "PenColor" || name == "NotSearchColor" || name == "FramePenColor" || name == "ViewportNameColor";
}

// Refuses a colour number the colour table does not hold; 0 (no colour) is always taken.
void CheckColorNumber(const std::string& what, const std::string& name, const std::string& value) {
  if (!IsColorNumber(name)) return;
  long number = 0;
  const char* first = value.data();
  const char* last = first + value.size();
  const auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc{} || end != last) return;  // SetParameter refuses what is no number
  const application::ColorTable& colors = application::Application::Current().Colors;
  if (number == 0 || (number >= -32768 && number <= 32767 && colors.IsEnableIndex(static_cast<int>(number))))
    return;
  std::string known;
  const auto& entries = colors.Entries();
  if (!entries.empty())
    known = entries.size() == 1 ? std::to_string(entries.begin()->first)
                                : std::to_string(entries.begin()->first) + " to " + std::to_string(entries.rbegin()->first);
  throw Failure(what + ": " + QuoteText(value) + " is not a valid value for " + EscapeText(name) +
                " (not in the colour table" + (known.empty() ? "" : ", which holds " + known) + "; 0 for none)");
}

// What CheckParameters says of the entity: its messages, or one word when it rejects the
// entity without one; empty when it accepts it.
std::vector<std::string> CheckMessages(DbEntity& e) {
  std::vector<std::string> errs;
  if (!e.CheckParameters(&errs) && errs.empty()) errs.push_back("invalid");
  return errs;
}

// After a step changed `e`: refuses, undoing the step, when the entity's own check finds a
// fault it did not have before (`before`).
void RefuseNewFaults(Session& s, DbEntity& e, const std::string& what, const std::vector<std::string>& before,
                     bool stepRecorded) {
  for (const std::string& m : CheckMessages(e)) {
    if (std::find(before.begin(), before.end(), m) != before.end()) continue;
    if (stepRecorded) s.db.History().Withdraw();
    throw Failure(what + ": refused, the drawing is unchanged: " + EscapeText(m));
  }
}

// Applies one value through SetParameter, with a clear failure for a name the entity does
// not know, a read-only parameter and a text that does not convert. Answers the text the
// entity shows afterwards.
std::string ApplyParameter(DbEntity& e, const std::string& what, const std::string& name,
                           const std::string& value) {
  std::optional<std::string> current;
  if (!e.GetParameter(name, current))
    throw Failure(what + " has no parameter " + QuoteText(name) + " (params lists them)");
  const std::vector<DbEntity::ParameterInfo> infos = e.ListParameters();
  const DbEntity::ParameterInfo* info = FindInfo(infos, name);
  if (info && !info->Settable) throw Failure(what + ": " + EscapeText(name) + " is read-only");
  CheckColorNumber(what, name, value);
  if (!e.SetParameter(name, value)) {
    // A NaN or an infinity is no parameter's value, whatever the parameter.
    if (const std::string reason = NonFiniteReason(value); !reason.empty())
      throw Failure(what + ": " + QuoteText(value) + " is not a valid value for " + EscapeText(name) + " (" +
                    reason + ")");
    // A name the entity answers but does not list (a property with no definition) refuses
    // every value: saying the value is wrong would mislead.
    if (!info)
      throw Failure(what + ": " + EscapeText(name) + " takes no value (not among the parameters params lists)");
    throw Failure(what + ": " + QuoteText(value) + " is not a valid value for " + EscapeText(name));
  }
  std::optional<std::string> now;
  e.GetParameter(name, now);
  return now.value_or("");
}

}  // namespace

void SetValue(Session& s, const Invocation& inv, std::ostream& out) {
  DbEntity& e = FindEntityOf(s, inv.args[0]);
  const std::string& name = inv.args[1];
  const std::size_t backups = s.db.BackupCount();
  const std::vector<std::string> faultsBefore = CheckMessages(e);
  s.db.BeginStep("set " + name);
  std::string now;
  try {
    now = ApplyParameter(e, Describe(e), name, inv.args[2]);
  } catch (const Failure&) {
    s.db.EndStep();
    throw;
  }
  const std::size_t snapshots = s.db.History().SnapshotsInLastStep();
  const std::size_t depth = s.db.History().UndoDepth();
  s.db.EndStep();
  // A value the entity itself would reject is not kept: `check` would refuse the file.
  RefuseNewFaults(s, e, Describe(e), faultsBefore, s.db.History().UndoDepth() > depth);
  // As the property view does after an edit: the marker's panel row follows.
  if (auto* marker = dynamic_cast<entities::drawing::Marker*>(&e)) marker->UpdatePanel(-1);
  out << EscapeText(name) << " = " << QuoteText(now) << "\n";
  // The snapshot count says something only when the value was already that, or when other
  // entities followed the change in the same undo step.
  if (snapshots == 0)
    out << "unchanged\n";
  else if (snapshots > 1)
    out << "snapshots: " << snapshots << " (Backup calls: " << s.db.BackupCount() - backups
        << "): other entities followed in the same undo step\n";
}

void CheckAddForm(const Invocation& inv) {
  for (std::size_t i = 1; i < inv.args.size(); ++i) {
    const std::size_t eq = inv.args[i].find('=');
    if (eq == std::string::npos || eq == 0)
      throw UsageError("expected NAME=VALUE, got " + QuoteText(inv.args[i]));
  }
}

void AddEntity(Session& s, const Invocation& inv, std::ostream& out) {
  const std::string& typeKey = inv.args[0];
  std::unique_ptr<DbEntity> e = entities::drawing::Registry().Factory()(typeKey);
  if (!e) throw Failure("unknown type key " + QuoteText(typeKey) + " (help add lists them)");
  // The values are given before the entity enters the database, so that a refused one
  // leaves the drawing as it was and the entity publishes its full state once.
  for (std::size_t i = 1; i < inv.args.size(); ++i) {
    const std::string& pair = inv.args[i];
    const std::size_t eq = pair.find('=');
    ApplyParameter(*e, EscapeText(typeKey), pair.substr(0, eq), pair.substr(eq + 1));
  }
  s.db.BeginStep("add " + typeKey);
  const std::size_t depth = s.db.History().UndoDepth();
  const std::uint32_t id = s.db.Add(std::move(e));
  s.db.EndStep();
  if (id == 0)
    throw Failure(s.db.IDRangeFailure().empty() ? "the drawing has no entity IDs left"
                                                : "no entity ID could be reserved: " + s.db.IDRangeFailure());
  // Checked in the drawing, where its references can be seen; refused, it is taken out again.
  RefuseNewFaults(s, *s.db.FindEntity(id), EscapeText(typeKey), {}, s.db.History().UndoDepth() > depth);
  out << "added " << Describe(*s.db.FindEntity(id)) << "\n";
}

void DeleteEntity(Session& s, const Invocation& inv, std::ostream& out) {
  DbEntity& e = FindEntityOf(s, inv.args[0]);
  const std::string what = Describe(e);
  const std::uint32_t id = e.ID();
  // An entity that others still name is kept unless asked: their references would dangle.
  if (const std::vector<std::uint32_t> referrers = ReferrersOf(s.db, id);
      !referrers.empty() && !inv.Has("--force")) {
    constexpr std::size_t kNamed = 5;
    std::string names;
    for (std::size_t i = 0; i < referrers.size() && i < kNamed; ++i)
      names += (i ? ", " : "") + Describe(*s.db.FindEntity(referrers[i]));
    if (referrers.size() > kNamed) names += " and " + std::to_string(referrers.size() - kNamed) + " more";
    throw Failure("cannot delete " + what + ": referred to by " + names +
                  " (use --force to delete it anyway)");
  }
  s.db.BeginStep("delete " + what);
  // A review marker takes the shapes that show it along: left behind, they would show a
  // marker the drawing no longer has.
  if (auto* marker = dynamic_cast<entities::drawing::Marker*>(&e)) {
    const std::size_t shapes = marker->DeleteWithShapes();
    s.db.EndStep();
    out << "deleted " << what;
    if (shapes) out << " and its " << (shapes == 1 ? "shape" : std::to_string(shapes) + " shapes");
    out << "\n";
    return;
  }
  const bool deleted = s.db.Delete(id);
  s.db.EndStep();
  if (!deleted) throw Failure("cannot delete " + what);
  out << "deleted " << what << "\n";
}

// The undo history kept between commands lives in a drawing file; a drawing on a server
// keeps none (its address is no path to write one beside).
static void RefuseFileStepsOnServer(const Session& s, const char* command) {
  if (s.server || IsAddress(s.path))
    throw Failure(std::string(command) +
                  ": a drawing on a server keeps no undo history between commands; undo and redo work within a run script");
}

void UndoCommand(Session& s, const Invocation&, std::ostream& out) {
  if (!s.inScript) {
    RefuseFileStepsOnServer(s, "undo");
    std::string name;
    if (const store::Result r = store::UndoFileStep(s.path, name); !r) throw Failure(r.Message);
    out << "undone: " << EscapeText(name) << "\n";
    return;
  }
  const std::string name = s.db.History().NextUndoName();
  if (!s.db.Undo()) throw Failure("nothing to undo");
  out << "undone: " << EscapeText(name) << "\n";
}

void RedoCommand(Session& s, const Invocation&, std::ostream& out) {
  if (!s.inScript) {
    RefuseFileStepsOnServer(s, "redo");
    std::string name;
    if (const store::Result r = store::RedoFileStep(s.path, name); !r) throw Failure(r.Message);
    out << "redone: " << EscapeText(name) << "\n";
    return;
  }
  if (!s.db.Redo()) throw Failure("nothing to redo");
  out << "redone\n";
}

void HistoryCommand(Session& s, const Invocation& inv, std::ostream& out) {
  RefuseFileStepsOnServer(s, "history");
  if (inv.Has("--clear")) {
    if (const store::Result r = store::ClearFileSteps(s.path); !r) throw Failure(r.Message);
    out << "history of " << EscapeText(s.path) << " cleared\n";
    return;
  }
  std::vector<store::FileStep> steps;
  if (const store::Result r = store::ListFileSteps(s.path, steps); !r) throw Failure(r.Message);
  if (inv.Has("--json")) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const store::FileStep& f : steps)
      list.push_back({{"number", f.Number}, {"name", f.Name}, {"time", f.Time}, {"undone", f.Undone}, {"entities", f.Entities}});
    PrintJson(out, nlohmann::ordered_json{{"steps", list}});
    return;
  }
  out << steps.size() << (steps.size() == 1 ? " step" : " steps") << ", oldest first\n";
  for (const store::FileStep& f : steps) {
    out << "  " << f.Number << ". " << EscapeText(f.Time) << "  " << QuoteText(f.Name) << "  ";
    for (std::size_t i = 0; i < f.Entities.size(); ++i) out << (i ? ", #" : "#") << f.Entities[i];
    out << (f.Undone ? "  (undone)" : "") << "\n";
  }
}

void SaveCommand(Session& s, const Invocation&, std::ostream& out) {
  Save(s);
  out << "saved " << EscapeText(s.path) << "\n";
}

// The sample's frame drawing beside it: made when missing, replaced only with --force.
static void WriteSampleFrame(Session& s, bool force, std::ostream& out) {
  const std::filesystem::path frame = std::filesystem::path(s.path).parent_path() / kSampleFrameFile;
  std::error_code ec;
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(frame, ec))) {
    out << "kept " << EscapeText(frame.string()) << " (the frame drawing; use --force to replace it)\n";
    return;
  }
  databases::Database db;
  BuildSampleFrameDrawing(db);
  const store::Result r = store::SaveNewDrawing(db, frame.string(), force);
  if (!r.Ok) throw Failure(r.Message);
  out << "made " << EscapeText(frame.string()) << " (the frame drawing, " << db.Count() << " entities)\n";
}

void NewDrawing(Session& s, const Invocation& inv, std::ostream& out) {
  const bool force = inv.Has("--force");
  const std::string& path = s.path;
  if (IsAddress(path))
    throw UsageError("new makes drawing files; put one on a server with copy FILE ADDRESS");
  std::error_code ec;
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
    throw Failure(path + ": already exists (use --force to replace it)");
  if (!inv.Has("--empty")) BuildSampleDrawing(s.db);
  // A new file renamed into place: a drawing file (or an empty file) is replaced whole,
  // anything else is refused.
  s.progress.Show("plinth-drawing: saving " + path + " ...");
  const store::Result r = store::SaveNewDrawing(s.db, path, force);
  s.progress.Clear();
  if (!r.Ok) throw Failure(r.Message);
  out << "made " << EscapeText(path) << " (" << s.db.Count()
      << (s.db.Count() == 1 ? " entity)\n" : " entities)\n");
  if (!inv.Has("--empty")) WriteSampleFrame(s, force, out);
}

void Run(Session& s, const Invocation& inv, std::ostream& out) {
  // With --json, each document a line prints is one compact line: the output reads as JSON Lines.
  s.jsonLines = inv.Has("--json");
  SetCompactJson(out, s.jsonLines);
  if (inv.args.empty() || inv.args[0] == "-") {
    RunScript(s, *s.input, "standard input", out);
    return;
  }
  const std::string& path = inv.args[0];
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw Failure("cannot read script " + path + ": is a directory");
  std::ifstream script(path, std::ios::binary);
  if (!script) throw Failure("cannot read script " + path);
  RunScript(s, script, path, out);
}

}  // namespace plinth::app
