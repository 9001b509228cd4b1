#include "plinth/host/store/DrawingFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <random>
#include <unordered_set>
#include <vector>

#include "plinth/host/store/RowStore.h"
#include "plinth/host/store/RowInserter.h"
#include "plinth/host/store/RowReader.h"
#include "plinth/host/store/Sqlite.h"
#include "plinth/host/store/UndoFile.h"
#include "plinth/host/store/UndoRows.h"
#include "plinth/host/store/UnknownEntity.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/TextEscape.h"

namespace plinth::store {

namespace {

using databases::Database;
using databases::DbEntity;
using databases::EntityFactory;
using sqlite::Connection;
using sqlite::Statement;
using undo::NewRevision;
using undo::StoredRevision;

static_assert(kApplicationID == 1347178068, "the application ID below is written out");

// The two tables, as sqlite_master keeps their statements.
constexpr const char* kMetaTable =
    "CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
constexpr const char* kEntitiesTable =
    "CREATE TABLE entities("
    " id INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 4294967295),"
    " type TEXT NOT NULL,"
    " data BLOB NOT NULL)";

std::string CreateSchemaSql() {
  return std::string("PRAGMA application_id = 1347178068;PRAGMA user_version = 1;") + kMetaTable +
         ";" + kEntitiesTable + ";";
}
static_assert(kFormatVersion == 1, "the format version above is written out");

constexpr const char* kInsertRow = "INSERT INTO entities(id, type, data) VALUES(?1, ?2, ?3)";
constexpr const char* kUpsertRow =
    "INSERT OR REPLACE INTO entities(id, type, data) VALUES(?1, ?2, ?3)";
constexpr const char* kDeleteRow = "DELETE FROM entities WHERE id = ?1";
constexpr const char* kSelectRowData = "SELECT type, data FROM entities WHERE id = ?1";
constexpr const char* kPutMeta = "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)";
constexpr const char* kGetMeta = "SELECT value FROM meta WHERE key = ?1";
constexpr const char* kSchemaObjects = "SELECT type, name, tbl_name, sql FROM sqlite_master";
constexpr const char* kPartNotSaved =
    "cannot save: only part of the drawing was opened; only its changes can be saved to its own file";
// The temporary file of a save to a new path: the path and this suffix with 8 hex digits.
constexpr std::string_view kSavingSuffix = ".saving-";

Result Fail(const std::string& path, const std::string& what) {
  return Result::Failure(tools::EscapeText(path) + ": " + tools::EscapeText(what));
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
  // The schema must be exactly ours: the two tables with their columns, and the two tables
  // of the undo steps where the file keeps them, and nothing else of the file's own (no
  // views, triggers or indexes that would run or cost on our queries).
  Statement objects(c, kSchemaObjects);
  if (!objects.Ok()) return failure();
  bool meta = false, entities = false, steps = false, stepRows = false;
  for (;;) {
    const Statement::Step step = objects.Next();
    if (step == Statement::Step::Done) break;
    if (step == Statement::Step::Error) return failure();
    const std::string_view type = objects.Text(0), name = objects.Text(1), table = objects.Text(2),
                           sql = objects.Text(3);
    if (type == "table" && name == "meta" && table == "meta" && sql == kMetaTable && !meta)
      meta = true;
    else if (type == "table" && name == "entities" && table == "entities" && sql == kEntitiesTable &&
             !entities)
      entities = true;
    else if (type == "table" && name == "undo_steps" && table == "undo_steps" && sql == undo::kStepsTable && !steps)
      steps = true;
    else if (type == "table" && name == "undo_rows" && table == "undo_rows" && sql == undo::kRowsTable && !stepRows)
      stepRows = true;
    else
      return FileCheck::Of(FileCheck::NotDrawing);
  }
  if (!meta || !entities || steps != stepRows) return FileCheck::Of(FileCheck::NotDrawing);
  return FileCheck::Of(FileCheck::Drawing, format);
}

// Reads every row into a new entity, then adds them all to the database; stops at the first
// damaged row, adding nothing.
Result LoadRows(Connection& c, const std::string& path, Database& db, const EntityFactory& factory) {
  std::vector<Database::OpenedEntity> read;
  std::uint32_t id = 0;
  try {
    const auto sameFile = [](Connection& other) { return CheckDrawing(other).kind == FileCheck::Drawing; };
    if (auto why = MakeEntitiesOfFile(c, path, sameFile, factory, read)) return Fail(path, *why);
    // Every row is read: other programs may save again while the entities are added.
    c.Exec("COMMIT");
    std::uint32_t badID = 0;
    if (!db.AddAllWhileOpening(std::move(read), &badID)) {
      id = badID;
      return Fail(path, "entity row " + std::to_string(id) + " is damaged: ID given twice");
    }
    return Result::Success();
  } catch (const std::exception& e) {
    return Fail(path, "entities could not be added: " + std::string(e.what()));
  } catch (...) {
    return Fail(path, "entities could not be added");
  }
}

// Encodes the entity's row into `dictionary`: answers the reason of a failure, or nullopt
// with `typeKey` and `data` (valid until the dictionary next changes) set.
std::optional<std::string> EncodeRow(DbEntity& entity, tools::Dictionary& dictionary,
                                     std::string& typeKey, std::string_view& data) {
  const auto id = [&entity] { return std::to_string(entity.ID()); };
  typeKey = entity.EntityType();
  if (typeKey.empty()) return "entity " + id() + " has no type key";
  if (const auto* unknown = dynamic_cast<const UnknownEntity*>(&entity)) {
    data = unknown->Encoded();
    return std::nullopt;
  }
  dictionary.Clear();
  tools::DictionaryWriter writer(dictionary);
  try {
    entity.WriteStored(writer);
  } catch (const std::exception& e) {
    return "entity " + id() + " (" + typeKey + ") could not be written: " + e.what();
  } catch (...) {
    return "entity " + id() + " (" + typeKey + ") could not be written";
  }
  data = dictionary.Encoded();
  return std::nullopt;
}

// Writes changed entity rows through one prepared statement, reusing its buffers from row
// to row.
class RowWriter {
 public:
  RowWriter(Connection& c, const char* sql) : connection_(c), statement_(c, sql) {}

  bool Ok() const { return statement_.Ok(); }

  // Writes the entity's row; answers the reason of a failure, or nullopt. A row that the
  // file already holds byte for byte (`stored`, a prepared kSelectRowData) is left alone,
  // and `written` tells which happened.
  std::optional<std::string> Put(DbEntity& entity, Statement& stored, bool& written) {
    const auto id = [&entity] { return std::to_string(entity.ID()); };
    std::string_view data;
    if (auto why = EncodeRow(entity, dictionary_, typeKey_, data)) return why;
    stored.BindInt64(1, entity.ID());
    const Statement::Step step = stored.Next();
    const bool same = step == Statement::Step::Row && stored.Text(0) == typeKey_ &&
                      stored.TypeOf(1) == sqlite::ColumnType::Blob && stored.Blob(1) == data;
    stored.Reset();
    if (step == Statement::Step::Error) return "cannot read entity " + id() + ": " + connection_.Error();
    written = !same;
    if (same) return std::nullopt;
    statement_.BindInt64(1, entity.ID());
    statement_.BindText(2, typeKey_);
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
  std::string typeKey_;
};

enum class Scope { Everything, ChangesOnly };

// The value the file keeps under `key` ("" when it has none), or nullopt on an SQLite error.
std::optional<std::string> StoredMeta(Connection& c, const char* key) {
  Statement s(c, kGetMeta);
  if (!s.Ok()) return std::nullopt;
  s.BindText(1, key);
  switch (s.Next()) {
    case Statement::Step::Row: return std::string(s.Text(0));
    case Statement::Step::Done: return std::string();
    case Statement::Step::Error: break;
  }
  return std::nullopt;
}


// The next entity ID kept in the file's "NextID" fact, or nullopt when there is none (a
// file saved before it was kept) or it is not a decimal number. A value past the last ID
// counts as one past it.
std::optional<std::uint64_t> ParseNextID(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  constexpr std::uint64_t kPastLast = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
  std::uint64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = std::min(kPastLast, value * 10 + static_cast<std::uint64_t>(ch - '0'));
  }
  return value;
}

// Writes the rows (all of them into an emptied table, or only the changed ones whose
// stored row differs) and the file facts, inside the caller's transaction. `rowsWritten`
// counts the rows written or removed; `factsWritten` tells whether the facts were written,
// which a changed-rows save leaves out when no row differs and the file's next ID is current.
Result WriteRows(Connection& c, Database& db, const std::string& path, Scope scope,
                 bool tableIsEmpty, const std::string& revision, std::size_t& rowsWritten,
                 bool& factsWritten) {
  const auto sqlFailure = [&] { return Fail(path, "cannot write: " + c.Error()); };
  rowsWritten = 0;
  factsWritten = false;
  if (scope == Scope::Everything) {
    if (!tableIsEmpty && !c.Exec("DELETE FROM entities")) return sqlFailure();
    const std::vector<DbEntity*> entities = db.Entities();
    Statement insert(c, kInsertRow);
    if (!insert.Ok()) return sqlFailure();
    tools::Dictionary dictionary;
    std::string typeKey;
    const RowEncoder encode = [&](std::size_t i, std::uint32_t& id, std::string_view& type,
                                  std::string_view& data) -> std::optional<std::string> {
      DbEntity& e = *entities[i];
      id = e.ID();
      if (std::optional<std::string> why = EncodeRow(e, dictionary, typeKey, data)) return why;
      type = typeKey;
      return std::nullopt;
    };
    if (std::optional<std::string> failure = InsertRows(c, insert, entities.size(), encode))
      return Fail(path, *failure);
    rowsWritten = entities.size();
  } else {
    const databases::ChangeSet& changes = db.Changes();
    std::vector<std::uint32_t> ids(changes.Added.begin(), changes.Added.end());
    ids.insert(ids.end(), changes.Changed.begin(), changes.Changed.end());
    ids.insert(ids.end(), changes.Removed.begin(), changes.Removed.end());
    // Entities whose Write pulls state the host edits in place are looked at every time.
    ids.insert(ids.end(), db.HostStateWriters().begin(), db.HostStateWriters().end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    RowWriter rows(c, kUpsertRow);
    Statement stored(c, kSelectRowData);
    Statement remove(c, kDeleteRow);
    if (!rows.Ok() || !stored.Ok() || !remove.Ok()) return sqlFailure();
    for (std::uint32_t id : ids) {
      // The database says what is there now, whatever the history of the ID.
      if (DbEntity* e = db.FindEntity(id)) {
        bool written = false;
        if (auto why = rows.Put(*e, stored, written)) return Fail(path, *why);
        if (written) ++rowsWritten;
      } else {
        remove.BindInt64(1, id);
        const bool done = remove.Next() == Statement::Step::Done;
        remove.Reset();
        if (!done) return sqlFailure();
        if (c.ChangedRows() > 0) ++rowsWritten;
      }
    }
    // Nothing differs: the file stays as it is, revision mark included, unless it would
    // give again an ID that this session gave (to an entity added and removed again).
    if (rowsWritten == 0) {
      const std::optional<std::string> stored = StoredMeta(c, "NextID");
      if (!stored) return sqlFailure();
      const std::optional<std::uint64_t> next = ParseNextID(*stored);
      if (next && *next >= db.NextID()) return Result::Success();
    }
  }
  Statement meta(c, kPutMeta);
  if (!meta.Ok()) return sqlFailure();
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"Format", "1"},
                                   std::pair<std::string, std::string>{"Program", "plinth"},
                                   std::pair<std::string, std::string>{"Revision", revision},
                                   std::pair<std::string, std::string>{
                                       "NextID", std::to_string(db.NextID())}}) {
    meta.BindText(1, key);
    meta.BindText(2, value);
    const bool done = meta.Next() == Statement::Step::Done;
    meta.Reset();
    if (!done) return sqlFailure();
  }
  factsWritten = true;
  return Result::Success();
}

// Why an opened file cannot be written as a drawing, or nullopt.
std::optional<Result> RefuseToOverwrite(Connection& c, const std::string& path) {
  const FileCheck check = CheckDrawing(c);
  switch (check.kind) {
    case FileCheck::Drawing: return std::nullopt;
    case FileCheck::NotDrawing: return Fail(path, "not a drawing file; it was not overwritten");
    case FileCheck::Newer:
      return Fail(path, NewerFormatText(check.format) + "; it was not overwritten");
    case FileCheck::Unreadable: return Fail(path, "cannot write: " + check.error);
  }
  return std::nullopt;
}

// With `stepName`, a changed-rows save keeps what it changed as an undo step of the file.
Result SaveInPlace(Database& db, const std::string& path, Scope scope, const std::string* stepName = nullptr) {
  if (auto why = FileProblem(path, O_RDWR)) return Fail(path, "cannot write: " + *why);
  Connection c;
  if (!c.OpenReadWrite(path)) return Fail(path, "cannot write: " + c.Error());
  if (auto refused = RefuseToOverwrite(c, path)) return *refused;
  // A whole drawing's changes fit the page cache, so the journal is not spilled midway.
  c.Exec("PRAGMA cache_size = -65536");
  if (!c.Exec("BEGIN IMMEDIATE")) return Fail(path, "cannot write: " + c.Error());
  const auto abandon = [&c](Result r) {
    c.Exec("ROLLBACK");
    r.Message += "; the file was left as it was";
    return r;
  };
  // Under the write lock: a file that another program saved since we read it is not ours
  // to overwrite.
  if (path == db.Document().FileName()) {
    const std::optional<std::string> revision = StoredRevision(c);
    if (!revision) return abandon(Fail(path, "cannot write: " + c.Error()));
    if (*revision != db.Document().FileRevision())
      return abandon(Fail(path, "changed by another program since it was opened; not saved"));
  }
  const std::string revision = NewRevision();
  const bool keepStep = stepName && scope == Scope::ChangesOnly;
  std::vector<std::uint32_t> stepIDs;
  std::vector<undo::StoredRow> before;
  std::string revisionBefore;
  if (keepStep) {
    stepIDs = IDsToSave(db);
    for (std::uint32_t id : stepIDs) {
      std::optional<undo::StoredRow> row = undo::ReadRow(c, id);
      if (!row) return abandon(Fail(path, "cannot write: " + c.Error()));
      before.push_back(std::move(*row));
    }
    const std::optional<std::string> stored = StoredRevision(c);
    if (!stored) return abandon(Fail(path, "cannot write: " + c.Error()));
    revisionBefore = *stored;
  }
  std::size_t rowsWritten = 0;
  bool factsWritten = false;
  Result r = WriteRows(c, db, path, scope, false, revision, rowsWritten, factsWritten);
  if (!r) return abandon(r);
  if (!factsWritten) {
    c.Exec("ROLLBACK");
    return r;
  }
  if (keepStep)
    if (std::optional<std::string> why = undo::RecordStep(c, *stepName, stepIDs, before, revisionBefore, revision))
      return abandon(Fail(path, "cannot write: " + *why));
  if (!c.Exec("COMMIT")) return abandon(Fail(path, "cannot write: " + c.Error()));
  db.Document().SetFileRevision(revision);
  return r;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".")
         : slash == 0               ? std::string("/")
                                    : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `name` is a temporary file of a save to `base`: base + ".saving-" + 8 hex digits.
bool IsSavingFileOf(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + kSavingSuffix.size() + 8) return false;
  if (name.substr(0, base.size()) != base) return false;
  if (name.substr(base.size(), kSavingSuffix.size()) != kSavingSuffix) return false;
  for (char ch : name.substr(base.size() + kSavingSuffix.size()))
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  return true;
}

// Removes the temporary files that interrupted saves to `path` left behind. A save holds
// a lock on its temporary file for as long as it writes, so a file that can be locked now
// belongs to a save that ended without cleaning up.
void RemoveStaleSavingFiles(const std::string& path) {
  const std::string dir = DirectoryOf(path), base = BaseNameOf(path);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(d))
    if (IsSavingFileOf(entry->d_name, base)) stale.emplace_back(entry->d_name);
  ::closedir(d);
  for (const std::string& name : stale) {
    const std::string full = dir + "/" + name;
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(full.c_str());
      ::unlink((full + "-journal").c_str());
    }
    ::close(fd);
  }
}

// The temporary files of the saves running now, for RemoveFilesOfRunningSaves: fixed slots,
// so that a signal handler reads them without locks or allocation. A slot is claimed, its
// path copied, then published; a save beyond the slots is simply not listed.
struct RunningSave {
  std::atomic<bool> claimed{false};
  std::atomic<bool> published{false};
  char path[4096] = {};
};
RunningSave runningSaves[16];

RunningSave* ListRunningSave(const std::string& path) {
  if (path.size() >= sizeof RunningSave::path) return nullptr;
  for (RunningSave& slot : runningSaves) {
    bool expected = false;
    if (!slot.claimed.compare_exchange_strong(expected, true)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.published.store(true);
    return &slot;
  }
  return nullptr;
}

void UnlistRunningSave(RunningSave* slot) {
  if (!slot) return;
  slot->published.store(false);
  slot->claimed.store(false);
}

// A temporary file next to `path`, created empty and locked until it is closed.
struct TemporaryFile {
  std::string path;
  int fd = -1;
  RunningSave* listed = nullptr;
  ~TemporaryFile() {
    UnlistRunningSave(listed);
    if (fd >= 0) ::close(fd);
  }
};

bool CreateTemporary(const std::string& path, TemporaryFile& temp, int& error) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 32; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%.*s%08llx", static_cast<int>(kSavingSuffix.size()),
                  kSavingSuffix.data(), static_cast<unsigned long long>(random() & 0xffffffffu));
    std::string name = path + suffix;
    // No signal is taken between making the file and listing it: a handler that ends the
    // program then finds every file it has to remove.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int openError = errno;
    if (fd >= 0) temp.listed = ListRunningSave(name);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd >= 0) {
      // flock and SQLite's own fcntl locks do not meet; this fd stays open until the save
      // is over, so SQLite's locks on the file are never dropped by closing it early.
      ::flock(fd, LOCK_EX | LOCK_NB);
      temp.path = std::move(name);
      temp.fd = fd;
      return true;
    }
    errno = openError;
    if (errno != EEXIST) {
      error = errno;
      return false;
    }
  }
  error = EEXIST;
  return false;
}

// Moves the finished file into place; with `replace` false, never over a file that
// appeared meanwhile.
bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace, int& error) {
  if (!replace) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno != EINVAL && errno != ENOSYS) {
      error = errno;
      return false;
    }
  }
  // Replacing, or a file system without the no-replace rename.
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

// Makes the rename durable.
void SyncDirectoryOf(const std::string& path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Result WriteNewFile(Database& db, const std::string& path, const std::string& temp,
                    const std::string& revision) {
  Connection c;
  if (!c.OpenReadWrite(temp)) return Fail(path, "cannot write: " + c.Error());
  // The rollback journal stays in memory: a failed new file is removed, never rolled back.
  if (!c.Exec("PRAGMA journal_mode = MEMORY") ||
      !c.Exec("BEGIN IMMEDIATE") || !c.Exec(CreateSchemaSql().c_str()))
    return Fail(path, "cannot write: " + c.Error());
  std::size_t rowsWritten = 0;
  bool factsWritten = false;
  Result r = WriteRows(c, db, path, Scope::Everything, true, revision, rowsWritten, factsWritten);
  if (r && !c.Exec("COMMIT")) r = Fail(path, "cannot write: " + c.Error());
  if (!c.Close() && r) r = Fail(path, "cannot write: " + c.Error());
  return r;
}

// What SQLite keeps beside the file at `path` belongs to that file: a journal left there
// by an interrupted save would otherwise be played back into a new file put in its place.
std::optional<Result> RemoveCompanions(const std::string& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::string companion = path + suffix;
    if (::unlink(companion.c_str()) != 0 && errno != ENOENT)
      return Fail(companion, "cannot remove: " + ErrnoText(errno));
  }
  return std::nullopt;
}

// Writes a complete new file beside `path` and renames it into place (over the file there
// with `replace`, which the caller has checked).
Result SaveAsNew(Database& db, const std::string& path, bool replace) {
  RemoveStaleSavingFiles(path);
  int error = 0;
  TemporaryFile temp;
  if (!CreateTemporary(path, temp, error)) return Fail(path, "cannot write: " + ErrnoText(error));
  const std::string revision = NewRevision();
  Result r = WriteNewFile(db, path, temp.path, revision);
  if (r)
    if (std::optional<Result> refused = RemoveCompanions(path)) r = *refused;
  if (r && ::fsync(temp.fd) != 0) r = Fail(path, "cannot write: " + ErrnoText(errno));
  if (r && !MoveIntoPlace(temp.path, path, replace, error))
    r = Fail(path, "cannot write: " + ErrnoText(error));
  if (!r) {
    ::unlink(temp.path.c_str());
    ::unlink((temp.path + "-journal").c_str());
    return r;
  }
  SyncDirectoryOf(path);
  db.Document().SetFileRevision(revision);
  return r;
}

void Saved(Database& db, const std::string& path) {
  db.Document().SetFileName(path);
  db.MarkSaved();
  // The file's name and last write time are shown by the drawing (its system information).
  db.DocumentFileChanged();
}

Result Save(Database& db, const std::string& path, Scope scope, const std::string* stepName = nullptr) {
  if (path.empty()) return Result::Failure("cannot save: no file name");
  Result r;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(path, "cannot write: " + ErrnoText(EISDIR));
    if (!S_ISREG(st.st_mode)) return Fail(path, "cannot write: not a regular file");
    r = SaveInPlace(db, path, scope, stepName);
  } else if (errno == ENOENT) {
    r = SaveAsNew(db, path, false);
  } else {
    return Fail(path, "cannot write: " + ErrnoText(errno));
  }
  if (r) Saved(db, path);
  return r;
}

// Whether the file at `path` is one of our drawings by its header (even a damaged one), or
// an empty file.
bool IsDrawingOrEmpty(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  unsigned char header[100] = {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const ssize_t n = regular && st.st_size > 0 ? ::pread(fd, header, sizeof header, 0) : 0;
  ::close(fd);
  if (!regular) return false;
  if (st.st_size == 0) return true;
  if (n != static_cast<ssize_t>(sizeof header)) return false;
  if (std::memcmp(header, "SQLite format 3", 16) != 0) return false;
  const std::uint32_t application = std::uint32_t{header[68]} << 24 | std::uint32_t{header[69]} << 16 |
                                    std::uint32_t{header[70]} << 8 | std::uint32_t{header[71]};
  return application == static_cast<std::uint32_t>(kApplicationID);
}

}  // namespace

namespace {

// A drawing file opened for reading, inside one read transaction, with its facts read.
struct OpenedFile {
  Connection c;
  std::string revision;
  std::string nextID;
  // Opened read-write: what a killed save left beside the file may then be removed.
  bool writable = false;
};

// Opens `path` and checks it as a drawing; answers a failure, or nullopt with `file` set.
std::optional<Result> OpenForReading(const std::string& path, OpenedFile& file) {
  if (path.empty()) return Result::Failure("cannot open: no file name");
  if (auto why = FileProblem(path, O_RDONLY)) return Fail(path, "cannot open: " + *why);
  // Read-write where we may, though opening writes nothing itself: SQLite then rolls back
  // what an interrupted save left in a journal, and a WAL drawing leaves no -wal and -shm
  // files behind once closed.
  Connection& c = file.c;
  const bool writable = ::access(path.c_str(), W_OK) == 0 && c.OpenReadWrite(path);
  if (!writable && !c.OpenReadOnly(path)) return Fail(path, "cannot open: " + c.Error());
  file.writable = writable;
  // One read transaction: the checks, the facts and every row see the same file, and
  // other programs cannot commit a save while it lasts.
  if (!c.Exec("BEGIN")) return Fail(path, "cannot open: " + c.Error());
  const FileCheck check = CheckDrawing(c);
  switch (check.kind) {
    case FileCheck::Drawing: break;
    case FileCheck::NotDrawing: return Fail(path, "not a drawing file");
    case FileCheck::Newer: return Fail(path, NewerFormatText(check.format));
    case FileCheck::Unreadable:
      if (!writable && c.LastErrorKind() == sqlite::ErrorKind::ReadOnly)
        return Fail(path, "cannot read: an interrupted save must be rolled back first, which "
                          "needs write access to the file and its folder");
      return Fail(path, "cannot read: " + check.error);
  }
  const std::optional<std::string> revision = StoredRevision(c);
  if (!revision) return Fail(path, "cannot read: " + c.Error());
  const std::optional<std::string> nextID = StoredMeta(c, "NextID");
  if (!nextID) return Fail(path, "cannot read: " + c.Error());
  file.revision = *revision;
  file.nextID = *nextID;
  return std::nullopt;
}

// Finishes an open that added its entities: the file's facts, the document, and what
// opening itself changed.
void FinishOpen(const std::string& path, Database& db, const OpenedFile& file) {
  // IDs once given stay given: an entity added now never takes the ID of one deleted in an
  // earlier session. Without the fact (or with one that is not a number), the rows decide.
  if (const std::optional<std::uint64_t> next = ParseNextID(file.nextID)) db.RaiseNextID(*next);
  db.Document().SetFileRevision(file.revision);
  // What opening itself changed (a GUID given to a row without one, or with one another row
  // holds) stays for the next save to write.
  const std::unordered_set<std::uint32_t> changedByOpening = db.Changes().Changed;
  // What a save to this drawing killed outright left beside it goes now, as its journal
  // did above.
  if (file.writable) RemoveStaleSavingFiles(path);
  Saved(db, path);
  for (const std::uint32_t id : changedByOpening) db.MarkChanged(id);
}

constexpr const char* kSelectRow = "SELECT id, type, data FROM entities WHERE id = ?1";

// Makes the entities of the rows `ids` (those the file holds) into `made`.
std::optional<std::string> MakeEntitiesOfIDs(Connection& c, const std::vector<std::uint32_t>& ids,
                                             const EntityFactory& factory,
                                             std::vector<Database::OpenedEntity>& made) {
  Statement row(c, kSelectRow);
  if (!row.Ok()) return "cannot read: " + c.Error();
  for (const std::uint32_t id : ids) {
    row.BindInt64(1, id);
    if (auto why = MakeEntitiesOfRows(c, row, factory, made)) return why;
    row.Reset();
  }
  return std::nullopt;
}

// Reads every row of the opened file into `db` and finishes the open.
Result LoadWhole(OpenedFile& file, const std::string& path, Database& db, const EntityFactory& factory) {
  Result r = LoadRows(file.c, path, db, factory);
  if (!r) {
    db.Close();
    return r;
  }
  FinishOpen(path, db, file);
  return r;
}

}  // namespace

Result OpenDrawing(const std::string& path, Database& db, const EntityFactory& factory) {
  if (path.empty()) return Result::Failure("cannot open: no file name");
  if (db.Count() != 0) return Fail(path, "cannot open: the database already holds entities");
  if (!factory) return Fail(path, "cannot open: no entity factory");
  OpenedFile file;
  if (std::optional<Result> failed = OpenForReading(path, file)) return *failed;
  // A drawing starts without undo steps from before.
  db.Close();
  db.Document().SetHoldsPartOfFile(false);
  return LoadWhole(file, path, db, factory);
}

Result OpenDrawingEntity(const std::string& path, Database& db, const EntityFactory& factory,
                         std::uint32_t id, const RowNeeds& needs) {
  if (path.empty()) return Result::Failure("cannot open: no file name");
  if (db.Count() != 0) return Fail(path, "cannot open: the database already holds entities");
  if (!factory) return Fail(path, "cannot open: no entity factory");
  OpenedFile file;
  if (std::optional<Result> failed = OpenForReading(path, file)) return *failed;
  db.Close();
  db.Document().SetHoldsPartOfFile(false);
  std::vector<Database::OpenedEntity> read;
  // The entity answers only with the whole drawing around it.
  const auto openWhole = [&]() {
    read.clear();
    return LoadWhole(file, path, db, factory);
  };
  try {
    if (auto why = MakeEntitiesOfIDs(file.c, {id}, factory, read)) return Fail(path, *why);
    std::optional<std::vector<std::uint32_t>> further;
    if (!read.empty()) further = needs ? needs(*read.front().second) : std::nullopt;
    if (!read.empty() && !further) return openWhole();
    if (further) {
      std::vector<std::uint32_t> ids = *further;
      std::sort(ids.begin(), ids.end());
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
      ids.erase(std::remove_if(ids.begin(), ids.end(), [id](std::uint32_t other) { return other == 0 || other == id; }),
                ids.end());
      if (auto why = MakeEntitiesOfIDs(file.c, ids, factory, read)) return Fail(path, *why);
      // A row read for the entity's sake must itself be readable alone, needing nothing
      // further: the file may name any row there (a viewport as a layer's purpose), and one
      // that settles against the drawing when added would be changed by the part it sees.
      for (std::size_t i = 1; i < read.size(); ++i) {
        const std::optional<std::vector<std::uint32_t>> its = needs(*read[i].second);
        if (!its || std::any_of(its->begin(), its->end(), [](std::uint32_t other) { return other != 0; }))
          return openWhole();
      }
      std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // No ID the file holds may be given again to an entity added to this part.
    Statement last(file.c, "SELECT max(id) FROM entities");
    if (!last.Ok() || last.Next() != Statement::Step::Row) return Fail(path, "cannot read: " + file.c.Error());
    const std::int64_t highest = last.TypeOf(0) == sqlite::ColumnType::Integer ? last.Int64(0) : 0;
    file.c.Exec("COMMIT");
    std::uint32_t badID = 0;
    if (!db.AddAllWhileOpening(std::move(read), &badID)) {
      db.Close();
      return Fail(path, "entity row " + std::to_string(badID) + " is damaged: ID given twice");
    }
    if (highest > 0) db.RaiseNextID(static_cast<std::uint64_t>(highest) + 1);
  } catch (const std::exception& e) {
    db.Close();
    return Fail(path, "entities could not be added: " + std::string(e.what()));
  } catch (...) {
    db.Close();
    return Fail(path, "entities could not be added");
  }
  db.Document().SetHoldsPartOfFile(true);
  FinishOpen(path, db, file);
  return Result::Success();
}

Result CountRowsByType(const std::string& path, std::map<std::string, std::size_t>& counts) {
  counts.clear();
  OpenedFile file;
  if (std::optional<Result> failed = OpenForReading(path, file)) return *failed;
  Connection& c = file.c;
  // A row not of the stored form fails as it fails an open, with the open's own message:
  // a type key that is not text or is empty shows in its group, an ID out of range at an
  // end of the key, and data that is not a blob takes one pass over the rows.
  bool damaged = false;
  Statement byType(c, "SELECT typeof(type), type, count(*) FROM entities GROUP BY type");
  if (!byType.Ok()) return Fail(path, "cannot read: " + c.Error());
  for (;;) {
    const Statement::Step step = byType.Next();
    if (step == Statement::Step::Done) break;
    if (step == Statement::Step::Error) return Fail(path, "cannot read: " + c.Error());
    const std::string_view type = byType.Text(1);
    if (byType.Text(0) != "text" || type.empty()) damaged = true;
    counts[std::string(type)] = static_cast<std::size_t>(byType.Int64(2));
  }
  if (!damaged) {
    Statement bad(c,
                  "SELECT (SELECT min(id) FROM entities) < 1 OR (SELECT max(id) FROM entities) > 4294967295"
                  " OR EXISTS (SELECT 1 FROM entities WHERE typeof(data) <> 'blob')");
    if (!bad.Ok() || bad.Next() != Statement::Step::Row) return Fail(path, "cannot read: " + c.Error());
    damaged = bad.Int64(0) != 0;
  }
  if (damaged) {
    counts.clear();
    databases::Database scratch;
    Result r = OpenDrawing(path, scratch, [](std::string_view) { return std::unique_ptr<DbEntity>(); });
    for (const DbEntity* e : scratch.Entities()) ++counts[e->EntityType()];
    return r;
  }
  return Result::Success();
}

Result SaveDrawing(Database& db, const std::string& path) {
  if (db.Document().HoldsPartOfFile()) return Fail(path, kPartNotSaved);
  return Save(db, path, Scope::Everything);
}

void RemoveFilesOfRunningSaves() noexcept {
  for (RunningSave& slot : runningSaves)
    if (slot.published.load()) ::unlink(slot.path);
}

namespace {

// The changed-rows save to the drawing's own file, or a full save to another; with `stepName`
// the changes are also kept as an undo step of the file. A drawing opened in part saves only
// to its own file.
Result SaveChanges(Database& db, const std::string& path, const std::string* stepName) {
  const bool ownFile = !path.empty() && path == db.Document().FileName();
  if (!ownFile && db.Document().HoldsPartOfFile()) return Fail(path, kPartNotSaved);
  return Save(db, path, ownFile ? Scope::ChangesOnly : Scope::Everything, stepName);
}

}  // namespace

Result SaveDrawingChanges(Database& db, const std::string& path) { return SaveChanges(db, path, nullptr); }

namespace undo {

std::string NewRevision() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
  return text;
}

std::optional<std::string> StoredRevision(Connection& c) { return StoredMeta(c, "Revision"); }

std::optional<std::string> OpenChecked(Connection& c, const std::string& path, bool write) {
  const std::string doing = write ? "cannot write: " : "cannot read: ";
  if (auto why = FileProblem(path, write ? O_RDWR : O_RDONLY)) return Fail(path, doing + *why).Message;
  if (!(write ? c.OpenReadWrite(path) : c.OpenReadOnly(path))) return Fail(path, doing + c.Error()).Message;
  const FileCheck check = CheckDrawing(c);
  switch (check.kind) {
    case FileCheck::Drawing: return std::nullopt;
    case FileCheck::NotDrawing: return Fail(path, "not a drawing file").Message;
    case FileCheck::Newer: return Fail(path, NewerFormatText(check.format)).Message;
    case FileCheck::Unreadable: return Fail(path, doing + check.error).Message;
  }
  return std::nullopt;
}

}  // namespace undo

Result SaveDrawingChangesAsStep(Database& db, const std::string& path, const std::string& name) {
  return SaveChanges(db, path, &name);
}

Result SaveNewDrawing(Database& db, const std::string& path, bool replace) {
  if (path.empty()) return Result::Failure("cannot save: no file name");
  if (db.Document().HoldsPartOfFile()) return Fail(path, kPartNotSaved);
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && !replace) return Fail(path, "already exists");
  if (exists && !S_ISREG(st.st_mode)) return Fail(path, "not a regular file; it was not replaced");
  if (exists && !IsDrawingOrEmpty(path))
    return Fail(path, "not a drawing file; it was not replaced");
  Result r = SaveAsNew(db, path, exists);
  if (r) Saved(db, path);
  return r;
}

}  // namespace plinth::store
