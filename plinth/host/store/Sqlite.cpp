#include "plinth/host/store/Sqlite.h"

#include <sqlite3.h>

#include <cstring>

namespace plinth::store::sqlite {

Connection::~Connection() { Close(); }

namespace {

// Process-wide settings, made before SQLite starts: without memory statistics no allocation
// takes SQLite's global mutex, which connections reading on several threads would contend for.
void ConfigureOnce() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);  // refused if SQLite already started: harmless
    return sqlite3_initialize() == SQLITE_OK;
  }();
  (void)configured;
}

}  // namespace

bool Connection::Open(const std::string& path, int flags) {
  ConfigureOnce();
  Close();
  openError_.clear();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    openError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return false;
  }
  // A drawing file is outside input: it must not decide what SQL runs or how much work a
  // query does beyond reading our two tables.
  const int settings[][2] = {
      {SQLITE_DBCONFIG_DEFENSIVE, 1},      {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
      {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
      {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0}, {SQLITE_DBCONFIG_DQS_DML, 0},
      {SQLITE_DBCONFIG_DQS_DDL, 0},
  };
  for (const auto& [option, value] : settings) {
    if (sqlite3_db_config(db, option, value, static_cast<int*>(nullptr)) != SQLITE_OK) {
      openError_ = "cannot set up the connection safely";
      sqlite3_close_v2(db);
      return false;
    }
  }
  db_ = db;
  sqlite3_extended_result_codes(db_, 1);
  // Another program holding the file briefly (a backup, a viewer) should not fail a save.
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

bool Connection::OpenReadOnly(const std::string& path) {
  return Open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

bool Connection::OpenReadWrite(const std::string& path) {
  return Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
}

bool Connection::Create(const std::string& path) {
  return Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

bool Connection::Close() {
  if (!db_) return true;
  const int rc = sqlite3_close(db_);
  if (rc != SQLITE_OK) {
    openError_ = sqlite3_errmsg(db_);
    // Statements are finalized by their owners; a busy close means one is still alive.
    sqlite3_close_v2(db_);
  }
  db_ = nullptr;
  return rc == SQLITE_OK;
}

void Connection::SetBusyTimeout(int milliseconds) {
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

bool Connection::Exec(const char* sql) {
  return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Connection::QueryInt(const char* sql, std::int64_t& value) {
  Statement s(*this, sql);
  if (!s.Ok() || s.Next() != Statement::Step::Row) return false;
  value = s.Int64(0);
  return true;
}

std::int64_t Connection::ChangedRows() const { return db_ ? sqlite3_changes64(db_) : 0; }

std::string Connection::Error() const {
  if (!db_) return openError_.empty() ? "not open" : openError_;
  std::string message = sqlite3_errmsg(db_);
  // A failed write says why the system refused it (a full disk, a file-size limit).
  const int code = sqlite3_errcode(db_) & 0xff;
  const int system = sqlite3_system_errno(db_);
  if ((code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN) && system != 0)
    message += std::string(" (") + std::strerror(system) + ")";
  return message;
}

ErrorKind Connection::LastErrorKind() const {
  if (!db_) return ErrorKind::Other;
  switch (sqlite3_errcode(db_) & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ErrorKind::None;
    case SQLITE_NOTADB: return ErrorKind::NotADatabase;
    case SQLITE_CORRUPT: return ErrorKind::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorKind::Busy;
    case SQLITE_READONLY: return ErrorKind::ReadOnly;
    default: return ErrorKind::Other;
  }
}

Statement::Statement(Connection& connection, const char* sql) {
  if (!connection.Handle()) return;
  if (sqlite3_prepare_v2(connection.Handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::BindInt64(int index, std::int64_t value) {
  return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

bool Statement::BindText(int index, std::string_view value) {
  // A null pointer would bind NULL instead of an empty text.
  return sqlite3_bind_text64(stmt_, index, value.data() ? value.data() : "", value.size(),
                             SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

bool Statement::BindBlob(int index, std::string_view value) {
  return sqlite3_bind_blob64(stmt_, index, value.data() ? value.data() : "", value.size(),
                             SQLITE_STATIC) == SQLITE_OK;
}

Statement::Step Statement::Next() {
  switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW: return Step::Row;
    case SQLITE_DONE: return Step::Done;
    default: return Step::Error;
  }
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void Statement::Rewind() { sqlite3_reset(stmt_); }

ColumnType Statement::TypeOf(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Float;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
  }
}

std::int64_t Statement::Int64(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string_view Statement::Text(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}

std::string_view Statement::Blob(int column) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}

}  // namespace plinth::store::sqlite
