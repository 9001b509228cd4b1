#pragma once

// What the drawing file's save shares with its undo steps (UndoFile.cpp): the tables'
// statements, for the schema check, and the recording of a step inside a save.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/store/Sqlite.h"

namespace plinth::store::undo {

// The two tables of the steps, as sqlite_master keeps their statements.
inline constexpr const char* kStepsTable =
    "CREATE TABLE undo_steps(seq INTEGER PRIMARY KEY, name TEXT NOT NULL, time TEXT NOT NULL,"
    " undone INTEGER NOT NULL, revision TEXT NOT NULL)";
inline constexpr const char* kRowsTable =
    "CREATE TABLE undo_rows(seq INTEGER NOT NULL, id INTEGER NOT NULL, before_type TEXT,"
    " before_data BLOB, after_type TEXT, after_data BLOB, PRIMARY KEY(seq, id)) WITHOUT ROWID";

// A new revision mark for the file, different from every earlier one.
std::string NewRevision();
// The revision mark the file holds now ("" for a file saved before marks were kept), or
// nullopt on an SQLite error.
std::optional<std::string> StoredRevision(sqlite::Connection& c);

// One entity row as the file holds it; `present` false for no row.
struct StoredRow {
  bool present = false;
  std::string type;
  std::string data;
};

// Opens the drawing file at `path` for reading or for writing, as opening and saving do
// (a regular file, one of our drawings of a format this program reads); the failure to
// answer, or nullopt when it is open.
std::optional<std::string> OpenChecked(sqlite::Connection& c, const std::string& path, bool write);

// The row of `id`, or nullopt on an SQLite error.
std::optional<StoredRow> ReadRow(sqlite::Connection& c, std::uint32_t id);

// Inside the save's transaction, after its rows are written: keeps the rows of `ids` that
// changed from `before` as the step `name`; the file's revision was `revisionBefore` and is
// `revisionAfter` now. Answers an SQLite error's message, or nullopt.
std::optional<std::string> RecordStep(sqlite::Connection& c, const std::string& name,
                                      const std::vector<std::uint32_t>& ids, const std::vector<StoredRow>& before,
                                      const std::string& revisionBefore, const std::string& revisionAfter);

}  // namespace plinth::store::undo
