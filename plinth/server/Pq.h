#pragma once

// A thin RAII layer over libpq for the server store: a connection and query results.
// SQL text given here is always a fixed statement of ours; values travel only as parameters.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // Whether the server skipped the statement, after an earlier one of its batch failed.
  bool Skipped() const;
  // The command's tag ("COMMIT", "UPDATE 3"); "" without a result.
  std::string_view CommandTag() const;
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
  // The error's detail as the server gave it (several lines, maybe), or "".
  std::string Detail() const;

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

// One statement of a batch: fixed SQL text of ours (a literal: it is prepared once per
// connection and kept under its address), and its parameters.
struct Statement {
  const char* Sql;
  std::vector<Param> Params;
};

// The binary form of an int8[] parameter (Param::Blob).
std::string Int8Array(const std::vector<std::int64_t>& values);
// The binary form of a text[] or bytea[] parameter (Param::Blob); nullopt elements are NULL.
enum class ArrayOf { Text, Bytea };
std::string BinaryArray(ArrayOf type, const std::vector<std::optional<std::string_view>>& elements);

// Pieces of a binary COPY row: the number of fields, then each field.
void AppendCopyFieldCount(std::string& row, int fields);
void AppendCopyInt8(std::string& row, std::int64_t value);
void AppendCopyBytes(std::string& row, std::string_view bytes);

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
    prepared_.swap(other.prepared_);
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
  // Sends the statements in one batch without waiting for each answer (libpq's pipeline
  // mode: one wait for the server however many there are) and answers one result per
  // statement. Once one fails the server skips the rest of the batch (their results are not
  // Ok); inside a transaction begun in the batch, the transaction is then failed and must be
  // rolled back. A lost connection leaves the results from that point not Ok.
  std::vector<Result> ExecTogether(const std::vector<Statement>& statements);
  // How many statements of the last ExecTogether went out to the server, from the first:
  // fewer than all when pipeline mode was refused or sending stopped early.
  std::size_t SentOfLastBatch() const { return lastSent_; }
  // Runs a fixed COPY ... FROM STDIN and sends it `count` rows, row `i` written by
  // `rowOf(i, row)`: lines of text, or with `binary` rows of the binary COPY format (this
  // adds its header and trailer); answers the failure's message, or nullopt. Inside a
  // transaction of the caller's, a failure leaves it to be rolled back.
  std::optional<std::string> CopyIn(const char* sql, std::size_t count,
                                    const std::function<void(std::size_t, std::string&)>& rowOf,
                                    bool binary = false);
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
  // How many times this connection has waited for the server's answer (for benchmarks).
  std::uint64_t RoundTrips() const { return roundTrips_; }

 private:
  pg_conn* conn_ = nullptr;
  std::uint64_t roundTrips_ = 0;
  std::size_t lastSent_ = 0;
  // The statements prepared on this connection, by the address of their text.
  std::unordered_map<const char*, std::string> prepared_;
};

// The first line of a libpq message, without its "ERROR:  " prefix and trailing blanks.
std::string OneLine(std::string_view message);

// Why libpq could not be loaded (it is loaded at the first connection); "" once it is.
const std::string& LibpqProblem();

// For tests of faults only; off unless a test sets it. The next time a fixed statement of
// exactly the text `sql` is run, `what` is called once with the connection: just before the
// statement is sent, every statement sent before it (in a batch, too) having gone out
// (BeforeSending), or once the server's answer has begun to arrive but before it is read
// (AnswerArrived), or in place of sending it, as when libpq refuses to send a statement on a
// healthy connection (NotSent: neither it nor the rest of its batch goes out). One setting
// for the process; an empty `what` clears it.
enum class HookAt { BeforeSending, AnswerArrived, NotSent };
void SetStatementHookForTests(std::string sql, HookAt when, std::function<void(Connection&)> what);

}  // namespace plinth::server::pq
