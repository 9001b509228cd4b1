/*
 * Turns layouts into files: SVG, PNG or PDF sheets, a DXF or PDF of many layouts, plus the
 * attaching of a frame drawing and a listing of what a viewport shows. The sheet commands run in
 * one order: read the options, load the frame, check the target, draw, then write through
 * WriteFile. Wrong options raise UsageError, other refusals Failure. The sheet options hold a bare
 * pointer to the loaded frame, so the frame must live until drawing ends. The table at the end
 * ties the command names to the handlers; of these only the frame command changes the drawing.
 */
#include "plinth/app/RenderCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/app/internal/Lookup.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/dxf/SheetsDxf.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/host/entities/SheetShapes.h"
#include "plinth/library/Registration.h"
#include "plinth/render/SheetFrame.h"
#include "plinth/render/SheetRenderer.h"
#include "plinth/settings/DocumentSettings.h"

namespace plinth::app {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Quotes a path for a message; file names come from the user and may hold characters that would
// garble a line.
std::string Quoted(const fs::path& p) { return QuoteText(p.string()); }

// The sheet formats: SVG text, PNG image, PDF document.
enum class Format { Svg, Png, Pdf };

// The dot is part of the result, matching what path::extension returns, so CheckTarget can compare
// the two directly.
const char* ExtensionOf(Format f) { return f == Format::Svg ? ".svg" : f == Format::Png ? ".png" : ".pdf"; }

// Lowering the case lets "PLAN.SVG" pass as an SVG. The lambda takes an unsigned char because
// tolower is undefined for negative values, which a plain char may hold.
std::string LowerExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// Refuses a parent that is missing or is not a folder (no folder is made on the way).
void CheckParent(const fs::path& p) {
  // A bare name such as "a.svg" has an empty parent, which stands for the working folder.
  const fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  std::error_code ec;
  if (fs::is_directory(parent, ec)) return;
  throw Failure(Quoted(parent) + (fs::exists(parent, ec) ? ": is not a folder" : ": no such folder"));
}

// Refuses a target that writing would harm: the drawing itself, a folder, a link, a device
// or pipe, a name without the format's extension, or a folder that does not exist.
void CheckTarget(const Session& s, const fs::path& target, const std::string& extension) {
  // A path that ends in a slash, such as "sheets/", has an empty file name and is refused here as
  // well.
  if (target.empty() || target.filename().empty()) throw Failure("no output file given");
  if (LowerExtension(target) != extension) throw Failure(Quoted(target) + ": an output file must end in " + extension);
  std::error_code ec;
  // symlink_status looks at the link itself; plain status would follow it and the test on the next
  // line could never be true.
  const fs::file_status st = fs::symlink_status(target, ec);
  if (fs::is_symlink(st)) throw Failure(Quoted(target) + ": is a symbolic link; not written through");
  if (fs::exists(st) && !fs::is_regular_file(st)) throw Failure(Quoted(target) + ": exists and is not a plain file");
  // Compares the files and not the path texts, so another spelling of the drawing's own path is
  // caught too. A target that does not exist yet cannot be the drawing.
  if (fs::exists(st) && fs::equivalent(s.path, target, ec)) throw Failure(Quoted(target) + ": is the drawing itself");
  CheckParent(target);
}

void CheckTarget(const Session& s, const fs::path& target, Format format) {
  CheckTarget(s, target, std::string(ExtensionOf(format)));
}

// Writes the text beside the target first and then moves it into place, so that a failed
// write leaves an existing file as it was.
void WriteFile(const fs::path& target, const std::string& text) {
  // The part file lies in the target's own folder, so the rename stays within one file system,
  // where it replaces the old file in a single step. The process ID keeps two runs that write the
  // same target apart.
  const fs::path part = target.string() + ".part-" + std::to_string(::getpid());
  std::FILE* f = std::fopen(part.c_str(), "wx");  // never an existing file
  if (!f) throw Failure(Quoted(part) + ": cannot be created");
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Closing flushes the last buffered bytes, so a full disk may show only here; a good fwrite
  // alone does not prove that the data was stored.
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (written && closed) fs::rename(part, target, ec);
  if (!written || !closed || ec) {
    // Reuses ec, whose earlier value is no longer needed: the throw follows whether or not the
    // removal succeeds.
    fs::remove(part, ec);
    throw Failure(Quoted(target) + ": could not be written");
  }
}

// The plot date: the drawing file's last write, in UTC, so that the same file plots to the
// same bytes; the Unix epoch for a drawing that has no file.
std::time_t PlotTime(const Session& s) {
  struct stat st {};
  // The tests run in this order so that stat is reached only with a path of a local file. A
  // failing stat gives the epoch as well, not an error.
  if (s.path.empty() || IsAddress(s.path) || ::stat(s.path.c_str(), &st) != 0) return 0;
  return st.st_mtime;
}

std::string IsoTime(std::time_t t) {
  std::tm utc{};
  // gmtime_r fills the caller's struct and works in UTC, which makes the closing "Z" true whatever
  // the machine's time zone is.
  gmtime_r(&t, &utc);
  // The text takes 20 characters and a closing zero, for example "1970-01-01T00:00:00Z" for time
  // 0.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The document information of a plot: the project's name as its title (else the file's
// name), the plot stamp as its subject, the plot date as its creation date.
render::PdfMetadata PlotMetadata(Session& s) {
  render::PdfMetadata m;
  m.Creator = "plinth-drawing";
  m.CreateDate = IsoTime(PlotTime(s));
  // The loop serves to take the first settings entity, if there is one; the break ends it. Without
  // one, the subject stays as PdfMetadata sets it.
  for (const auto* settings : s.db.FindEntities<entities::drawing::DocumentSettings>()) {
    m.Title = settings->DocumentInfoProperty("Project").value_or("");
    m.Subject = settings->Settings().GetString("PlotStamp").value_or("");
    break;
  }
  // Covers a missing settings entity, a missing property and an empty one alike.
  if (m.Title.empty()) m.Title = DrawingTitle(s);
  return m;
}

// The first ten characters of the ISO form are the date: "1970-01-01T00:00:00Z" gives
// "1970-01-01".
std::string IsoDate(std::time_t t) { return IsoTime(t).substr(0, 10); }

// Where the frame drawing named by the drawing lies: a relative path from the drawing's
// folder (the working folder for a drawing on a server).
fs::path FramePathOf(const Session& s, const std::string& stored) {
  const fs::path p(stored);
  // An absolute path is used as it stands; only a relative one is joined to the drawing's folder.
  if (p.is_absolute()) return p;
  return DrawingFolder(s) / p;
}

// Opens a frame drawing and takes its frame; throws Failure with the reason.
render::SheetFrame ReadFrame(const fs::path& path) {
  std::error_code ec;
  // status follows links, so a frame may be reached through one, unlike an output file in
  // CheckTarget.
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) throw Failure(Quoted(path) + ": no such file");
  if (!fs::is_regular_file(st)) throw Failure(Quoted(path) + ": is not a plain file");
  // This database is destroyed on return, so the frame handed back must not refer to anything in
  // it.
  databases::Database frameDrawing;
  const store::Result opened = entities::drawing::OpenDrawing(path.string(), frameDrawing);
  if (!opened.Ok) throw Failure(opened.Message);
  std::string error;
  std::optional<render::SheetFrame> frame = render::FrameOfDrawing(frameDrawing, error);
  if (!frame) throw Failure(Quoted(path) + ": " + error);
  return std::move(*frame);
}

// The frame the drawing's layouts show, or nullopt when none is named or it cannot be read:
// a frame that is missing or unreadable is a warning, and the sheets print without it.
std::optional<render::SheetFrame> LoadFrame(Session& s) {
  const tools::FrameExternalReferenceSetting& setting = s.db.FrameExternalReferenceSetting();
  // No frame named is the normal case and gives no warning.
  if (setting.IsEmpty() || setting.Path().empty()) return std::nullopt;
  try {
    // Only Failure becomes a warning; another exception still ends the command. Without a notes
    // stream the failure is silent and the sheets just lack the frame.
    return ReadFrame(FramePathOf(s, setting.Path()));
  } catch (const Failure& f) {
    if (s.notes)
      *s.notes << "plinth-drawing: warning: the drawing frame cannot be read (" << f.what()
               << "); the sheets print without it\n";
    return std::nullopt;
  }
}

// How sheets are drawn: the format, the PNG resolution and the plot options.
struct SheetRequest {
  Format format = Format::Svg;
  double dpi = 96;
  render::SheetOptions options;
  // The pointer in options leads back into this same object, so a copy or move of a filled request
  // would point at the old one. RequestOf therefore fills a request that its caller already holds.
  std::optional<render::SheetFrame> frame;  // what options.Frame points at
};

std::string NameOf(const drawing::Layout& layout) {
  return "layout #" + std::to_string(layout.ID) + " " + QuoteText(layout.Name);
}

std::string SheetOf(Session& s, const drawing::Layout& layout, const SheetRequest& request) {
  // Checked before the format is looked at, so a layout without paper gets the same message for
  // each format.
  if (layout.Size.IsEmpty()) throw Failure(NameOf(layout) + " has no paper size");
  std::string error;
  std::optional<std::string> bytes;
  switch (request.format) {
    case Format::Svg:
      // The SVG call takes no error argument, so its failure is reported with the general "cannot
      // be drawn".
      bytes = render::RenderLayoutSheet(s.db, layout.ID, request.options);
      break;
    case Format::Png:
      bytes = render::RenderLayoutPng(s.db, layout.ID, request.dpi, error, request.options);
      break;
    case Format::Pdf:
      // A single sheet as PDF goes through the same call as a whole plot, with a list of one
      // layout.
      bytes = render::PlotLayouts(s.db, {layout.ID}, PlotMetadata(s), error, request.options);
      break;
  }
  if (!bytes) throw Failure(NameOf(layout) + ": " + (error.empty() ? "cannot be drawn" : error));
  return *bytes;
}

std::string SizeText(const drawing::Layout& l) {
  return math::StringConvert::ToString(l.Size.Width) + " x " + math::StringConvert::ToString(l.Size.Height);
}

// A file name for a layout: letters, digits, space, "-", "_" and "." kept, any other byte
// "_", no leading dot; "layout" for a name that leaves nothing.
std::string FileStem(const std::string& name) {
  std::string stem;
  // Works byte by byte. In the C locale a letter outside ASCII becomes one "_" for each of its
  // UTF-8 bytes. "A/B: Plan." gives "A_B_ Plan", as the closing dot is stripped afterwards.
  for (unsigned char c : name)
    stem += std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.' ? static_cast<char>(c) : '_';
  while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) stem.erase(stem.begin());
  while (!stem.empty() && (stem.back() == '.' || stem.back() == ' ')) stem.pop_back();
  // Names such as ".." or a lone space are stripped to nothing and end here, so the result is
  // never empty.
  return stem.empty() ? "layout" : stem;
}

// The layouts in tab order, then any without a tab by ID.
std::vector<drawing::Layout*> LayoutsInOrder(const databases::Database& db) {
  std::vector<drawing::Layout*> out;
  // Holds the IDs already taken, so a layout that several tabs name is listed once, at its first
  // tab. A tab whose layout is not found is passed over.
  std::set<std::uint32_t> seen;
  for (const drawing::LayoutTab& tab : db.TabPanel().Tabs())
    if (drawing::Layout* l = db.Layouts()[tab.LayoutID]; l && seen.insert(l->ID).second) out.push_back(l);
  // The second pass adds only what no tab named, so a layout outside the tab panel still gets
  // drawn.
  for (drawing::Layout* l : db.Layouts().Records())
    if (seen.insert(l->ID).second) out.push_back(l);
  return out;
}

void RenderAll(Session& s, fs::path folder, const SheetRequest& request, std::ostream& out) {
  if (folder.empty()) throw Failure("no output folder given");
  // "-" means standard output elsewhere in this command, and a folder by that name would surprise
  // the caller.
  if (folder == "-") throw Failure("every layout goes into a folder, not to standard output; give --layout NAME");
  // "sheets/" names the folder "sheets".
  if (!folder.has_filename() && folder.has_parent_path() && folder.parent_path() != folder)
    folder = folder.parent_path();
  std::error_code ec;
  // The state is taken once, before anything is created; the test further down that decides
  // whether to make the folder uses this same value.
  const fs::file_status st = fs::symlink_status(folder, ec);
  if (fs::is_symlink(st)) throw Failure(Quoted(folder) + ": is a symbolic link; not written through");
  if (fs::exists(st) && !fs::is_directory(st)) throw Failure(Quoted(folder) + ": exists and is not a folder");
  const std::vector<drawing::Layout*> layouts = LayoutsInOrder(s.db);
  // Names first: one file per layout, a name that two layouts would share takes the ID.
  std::map<std::string, int> uses;
  // Counts stems in lower case, because "Plan" and "plan" are one file where the file system
  // ignores case. Layouts without a paper size are counted too, so a shared name takes its ID even
  // when only one of the two is drawn.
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
    // With "Plan" as layout 4 and "plan" as layout 9, both sharing the key "plan", the files are
    // "Plan-4.svg" and "plan-9.svg"; the written name keeps its own case.
    if (uses[key] > 1) stem += "-" + std::to_string(l->ID);
    targets.emplace_back(l, folder / (stem + ExtensionOf(request.format)));
  }
  if (!fs::exists(st)) {
    // The parent must already exist, since only the last folder of the path is created.
    CheckParent(folder);
    if (!fs::create_directory(folder, ec) || ec) throw Failure(Quoted(folder) + ": cannot be created");
  }
  // All targets are checked before the first sheet is drawn, so a refused one leaves no
  // half-written set. This has to come after the folder is made, because CheckTarget wants the
  // parent to exist.
  for (const auto& [layout, target] : targets) CheckTarget(s, target, request.format);
  if (request.format == Format::Png)
    for (const auto& [layout, target] : targets)
      if (auto why = render::PngSheet::CheckSize(layout->Size.Width, layout->Size.Height, request.dpi))
        throw Failure(NameOf(*layout) + ": " + *why);
  std::size_t done = 0;
  s.progress.Start();
  for (const auto& [layout, target] : targets) {
    // The increment happens while the message is built, so the first sheet reads "1 of n".
    s.progress.Update("plinth-drawing: drawing " + NameOf(*layout) + " (" + std::to_string(++done) + " of " +
                      std::to_string(targets.size()) + ")");
    WriteFile(target, SheetOf(s, *layout, request));
    // The progress line is cleared before the result is printed, or the two could run together on
    // a terminal. Files already written stay in place if a later sheet fails.
    s.progress.Clear();
    out << "wrote " << EscapeText(target.string()) << "  layout #" << layout->ID << " " << QuoteText(layout->Name)
        << "  " << SizeText(*layout) << "\n";
  }
  // targets holds only layouts with a paper size, so the difference is the number left out.
  const std::size_t skipped = layouts.size() - targets.size();
  if (skipped) out << skipped << (skipped == 1 ? " layout" : " layouts") << " without paper size not drawn\n";
}

// Every layout with paper size, in tab order, into one DXF file.
void RenderDxf(Session& s, const Invocation& inv, std::ostream& out) {
  // A missing --dxf means 2000, but a given one must be exactly one of the two texts, as the
  // version is later chosen by comparing with "2004".
  const std::string version = inv.Has("--dxf") ? inv.Value("--dxf") : "2000";
  if (version != "2000" && version != "2004")
    throw UsageError("render: --dxf takes 2000 or 2004, not " + QuoteText(version));
  // These options are refused instead of ignored, so a caller does not take a DXF for something it
  // is not.
  if (inv.Has("--layout")) throw UsageError("render: a DXF file holds every layout; leave out --layout");
  if (inv.Has("--dpi")) throw UsageError("render: --dpi is for PNG images (--format png)");
  if (inv.Has("--colors")) throw UsageError("render: --colors is for SVG, PNG and PDF sheets, not DXF");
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
  // Ends before the frame is read or a file touched, so an existing DXF stays as it was.
  if (ids.empty()) throw Failure("the drawing has no layout with a paper size; no DXF written");
  const std::optional<render::SheetFrame> frame = LoadFrame(s);
  dxf::SheetExtras extras;
  // extras only points at the local frame, which is declared before it and lives until the DXF
  // text is made. Null stands for no frame.
  extras.Frame = frame ? &*frame : nullptr;
  extras.PlotDate = IsoDate(PlotTime(s));
  WriteFile(target, dxf::SheetsToDxf(s.db, ids, version == "2004" ? dxf::Version::R2004 : dxf::Version::R2000,
                                     extras));
  out << "wrote " << EscapeText(target) << "  " << ids.size() << (ids.size() == 1 ? " layout" : " layouts")
      << "  DXF R" << version << "\n";
  if (skipped) out << skipped << (skipped == 1 ? " layout" : " layouts") << " without paper size not drawn\n";
}

// The format from --format, else from the extension of -o's file, else SVG.
Format FormatOf(const Invocation& inv, bool oneLayout) {
  const std::string given = inv.Value("--format");
  if (given == "svg") return Format::Svg;
  if (given == "png") return Format::Png;
  if (given == "pdf") return Format::Pdf;
  // Reached with any text not matched above. "dxf" is named in the message as a valid choice
  // although Render handles it before calling this function.
  if (!given.empty()) throw UsageError("render: --format takes svg, png, pdf or dxf, not " + QuoteText(given));
  // Only with a single layout does -o name a file. For all layouts it names a folder, and a folder
  // called "set.png" must not choose the format.
  if (oneLayout) {
    const std::string ext = LowerExtension(inv.Value("-o"));
    if (ext == ".png") return Format::Png;
    if (ext == ".pdf") return Format::Pdf;
  }
  // Also the result for an unknown extension; CheckTarget then refuses the file because it does
  // not end in ".svg".
  return Format::Svg;
}

render::SheetOptions OptionsOf(const Invocation& inv) {
  render::SheetOptions options;
  // Without --colors the default of SheetOptions stays in force.
  if (inv.Has("--colors")) {
    const std::optional<render::PlotColors> colors = render::PlotColorsFromText(inv.Value("--colors"));
    if (!colors)
      throw UsageError("--colors takes colour, greyscale or monochrome, not " + QuoteText(inv.Value("--colors")));
    options.Colors = *colors;
  }
  return options;
}

// The plot options of a command, with the drawing's frame and the plot date.
render::SheetOptions OptionsOf(Session& s, const Invocation& inv, std::optional<render::SheetFrame>& frame) {
  render::SheetOptions options = OptionsOf(inv);
  // The frame is stored in the caller's variable because the returned options only point at it.
  // That variable must stay where it is, and keep its value, for as long as the options are used.
  frame = LoadFrame(s);
  options.Frame = frame ? &*frame : nullptr;
  options.PlotDate = IsoDate(PlotTime(s));
  return options;
}

void RequestOf(Session& s, const Invocation& inv, bool oneLayout, SheetRequest& request) {
  request.format = FormatOf(inv, oneLayout);
  request.options = OptionsOf(s, inv, request.frame);
  if (inv.Has("--dpi")) {
    // Needs the format settled above, so the resolution is read last.
    if (request.format != Format::Png) throw UsageError("render: --dpi is for PNG images (--format png)");
    const std::optional<double> dpi = math::StringConvert::ToDouble(inv.Value("--dpi"));
    // Written as a negated range so that NaN is refused as well: each comparison with NaN is
    // false, so the negation is true. Both limits are themselves allowed.
    if (!dpi || !(*dpi >= render::PngSheet::MinimumDpi && *dpi <= render::PngSheet::MaximumDpi))
      throw UsageError("render: --dpi takes a resolution from " +
                       math::StringConvert::ToString(render::PngSheet::MinimumDpi) + " to " +
                       math::StringConvert::ToString(render::PngSheet::MaximumDpi) + ", not " +
                       QuoteText(inv.Value("--dpi")));
    request.dpi = *dpi;
  }
}

void Render(Session& s, const Invocation& inv, std::ostream& out) {
  // "-o" with an empty value names nothing: drawing to standard output instead would hide
  // a mistake in the caller's script.
  if (inv.Has("-o") && inv.Value("-o").empty())
    throw UsageError("render: -o needs a file, a folder, or - for standard output");
  // Every layout into one DXF: --format dxf, or a -o file that ends in .dxf.
  if (inv.Value("--format") == "dxf" || (!inv.Has("--format") && LowerExtension(inv.Value("-o")) == ".dxf"))
    return RenderDxf(s, inv, out);
  // The DXF case has returned by now, so a --dxf seen here goes with another format.
  if (inv.Has("--dxf")) throw UsageError("render: --dxf goes with --format dxf");
  if (!inv.Has("--layout")) {
    // Drawing each layout needs a folder, so a missing -o is an error here, while for one layout
    // it can mean standard output.
    if (!inv.Has("-o")) throw UsageError("render: give -o FOLDER to draw every layout, or --layout NAME");
    SheetRequest request;
    RequestOf(s, inv, false, request);
    RenderAll(s, inv.Value("-o"), request, out);
    return;
  }
  SheetRequest request;
  // The options are settled before the layout is looked up, so a wrong option is reported ahead of
  // an unknown name.
  RequestOf(s, inv, true, request);
  const drawing::Layout* layout = FindNamedRecord(s.db.Layouts().Records(), inv.Value("--layout"), "layout");
  const std::string target = inv.Value("-o");
  // Only SVG is text and may go to standard output; the other formats are refused before anything
  // is drawn. The "wrote" line is left out there, as it would end up inside the sheet.
  if (!inv.Has("-o") || target == "-") {
    if (request.format != Format::Svg)
      throw Failure(std::string("a ") + (request.format == Format::Png ? "PNG" : "PDF") +
                    " sheet goes into a file; give -o FILE");
    out << SheetOf(s, *layout, request);
    return;
  }
  // The target is checked before the drawing work, so a wrong path fails at once.
  CheckTarget(s, target, request.format);
  WriteFile(target, SheetOf(s, *layout, request));
  out << "wrote " << EscapeText(target) << "  " << NameOf(*layout) << "  " << SizeText(*layout) << "\n";
}

// plot: the layouts named (in the order given), or every layout with a paper size in tab
// order, as one PDF.
void Plot(Session& s, const Invocation& inv, std::ostream& out) {
  const fs::path target = inv.Value("-o");
  CheckTarget(s, target, Format::Pdf);
  // Declared before the options that point at it and kept until PlotLayouts has returned.
  std::optional<render::SheetFrame> frame;
  const render::SheetOptions options = OptionsOf(s, inv, frame);
  std::vector<std::uint32_t> ids;
  std::size_t withoutPaper = 0;
  const std::vector<std::string> named = inv.Values("--layout");
  if (named.empty()) {
    for (const drawing::Layout* l : LayoutsInOrder(s.db))
      if (!l->Size.IsEmpty()) ids.push_back(l->ID);
      else ++withoutPaper;
    if (ids.empty()) throw Failure("the drawing has no layout with a paper size to plot");
  } else {
    for (const std::string& text : named) {
      const drawing::Layout* l = FindNamedRecord(s.db.Layouts().Records(), text, "layout");
      // A layout named outright must be printable, so this is an error; in the plot of all layouts
      // one without paper is only counted and reported.
      if (l->Size.IsEmpty()) throw Failure(NameOf(*l) + " has no paper size");
      // Compares IDs, so a layout given once by name and once by ID counts as a repeat too.
      if (std::find(ids.begin(), ids.end(), l->ID) != ids.end()) throw Failure(NameOf(*l) + " is named twice");
      ids.push_back(l->ID);
    }
  }
  std::string error;
  s.progress.Start();
  const std::optional<std::string> pdf =
      render::PlotLayouts(s.db, ids, PlotMetadata(s), error, options, [&](std::size_t i, std::size_t n) {
        // The callback's index counts pages from 0 in the order of ids, so page i + 1 shows layout
        // ids[i]. The lookup is tested, and without a layout the message just omits the name.
        const drawing::Layout* l = s.db.Layouts()[ids[i]];
        s.progress.Update("plinth-drawing: plotting page " + std::to_string(i + 1) + " of " + std::to_string(n) +
                          (l ? ", " + QuoteText(l->Name) : std::string()));
      });
  // Runs before the result is tested, so the progress line is gone whether the plot succeeded or
  // the error is about to be thrown.
  s.progress.Clear();
  if (!pdf) throw Failure(Quoted(target) + ": " + error);
  WriteFile(target, *pdf);
  out << "wrote " << EscapeText(target.string()) << "  " << ids.size() << (ids.size() == 1 ? " page" : " pages")
      << "\n";
  // The page list follows ids, so it matches the order of the pages in the PDF.
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (const drawing::Layout* l = s.db.Layouts()[ids[i]])
      out << "  page " << i + 1 << "  " << NameOf(*l) << "  " << SizeText(*l) << "\n";
  if (withoutPaper)
    out << withoutPaper << (withoutPaper == 1 ? " layout" : " layouts") << " without paper size not plotted\n";
}

// frame: attach a frame drawing to layouts (all, or those named), or detach it.
void Frame(Session& s, const Invocation& inv, std::ostream& out) {
  std::vector<entities::FrameReference*> references = s.db.FindEntities<entities::FrameReference>();
  // The command works on the first frame reference found, and null means that none is attached
  // yet.
  entities::FrameReference* reference = references.empty() ? nullptr : references.front();
  if (inv.Has("--detach")) {
    if (inv.Has("--from") || inv.Has("--layouts")) throw UsageError("frame: --detach takes no --from or --layouts");
    // Detaching when nothing is attached is reported but is no error, so a script may repeat it.
    if (!reference) {
      out << "no drawing frame attached\n";
      return;
    }
    s.db.Delete(reference->ID());
    out << "detached the drawing frame\n";
    return;
  }
  if (!inv.Has("--from")) throw UsageError("frame: give --from FRAME.plinth, or --detach");
  const fs::path from = inv.Value("--from");
  // The frame itself is discarded; the call is made for the Failure it throws.
  ReadFrame(from);  // refused now rather than warned about at every plot
  std::vector<std::uint32_t> ids;
  if (inv.Has("--layouts")) {
    const std::string list = inv.Value("--layouts");
    std::size_t start = 0;
    // The "<=" gives a closing comma one more round, whose empty name is refused. For "A,B," start
    // reaches 4, the list's length, and the name is empty; for "A,B" it reaches 4 with length 3
    // and the loop ends.
    while (start <= list.size()) {
      // find returns npos after the last comma; min turns that into the end of the list, so the
      // last name is cut like the others.
      const std::size_t comma = std::min(list.find(',', start), list.size());
      const std::string name = list.substr(start, comma - start);
      if (name.empty()) throw UsageError("frame: --layouts takes names or IDs separated by commas");
      ids.push_back(FindNamedRecord(s.db.Layouts().Records(), name, "layout")->ID);
      start = comma + 1;
    }
  } else {
    // The IDs are fixed at this moment, so a layout created later is not in this list.
    for (const drawing::Layout* l : s.db.Layouts().Records()) ids.push_back(l->ID);
  }
  // Kept relative to the drawing file's folder when it can be, so that both move together;
  // a drawing on a server keeps the whole path (its users work in folders of their own).
  std::error_code ec;
  const fs::path parent = DrawingFolder(s);
  // Both paths are made absolute and normal, because the relative path is worked out from their
  // text alone. From "/p/a" to "/p/frames/f.plinth" it is "../frames/f.plinth".
  const fs::path folder = fs::absolute(parent.empty() ? fs::path(".") : parent, ec).lexically_normal();
  fs::path stored = fs::absolute(from, ec).lexically_normal();
  if (const fs::path relative = stored.lexically_relative(folder); !relative.empty() && !IsAddress(s.path))
    stored = relative;
  if (!reference) {
    auto owned = std::make_unique<entities::FrameReference>();
    // The raw pointer is taken before ownership moves to the database, as owned is null
    // afterwards. It is used below and relies on the database keeping that same object.
    reference = owned.get();
    s.db.Add(std::move(owned));
  }
  // An existing reference is changed in place, so attaching again replaces both the path and the
  // layout list and adds no second reference.
  reference->SetPath(stored.string());
  reference->SetLayoutIDs(ids);
  out << "frame " << QuoteText(stored.string()) << " on " << reference->LayoutIDs().size()
      << (reference->LayoutIDs().size() == 1 ? " layout" : " layouts") << "\n";
}

// Describe's text followed by the quoted appellation, which is left out for an entity that is not
// a model entity or has an empty one.
std::string Entry(const databases::DbEntity& e) {
  std::string text = Describe(e);
  if (const auto* model = dynamic_cast<const entities::Entity*>(&e); model && !model->Appellation().empty())
    text += " " + QuoteText(model->Appellation());
  return text;
}

void Shows(Session& s, const Invocation& inv, std::ostream& out) {
  drawing::Viewport* record = FindNamedRecord(s.db.Viewports().Records(), inv.args.at(0), "viewport");
  const render::ViewportShows shows = render::GetViewportShows(s.db, *record);
  if (inv.Has("--json")) {
    Json j;
    j["viewport"] = record->ID;
    j["name"] = record->Name;
    j["layout"] = record->LayoutID();
    if (record->Layout) j["layoutName"] = record->Layout->Name;
    j["shown"] = shows.Shown;
    // "shownExternal" appears only when there is something in it, and "external" below only for a
    // nonzero reference, so readers must treat both as optional.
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
    // What the lines name each entity of this drawing by: its type key and its own name.
    Json entities = Json::array();
    // Adds name and type for IDs of this drawing only. An ID that finds no entity is skipped, so
    // "entities" may be shorter than the lists it explains.
    const auto describe = [&](std::uint32_t id) {
      const databases::DbEntity* e = s.db.FindEntity(id);
      if (!e) return;
      const auto* model = dynamic_cast<const entities::Entity*>(e);
      entities.push_back({{"id", id},
                          {"typeKey", e->EntityType()},
                          {"name", model && !model->Appellation().empty() ? Json(model->Appellation()) : Json()}});
    };
    for (std::uint32_t id : shows.Shown) describe(id);
    for (const render::LeftOutEntity& l : shows.LeftOut)
      if (l.ExternalID == 0) describe(l.ID);
    j["entities"] = entities;
    PrintJson(out, j);
    return;
  }
  out << "viewport #" << record->ID << " " << QuoteText(record->Name);
  if (record->Layout) out << " on layout #" << record->Layout->ID << " " << QuoteText(record->Layout->Name);
  // The count adds both lists, and it is taken from the lists themselves: an entity that cannot be
  // found is counted here but gets no line below.
  out << ": " << shows.Shown.size() + shows.ShownExternal.size() << " shown, " << shows.LeftOut.size()
      << " left out\n";
  // An entity of an external reference is named with its reference: "external 2 #15 ...".
  const auto entry = [&](std::uint32_t externalID, std::uint32_t id) -> std::optional<std::string> {
    // External ID 0 stands for this drawing, so one lambda serves all three loops.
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

// The designated initialisers must follow the order in which Command declares its fields. Of these
// entries only "frame" sets saves, since the others leave the drawing unchanged.
std::vector<Command> RenderCommands() {
  return {
      {.name = "render",
       .summary = "draw layout sheets as SVG, PNG or PDF (one layout, or every layout into a folder) or every layout into one DXF",
       .options = {{"--layout", "NAME", "the layout to draw, by name or ID (without it every layout is drawn into the folder -o names)"},
                   {"-o", "OUT",
                    "the file (an SVG may go to standard output: absent or -), or with every layout the folder"},
                   {"--format", "FORMAT",
                    "svg, png, pdf or dxf (default: the file's extension, else svg); dxf: every layout, in tab "
                    "order, into the -o FILE.dxf"},
                   {"--dxf", "2000|2004", "the DXF version (2000, the default; 2004 keeps true colours)"},
                   {"--dpi", "N", "the resolution of a PNG, 10 to 2400 (default 96)"},
                   {"--colors", "MODE", "colour (default), greyscale or monochrome"}},
       .handler = Render},
      {.name = "plot",
       .summary = "plot layouts into one PDF, a page per layout at its paper size",
       .options = {{"-o", "SET.pdf", "the PDF file to write"},
                   {"--layout", "NAME", "a layout to plot, by name or ID; give it again for more (default: every "
                                        "layout with a paper size, in tab order)"},
                   {"--colors", "MODE", "colour (default), greyscale or monochrome"}},
       .handler = Plot,
       .checkForm =
           [](const Invocation& inv) {
             // Plot reads -o without testing that it was given, so this check is what turns a
             // missing one into a usage message.
             if (!inv.Has("-o")) throw UsageError("plot: give -o SET.pdf");
           }},
      {.name = "frame",
       .summary = "show a drawing frame (title block) from a frame drawing on layouts, or detach it",
       .options = {{"--from", "FRAME.plinth", "the frame drawing: its first layout's sheet lines and texts"},
                   {"--layouts", "LIST", "the layouts that show it, names or IDs separated by commas (default: all)"},
                   {"--detach", "", "no layout shows a frame any more"}},
       .saves = true,
       .handler = Frame},
      {.name = "shows",
       .summary = "list the model entities a viewport shows, and why it leaves out the others",
       .arguments = {{"VIEWPORT", "the viewport, by name or ID (viewports lists them)"}},
       .options = {{"--json", "", "print one JSON document instead of lines"}},
       .handler = Shows},
  };
}

}  // namespace plinth::app
