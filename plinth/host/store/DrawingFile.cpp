#include "plinth/host/store/DrawingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "plinth/host/store/Sqlite.h"
#include "plinth/host/store/UnknownEntity.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::store {

namespace {

using databases::Database;
using databases::DbEntity;
using databases::EntityFactory;
using sqlite::Connection;
using sqlite::Statement;

static_assert(kApplicationID == 1347178068, "the application ID below is written out");

constexpr const char* kCreateSchema =
    "PRAGMA application_id = 1347178068;"
    "PRAGMA user_version = 1;"
    "CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE entities("
    " id INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 4294967295),"
    " type TEXT NOT NULL,"
    " data BLOB NOT NULL);";
static_assert(kFormatVersion == 1, "the format version above is written out");

constexpr const char* kSelectRows = "SELECT id, type, data FROM entities ORDER BY id";
constexpr const char* kInsertRow = "INSERT INTO entities(id, type, data) VALUES(?1, ?2, ?3)";
constexpr const char* kUpsertRow =
    "INSERT OR REPLACE INTO entities(id, type, data) VALUES(?1, ?2, ?3)";
constexpr const char* kDeleteRow = "DELETE FROM entities WHERE id = ?1";
constexpr const char* kPutMeta = "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)";

Result Fail(const std::string& path, const std::string& what) {
  return Result::Failure(path + ": " + what);
}

std::string ErrnoText(int error) { return std::strerror(error); }

std::string NewerFormatText(std::int64_t format) {
  return "made by a newer version (format " + std::to_string(format) +
         ", this program reads up to " + std::to_string(kFormatVersion) + ")";
}

// Why the file cannot be opened with `flags`, or nullopt when it can. Never blocks on a
// special file.
std::optional<std::string> FileProblem(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ErrnoText(errno);
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (stated && S_ISDIR(st.st_mode)) return ErrnoText(EISDIR);
  if (stated && !S_ISREG(st.st_mode)) return std::string("not a regular file");
  return std::nullopt;
}

// What an opened SQLite file is to us.
struct FileCheck {
  enum Kind { Drawing, NotDrawing, Newer, Unreadable };
  Kind kind = Unreadable;
  std::int64_t format = 0;
  std::string error;  // for Unreadable

  static FileCheck Of(Kind kind, std::int64_t format = 0) { return {kind, format, {}}; }
  static FileCheck Failed(std::string error) { return {Unreadable, 0, std::move(error)}; }
};

FileCheck CheckDrawing(Connection& c) {
  const auto failure = [&c]() -> FileCheck {
    if (c.LastErrorKind() == sqlite::ErrorKind::NotADatabase) return FileCheck::Of(FileCheck::NotDrawing);
    return FileCheck::Failed(c.Error());
  };
  std::int64_t application = 0;
  if (!c.QueryInt("PRAGMA application_id", application)) return failure();
  if (application != kApplicationID) return FileCheck::Of(FileCheck::NotDrawing);
  std::int64_t format = 0;
  if (!c.QueryInt("PRAGMA user_version", format)) return failure();
  if (format > kFormatVersion) return FileCheck::Of(FileCheck::Newer, format);
  if (format < 1) return FileCheck::Of(FileCheck::NotDrawing);
  // Both tables must be there with our columns.
  for (const char* probe : {"SELECT id, type, data FROM entities", "SELECT key, value FROM meta"}) {
    if (!Statement(c, probe).Ok()) {
      if (c.LastErrorKind() == sqlite::ErrorKind::Corrupt) return FileCheck::Failed(c.Error());
      return FileCheck::Of(FileCheck::NotDrawing);
    }
  }
  return FileCheck::Of(FileCheck::Drawing, format);
}

// Loads every row into the database; stops at the first damaged row.
Result LoadRows(Connection& c, const std::string& path, Database& db, const EntityFactory& factory) {
  Statement rows(c, kSelectRows);
  if (!rows.Ok()) return Fail(path, "cannot read: " + c.Error());
  tools::Dictionary dictionary;
  std::string why;
  std::int64_t id = 0;
  const auto damaged = [&](std::string_view what) {
    return Fail(path, "entity row " + std::to_string(id) + " is damaged: " + std::string(what));
  };
  try {
    for (;;) {
      const Statement::Step step = rows.Next();
      if (step == Statement::Step::Done) return Result::Success();
      if (step == Statement::Step::Error) return Fail(path, "cannot read: " + c.Error());
      id = rows.Int64(0);
      if (id < 1 || id > std::numeric_limits<std::uint32_t>::max()) return damaged("ID out of range");
      if (rows.TypeOf(1) != sqlite::ColumnType::Text) return damaged("type key is not text");
      const std::string_view typeKey = rows.Text(1);
      if (typeKey.empty()) return damaged("empty type key");
      if (rows.TypeOf(2) != sqlite::ColumnType::Blob) return damaged("entity data is not a blob");
      const std::string_view data = rows.Blob(2);
      if (!dictionary.Decode(data, &why)) return damaged(why);

      std::unique_ptr<DbEntity> entity = factory(typeKey);
      if (entity) {
        tools::DictionaryReader reader(dictionary);
        entity->Read(reader);
      } else {
        entity = UnknownEntity::Make(std::string(typeKey), std::string(data), &why);
        if (!entity) return damaged(why);
      }
      if (!db.AddWhileOpening(std::move(entity), static_cast<std::uint32_t>(id)))
        return damaged("ID given twice");
    }
  } catch (const std::exception& e) {
    return Fail(path, "entity row " + std::to_string(id) + " could not be read: " + e.what());
  } catch (...) {
    return Fail(path, "entity row " + std::to_string(id) + " could not be read");
  }
}

// Writes entity rows through one prepared statement, reusing its buffers from row to row.
class RowWriter {
 public:
  RowWriter(Connection& c, const char* sql) : connection_(c), statement_(c, sql) {}

  bool Ok() const { return statement_.Ok(); }

  // Writes the entity's row; answers the reason of a failure, or nullopt.
  std::optional<std::string> Put(DbEntity& entity) {
    const auto id = [&entity] { return std::to_string(entity.ID()); };
    const std::string typeKey = entity.EntityType();
    if (typeKey.empty()) return "entity " + id() + " has no type key";
    std::string_view data;
    if (const auto* unknown = dynamic_cast<const UnknownEntity*>(&entity)) {
      data = unknown->Encoded();
    } else {
      dictionary_.Clear();
      tools::DictionaryWriter writer(dictionary_);
      try {
        entity.Write(writer);
      } catch (const std::exception& e) {
        return "entity " + id() + " (" + typeKey + ") could not be written: " + e.what();
      } catch (...) {
        return "entity " + id() + " (" + typeKey + ") could not be written";
      }
      data = dictionary_.Encoded();
    }
    statement_.BindInt64(1, entity.ID());
    statement_.BindText(2, typeKey);
    statement_.BindBlob(3, data);
    const bool done = statement_.Next() == Statement::Step::Done;
    statement_.Reset();
    if (!done) return "cannot write entity " + id() + ": " + connection_.Error();
    return std::nullopt;
  }

 private:
  Connection& connection_;
  Statement statement_;
  tools::Dictionary dictionary_;
};

enum class Scope { Everything, ChangesOnly };

// Writes the rows (all of them into an emptied table, or only the changed ones) and the
// file facts, inside the caller's transaction.
Result WriteRows(Connection& c, Database& db, const std::string& path, Scope scope,
                 bool tableIsEmpty) {
  const auto sqlFailure = [&] { return Fail(path, "cannot write: " + c.Error()); };
  if (scope == Scope::Everything) {
    if (!tableIsEmpty && !c.Exec("DELETE FROM entities")) return sqlFailure();
    RowWriter rows(c, kInsertRow);
    if (!rows.Ok()) return sqlFailure();
    for (DbEntity* e : db.Entities())
      if (auto why = rows.Put(*e)) return Fail(path, *why);
  } else {
    const databases::ChangeSet& changes = db.Changes();
    std::vector<std::uint32_t> ids(changes.Added.begin(), changes.Added.end());
    ids.insert(ids.end(), changes.Changed.begin(), changes.Changed.end());
    ids.insert(ids.end(), changes.Removed.begin(), changes.Removed.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    RowWriter rows(c, kUpsertRow);
    Statement remove(c, kDeleteRow);
    if (!rows.Ok() || !remove.Ok()) return sqlFailure();
    for (std::uint32_t id : ids) {
      // The database says what is there now, whatever the history of the ID.
      if (DbEntity* e = db.FindEntity(id)) {
        if (auto why = rows.Put(*e)) return Fail(path, *why);
      } else {
        remove.BindInt64(1, id);
        const bool done = remove.Next() == Statement::Step::Done;
        remove.Reset();
        if (!done) return sqlFailure();
      }
    }
  }
  Statement meta(c, kPutMeta);
  if (!meta.Ok()) return sqlFailure();
  for (const auto& [key, value] : {std::pair<const char*, const char*>{"Format", "1"},
                                   std::pair<const char*, const char*>{"Program", "plinth"}}) {
    meta.BindText(1, key);
    meta.BindText(2, value);
    const bool done = meta.Next() == Statement::Step::Done;
    meta.Reset();
    if (!done) return sqlFailure();
  }
  return Result::Success();
}

Result SaveInPlace(Database& db, const std::string& path, Scope scope) {
  if (auto why = FileProblem(path, O_RDWR)) return Fail(path, "cannot write: " + *why);
  Connection c;
  if (!c.OpenReadWrite(path)) return Fail(path, "cannot write: " + c.Error());
  const FileCheck check = CheckDrawing(c);
  switch (check.kind) {
    case FileCheck::Drawing: break;
    case FileCheck::NotDrawing: return Fail(path, "not a drawing file; it was not overwritten");
    case FileCheck::Newer:
      return Fail(path, NewerFormatText(check.format) + "; it was not overwritten");
    case FileCheck::Unreadable: return Fail(path, "cannot write: " + check.error);
  }
  if (!c.Exec("BEGIN IMMEDIATE")) return Fail(path, "cannot write: " + c.Error());
  Result r = WriteRows(c, db, path, scope, false);
  if (r && !c.Exec("COMMIT")) r = Fail(path, "cannot write: " + c.Error());
  if (!r) {
    c.Exec("ROLLBACK");
    r.Message += "; the file was left as it was";
  }
  return r;
}

// A name for the temporary file next to `path` that is not taken yet, created empty.
std::optional<std::string> CreateTemporary(const std::string& path, int& error) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 32; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".saving-%08llx",
                  static_cast<unsigned long long>(random() & 0xffffffffu));
    std::string temp = path + suffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    if (errno != EEXIST) {
      error = errno;
      return std::nullopt;
    }
  }
  error = EEXIST;
  return std::nullopt;
}

// Moves the finished file into place without replacing a file that appeared meanwhile.
bool MoveIntoPlace(const std::string& from, const std::string& to, int& error) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    error = errno;
    return false;
  }
  // A file system without the no-replace rename.
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

// Makes the rename durable.
void SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0               ? std::string("/")
                                                     : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Result WriteNewFile(Database& db, const std::string& path, const std::string& temp) {
  Connection c;
  if (!c.OpenReadWrite(temp)) return Fail(path, "cannot write: " + c.Error());
  // The rollback journal stays in memory: a failed new file is removed, never rolled back.
  if (!c.Exec("PRAGMA journal_mode = MEMORY") || !c.Exec("BEGIN IMMEDIATE") ||
      !c.Exec(kCreateSchema))
    return Fail(path, "cannot write: " + c.Error());
  Result r = WriteRows(c, db, path, Scope::Everything, true);
  if (r && !c.Exec("COMMIT")) r = Fail(path, "cannot write: " + c.Error());
  if (!c.Close() && r) r = Fail(path, "cannot write: " + c.Error());
  return r;
}

Result SaveAsNew(Database& db, const std::string& path) {
  int error = 0;
  const std::optional<std::string> temp = CreateTemporary(path, error);
  if (!temp) return Fail(path, "cannot write: " + ErrnoText(error));
  Result r = WriteNewFile(db, path, *temp);
  if (r && !MoveIntoPlace(*temp, path, error)) r = Fail(path, "cannot write: " + ErrnoText(error));
  if (!r) {
    ::unlink(temp->c_str());
    ::unlink((*temp + "-journal").c_str());
    return r;
  }
  SyncDirectoryOf(path);
  return r;
}

Result Save(Database& db, const std::string& path, Scope scope) {
  if (path.empty()) return Result::Failure("cannot save: no file name");
  Result r;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(path, "cannot write: " + ErrnoText(EISDIR));
    if (!S_ISREG(st.st_mode)) return Fail(path, "cannot write: not a regular file");
    r = SaveInPlace(db, path, scope);
  } else if (errno == ENOENT) {
    r = SaveAsNew(db, path);
  } else {
    return Fail(path, "cannot write: " + ErrnoText(errno));
  }
  if (r) {
    db.Document().SetFileName(path);
    db.MarkSaved();
  }
  return r;
}

}  // namespace

Result OpenDrawing(const std::string& path, Database& db, const EntityFactory& factory) {
  if (path.empty()) return Result::Failure("cannot open: no file name");
  if (db.Count() != 0) return Fail(path, "cannot open: the database already holds entities");
  if (!factory) return Fail(path, "cannot open: no entity factory");
  if (auto why = FileProblem(path, O_RDONLY)) return Fail(path, "cannot open: " + *why);
  Connection c;
  if (!c.OpenReadOnly(path)) return Fail(path, "cannot open: " + c.Error());
  const FileCheck check = CheckDrawing(c);
  switch (check.kind) {
    case FileCheck::Drawing: break;
    case FileCheck::NotDrawing: return Fail(path, "not a drawing file");
    case FileCheck::Newer: return Fail(path, NewerFormatText(check.format));
    case FileCheck::Unreadable: return Fail(path, "cannot read: " + check.error);
  }
  // A drawing starts without undo steps from before.
  db.Close();
  Result r = LoadRows(c, path, db, factory);
  if (!r) {
    db.Close();
    return r;
  }
  db.Document().SetFileName(path);
  db.MarkSaved();
  return r;
}

Result SaveDrawing(Database& db, const std::string& path) { return Save(db, path, Scope::Everything); }

Result SaveDrawingChanges(Database& db, const std::string& path) {
  const bool ownFile = !path.empty() && path == db.Document().FileName();
  return Save(db, path, ownFile ? Scope::ChangesOnly : Scope::Everything);
}

}  // namespace plinth::store
