#pragma once

// A thin RAII layer over libpq for the server store: a connection and query results.
// SQL text given here is always a fixed statement of ours; values travel only as parameters.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace plinth::server::pq {

// A query's result, cleared on destruction.
class Result {
 public:
  Result() = default;
  explicit Result(pg_result* r) : r_(r) {}
  ~Result();
  Result(Result&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
  Result& operator=(Result&& other) noexcept;
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  // Whether the statement ran (a command, or rows).
  bool Ok() const;
  int Rows() const;
  int Columns() const;
  bool IsNull(int row, int column) const;
  // The value's bytes: text for a text-format result, the binary form for a binary one.
  std::string_view Value(int row, int column) const;
  // A binary-format int8 or int4 column; nullopt when it is not of that size.
  std::optional<std::int64_t> BinaryInt(int row, int column) const;
  // The error's SQLSTATE code ("40001") and its primary message, one line.
  std::string SqlState() const;
  std::string Message() const;

 private:
  friend class Connection;
  pg_result* r_ = nullptr;
};

// One parameter: text, binary bytes, or NULL.
struct Param {
  std::optional<std::string_view> Bytes;
  bool Binary = false;

  static Param Text(std::string_view t) { return {t, false}; }
  static Param Blob(std::string_view b) { return {b, true}; }
  static Param Null() { return {std::nullopt, false}; }
};

// A connection to the server, closed on destruction.
class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects with the URI (passed whole to libpq) and a connect timeout that the URI may
  // override. Answers false with `error` (one line, without a password) set.
  bool Connect(const std::string& uri, std::string& error);
  void Close();
  void Swap(Connection& other) noexcept {
    pg_conn* c = conn_;
    conn_ = other.conn_;
    other.conn_ = c;
  }
  bool IsOpen() const { return conn_ != nullptr; }
  // The server process serving this connection (0 when not connected).
  int BackendPID() const;
  // Whether the connection is lost (the server went away, or the network), as far as the
  // connection knows and what the server sent meanwhile tells; never waits.
  bool IsBroken();
  // Cuts the connection as a lost network would, for tests of faults: the server sees it
  // closed; this side learns it at its next read, as the end of the connection (Closed) or
  // as a failing read (ReadFails, as a network timeout shows itself).
  enum class Drop { Closed, ReadFails };
  void DropForTests(Drop how = Drop::Closed);

  // Runs a fixed statement with parameters; `binaryResult` asks for every column in binary.
  Result Exec(const char* sql, const std::vector<Param>& params = {}, bool binaryResult = false);
  // Runs one fixed statement `count` times, with the parameters `paramsOf(i)` gives for the
  // i-th run, sent in batches without waiting for each answer (libpq's pipeline mode). Meant
  // for the writes inside a transaction of the caller's: stops at the first statement that
  // fails and answers its message (the transaction is then failed and must be rolled back);
  // nullopt when every one ran.
  std::optional<std::string> ExecPipelined(const char* sql, std::size_t count,
                                           const std::function<std::vector<Param>(std::size_t)>& paramsOf);
  // Runs a fixed COPY ... FROM STDIN and sends it `count` lines of text, line `i` written
  // by `lineOf(i, line)`; answers the failure's message, or nullopt. Inside a transaction of
  // the caller's, a failure leaves it to be rolled back.
  std::optional<std::string> CopyIn(const char* sql, std::size_t count,
                                    const std::function<void(std::size_t, std::string&)>& lineOf);
  // Runs fixed statements without parameters, several at once (the schema's steps).
  Result ExecScript(const char* sql);
  // The last error on the connection, one line.
  std::string Error() const;
  // `name` quoted as an SQL identifier by libpq; "" on failure.
  std::string QuoteIdentifier(std::string_view name) const;
  // Waits up to `milliseconds` for notices; answers false when the connection failed.
  bool WaitForNotices(int milliseconds);
  // The next notice received (channel, payload), or nullopt.
  std::optional<std::pair<std::string, std::string>> NextNotice();

 private:
  pg_conn* conn_ = nullptr;
};

// The first line of a libpq message, without its "ERROR:  " prefix and trailing blanks.
std::string OneLine(std::string_view message);

// For tests of faults only; off unless a test sets it. The next time a fixed statement of
// exactly the text `sql` is run, `what` is called once with the connection: just before the
// statement is sent, every statement sent before it (in a batch, too) having gone out
// (BeforeSending), or once the server's answer has begun to arrive but before it is read
// (AnswerArrived). One setting for the process; an empty `what` clears it.
enum class HookAt { BeforeSending, AnswerArrived };
void SetStatementHookForTests(std::string sql, HookAt when, std::function<void(Connection&)> what);

}  // namespace plinth::server::pq
