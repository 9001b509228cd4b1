#include "plinth/host/store/RowInserter.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace plinth::store {

namespace {

using sqlite::Statement;

// Rows copied out of the encoder, one after another.
struct Batch {
  struct Row {
    std::uint32_t id;
    std::uint32_t typeLength;
    std::size_t offset;  // of the type key; the data follows it
    std::size_t dataLength;
  };
  std::string bytes;
  std::vector<Row> rows;
  void Clear() {
    bytes.clear();
    rows.clear();
  }
};

// A batch is handed over at this many bytes or rows, whichever comes first; at most
// kInFlight batches wait, so that a fast encoder does not hold a copy of the whole drawing.
constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr std::size_t kBatchRows = 512;
constexpr std::size_t kInFlight = 8;

// Steps the statement for one row; answers the reason of a failure, or nullopt.
std::optional<std::string> InsertRow(sqlite::Connection& c, Statement& s, std::uint32_t id,
                                     std::string_view typeKey, std::string_view data) {
  s.BindInt64(1, id);
  s.BindText(2, typeKey);
  s.BindBlob(3, data);
  const bool done = s.Next() == Statement::Step::Done;
  s.Reset();
  if (!done) return "cannot write entity " + std::to_string(id) + ": " + c.Error();
  return std::nullopt;
}

}  // namespace

class RowInserter::Worker {
 public:
  Worker(sqlite::Connection& c, Statement& s) : connection_(c), statement_(s) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Worker() { Join(); }

  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

  void Add(std::uint32_t id, std::string_view typeKey, std::string_view data) {
    Batch::Row row{id, static_cast<std::uint32_t>(typeKey.size()), filling_.bytes.size(), data.size()};
    filling_.bytes.append(typeKey);
    filling_.bytes.append(data);
    filling_.rows.push_back(row);
    if (filling_.bytes.size() >= kBatchBytes || filling_.rows.size() >= kBatchRows) Hand();
  }

  // Hands the last rows over and waits until every row is inserted or one failed.
  std::optional<std::string> Finish() {
    if (!filling_.rows.empty()) Hand();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    wake_.notify_all();
    Join();
    return failure_;
  }

 private:
  void Hand() {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return queued_.size() < kInFlight || Failed(); });
    queued_.push_back(std::move(filling_));
    if (spare_.empty()) {
      filling_ = Batch();
    } else {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
    lock.unlock();
    wake_.notify_one();
  }

  void Run() {
    for (;;) {
      Batch batch;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !queued_.empty() || finished_; });
        if (queued_.empty()) return;
        batch = std::move(queued_.front());
        queued_.pop_front();
      }
      room_.notify_one();
      if (!Failed()) {
        const std::string_view bytes(batch.bytes);
        for (const Batch::Row& r : batch.rows) {
          auto why = InsertRow(connection_, statement_, r.id, bytes.substr(r.offset, r.typeLength),
                               bytes.substr(r.offset + r.typeLength, r.dataLength));
          if (why) {
            failure_ = std::move(why);
            {
              std::lock_guard<std::mutex> lock(mutex_);
              failed_ = true;
            }
            room_.notify_all();
            break;
          }
        }
      }
      batch.Clear();
      std::lock_guard<std::mutex> lock(mutex_);
      spare_.push_back(std::move(batch));
    }
  }

  void Join() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  sqlite::Connection& connection_;
  Statement& statement_;
  Batch filling_;  // the caller's
  std::mutex mutex_;
  std::condition_variable wake_;  // the thread: rows queued, or finished
  std::condition_variable room_;  // the caller: a batch may be queued
  std::deque<Batch> queued_;
  std::vector<Batch> spare_;
  bool finished_ = false;
  std::atomic<bool> failed_{false};
  std::optional<std::string> failure_;  // written by the thread before failed_
  std::thread thread_;
};

RowInserter::RowInserter(sqlite::Connection& connection, const char* sql, std::size_t expectedRows)
    : connection_(connection), statement_(connection, sql) {
  if (!statement_.Ok() || expectedRows < kThreadedRows) return;
  try {
    worker_ = std::make_unique<Worker>(connection_, statement_);
  } catch (const std::system_error&) {
    // No thread to be had: the rows are inserted as they come.
  }
}

RowInserter::~RowInserter() = default;

bool RowInserter::Ok() const { return statement_.Ok(); }

bool RowInserter::Add(std::uint32_t id, std::string_view typeKey, std::string_view data) {
  if (failure_) return false;
  if (worker_) {
    if (worker_->Failed()) return false;
    worker_->Add(id, typeKey, data);
    return true;
  }
  failure_ = InsertRow(connection_, statement_, id, typeKey, data);
  return !failure_;
}

std::optional<std::string> RowInserter::Finish() {
  if (worker_) {
    failure_ = worker_->Finish();
    worker_.reset();
  }
  return failure_;
}

}  // namespace plinth::store
