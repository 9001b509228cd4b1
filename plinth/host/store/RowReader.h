#pragma once

// Making entities from the rows of a drawing file.
//
// Each row's dictionary is decoded and read into a new entity made by the factory from the
// row's type key (a row of an unknown type key becomes a store::UnknownEntity). A row's
// Read touches only its own entity, so the rows of a large file are made on several
// threads; nothing is added to a database here, and the entities come back in row order.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/databases/EntityFactory.h"
#include "plinth/host/store/Sqlite.h"

namespace plinth::tools {
class Dictionary;
}

namespace plinth::store {

// Makes the entity of one row (ID, type key, the dictionary in its stored encoding) into
// `out`: decoded into `dictionary` (scratch, reused from row to row), made by `factory` and
// read, or an UnknownEntity that keeps the bytes when the factory (possibly empty) does not
// know the type key. Answers nullopt, or why it cannot be made ("entity row 12 is damaged:
// ..."); the caller has checked the ID and the type key.
std::optional<std::string> MakeEntityOfRow(tools::Dictionary& dictionary, std::int64_t id, std::string_view typeKey,
                                           std::string_view data, const databases::EntityFactory& factory,
                                           std::unique_ptr<databases::DbEntity>& out);

// Steps `rows` (columns: id, type key, data) to its end and makes one entity per row into
// `made`. Answers nullopt, or the message of the first failing row in row order (the same
// message whatever the number of threads), without the file's path.
std::optional<std::string> MakeEntitiesOfRows(sqlite::Connection& connection, sqlite::Statement& rows,
                                              const databases::EntityFactory& factory,
                                              std::vector<databases::Database::OpenedEntity>& made);

// Makes one entity per row of the drawing that `connection` reads, in ID order, as
// MakeEntitiesOfRows does. The caller holds a read transaction on `connection`, in which
// the file's schema was checked. A large file is read over ranges of IDs on several
// connections at once, each opened on `path` and accepted by `sameFile` (the check the
// caller made) first; those see the same rows while the caller's transaction keeps
// writers out, so a WAL file is read through `connection` alone.
std::optional<std::string> MakeEntitiesOfFile(sqlite::Connection& connection, const std::string& path,
                                              const std::function<bool(sqlite::Connection&)>& sameFile,
                                              const databases::EntityFactory& factory,
                                              std::vector<databases::Database::OpenedEntity>& made);

// The largest number of threads MakeEntitiesOfRows uses, the caller's included; 1 reads
// every row on the caller's thread. For tests and measurements; 0, the default, takes the
// CPUs the process may use (UsableCpus), at most 8.
void SetRowReaderThreads(unsigned threads);

}  // namespace plinth::store
