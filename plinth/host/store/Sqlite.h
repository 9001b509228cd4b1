#pragma once

// A thin RAII layer over the SQLite C API for the drawing file: a connection and prepared
// statements with bound parameters. SQL text given here is always a fixed statement of
// ours; values travel only as bound parameters.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace plinth::store::sqlite {

// The broad kind of the last SQLite error, for the messages of the drawing file.
enum class ErrorKind { None, NotADatabase, Corrupt, Busy, ReadOnly, Other };

// An SQLite connection, closed on destruction.
class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens an existing file. Answers false with Error() set on failure. Every connection is
  // set up for a file from outside: defensive mode, no trust in the schema, triggers and
  // views off, no extensions.
  bool OpenReadOnly(const std::string& path);
  bool OpenReadWrite(const std::string& path);
  // Creates a new file (or opens an empty one) for writing.
  bool Create(const std::string& path);
  // Closes the connection; false when SQLite could not close it cleanly.
  bool Close();
  bool IsOpen() const { return db_ != nullptr; }

  // How long a statement waits for another connection's lock before it fails as busy.
  void SetBusyTimeout(int milliseconds);
  // Runs one or more fixed statements without parameters.
  bool Exec(const char* sql);
  // Runs a statement that answers one integer (a PRAGMA); false on error or no row.
  bool QueryInt(const char* sql, std::int64_t& value);

  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t ChangedRows() const;
  // The message and kind of the last error on this connection.
  std::string Error() const;
  ErrorKind LastErrorKind() const;
  sqlite3* Handle() const { return db_; }

 private:
  bool Open(const std::string& path, int flags);
  sqlite3* db_ = nullptr;
  std::string openError_;
};

// The type of a column value in the current row.
enum class ColumnType { Integer, Float, Text, Blob, Null };

// A prepared statement, finalized on destruction.
class Statement {
 public:
  enum class Step { Row, Done, Error };

  // Prepares `sql` on the connection; check Ok().
  Statement(Connection& connection, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }

  // Parameters count from 1. Text and blob bytes are not copied: they must stay valid
  // until the statement is stepped and reset.
  bool BindInt64(int index, std::int64_t value);
  bool BindText(int index, std::string_view value);
  bool BindBlob(int index, std::string_view value);

  Step Next();
  // Makes the statement ready to run again and clears its bindings.
  void Reset();
  // Makes the statement ready to run again with the same bindings, for a loop that binds
  // every parameter anew each time (the bound bytes must stay valid until then).
  void Rewind();

  // Columns of the current row count from 0. The views stay valid until the next step.
  ColumnType TypeOf(int column) const;
  std::int64_t Int64(int column) const;
  std::string_view Text(int column) const;
  std::string_view Blob(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace plinth::store::sqlite
