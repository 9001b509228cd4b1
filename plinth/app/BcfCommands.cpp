/*
 * Exports review markers to a BCF file and imports them from one, as two commands over the
 * session's database. BcfCommands describes both in a table that points at their handlers. A
 * handler reports failure by throwing and prints its summary only after the work has succeeded.
 * Both commands are marked as saving, the export too, because it records creation data in the
 * drawing.
 */
#include "plinth/app/BcfCommands.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/bcf/BcfExchange.h"
#include "plinth/bcf/ClashTopics.h"

namespace plinth::app {

namespace {

constexpr const char* kVersionOption = "--bcf";
constexpr const char* kClashesOption = "--clashes";

// One takes the singular, everything else the plural, zero included: "1 topic", "0 topics".
std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Called twice for an export: checkForm calls it only for the UsageError a bad value throws,
// Export for the version itself.
bcf::BcfVersion VersionOf(const Invocation& inv) {
  if (!inv.Has(kVersionOption)) return bcf::BcfVersion::V3_0;
  const auto version = bcf::ParseVersion(inv.Value(kVersionOption));
  if (!version) throw UsageError("bcf-export: --bcf takes 2.1 or 3.0");
  return *version;
}

void Export(Session& s, const Invocation& inv, std::ostream& out) {
  const std::string& path = inv.args[0];
  // Compares the files, not the spelling of the paths, so a relative path or a link to the drawing
  // is caught too. With ec, an output that does not exist yet gives false instead of an exception.
  std::error_code ec;
  if (std::filesystem::equivalent(s.path, path, ec))
    throw Failure(EscapeControls(path) + ": is the drawing itself; choose another file");
  bcf::ExportOptions options;
  options.Version = VersionOf(inv);
  options.ProjectName = DrawingTitle(s);
  // An unset or empty USER leaves the default author of ExportOptions in place.
  if (const char* user = std::getenv("USER"); user && *user) options.DefaultAuthor = user;
  options.Now = math::DateTime::Now();
  options.Clashes = inv.Has(kClashesOption);
  const bcf::BcfFile file = bcf::ExportMarkers(s.db, options);
  std::string error;
  // Written before RememberCreation: a failed write throws here, and the database records nothing
  // about it.
  if (!bcf::WriteContainer(path, bcf::WriteBcfFile(file), error)) throw Failure(error);
  bcf::RememberCreation(s.db, file);  // saved with the drawing: the next export gives the same dates
  out << "wrote " << EscapeText(path) << " (BCF " << bcf::VersionText(options.Version)
      << "): " << Plural(file.Topics.size(), "topic", "topics");
  if (options.Clashes) {
    std::size_t clashes = 0;
    // Each comparison adds 0 or 1. The clash topics are part of the total printed before.
    for (const bcf::BcfTopic& t : file.Topics) clashes += t.Type == bcf::kClashTopicType;
    out << " (" << clashes << " of type " << bcf::kClashTopicType << ")";
  }
  out << "\n";
}

void Import(Session& s, const Invocation& inv, std::ostream& out) {
  const std::string& path = inv.args[0];
  bcf::ImportSummary summary;
  std::string error;
  if (!bcf::ImportBcf(s.db, path, summary, error)) throw Failure(path + ": " + error);
  // Updated includes the unchanged markers, so they are subtracted: Updated 5 and Unchanged 3
  // print as "2 updated, 3 unchanged".
  out << "imported " << EscapeText(path) << ": " << Plural(summary.Added, "marker", "markers")
      << " added, " << summary.Updated - summary.Unchanged << " updated, " << summary.Unchanged
      << " unchanged\n";
  for (const std::string& note : summary.Notes) out << "  note: " << note << "\n";
}

}  // namespace

// Designated initializers must follow the order in which Command declares its fields.
std::vector<Command> BcfCommands() {
  return {
      {.name = "bcf-export",
       .summary = "write the review markers as a BCF file, one topic per marker (topic dates saved)",
       .arguments = {{"OUT.bcf", "the BCF file to write (replaced when it exists)"}},
       .options = {{kVersionOption, "2.1|3.0", "the BCF version to write (3.0 when not given)"},
                   {kClashesOption, "", "also one topic per clash result (excluded pairs left out)"}},
       .saves = true,
       .handler = Export,
       .checkForm = [](const Invocation& inv) { VersionOf(inv); }},
      {.name = "bcf-import",
       .summary = "read a BCF 2.1 or 3.0 file into review markers (saved on the command line)",
       .arguments = {{"IN.bcf", "the BCF file to read"}},
       .saves = true,
       .handler = Import},
  };
}

}  // namespace plinth::app
