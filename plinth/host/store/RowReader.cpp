#include "plinth/host/store/RowReader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "plinth/host/store/UnknownEntity.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::store {

namespace {

using databases::Database;
using databases::DbEntity;
using databases::EntityFactory;
using sqlite::Statement;

std::atomic<unsigned> g_threads{0};  // 0: as many as suit the machine

unsigned ThreadCount() {
  const unsigned chosen = g_threads.load();
  if (chosen != 0) return chosen;
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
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

// Makes the entity of one row, or answers why it cannot be made.
std::optional<std::string> MakeEntity(tools::Dictionary& dictionary, std::int64_t id,
                                      std::string_view typeKey, std::string_view data,
                                      const EntityFactory& factory, std::unique_ptr<DbEntity>& out) {
  const auto row = [id] { return "entity row " + std::to_string(id); };
  try {
    std::string why;
    if (!dictionary.Decode(data, &why)) return row() + " is damaged: " + why;
    std::unique_ptr<DbEntity> entity = factory(typeKey);
    if (entity) {
      tools::DictionaryReader reader(dictionary);
      entity->Read(reader);
      entity->KeepUnreadEntries(reader.UnreadEntries());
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

void Process(Batch& batch, tools::Dictionary& dictionary, const EntityFactory& factory) {
  batch.made.reserve(batch.rows.size());
  const std::string_view bytes(batch.bytes);
  for (const Batch::Row& r : batch.rows) {
    std::unique_ptr<DbEntity> entity;
    if (auto why = MakeEntity(dictionary, r.id, bytes.substr(r.typeOffset, r.typeLength),
                              bytes.substr(r.dataOffset, r.dataLength), factory, entity)) {
      batch.failure = std::move(why);
      break;
    }
    batch.made.emplace_back(static_cast<std::uint32_t>(r.id), std::move(entity));
  }
  std::string().swap(batch.bytes);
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

}  // namespace

void SetRowReaderThreads(unsigned threads) { g_threads = threads; }

std::optional<std::string> MakeEntitiesOfRows(sqlite::Connection& connection, Statement& rows,
                                              const EntityFactory& factory,
                                              std::vector<Database::OpenedEntity>& made) {
  Workshop workshop(factory, ThreadCount());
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
    const auto damaged = [id](const char* what) {
      return "entity row " + std::to_string(id) + " is damaged: " + what;
    };
    if (id < 1 || id > std::numeric_limits<std::uint32_t>::max()) {
      stepFailure = damaged("ID out of range");
      break;
    }
    if (rows.TypeOf(1) != sqlite::ColumnType::Text) {
      stepFailure = damaged("type key is not text");
      break;
    }
    const std::string_view typeKey = rows.Text(1);
    if (typeKey.empty()) {
      stepFailure = damaged("empty type key");
      break;
    }
    if (rows.TypeOf(2) != sqlite::ColumnType::Blob) {
      stepFailure = damaged("entity data is not a blob");
      break;
    }
    const std::string_view data = rows.Blob(2);
    const std::size_t at = batch.bytes.size();
    batch.bytes.append(typeKey);
    batch.bytes.append(data);
    batch.rows.push_back({id, at, typeKey.size(), at + typeKey.size(), data.size()});
    if (batch.rows.size() == kBatchRows) {
      workshop.Hand(std::move(batch), true);
      batch = Batch();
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
