#pragma once

// What the store benchmarks measure our drawing file against: the same rows written and
// read with plain SQLite calls, and the shared pieces their fixtures need.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plinth::databases {
class Database;
}

namespace plinth::bench {

// One entity row as the drawing file stores it.
struct RawRow {
  std::uint32_t id = 0;
  std::string type;
  std::string data;  // the encoded dictionary
};

// The temporary folder of this run, removed at exit.
const std::filesystem::path& WorkDir();

// Every entity of the database written and encoded, in ID order.
std::vector<RawRow> EncodedRows(plinth::databases::Database& db);
std::size_t DataBytes(const std::vector<RawRow>& rows);

// Writes the rows into a new file with our schema in one transaction; answers "" or
// SQLite's message.
std::string RawInsert(const std::string& path, const std::vector<RawRow>& rows);
// Reads every row in ID order, touching each column; answers the number of rows.
std::size_t RawSelect(const std::string& path);
// The same for the rows of IDs first to last, through a connection of its own.
std::size_t RawSelectRange(const std::string& path, std::int64_t first, std::int64_t last);

}  // namespace plinth::bench
