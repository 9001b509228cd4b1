/*
 * Stores and reads entity rows through plain SQLite calls, as a measure to set beside the drawing
 * file's own code. EncodedRows turns a database into rows, RawInsert writes them to a file, and
 * the two selects read such a file back through one shared stepping loop.
 */
#include "bench/RawSqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::bench {

namespace {
// The drawing file's own tables, so that both sides write the same pages.
constexpr const char* kSchema =
    "PRAGMA application_id = 1347178068;"
    "PRAGMA user_version = 1;"
    "CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE entities("
    " id INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 4294967295),"
    " type TEXT NOT NULL,"
    " data BLOB NOT NULL);";
}  // namespace

const std::filesystem::path& WorkDir() {
  // Made on the first call and removed with its contents at normal exit. The process ID keeps runs
  // at the same time apart.
  struct Dir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("plinth-bench-" + std::to_string(::getpid()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() { std::filesystem::remove_all(path); }
  };
  static Dir dir;
  return dir.path;
}

std::vector<RawRow> EncodedRows(plinth::databases::Database& db) {
  std::vector<RawRow> rows;
  for (plinth::databases::DbEntity* e : db.Entities()) {
    // A new dictionary for each entity, so that no keys carry over into the next row.
    plinth::tools::Dictionary d;
    plinth::tools::DictionaryWriter w(d);
    e->Write(w);
    rows.push_back({e->ID(), e->EntityType(), d.Encode()});
  }
  return rows;
}

// Counts the encoded data alone, without IDs and type names.
std::size_t DataBytes(const std::vector<RawRow>& rows) {
  std::size_t bytes = 0;
  for (const RawRow& row : rows) bytes += row.data.size();
  return bytes;
}

// Returns the first error, or an empty text on success. The path must not already hold these
// tables, as the schema creates them unconditionally.
std::string RawInsert(const std::string& path, const std::vector<RawRow>& rows) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Must precede BEGIN, since SQLite does not change the journal mode inside a transaction.
  sqlite3_exec(db, "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO entities(id, type, data) VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
  std::string error;
  for (const RawRow& row : rows) {
    sqlite3_bind_int64(insert, 1, row.id);
    // SQLITE_STATIC makes SQLite use the row's memory without copying; the rows outlive each step,
    // so this holds.
    sqlite3_bind_text(insert, 2, row.type.data(), static_cast<int>(row.type.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 3, row.data.data(), static_cast<int>(row.data.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE && error.empty()) error = sqlite3_errmsg(db);
    // A stepped statement must be reset before it accepts new bindings.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK && error.empty())
    error = sqlite3_errmsg(db);
  sqlite3_close(db);
  return error;
}

namespace {

// Steps through the rows of `select`, touching every column; closes both.
std::size_t StepRows(sqlite3* db, sqlite3_stmt* select) {
  std::size_t rows = 0, sum = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    sum += static_cast<std::size_t>(sqlite3_column_int64(select, 0));
    const unsigned char* type = sqlite3_column_text(select, 1);
    sum += static_cast<std::size_t>(sqlite3_column_bytes(select, 1));
    const void* data = sqlite3_column_blob(select, 2);
    sum += static_cast<std::size_t>(sqlite3_column_bytes(select, 2));
    benchmark::DoNotOptimize(type);
    benchmark::DoNotOptimize(data);
    ++rows;
  }
  // The statement goes first, because sqlite3_close refuses a connection with open statements.
  sqlite3_finalize(select);
  sqlite3_close(db);
  benchmark::DoNotOptimize(sum);
  return rows;
}

}  // namespace

// The ID is the table's row key, so the order needs no sorting.
std::size_t RawSelect(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, type, data FROM entities ORDER BY id", -1, &select, nullptr);
  return StepRows(db, select);
}

// Both ends are included: 10 to 19 gives at most ten rows, and first above last gives none.
std::size_t RawSelectRange(const std::string& path, std::int64_t first, std::int64_t last) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, type, data FROM entities WHERE id BETWEEN ?1 AND ?2 ORDER BY id", -1,
                     &select, nullptr);
  sqlite3_bind_int64(select, 1, first);
  sqlite3_bind_int64(select, 2, last);
  return StepRows(db, select);
}

}  // namespace plinth::bench
