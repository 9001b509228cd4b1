#include "plinth/host/store/RowReader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "plinth/host/store/CpuBudget.h"
#include "plinth/host/store/UnknownEntity.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::store {

namespace {

using databases::Database;
using databases::DbEntity;
using databases::EntityFactory;
using sqlite::Statement;

std::atomic<unsigned> g_threads{0};  // 0: as many as the process may use, up to 8

unsigned ThreadCount() {
  const unsigned chosen = g_threads.load();
  if (chosen != 0) return chosen;
  return std::clamp(UsableCpus(), 1u, 8u);
}

// Rows are handed to the threads in batches of this many.
constexpr std::size_t kBatchRows = 256;

// Rows copied out of the statement, with the entities made of them.
struct Batch {
  struct Row {
    std::int64_t id;
    std::size_t typeOffset, typeLength, dataOffset, dataLength;
  };
  std::string bytes;  // the type keys and data of the rows, one after another
  std::vector<Row> rows;
  std::vector<Database::OpenedEntity> made;
  std::optional<std::string> failure;  // of the first row that failed
  bool done = false;
};

// Why the statement's current row (id, type key, data) cannot be made into an entity, or
// nullopt with its type key and data set.
std::optional<std::string> RowProblem(const Statement& rows, std::string_view& typeKey,
                                      std::string_view& data) {
  const std::int64_t id = rows.Int64(0);
  const auto damaged = [id](const char* what) {
    return "entity row " + std::to_string(id) + " is damaged: " + what;
  };
  if (id < 1 || id > std::numeric_limits<std::uint32_t>::max()) return damaged("ID out of range");
  if (rows.TypeOf(1) != sqlite::ColumnType::Text) return damaged("type key is not text");
  typeKey = rows.Text(1);
  if (typeKey.empty()) return damaged("empty type key");
  if (rows.TypeOf(2) != sqlite::ColumnType::Blob) return damaged("entity data is not a blob");
  data = rows.Blob(2);
  return std::nullopt;
}

void Process(Batch& batch, tools::Dictionary& dictionary, const EntityFactory& factory) {
  batch.made.reserve(batch.rows.size());
  const std::string_view bytes(batch.bytes);
  for (const Batch::Row& r : batch.rows) {
    std::unique_ptr<DbEntity> entity;
    if (auto why = MakeEntityOfRow(dictionary, r.id, bytes.substr(r.typeOffset, r.typeLength),
                              bytes.substr(r.dataOffset, r.dataLength), factory, entity)) {
      batch.failure = std::move(why);
      break;
    }
    batch.made.emplace_back(static_cast<std::uint32_t>(r.id), std::move(entity));
  }
  std::string().swap(batch.bytes);
  std::vector<Batch::Row>().swap(batch.rows);
  batch.done = true;
}

// The batches of one statement and the threads that make their entities.
class Workshop {
 public:
  Workshop(const EntityFactory& factory, unsigned threads) : factory_(factory), threads_(threads) {}
  ~Workshop() { Finish(); }

  // Hands a batch to the threads; the first of more to come starts them.
  void Hand(Batch batch, bool more) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batches_.push_back(std::move(batch));
      ++ready_;
    }
    wake_.notify_one();
    if (more && !started_) Start();
  }

  // Makes what is left on this thread too and waits for the others.
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    wake_.notify_all();
    if (!joined_) {
      Work();
      for (std::thread& t : workers_) t.join();
      joined_ = true;
    }
  }

  // After Finish: the batches in row order, each made unless a failure stopped the work
  // before it (the caller makes those it needs).
  std::deque<Batch>& Batches() { return batches_; }

 private:
  void Start() {
    started_ = true;
    try {
      for (unsigned i = 1; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // No more threads: the others and this one do the work.
    }
  }

  void Work() {
    tools::Dictionary dictionary;
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return next_ < ready_ || finished_; });
        if (next_ >= ready_) return;
        batch = &batches_[next_++];
      }
      if (stop_.load(std::memory_order_relaxed)) continue;
      Process(*batch, dictionary, factory_);
      if (batch->failure) stop_ = true;
    }
  }

  const EntityFactory& factory_;
  const unsigned threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Batch> batches_;  // elements keep their addresses as batches are added
  std::size_t ready_ = 0;      // batches handed
  std::size_t next_ = 0;       // the next batch to make
  bool finished_ = false;
  std::atomic<bool> stop_{false};
  bool started_ = false;
  bool joined_ = false;
  std::vector<std::thread> workers_;
};

constexpr const char* kSelectRange =
    "SELECT id, type, data FROM entities WHERE id BETWEEN ?1 AND ?2 ORDER BY id";
// Files whose IDs span fewer than this many are read through one statement.
constexpr std::int64_t kRangedSpan = 8192;
// IDs per thread at least, for files of fewer IDs than threads * this.
constexpr std::int64_t kRowsPerThread = 1024;
// Ranges per thread: enough that uneven ranges still share the work out.
constexpr std::int64_t kRangesPerThread = 8;

// One range of IDs and the entities of its rows.
struct Range {
  std::int64_t first = 0, last = 0;
  std::vector<Database::OpenedEntity> made;
  std::optional<std::string> failure;  // of the first row of the range that failed
  bool left = false;  // given up by a thread whose connection could not read it
};

// Reads the ranges handed out one by one, each through its own statement on `c`, until
// none is left or a range before the next one failed.
class RangeReading {
 public:
  RangeReading(std::vector<Range>& ranges, const EntityFactory& factory)
      : ranges_(ranges), factory_(factory), failedAt_(ranges.size()) {}

  // Reads ranges through `c`. With `mayLeave`, a range that `c` finds locked is left for
  // ReadLeft and this thread stops: a program waiting to save keeps new readers out, and
  // only the caller's connection, inside its transaction, is sure to read.
  void Work(sqlite::Connection& c, bool mayLeave) {
    Statement rows(c, kSelectRange);
    tools::Dictionary dictionary;
    for (;;) {
      const std::size_t i = next_.fetch_add(1);
      if (i >= ranges_.size() || i > failedAt_.load()) return;
      Range& range = ranges_[i];
      range.failure = Read(c, rows, dictionary, range);
      if (range.failure && mayLeave && c.LastErrorKind() == sqlite::ErrorKind::Busy) {
        range.failure.reset();
        range.made.clear();
        range.left = true;
        return;
      }
      if (range.failure) {
        std::size_t at = failedAt_.load();
        while (i < at && !failedAt_.compare_exchange_weak(at, i)) {
        }
      }
    }
  }

  // Whether every range has been handed out: a thread that comes late need not start.
  bool AllHandedOut() const { return next_.load() >= ranges_.size(); }

  // Reads the ranges that other threads left, through the caller's connection.
  void ReadLeft(sqlite::Connection& c) {
    Statement rows(c, kSelectRange);
    tools::Dictionary dictionary;
    for (Range& range : ranges_) {
      if (!range.left) continue;
      range.left = false;
      range.failure = Read(c, rows, dictionary, range);
    }
  }

  // Every range not yet handed out fails with `why`.
  void FailAll(const std::string& why) {
    std::size_t i;
    while ((i = next_.fetch_add(1)) < ranges_.size()) ranges_[i].failure = why;
  }

 private:
  std::optional<std::string> Read(sqlite::Connection& c, Statement& rows,
                                  tools::Dictionary& dictionary, Range& range) {
    if (!rows.Ok()) return "cannot read: " + c.Error();
    rows.BindInt64(1, range.first);
    rows.BindInt64(2, range.last);
    std::optional<std::string> failure;
    for (;;) {
      const Statement::Step step = rows.Next();
      if (step == Statement::Step::Done) break;
      if (step == Statement::Step::Error) {
        failure = "cannot read: " + c.Error();
        break;
      }
      std::string_view typeKey, data;
      if ((failure = RowProblem(rows, typeKey, data))) break;
      const std::int64_t id = rows.Int64(0);
      std::unique_ptr<DbEntity> entity;
      if ((failure = MakeEntityOfRow(dictionary, id, typeKey, data, factory_, entity))) break;
      range.made.emplace_back(static_cast<std::uint32_t>(id), std::move(entity));
    }
    rows.Reset();
    return failure;
  }

  std::vector<Range>& ranges_;
  const EntityFactory& factory_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> failedAt_;  // the first range known to have failed
};

// The journal mode of the connection's main file ("delete", "wal", ...).
std::string JournalMode(sqlite::Connection& c) {
  Statement s(c, "PRAGMA journal_mode");
  if (!s.Ok() || s.Next() != Statement::Step::Row) return {};
  return std::string(s.Text(0));
}

}  // namespace

std::optional<std::string> MakeEntityOfRow(tools::Dictionary& dictionary, std::int64_t id, std::string_view typeKey,
                                           std::string_view data, const EntityFactory& factory,
                                           std::unique_ptr<DbEntity>& out) {
  const auto row = [id] { return "entity row " + std::to_string(id); };
  try {
    std::string why;
    if (!dictionary.Decode(data, &why)) return row() + " is damaged: " + why;
    std::unique_ptr<DbEntity> entity = factory ? factory(typeKey) : nullptr;
    if (entity) {
      tools::DictionaryReader reader(dictionary);
      entity->Read(reader);
      if (!reader.ReadAll()) entity->KeepUnreadEntries(reader.UnreadEntries());
    } else {
      entity = UnknownEntity::Make(std::string(typeKey), std::string(data), &why);
      if (!entity) return row() + " is damaged: " + why;
    }
    out = std::move(entity);
    return std::nullopt;
  } catch (const std::exception& e) {
    return row() + " could not be read: " + e.what();
  } catch (...) {
    return row() + " could not be read";
  }
}

void SetRowReaderThreads(unsigned threads) { g_threads = threads; }

std::optional<std::string> MakeEntitiesOfFile(sqlite::Connection& connection, const std::string& path,
                                              const std::function<bool(sqlite::Connection&)>& sameFile,
                                              const EntityFactory& factory,
                                              std::vector<Database::OpenedEntity>& made) {
  const unsigned threads = ThreadCount();
  std::int64_t low = 0, high = -1;
  if (threads > 1) {
    // Two subqueries: each finds its end of the table by the key alone, where one query
    // asking for both would scan every row.
    Statement bounds(connection,
                     "SELECT (SELECT min(id) FROM entities), (SELECT max(id) FROM entities)");
    if (!bounds.Ok()) return "cannot read: " + connection.Error();
    const Statement::Step step = bounds.Next();
    if (step == Statement::Step::Error) return "cannot read: " + connection.Error();
    if (step == Statement::Step::Row && bounds.TypeOf(0) == sqlite::ColumnType::Integer &&
        bounds.TypeOf(1) == sqlite::ColumnType::Integer) {
      low = bounds.Int64(0);
      high = bounds.Int64(1);
    }
  }
  // Other connections see what this one sees only while its read transaction keeps
  // writers out, which a WAL file does not; IDs out of range are met by stepping.
  const bool ranged = threads > 1 && low >= 1 && high <= std::numeric_limits<std::uint32_t>::max() &&
                      high - low >= kRangedSpan && JournalMode(connection) != "wal";
  if (!ranged) {
    Statement rows(connection, "SELECT id, type, data FROM entities ORDER BY id");
    if (!rows.Ok()) return "cannot read: " + connection.Error();
    return MakeEntitiesOfRows(connection, rows, factory, made);
  }

  // A thread with a connection of its own pays for itself over a few thousand rows.
  const unsigned used = static_cast<unsigned>(
      std::clamp<std::int64_t>((high - low + 1) / kRowsPerThread, 2, threads));
  const std::int64_t count = std::min<std::int64_t>(used * kRangesPerThread, high - low + 1);
  const std::int64_t span = (high - low) / count + 1;
  std::vector<Range> ranges(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    ranges[static_cast<std::size_t>(i)].first = low + i * span;
    ranges[static_cast<std::size_t>(i)].last = std::min(high, low + (i + 1) * span - 1);
  }
  RangeReading reading(ranges, factory);
  std::vector<std::thread> workers;
  try {
    for (unsigned t = 1; t < used; ++t)
      workers.emplace_back([&] {
        // Without a connection of its own, a thread leaves its share to the others.
        if (reading.AllHandedOut()) return;
        sqlite::Connection own;
        if (!own.OpenReadOnly(path)) return;
        own.SetBusyTimeout(0);
        // Its ranges are read once, in key order: a small page cache does, where the default
        // one of every such connection would stay in the process after the open.
        own.Exec("PRAGMA cache_size = -256");
        // The file at the path must still be the drawing checked through `connection`.
        if (reading.AllHandedOut()) return;
        if (!sameFile(own)) {
          if (own.LastErrorKind() != sqlite::ErrorKind::Busy)
            reading.FailAll("cannot read: the file changed while it was read");
          return;
        }
        reading.Work(own, true);
      });
  } catch (const std::system_error&) {
    // No more threads: the others and this one do the work.
  }
  reading.Work(connection, false);
  for (std::thread& t : workers) t.join();
  reading.ReadLeft(connection);

  // The first failure in row order, as reading the rows one by one would meet it.
  std::size_t total = 0;
  for (Range& r : ranges) {
    if (r.failure) return r.failure;
    total += r.made.size();
  }
  made.reserve(made.size() + total);
  for (Range& r : ranges)
    for (Database::OpenedEntity& e : r.made) made.push_back(std::move(e));
  return std::nullopt;
}

std::optional<std::string> MakeEntitiesOfRows(sqlite::Connection& connection, Statement& rows,
                                              const EntityFactory& factory,
                                              std::vector<Database::OpenedEntity>& made) {
  const unsigned threads = ThreadCount();
  if (threads == 1) {
    // Each row is made as it is stepped to, from the statement's own copy of its bytes.
    tools::Dictionary dictionary;
    std::vector<Database::OpenedEntity> own;
    for (;;) {
      const Statement::Step step = rows.Next();
      if (step == Statement::Step::Done) break;
      if (step == Statement::Step::Error) return "cannot read: " + connection.Error();
      const std::int64_t id = rows.Int64(0);
      std::string_view typeKey, data;
      if (auto why = RowProblem(rows, typeKey, data)) return why;
      std::unique_ptr<DbEntity> entity;
      if (auto why = MakeEntityOfRow(dictionary, id, typeKey, data, factory, entity)) return why;
      own.emplace_back(static_cast<std::uint32_t>(id), std::move(entity));
    }
    if (made.empty()) {
      made = std::move(own);
    } else {
      made.reserve(made.size() + own.size());
      for (Database::OpenedEntity& e : own) made.push_back(std::move(e));
    }
    return std::nullopt;
  }
  Workshop workshop(factory, threads);
  std::optional<std::string> stepFailure;
  Batch batch;
  for (;;) {
    const Statement::Step step = rows.Next();
    if (step == Statement::Step::Done) break;
    if (step == Statement::Step::Error) {
      stepFailure = "cannot read: " + connection.Error();
      break;
    }
    const std::int64_t id = rows.Int64(0);
    std::string_view typeKey, data;
    if ((stepFailure = RowProblem(rows, typeKey, data))) break;
    const std::size_t at = batch.bytes.size();
    batch.bytes.append(typeKey);
    batch.bytes.append(data);
    batch.rows.push_back({id, at, typeKey.size(), at + typeKey.size(), data.size()});
    if (batch.rows.size() == kBatchRows) {
      const std::size_t bytes = batch.bytes.size();
      workshop.Hand(std::move(batch), true);
      batch = Batch();
      // The next batch is about as large: no copying as it grows.
      batch.bytes.reserve(bytes + bytes / 4);
    }
  }
  if (!batch.rows.empty()) workshop.Hand(std::move(batch), false);
  workshop.Finish();

  // The first failure in row order, as reading the rows one by one would meet it.
  std::size_t count = 0;
  tools::Dictionary dictionary;
  for (Batch& b : workshop.Batches()) {
    if (!b.done) Process(b, dictionary, factory);
    if (b.failure) return b.failure;
    count += b.made.size();
  }
  if (stepFailure) return stepFailure;
  made.reserve(made.size() + count);
  for (Batch& b : workshop.Batches())
    for (Database::OpenedEntity& e : b.made) made.push_back(std::move(e));
  return std::nullopt;
}

}  // namespace plinth::store
