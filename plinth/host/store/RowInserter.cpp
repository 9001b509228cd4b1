#include "plinth/host/store/RowInserter.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace plinth::store {

namespace {

using sqlite::Statement;

// Encoded rows, one after another, up to the first row that could not be encoded.
struct Batch {
  struct Row {
    std::uint32_t id;
    std::uint32_t typeLength;
    std::size_t offset;  // of the type key; the data follows it
    std::size_t dataLength;
  };
  std::string bytes;
  std::vector<Row> rows;
  std::optional<std::string> failure;  // of the row after the last one here
  void Clear() {
    bytes.clear();
    rows.clear();
    failure.reset();
  }
};

// A batch ends at this many bytes or rows, whichever comes first; at most kInFlight
// batches wait, so that a fast encoder does not hold a copy of the whole drawing.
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
  s.Rewind();  // every parameter is bound again for the next row
  if (!done) return "cannot write entity " + std::to_string(id) + ": " + c.Error();
  return std::nullopt;
}

// Encodes row `index`. An exception out of entity code is that row's failure, whichever
// thread it came on: it must neither end the process on the helper nor reach the caller
// from one path and not the other.
std::optional<std::string> EncodeOne(const RowEncoder& encode, std::size_t index, std::uint32_t& id,
                                     std::string_view& typeKey, std::string_view& data) {
  id = 0;
  const auto failed = [&id](const std::string& why) {
    return (id != 0 ? "cannot write entity " + std::to_string(id) : std::string("cannot write")) +
           ": " + why;
  };
  try {
    return encode(index, id, typeKey, data);
  } catch (const std::exception& e) {
    return failed(e.what());
  } catch (...) {
    return failed("unknown error");
  }
}

// The encoded batches between the encoding threads and the inserting one. Whoever holds
// the token encodes; the token and the batches change hands under the lock.
class Pipeline {
 public:
  Pipeline(std::size_t count, const RowEncoder& encode) : count_(count), encode_(encode) {}
  ~Pipeline() { Stop(); }

  void StartHelper() {
    try {
      helper_ = std::thread([this] { Help(); });
    } catch (const std::system_error&) {
      // No thread to be had: the caller encodes every row itself.
    }
  }

  // The caller's side: inserts every batch in order, encoding those nobody else has.
  std::optional<std::string> InsertAll(sqlite::Connection& c, Statement& insert) {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queued_.empty() || encodedAll_ || !tokenHeld_; });
      if (queued_.empty()) {
        if (encodedAll_) return std::nullopt;
        Batch batch = TakeToken();
        lock.unlock();
        EncodeBatch(batch);
        lock.lock();
        GiveBack(std::move(batch));
        continue;  // the batch just queued is the first one
      }
      Batch batch = std::move(queued_.front());
      queued_.pop_front();
      lock.unlock();
      changed_.notify_all();  // room for the helper to encode ahead
      const std::string_view bytes(batch.bytes);
      for (const Batch::Row& r : batch.rows)
        if (auto why = InsertRow(c, insert, r.id, bytes.substr(r.offset, r.typeLength),
                                 bytes.substr(r.offset + r.typeLength, r.dataLength)))
          return why;
      if (batch.failure) return std::move(batch.failure);
      batch.Clear();
      lock.lock();
      spare_.push_back(std::move(batch));
    }
  }

  // Ends the helper's work and waits for it.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    if (helper_.joinable()) helper_.join();
  }

 private:
  void Help() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] {
        return stopped_ || encodedAll_ || (!tokenHeld_ && queued_.size() < kInFlight);
      });
      if (stopped_ || encodedAll_) return;
      Batch batch = TakeToken();
      lock.unlock();
      EncodeBatch(batch);
      lock.lock();
      GiveBack(std::move(batch));
      lock.unlock();
      changed_.notify_all();
    }
  }

  // Under the lock: the token, and a batch to fill.
  Batch TakeToken() {
    tokenHeld_ = true;
    if (spare_.empty()) return Batch();
    Batch batch = std::move(spare_.back());
    spare_.pop_back();
    return batch;
  }

  // Under the lock: queues the filled batch and hands the token back.
  void GiveBack(Batch batch) {
    encodedAll_ = next_ == count_;
    queued_.push_back(std::move(batch));
    tokenHeld_ = false;
  }

  // With the token, without the lock: encodes the next rows into `batch`.
  void EncodeBatch(Batch& batch) {
    while (next_ < count_ && batch.rows.size() < kBatchRows && batch.bytes.size() < kBatchBytes) {
      std::uint32_t id = 0;
      std::string_view typeKey, data;
      std::optional<std::string> why = EncodeOne(encode_, next_, id, typeKey, data);
      ++next_;
      if (!why) {
        try {
          const std::size_t offset = batch.bytes.size();
          batch.bytes.append(typeKey);
          batch.bytes.append(data);
          batch.rows.push_back({id, static_cast<std::uint32_t>(typeKey.size()), offset, data.size()});
          continue;
        } catch (const std::exception& e) {  // no memory for the copy
          why = "cannot write entity " + std::to_string(id) + ": " + e.what();
        }
      }
      batch.failure = std::move(why);
      next_ = count_;  // nothing after a row that cannot be encoded
      return;
    }
  }

  const std::size_t count_;
  const RowEncoder& encode_;
  std::size_t next_ = 0;  // the next row to encode; the token holder's
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> queued_;
  std::vector<Batch> spare_;
  bool tokenHeld_ = false;
  bool encodedAll_ = false;
  bool stopped_ = false;
  std::thread helper_;
};

}  // namespace

std::optional<std::string> InsertRows(sqlite::Connection& connection, Statement& insert,
                                      std::size_t count, const RowEncoder& encode) {
  std::optional<std::string> failure;
  if (count < kThreadedRows) {
    for (std::size_t i = 0; i < count && !failure; ++i) {
      std::uint32_t id = 0;
      std::string_view typeKey, data;
      failure = EncodeOne(encode, i, id, typeKey, data);
      if (!failure) failure = InsertRow(connection, insert, id, typeKey, data);
    }
  } else {
    Pipeline pipeline(count, encode);
    pipeline.StartHelper();
    failure = pipeline.InsertAll(connection, insert);
    pipeline.Stop();
  }
  // The last row's bytes are gone: nothing stays bound to them.
  insert.Reset();
  return failure;
}

}  // namespace plinth::store
