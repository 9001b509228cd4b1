#include "plinth/app/RenderCommands.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/dxf/SheetsDxf.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/render/SheetRenderer.h"

namespace plinth::app {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The record named by an ID or a name; a name that several records carry is refused.
template <class Record>
Record* FindRecord(const std::vector<Record*>& records, const std::string& text, const char* what) {
  if (AllDigits(text)) {
    const std::optional<std::uint32_t> id = math::StringConvert::ToUInt32(text);
    for (Record* r : records)
      if (id && r->ID == *id) return r;
  }
  std::vector<Record*> named;
  for (Record* r : records)
    if (r->Name == text) named.push_back(r);
  if (named.empty()) throw Failure(std::string("no ") + what + " named or numbered " + QuoteText(text));
  if (named.size() > 1) {
    std::string ids;
    for (Record* r : named) ids += (ids.empty() ? "#" : ", #") + std::to_string(r->ID);
    throw Failure(std::string(what) + " name " + QuoteText(text) + " is ambiguous (" + ids + "); give its ID");
  }
  return named.front();
}

std::string Quoted(const fs::path& p) { return QuoteText(p.string()); }

bool EndsWith(const fs::path& p, const std::string& wanted) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == wanted;
}

// Refuses a parent that is missing or is not a folder (no folder is made on the way).
void CheckParent(const fs::path& p) {
  const fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  std::error_code ec;
  if (fs::is_directory(parent, ec)) return;
  throw Failure(Quoted(parent) + (fs::exists(parent, ec) ? ": is not a folder" : ": no such folder"));
}

// Refuses a target that writing would harm: the drawing itself, a folder, a link, a device
// or pipe, a name without the extension (".svg"), or a folder that does not exist.
void CheckTarget(const Session& s, const fs::path& target, const std::string& extension = ".svg") {
  if (target.empty() || target.filename().empty()) throw Failure("no output file given");
  if (!EndsWith(target, extension)) throw Failure(Quoted(target) + ": an output file must end in " + extension);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(target, ec);
  if (fs::is_symlink(st)) throw Failure(Quoted(target) + ": is a symbolic link; not written through");
  if (fs::exists(st) && !fs::is_regular_file(st)) throw Failure(Quoted(target) + ": exists and is not a plain file");
  if (fs::exists(st) && fs::equivalent(s.path, target, ec)) throw Failure(Quoted(target) + ": is the drawing itself");
  CheckParent(target);
}

// Writes the text beside the target first and then moves it into place, so that a failed
// write leaves an existing file as it was.
void WriteFile(const fs::path& target, const std::string& text) {
  const fs::path part = target.string() + ".part-" + std::to_string(::getpid());
  std::FILE* f = std::fopen(part.c_str(), "wx");  // never an existing file
  if (!f) throw Failure(Quoted(part) + ": cannot be created");
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (written && closed) fs::rename(part, target, ec);
  if (!written || !closed || ec) {
    fs::remove(part, ec);
    throw Failure(Quoted(target) + ": could not be written");
  }
}

std::string SheetOf(Session& s, const drawing::Layout& layout) {
  const std::optional<std::string> svg = render::RenderLayoutSheet(s.db, layout.ID);
  if (!svg) throw Failure("layout #" + std::to_string(layout.ID) + " " + QuoteText(layout.Name) + " has no paper size");
  return *svg;
}

std::string SizeText(const drawing::Layout& l) {
  return math::StringConvert::ToString(l.Size.Width) + " x " + math::StringConvert::ToString(l.Size.Height);
}

// A file name for a layout: letters, digits, space, "-", "_" and "." kept, any other byte
// "_", no leading dot; "layout" for a name that leaves nothing.
std::string FileStem(const std::string& name) {
  std::string stem;
  for (unsigned char c : name)
    stem += std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.' ? static_cast<char>(c) : '_';
  while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) stem.erase(stem.begin());
  while (!stem.empty() && (stem.back() == '.' || stem.back() == ' ')) stem.pop_back();
  return stem.empty() ? "layout" : stem;
}

// The layouts in tab order, then any without a tab by ID.
std::vector<drawing::Layout*> LayoutsInOrder(const databases::Database& db) {
  std::vector<drawing::Layout*> out;
  std::set<std::uint32_t> seen;
  for (const drawing::LayoutTab& tab : db.TabPanel().Tabs())
    if (drawing::Layout* l = db.Layouts()[tab.LayoutID]; l && seen.insert(l->ID).second) out.push_back(l);
  for (drawing::Layout* l : db.Layouts().Records())
    if (seen.insert(l->ID).second) out.push_back(l);
  return out;
}

void RenderAll(Session& s, fs::path folder, std::ostream& out) {
  if (folder.empty()) throw Failure("no output folder given");
  if (folder == "-") throw Failure("every layout goes into a folder, not to standard output; give --layout NAME");
  // "sheets/" names the folder "sheets".
  if (!folder.has_filename() && folder.has_parent_path() && folder.parent_path() != folder)
    folder = folder.parent_path();
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(folder, ec);
  if (fs::is_symlink(st)) throw Failure(Quoted(folder) + ": is a symbolic link; not written through");
  if (fs::exists(st) && !fs::is_directory(st)) throw Failure(Quoted(folder) + ": exists and is not a folder");
  const std::vector<drawing::Layout*> layouts = LayoutsInOrder(s.db);
  // Names first: one file per layout, a name that two layouts would share takes the ID.
  std::map<std::string, int> uses;
  for (const drawing::Layout* l : layouts) {
    std::string key = FileStem(l->Name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    ++uses[key];
  }
  std::vector<std::pair<const drawing::Layout*, fs::path>> targets;
  for (const drawing::Layout* l : layouts) {
    if (l->Size.IsEmpty()) continue;
    std::string stem = FileStem(l->Name), key = stem;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (uses[key] > 1) stem += "-" + std::to_string(l->ID);
    targets.emplace_back(l, folder / (stem + ".svg"));
  }
  if (!fs::exists(st)) {
    CheckParent(folder);
    if (!fs::create_directory(folder, ec) || ec) throw Failure(Quoted(folder) + ": cannot be created");
  }
  for (const auto& [layout, target] : targets) CheckTarget(s, target);
  for (const auto& [layout, target] : targets) {
    WriteFile(target, SheetOf(s, *layout));
    out << "wrote " << EscapeText(target.string()) << "  layout #" << layout->ID << " " << QuoteText(layout->Name)
        << "  " << SizeText(*layout) << "\n";
  }
  const std::size_t skipped = layouts.size() - targets.size();
  if (skipped) out << skipped << (skipped == 1 ? " layout" : " layouts") << " without paper size not drawn\n";
}

// Every layout with paper size, in tab order, into one DXF file.
void RenderDxf(Session& s, const Invocation& inv, std::ostream& out) {
  const std::string version = inv.Has("--dxf") ? inv.Value("--dxf") : "2000";
  if (version != "2000" && version != "2004")
    throw UsageError("render: --dxf takes 2000 or 2004, not " + QuoteText(version));
  if (inv.Has("--layout")) throw UsageError("render: a DXF file holds every layout; leave out --layout");
  if (!inv.Has("-o")) throw UsageError("render: give -o FILE.dxf");
  const std::string target = inv.Value("-o");
  if (target == "-") throw Failure("a DXF file is written to a file, not to standard output");
  CheckTarget(s, target, ".dxf");
  std::vector<std::uint32_t> ids;
  std::size_t skipped = 0;
  for (const drawing::Layout* l : LayoutsInOrder(s.db)) {
    if (l->Size.IsEmpty()) ++skipped;
    else ids.push_back(l->ID);
  }
  if (ids.empty()) throw Failure("the drawing has no layout with a paper size; no DXF written");
  WriteFile(target, dxf::SheetsToDxf(s.db, ids, version == "2004" ? dxf::Version::R2004 : dxf::Version::R2000));
  out << "wrote " << EscapeText(target) << "  " << ids.size() << (ids.size() == 1 ? " layout" : " layouts")
      << "  DXF R" << version << "\n";
  if (skipped) out << skipped << (skipped == 1 ? " layout" : " layouts") << " without paper size not drawn\n";
}

void Render(Session& s, const Invocation& inv, std::ostream& out) {
  const std::string format = inv.Has("--format") ? inv.Value("--format") : "svg";
  if (format == "dxf") return RenderDxf(s, inv, out);
  if (format != "svg") throw UsageError("render: --format takes svg or dxf, not " + QuoteText(format));
  if (inv.Has("--dxf")) throw UsageError("render: --dxf goes with --format dxf");
  if (!inv.Has("--layout")) {
    if (!inv.Has("-o")) throw UsageError("render: give -o FOLDER to draw every layout, or --layout NAME");
    RenderAll(s, inv.Value("-o"), out);
    return;
  }
  const drawing::Layout* layout = FindRecord(s.db.Layouts().Records(), inv.Value("--layout"), "layout");
  const std::string target = inv.Value("-o");
  if (target.empty() || target == "-") {
    out << SheetOf(s, *layout);
    return;
  }
  CheckTarget(s, target);
  WriteFile(target, SheetOf(s, *layout));
  out << "wrote " << EscapeText(target) << "  layout #" << layout->ID << " " << QuoteText(layout->Name) << "  "
      << SizeText(*layout) << "\n";
}

std::string Entry(const databases::DbEntity& e) {
  std::string text = Describe(e);
  if (const auto* model = dynamic_cast<const entities::Entity*>(&e); model && !model->Appellation().empty())
    text += " " + QuoteText(model->Appellation());
  return text;
}

void Shows(Session& s, const Invocation& inv, std::ostream& out) {
  drawing::Viewport* record = FindRecord(s.db.Viewports().Records(), inv.args.at(0), "viewport");
  const render::ViewportShows shows = render::GetViewportShows(s.db, *record);
  if (inv.Has("--json")) {
    Json j;
    j["viewport"] = record->ID;
    j["name"] = record->Name;
    j["layout"] = record->LayoutID();
    j["shown"] = shows.Shown;
    if (!shows.ShownExternal.empty()) {
      Json external = Json::array();
      for (const tools::EntityKey& k : shows.ShownExternal) external.push_back({{"external", k.ExternalID}, {"id", k.EntityID}});
      j["shownExternal"] = external;
    }
    Json left = Json::array();
    for (const render::LeftOutEntity& l : shows.LeftOut) {
      Json entry{{"id", l.ID}, {"reason", std::string(render::ReasonText(l.Reason))}};
      if (l.ExternalID != 0) entry["external"] = l.ExternalID;
      left.push_back(entry);
    }
    j["leftOut"] = left;
    out << j.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    return;
  }
  out << "viewport #" << record->ID << " " << QuoteText(record->Name);
  if (record->Layout) out << " on layout #" << record->Layout->ID << " " << QuoteText(record->Layout->Name);
  out << ": " << shows.Shown.size() + shows.ShownExternal.size() << " shown, " << shows.LeftOut.size()
      << " left out\n";
  // An entity of an external reference is named with its reference: "external 2 #15 ...".
  const auto entry = [&](std::uint32_t externalID, std::uint32_t id) -> std::optional<std::string> {
    const databases::DbEntity* e = externalID ? s.db.FindEntity(externalID, id) : s.db.FindEntity(id);
    if (!e) return std::nullopt;
    return (externalID ? "external " + std::to_string(externalID) + " " : std::string()) + Entry(*e);
  };
  for (std::uint32_t id : shows.Shown)
    if (const auto text = entry(0, id)) out << "  shown     " << *text << "\n";
  for (const tools::EntityKey& k : shows.ShownExternal)
    if (const auto text = entry(k.ExternalID, k.EntityID)) out << "  shown     " << *text << "\n";
  for (const render::LeftOutEntity& l : shows.LeftOut)
    if (const auto text = entry(l.ExternalID, l.ID))
      out << "  left out  " << *text << ": " << render::ReasonText(l.Reason) << "\n";
}

}  // namespace

std::vector<Command> RenderCommands() {
  return {
      {.name = "render",
       .summary = "draw layout sheets as SVG (one layout, or every layout into a folder) or every layout into one DXF",
       .options = {{"--layout", "NAME", "the layout to draw, by name or ID (without it every layout is drawn)"},
                   {"-o", "OUT", "the SVG file (standard output when absent or -), or with every layout the folder"},
                   {"--format", "svg|dxf", "svg (the default) or dxf: every layout, in tab order, into the -o FILE.dxf"},
                   {"--dxf", "2000|2004", "the DXF version (2000, the default; 2004 keeps true colours)"}},
       .handler = Render},
      {.name = "shows",
       .summary = "list the model entities a viewport shows, and why it leaves out the others",
       .arguments = {{"VIEWPORT", "the viewport, by name or ID (viewports lists them)"}},
       .options = {{"--json", "", "print one JSON document instead of lines"}},
       .handler = Shows},
  };
}

}  // namespace plinth::app
