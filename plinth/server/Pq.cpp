#include "plinth/server/Pq.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace plinth::server::pq {

std::string OneLine(std::string_view message) {
  for (std::string_view prefix : {"ERROR:  ", "FATAL:  "})
    if (message.substr(0, prefix.size()) == prefix) message.remove_prefix(prefix.size());
  const std::size_t end = message.find('\n');
  if (end != std::string_view::npos) message = message.substr(0, end);
  while (!message.empty() && (message.back() == ' ' || message.back() == '\r')) message.remove_suffix(1);
  return std::string(message);
}

namespace {

// The statement hook of the fault tests: armed by one test at a time, taken by the first
// matching statement.
struct StatementHook {
  std::string sql;
  HookAt when = HookAt::BeforeSending;
  std::function<void(Connection&)> what;
};
std::mutex hookMutex;
StatementHook hook;
std::atomic<bool> hookArmed{false};

std::function<void(Connection&)> TakeHook(const char* sql, HookAt& when) {
  if (!hookArmed.load(std::memory_order_acquire)) return {};
  const std::lock_guard<std::mutex> lock(hookMutex);
  if (!hook.what || hook.sql != sql) return {};
  when = hook.when;
  std::function<void(Connection&)> what = std::move(hook.what);
  hook = {};
  hookArmed.store(false, std::memory_order_release);
  return what;
}

}  // namespace

void SetStatementHookForTests(std::string sql, HookAt when, std::function<void(Connection&)> what) {
  const std::lock_guard<std::mutex> lock(hookMutex);
  hook = {std::move(sql), when, std::move(what)};
  hookArmed.store(static_cast<bool>(hook.what), std::memory_order_release);
}

Result::~Result() {
  if (r_) PQclear(r_);
}

Result& Result::operator=(Result&& other) noexcept {
  if (this != &other) {
    if (r_) PQclear(r_);
    r_ = other.r_;
    other.r_ = nullptr;
  }
  return *this;
}

bool Result::Ok() const {
  if (!r_) return false;
  const ExecStatusType s = PQresultStatus(r_);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

bool Result::Skipped() const { return r_ && PQresultStatus(r_) == PGRES_PIPELINE_ABORTED; }

std::string_view Result::CommandTag() const { return r_ ? std::string_view(PQcmdStatus(r_)) : std::string_view(); }

int Result::Rows() const { return r_ ? PQntuples(r_) : 0; }
int Result::Columns() const { return r_ ? PQnfields(r_) : 0; }
bool Result::IsNull(int row, int column) const { return !r_ || PQgetisnull(r_, row, column) != 0; }

std::string_view Result::Value(int row, int column) const {
  if (IsNull(row, column)) return {};
  return {PQgetvalue(r_, row, column), static_cast<std::size_t>(PQgetlength(r_, row, column))};
}

std::optional<std::int64_t> Result::BinaryInt(int row, int column) const {
  const std::string_view v = Value(row, column);
  if (IsNull(row, column) || (v.size() != 8 && v.size() != 4)) return std::nullopt;
  std::uint64_t u = 0;
  for (char c : v) u = u << 8 | static_cast<unsigned char>(c);
  if (v.size() == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
  return static_cast<std::int64_t>(u);
}

std::string Result::SqlState() const {
  if (!r_) return {};
  const char* s = PQresultErrorField(r_, PG_DIAG_SQLSTATE);
  return s ? s : "";
}

std::string Result::Message() const {
  if (!r_) return "no answer from the server";
  const char* primary = PQresultErrorField(r_, PG_DIAG_MESSAGE_PRIMARY);
  if (primary) return OneLine(primary);
  return OneLine(PQresultErrorMessage(r_));
}

std::string Result::Detail() const {
  if (!r_) return {};
  const char* detail = PQresultErrorField(r_, PG_DIAG_MESSAGE_DETAIL);
  return detail ? detail : "";
}

namespace {

void AppendInt32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void AppendInt64(std::string& out, std::uint64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// The server's type numbers of the array elements we send.
constexpr std::uint32_t kInt8Oid = 20, kTextOid = 25, kByteaOid = 17;

// The head of a one-dimensional binary array of `count` elements.
std::string ArrayHead(std::uint32_t elementType, std::size_t count, bool hasNull) {
  std::string out;
  AppendInt32(out, count == 0 ? 0 : 1);  // dimensions
  AppendInt32(out, hasNull ? 1 : 0);
  AppendInt32(out, elementType);
  if (count != 0) {
    AppendInt32(out, static_cast<std::uint32_t>(count));
    AppendInt32(out, 1);  // lower bound
  }
  return out;
}

}  // namespace

std::string Int8Array(const std::vector<std::int64_t>& values) {
  std::string out = ArrayHead(kInt8Oid, values.size(), false);
  out.reserve(out.size() + values.size() * 12);
  for (const std::int64_t v : values) {
    AppendInt32(out, 8);
    AppendInt64(out, static_cast<std::uint64_t>(v));
  }
  return out;
}

std::string BinaryArray(ArrayOf type, const std::vector<std::optional<std::string_view>>& elements) {
  bool hasNull = false;
  std::size_t bytes = 0;
  for (const auto& e : elements) {
    hasNull = hasNull || !e;
    bytes += 4 + (e ? e->size() : 0);
  }
  std::string out = ArrayHead(type == ArrayOf::Text ? kTextOid : kByteaOid, elements.size(), hasNull);
  out.reserve(out.size() + bytes);
  for (const auto& e : elements) {
    AppendInt32(out, e ? static_cast<std::uint32_t>(e->size()) : 0xffffffffu);
    if (e) out.append(*e);
  }
  return out;
}

void AppendCopyFieldCount(std::string& row, int fields) {
  row += static_cast<char>((fields >> 8) & 0xff);
  row += static_cast<char>(fields & 0xff);
}

void AppendCopyInt8(std::string& row, std::int64_t value) {
  AppendInt32(row, 8);
  AppendInt64(row, static_cast<std::uint64_t>(value));
}

void AppendCopyBytes(std::string& row, std::string_view bytes) {
  AppendInt32(row, static_cast<std::uint32_t>(bytes.size()));
  row.append(bytes);
}

Connection::~Connection() { Close(); }

void Connection::Close() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
  prepared_.clear();
}

bool Connection::Connect(const std::string& uri, std::string& error) {
  Close();
  // Keywords before "dbname" are defaults: the URI given may set its own. Over TCP a link
  // that died without a reset is noticed within about a minute (keepalives while waiting
  // for an answer, a limit on data left unacknowledged while sending), not after the
  // kernel's retransmissions give up a quarter of an hour later.
  const char* keywords[] = {"connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count",
                            "tcp_user_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"10", "30", "10", "3", "60000", "plinth-drawing", uri.c_str(), nullptr};
  conn_ = PQconnectdbParams(keywords, values, 1);
  if (!conn_) {
    error = LibpqProblem().empty() ? "out of memory" : LibpqProblem();
    return false;
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    error = OneLine(PQerrorMessage(conn_));
    Close();
    return false;
  }
  return true;
}

int Connection::BackendPID() const { return conn_ ? PQbackendPID(conn_) : 0; }

bool Connection::IsBroken() {
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return true;
  // What the server sent meanwhile, read without waiting: a server that ended this
  // connection (a restart, an administrator) said so, or closed it.
  // A read that brought data ends there, so a second one sees whether the end came after it.
  if (PQisBusy(conn_) == 0)
    for (int read = 0; read < 2; ++read)
      if (PQconsumeInput(conn_) == 0) return true;
  return PQstatus(conn_) != CONNECTION_OK;
}

void Connection::DropForTests(Drop how) {
  if (!conn_) return;
  const int fd = PQsocket(conn_);
  if (fd < 0) return;
  // The socket is replaced, so the server's side of the connection ends: by one whose other
  // end is closed (reads see the end), or by one never connected (reads fail).
  int pair[2] = {-1, -1};
  if (how == Drop::Closed) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return;
  } else {
    pair[0] = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (pair[0] < 0) return;
  }
  ::dup2(pair[0], fd);
  ::close(pair[0]);
  if (pair[1] >= 0) ::close(pair[1]);
}

Result Connection::Exec(const char* sql, const std::vector<Param>& params, bool binaryResult) {
  if (!conn_) return Result();
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const Param& p : params) {
    values.push_back(p.Bytes ? p.Bytes->data() : nullptr);
    lengths.push_back(p.Bytes ? static_cast<int>(p.Bytes->size()) : 0);
    formats.push_back(p.Binary ? 1 : 0);
  }
  // Text parameters must end in a NUL for libpq: copy those that are views.
  std::vector<std::string> texts;
  texts.reserve(params.size());
  for (std::size_t i = 0; i < params.size(); ++i)
    if (params[i].Bytes && !params[i].Binary) {
      texts.emplace_back(*params[i].Bytes);
      values[i] = texts.back().c_str();
    }
  ++roundTrips_;
  HookAt when = HookAt::BeforeSending;
  const std::function<void(Connection&)> hooked = TakeHook(sql, when);
  if (hooked && when == HookAt::BeforeSending) hooked(*this);
  if (hooked && when == HookAt::NotSent) {
    hooked(*this);
    return Result();
  }
  if (!hooked || when == HookAt::BeforeSending || !conn_)
    return Result(PQexecParams(conn_, sql, static_cast<int>(params.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), binaryResult ? 1 : 0));
  // Sent whole (the connection blocks), then the hook runs once the answer is there.
  if (PQsendQueryParams(conn_, sql, static_cast<int>(params.size()), nullptr, values.data(), lengths.data(),
                        formats.data(), binaryResult ? 1 : 0) != 1)
    return Result();
  pollfd fd{PQsocket(conn_), POLLIN, 0};
  ::poll(&fd, 1, 10000);
  hooked(*this);
  // The first failure, else the last result.
  PGresult* kept = nullptr;
  while (PGresult* r = PQgetResult(conn_)) {
    if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
      PQclear(r);
      continue;
    }
    if (kept) PQclear(kept);
    kept = r;
  }
  return Result(kept);
}

namespace {

// The text or binary values of one statement's parameters, as libpq takes them.
struct Values {
  std::vector<std::string> texts;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;

  explicit Values(const std::vector<Param>& params) {
    texts.reserve(params.size());
    for (const Param& p : params) {
      if (p.Bytes && !p.Binary) texts.emplace_back(*p.Bytes);
      else texts.emplace_back();
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      const Param& p = params[i];
      values.push_back(!p.Bytes ? nullptr : p.Binary ? p.Bytes->data() : texts[i].c_str());
      lengths.push_back(p.Bytes ? static_cast<int>(p.Bytes->size()) : 0);
      formats.push_back(p.Binary ? 1 : 0);
    }
  }
};

}  // namespace

std::vector<Result> Connection::ExecTogether(const std::vector<Statement>& statements) {
  std::vector<Result> results(statements.size());
  lastSent_ = 0;
  if (!conn_ || statements.empty()) return results;
  if (PQenterPipelineMode(conn_) != 1) return results;
  // What was sent, in order: a statement's index, or (for a statement prepared first) its
  // index with its name.
  struct Sent {
    std::size_t index;
    const std::string* prepared;
  };
  std::vector<Sent> sent;
  std::vector<std::string> names;
  names.reserve(statements.size());
  bool sending = true;
  // The fault tests' hook: before a statement is sent (what went before it is then on the
  // server), or once the answers of the batch start to arrive.
  std::function<void(Connection&)> onAnswer;
  for (std::size_t i = 0; i < statements.size() && sending; ++i) {
    const Statement& st = statements[i];
    HookAt when = HookAt::BeforeSending;
    if (std::function<void(Connection&)> hooked = TakeHook(st.Sql, when)) {
      if (when == HookAt::AnswerArrived) {
        onAnswer = std::move(hooked);
      } else if (when == HookAt::NotSent) {
        hooked(*this);
        break;
      } else {
        PQflush(conn_);
        hooked(*this);
        if (!conn_) return results;
      }
    }
    const auto known = prepared_.find(st.Sql);
    const std::string* name = nullptr;
    if (known == prepared_.end()) {
      names.push_back("plinth_" + std::to_string(prepared_.size() + names.size() + 1));
      name = &names.back();
      sending = PQsendPrepare(conn_, name->c_str(), st.Sql, static_cast<int>(st.Params.size()), nullptr) == 1;
      if (!sending) break;
      sent.push_back({i, name});
    }
    Values v(st.Params);
    const char* use = name ? name->c_str() : known->second.c_str();
    sending = PQsendQueryPrepared(conn_, use, static_cast<int>(st.Params.size()), v.values.data(), v.lengths.data(),
                                  v.formats.data(), 0) == 1;
    if (sending) {
      sent.push_back({i, nullptr});
      lastSent_ = i + 1;
    }
  }
  ++roundTrips_;
  const bool synced = PQpipelineSync(conn_) == 1;
  if (synced && onAnswer) {
    PQflush(conn_);
    pollfd fd{PQsocket(conn_), POLLIN, 0};
    ::poll(&fd, 1, 10000);
    onAnswer(*this);
    if (!conn_) return results;
  }
  if (synced) {
    // Each thing sent gives its result and then a null; the sync gives its own result.
    for (const Sent& item : sent) {
      PGresult* r = PQgetResult(conn_);
      if (!r) break;
      Result result(r);
      while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
      if (item.prepared) {
        // A statement that could not be prepared fails in its own place.
        if (result.Ok()) prepared_.emplace(statements[item.index].Sql, *item.prepared);
        else results[item.index] = std::move(result);
      } else if (!results[item.index].r_) {
        results[item.index] = std::move(result);
      }
    }
    // Results come as result, null, result, null ... and the sync's own: a second null in a
    // row means nothing more will come (a read failed while the connection looks healthy).
    bool nothing = false;
    while (PQstatus(conn_) == CONNECTION_OK) {
      PGresult* r = PQgetResult(conn_);
      if (!r) {
        if (nothing) break;
        nothing = true;
        continue;
      }
      nothing = false;
      const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (sync) break;
    }
  }
  PQexitPipelineMode(conn_);
  return results;
}

std::optional<std::string> Connection::CopyIn(const char* sql, std::size_t count,
                                              const std::function<void(std::size_t, std::string&)>& rowOf,
                                              bool binary) {
  if (!conn_) return std::string("not connected");
  ++roundTrips_;
  Result start(PQexec(conn_, sql));
  if (!start.r_ || PQresultStatus(start.r_) != PGRES_COPY_IN) return start.Message();
  std::string buffer;
  if (binary) {
    static constexpr char kSignature[] = "PGCOPY\n\377\r\n";
    buffer.append(kSignature, sizeof kSignature);  // with its closing NUL
    AppendInt32(buffer, 0);                        // flags
    AppendInt32(buffer, 0);                        // header extension
  }
  std::optional<std::string> failure;
  for (std::size_t i = 0; i < count && !failure; ++i) {
    rowOf(i, buffer);
    if (binary && i + 1 == count) AppendCopyFieldCount(buffer, -1);
    if (buffer.size() >= (1u << 20) || i + 1 == count) {
      if (PQputCopyData(conn_, buffer.data(), static_cast<int>(buffer.size())) != 1) failure = Error();
      buffer.clear();
    }
  }
  if (count == 0 && !buffer.empty()) {
    if (binary) AppendCopyFieldCount(buffer, -1);
    if (PQputCopyData(conn_, buffer.data(), static_cast<int>(buffer.size())) != 1) failure = Error();
  }
  ++roundTrips_;
  if (PQputCopyEnd(conn_, failure ? "the rows could not be sent" : nullptr) != 1 && !failure) failure = Error();
  // The COPY's own result, then the end of its results.
  while (PGresult* r = PQgetResult(conn_)) {
    if (PQresultStatus(r) != PGRES_COMMAND_OK && !failure) {
      const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
      failure = OneLine(primary ? primary : PQresultErrorMessage(r));
    }
    PQclear(r);
  }
  return failure;
}

Result Connection::ExecScript(const char* sql) {
  if (!conn_) return Result();
  ++roundTrips_;
  return Result(PQexec(conn_, sql));
}

std::string Connection::Error() const {
  if (!conn_) return "not connected";
  return OneLine(PQerrorMessage(conn_));
}

std::string Connection::QuoteIdentifier(std::string_view name) const {
  if (!conn_) return {};
  char* quoted = PQescapeIdentifier(conn_, name.data(), name.size());
  if (!quoted) return {};
  std::string out(quoted);
  PQfreemem(quoted);
  return out;
}

bool Connection::WaitForNotices(int milliseconds) {
  if (!conn_) return false;
  pollfd fd{PQsocket(conn_), POLLIN, 0};
  if (fd.fd < 0) return false;
  const int n = ::poll(&fd, 1, milliseconds);
  if (n < 0) return false;
  if (n > 0 && PQconsumeInput(conn_) == 0) return false;
  return PQstatus(conn_) == CONNECTION_OK;
}

std::optional<std::pair<std::string, std::string>> Connection::NextNotice() {
  if (!conn_) return std::nullopt;
  PGnotify* n = PQnotifies(conn_);
  if (!n) return std::nullopt;
  std::pair<std::string, std::string> out{n->relname ? n->relname : "", n->extra ? n->extra : ""};
  PQfreemem(n);
  return out;
}

}  // namespace plinth::server::pq
