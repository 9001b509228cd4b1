// Memory per entity of an opened drawing, against its stored rows:
//   plinth_open_memory FILE
// Prints the entities, the stored bytes per row (ID, type key and data as the file keeps
// them, and the file's size per row), and the resident memory per entity at its peak
// during the open and after it (the database, the kept unread entries and SQLite's cache
// included), each less what the process held before opening. Linux only (/proc).
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "plinth/host/databases/Database.h"
#include "plinth/library/Registration.h"

namespace {

// A "Vm...:" figure of /proc/self/status, in bytes.
long long StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string name = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, name.size(), name) == 0) return std::stoll(line.substr(name.size())) * 1024;
  return -1;
}

// The bytes of every row's columns, and the file's size.
bool StoredBytes(const char* path, long long& rows, long long& columns, long long& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* s = nullptr;
  const char* sql =
      "SELECT count(*), sum(8 + length(type) + length(data)),"
      " (SELECT page_count * page_size FROM pragma_page_count, pragma_page_size) FROM entities";
  bool ok = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
  if (ok) {
    rows = sqlite3_column_int64(s, 0);
    columns = sqlite3_column_int64(s, 1);
    file = sqlite3_column_int64(s, 2);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plinth_open_memory FILE\n");
    return 2;
  }
  long long rows = 0, columns = 0, file = 0;
  if (!StoredBytes(argv[1], rows, columns, file) || rows == 0) {
    std::fprintf(stderr, "%s: cannot read the rows\n", argv[1]);
    return 1;
  }
  const long long before = StatusBytes("VmRSS");
  auto* db = new plinth::databases::Database();  // kept to the end: what stays after the open
  const auto r = plinth::entities::drawing::OpenDrawing(argv[1], *db);
  if (!r.Ok) {
    std::fprintf(stderr, "%s\n", r.Message.c_str());
    return 1;
  }
  const long long after = StatusBytes("VmRSS"), peak = StatusBytes("VmHWM");
  const double stored = static_cast<double>(columns) / rows, filed = static_cast<double>(file) / rows;
  const double peakPer = static_cast<double>(peak - before) / rows, afterPer = static_cast<double>(after - before) / rows;
  std::printf("{\"entities\": %lld, \"stored_row\": %.1f, \"file_per_row\": %.1f, \"peak_per_entity\": %.1f, "
              "\"after_open_per_entity\": %.1f}\n",
              rows, stored, filed, peakPer, afterPer);
  return 0;
}
