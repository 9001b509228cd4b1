#pragma once

// Review markers of a drawing to BCF topics and back.
//
// A marker becomes one topic under the marker's GUID: its classification is the topic type,
// its condition's member name the topic status, its type the labels (split at ", "), its tab
// the stage, its content text the description, and its comments the topic's comments. The
// marker's first pin (else its first shape) gives one viewpoint: an orthogonal camera
// looking straight down on the pin at its floor's level plus its height, in metres. The
// marker's target entities are the viewpoint's selected components, by their GUIDs in the
// 22-character IFC form. Dates are written in UTC.
//
// Importing maps a topic back onto the marker with its GUID, or onto a new marker listed in
// the marker management under its classification and tab, with a pin from its first
// viewpoint: a plan camera gives the pin its place; a perspective camera (no target distance)
// places it at the centre of the selected components the drawing holds, else where the view
// ray meets the level of the floor the eye stands on, else gives no pin. The topic's own files
// (every viewpoint with its camera, components, colouring, clipping planes, lines and bitmaps,
// the snapshots as bytes, links, snippets, document references, dates and authors, elements
// of other tools) are kept with the marker in the drawing's BcfTopicRecords; the export
// writes them back, in either version (KeptTopic.h gives the rules), with what the marker
// changed since put in and the topic then dated modified at the first export that saw those
// changes. The creation date of a topic is recorded at its first export, and the modified date
// of a kept topic at each export that finds its fields changed (RememberCreation), so that an
// unchanged drawing exports the same bytes.
//
// With clashes, the clash results follow the markers as topics of their own (ClashTopics.h).
// A clash topic that comes back changes nothing while it is untouched (no comments, status
// still "Open") and its result is still in the drawing: the result speaks for it. A clash
// topic that someone answered, or whose result is gone (another drawing, a later check
// that no longer finds it), becomes a review marker like any topic: pinned at the crossing
// point and linked to the targets it names. From then on the marker carries the topic's GUID
// and the export leaves the result's own topic out, so no topic is written twice.

#include <cstddef>
#include <string>
#include <vector>

#include "plinth/bcf/BcfFile.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/math/DateTime.h"

namespace plinth::bcf {

struct ExportOptions {
  BcfVersion Version = BcfVersion::V3_0;
  std::string ProjectName;                // the drawing's name
  std::string DefaultAuthor = kUnknownAuthor;  // creator of a topic with nothing else to go by
  math::DateTime Now;                     // creation date of a topic with nothing else to go by
  bool Clashes = false;                   // also one topic per clash result
};

// The markers of `db` as BCF topics: first in the marker panel's order, then the markers the
// organisation does not list, in ID order; with options.Clashes then the clash results.
BcfFile ExportMarkers(const databases::Database& db, const ExportOptions& options);

// Records, in one undo step named "bcf-export", the creation date and author of each topic of
// `file` (exported from `db`) that the drawing keeps no creation date for, and the modified
// date and author of each kept topic whose fields differ from those last recorded, so that
// every later export gives the topic the same ones. Answers how many topics it recorded.
// The caller saves the drawing.
std::size_t RememberCreation(databases::Database& db, const BcfFile& file);

struct ImportSummary {
  std::size_t Added = 0;
  std::size_t Updated = 0;         // topics whose GUID a marker already had
  std::size_t Unchanged = 0;       // among those, the ones that changed nothing
  std::size_t ClashesLeft = 0;     // untouched clash topics of the drawing's own results
  std::vector<std::string> Notes;  // one line each: what could not be kept
};

// Applies the topics of `file` to `db` in one undo step named "bcf-import".
ImportSummary ImportTopics(databases::Database& db, const BcfFile& file);

// Writes the markers of `db` as a BCF file at `path`, then records their dates in `db`
// (RememberCreation; the caller saves the drawing). False with `error` on failure, with `db`
// unchanged.
bool ExportBcf(databases::Database& db, const std::string& path, const ExportOptions& options,
               std::string& error);
// Reads the BCF file at `path` completely and, only when it is sound, imports its topics.
// False with `error` (one line) on failure, with `db` unchanged.
bool ImportBcf(databases::Database& db, const std::string& path, ImportSummary& summary, std::string& error);

// A local date and time as an xs:dateTime text in UTC ("2024-03-05T05:07:09Z").
std::string ToXmlDateTime(const math::DateTime& local);
// An xs:dateTime text (with or without fraction and zone) as local date and time; a text
// without a zone is taken as local time. nullopt for other texts.
std::optional<math::DateTime> FromXmlDateTime(const std::string& text);

}  // namespace plinth::bcf
