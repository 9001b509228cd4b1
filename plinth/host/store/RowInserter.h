#pragma once

// Inserting the rows of a whole drawing.
//
// Encoding the entities and stepping SQLite take turns on one thread otherwise; here the
// caller encodes the next rows while a thread of the inserter's own steps the insert
// statement for the rows already handed over. Only that thread uses the connection until
// Finish() answers. A few rows are inserted on the caller's thread, as they come.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plinth/host/store/Sqlite.h"

namespace plinth::store {

class RowInserter {
 public:
  // `sql` inserts one row from the parameters ?1 (ID), ?2 (type key) and ?3 (data).
  // `expectedRows` is how many rows will come: few rows need no thread.
  RowInserter(sqlite::Connection& connection, const char* sql, std::size_t expectedRows);
  // Waits for the thread when Finish() was not called.
  ~RowInserter();
  RowInserter(const RowInserter&) = delete;
  RowInserter& operator=(const RowInserter&) = delete;

  // False when the statement could not be prepared (the connection's error says why).
  bool Ok() const;
  // Queues a row; its bytes are copied. Answers false once an insert has failed: the
  // caller stops adding and asks Finish() why.
  bool Add(std::uint32_t id, std::string_view typeKey, std::string_view data);
  // Inserts what is queued and answers the failure of the first row that could not be
  // inserted ("cannot write entity 12: ..."), or nullopt. The connection is the caller's
  // again afterwards.
  std::optional<std::string> Finish();

  // Drawings of fewer rows are inserted on the caller's thread.
  static constexpr std::size_t kThreadedRows = 1024;

 private:
  class Worker;
  sqlite::Connection& connection_;
  sqlite::Statement statement_;
  std::unique_ptr<Worker> worker_;  // null: rows are inserted as they come
  std::optional<std::string> failure_;
};

}  // namespace plinth::store
