#pragma once

// The drawing file: an SQLite database with one row per entity (its ID, its type key and
// its dictionary in the stored encoding) and a small table of file facts.
//
// A drawing file is outside input. Opening checks that the schema is exactly ours before
// reading a row, with SQLite set up for untrusted files (defensive, no triggers or views),
// and never changes the entities' rows; a journal left by an interrupted save is rolled back
// when the file may be written. Saving is one transaction: a failed or interrupted save
// leaves the previous file as it was, and a save to a new path writes a temporary file next
// to it that is renamed into place only once complete. A save refuses to overwrite a file
// that another program saved after it was opened. Errors are answered as results with a
// one-line message that starts with the path; text from the file is escaped.
//
// Which save: SaveNewDrawing for a drawing that has no file yet (or to replace one),
// SaveDrawingChanges after editing a drawing that was opened or saved (it writes only what
// changed), SaveDrawing to rewrite every row.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/databases/EntityFactory.h"

namespace plinth::store {

// "PLNT": marks an SQLite file as one of our drawings.
inline constexpr std::int32_t kApplicationID = 0x504C4E54;
// The newest format this program reads and the one it writes.
inline constexpr std::int32_t kFormatVersion = 1;

// The outcome of opening or saving a drawing.
struct Result {
  bool Ok = true;
  std::string Message;  // one line for the user; empty on success

  static Result Success() { return {}; }
  static Result Failure(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return Ok; }
};

// Loads the drawing at `path` into `db`, which must hold no entities. Each row's entity is
// made by `factory` from its type key, filled by Read and added under its stored ID with the
// "add while opening" event; a row whose type key the factory does not know is kept as a
// store::UnknownEntity. The database's next ID is raised to the one the file keeps, so that
// no ID the drawing once gave is given again (a file without it: the highest row ID + 1).
// On success the document's file name is `path` and the database is marked saved; on
// failure the database is left empty.
Result OpenDrawing(const std::string& path, databases::Database& db,
                   const databases::EntityFactory& factory);

// Which further rows an entity needs to answer for itself (the entities it refers to and
// that its reading consults), or nullopt when it cannot be read without every row.
using RowNeeds = std::function<std::optional<std::vector<std::uint32_t>>(const databases::DbEntity&)>;

// Opens what one entity needs: like OpenDrawing, but reads only the row `id` and the rows
// that `needs` names for its entity, in one read transaction, and adds them with the same
// event. When `needs` answers nullopt the whole drawing is read instead, as OpenDrawing
// does. Without a row `id`, nothing is added. A database that holds only part of the file
// says so (Document().HoldsPartOfFile()): its changed rows may be saved to its own file,
// and every save that would write the whole drawing is refused. The next ID is raised past
// every row of the file, so an entity added here never takes the ID of a row not read.
Result OpenDrawingEntity(const std::string& path, databases::Database& db,
                         const databases::EntityFactory& factory, std::uint32_t id, const RowNeeds& needs);

// The number of rows per type key, by one query over the file, with the same checks of
// the file as OpenDrawing. A row whose ID, type key or data is not of the stored form fails
// as it fails an open; what each row's data holds is not looked at.
Result CountRowsByType(const std::string& path, std::map<std::string, std::size_t>& counts);

// Every save also keeps the database's next ID in the file.

// Writes every entity of `db` to `path`. An existing drawing file is rewritten in place in
// one transaction; a path that does not exist gets a new file. A file that is not one of our
// drawings, or one of a newer format, is never overwritten. On success the document's file
// name is `path` and the database is marked saved.
Result SaveDrawing(databases::Database& db, const std::string& path);

// Like SaveDrawing, but when `path` is the document's own file writes only the rows that
// differ from what the file holds, among those Database::Changes() names (added, changed,
// removed) and those of entities whose Write pulls host state; with none, and the file's
// next ID not behind the database's, the file is left untouched. Any other path gets a full
// save.
Result SaveDrawingChanges(databases::Database& db, const std::string& path);

// Writes every entity of `db` to a new file at `path`. With `replace`, an existing drawing
// file or empty file there is replaced in one rename (with the journal of the file it
// replaces); any other file is refused. Without, an existing file is refused.
Result SaveNewDrawing(databases::Database& db, const std::string& path, bool replace);

// Removes the temporary files of the saves to new files that are running now (files not yet
// renamed into place). For a program's handlers of signals that end it (interrupt,
// terminate, hang-up): it only unlinks, so it may be called from a signal handler, and the
// interrupted save leaves no file of its own behind. A file left by a save that could not
// clean up (a process killed outright) is removed by the next save of that drawing.
void RemoveFilesOfRunningSaves() noexcept;

}  // namespace plinth::store
