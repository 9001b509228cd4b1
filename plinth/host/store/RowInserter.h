#pragma once

// Inserting the rows of a whole drawing.
//
// The caller's thread steps the insert statement from the start; for a large drawing a
// helper thread encodes the rows ahead of it. Whichever thread finds no encoded row waiting
// encodes the next ones itself, so a helper that is slow to start costs nothing. Rows are
// encoded in order and never on two threads at once: entity code runs on one thread at a
// time, with every hand-over through a lock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "plinth/host/store/Sqlite.h"

namespace plinth::store {

// Encodes row `index` (0, 1, 2, ... in turn): sets its ID, type key and data, which stay
// valid until the next call, or answers why the row cannot be encoded.
using RowEncoder = std::function<std::optional<std::string>(
    std::size_t index, std::uint32_t& id, std::string_view& typeKey, std::string_view& data)>;

// Encodes `count` rows with `encode` and steps `insert` (parameters ?1 ID, ?2 type key,
// ?3 data) for each. Stops at the first failure and answers it: a row that cannot be
// encoded ("entity 12 ... could not be written") after the rows before it went in, or an
// insert that failed ("cannot write entity 12: ..."); an exception out of `encode` is its
// row's failure ("cannot write entity 12: ..." with the ID set before it threw) and never
// leaves this function. The statement is left reset.
std::optional<std::string> InsertRows(sqlite::Connection& connection, sqlite::Statement& insert,
                                      std::size_t count, const RowEncoder& encode);

// Drawings of fewer rows are encoded and inserted on the caller's thread alone.
inline constexpr std::size_t kThreadedRows = 1024;

}  // namespace plinth::store
