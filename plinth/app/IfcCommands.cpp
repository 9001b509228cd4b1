/*
 * Reads an IFC model file, brings its elements into the session's drawing and prints what was
 * added, updated, left unchanged, deleted or skipped. The work runs in two stages: the reader
 * fills a model in memory, then the importer applies that model to the database. Both stages
 * answer false with an error text, which becomes a Failure naming the path. The options are parsed
 * by one function that serves both the form check and the handler, so the two cannot disagree on
 * what is accepted.
 */
#include "plinth/app/IfcCommands.h"

#include <cmath>
#include <ostream>

#include "plinth/app/TextEscape.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/ifc/IfcImport.h"
#include "plinth/ifc/IfcReader.h"

namespace plinth::app {

namespace {

constexpr const char* kClearanceOption = "--clearance";
constexpr const char* kLayersOption = "--layers";

// Needs just the invocation, no drawing, so it can serve as a form check. An option that is not
// given keeps the default of IfcImportOptions.
ifc::IfcImportOptions OptionsOf(const Invocation& inv) {
  ifc::IfcImportOptions options;
  if (inv.Has(kClearanceOption)) {
    const auto v = math::StringConvert::ToDouble(inv.Value(kClearanceOption));
    // A NaN compares false with both bounds, so isfinite has to refuse it. The bounds themselves
    // are accepted: 0 and 1000000 pass, -1 does not.
    if (!v || !std::isfinite(*v) || *v < 0.0 || *v > 1e6)
      throw UsageError("import-ifc: --clearance takes a length in mm from 0 to 1000000");
    options.Clearance = *v;
  }
  if (inv.Has(kLayersOption)) {
    const std::string& by = inv.Value(kLayersOption);
    if (by == "class") options.Layers = ifc::IfcLayers::ByClass;
    else if (by == "storey") options.Layers = ifc::IfcLayers::ByStorey;
    else if (by == "system") options.Layers = ifc::IfcLayers::BySystem;
    else throw UsageError("import-ifc: --layers takes class, storey or system");
  }
  return options;
}

void Import(Session& s, const Invocation& inv, std::ostream& out) {
  const ifc::IfcImportOptions options = OptionsOf(inv);
  const std::string& path = inv.args[0];
  ifc::IfcReadOptions read;
  s.progress.Start();
  // The callback holds references to locals of this function, so it must not be called after the
  // function returns.
  read.OnProgress = [&](std::chrono::seconds taken) {
    s.progress.Update("plinth-drawing: reading " + path + " ... " + std::to_string(taken.count()) + " s");
  };
  ifc::IfcModelData model;
  std::string error;
  if (!ifc::ReadIfcModel(path, read, model, error)) {
    // The status line is cleared before the throw, so that it does not linger beside the error
    // message.
    s.progress.Clear();
    throw Failure(path + ": " + error);
  }
  s.progress.Update("plinth-drawing: importing " + std::to_string(model.Elements.size()) + " elements ...");
  ifc::IfcImportSummary summary;
  const bool imported = ifc::ImportIfcModel(s.db, model, options, summary, error);
  // Cleared before the result is tested, so that success and failure both leave no status line.
  s.progress.Clear();
  if (!imported) throw Failure(path + ": " + error);
  const ifc::IfcClassCounts total = summary.Total();
  out << "imported " << EscapeText(path) << " (" << EscapeText(model.Schema) << "): " << total.Added << " added, "
      << total.Updated << " updated, " << total.Unchanged << " unchanged, " << total.Deleted << " deleted, "
      << total.Skipped << " skipped\n";
  for (const auto& [name, c] : summary.ByClass)
    out << "  " << EscapeText(name) << ": " << c.Added << " added, " << c.Updated << " updated, " << c.Unchanged
        << " unchanged, " << c.Deleted << " deleted, " << c.Skipped << " skipped\n";
  if (summary.FloorsTaken > 0)
    out << "  floor heights: " << summary.FloorsTaken << (summary.FloorsTaken == 1 ? " storey" : " storeys")
        << " of the model\n";
  // Warnings come from the import stage, notes from the reading stage.
  for (const std::string& w : summary.Warnings) out << "  warning: " << EscapeText(w) << "\n";
  for (const std::string& n : model.Notes) out << "  note: " << EscapeText(n) << "\n";
}

}  // namespace

std::vector<Command> IfcCommands() {
  // The form check calls OptionsOf for its UsageError alone and drops the result; the handler
  // parses the same arguments again.
  return {
      {.name = "import-ifc",
       .summary = "import an IFC2X3 or IFC4 model (.ifc, .ifczip) as model entities; a newer issue of the same "
                  "model updates them by GlobalId (saved on the command line; one undo step)",
       .arguments = {{"MODEL.ifc", "the IFC file to read"}},
       .options = {{kClearanceOption, "MM", "the clearance the imported pipes and ducts demand (default 0)"},
                   {kLayersOption, "class|storey|system", "one layer per IFC class (default), per storey or per distribution system"}},
       .saves = true,
       .handler = Import,
       .checkForm = [](const Invocation& inv) { OptionsOf(inv); }},
  };
}

}  // namespace plinth::app
