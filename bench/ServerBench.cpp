// The server store beside raw libpq on the same rows: writing a new drawing beside one COPY
// into a temporary table (text, as a plain libpq program would send it, and binary),
// opening it beside one SELECT of the rows, and a one-entity save. Needs a server:
//   PLINTH_PG_ADDRESS='postgresql:///plinth?host=/tmp/sock' build/bench/plinth_server_bench
// (tests/server/pg-cluster.sh makes a throwaway one; the database's schema is made if missing).

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <string>

#include "plinth/app/SampleDrawing.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/library/Registration.h"
#include "plinth/server/ServerStore.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace {

using plinth::server::ServerStore;

// An unset variable reads as the empty string, which is what NoServer tests for.
std::string Base() {
  const char* a = std::getenv("PLINTH_PG_ADDRESS");
  return a ? a : "";
}

std::string AddressOf(const std::string& drawing) {
  const std::string base = Base();
  return base + (base.find('?') == std::string::npos ? "?" : "&") + "drawing=" + drawing;
}

// Rows of about 120 bytes each.
plinth::store::DrawingRows MakeRows(std::size_t n) {
  plinth::store::DrawingRows rows;
  for (std::size_t i = 1; i <= n; ++i) {
    plinth::tools::Dictionary d;
    plinth::tools::DictionaryWriter w(d);
    w.WriteString("Name", "row " + std::to_string(i) + std::string(80, 'x'));
    w.WriteInt32("Index", static_cast<std::int32_t>(i));
    // The row owns a copy of the encoding, because d lasts for one pass of the loop only.
    rows.Rows.push_back({static_cast<std::uint32_t>(i), "Bench.Row.Row", std::string(d.Encoded())});
  }
  // IDs run from 1 to n, so n + 1 is the first free one.
  rows.NextID = n + 1;
  return rows;
}

// Connects with the base address alone, since libpq rejects a URI parameter it doesn't know, such
// as "drawing". A failed connection ends the process, so callers use the result untested; they
// must close it with PQfinish.
PGconn* Raw() {
  std::string error;
  std::string uri = Base();
  PGconn* c = PQconnectdb(uri.c_str());
  if (PQstatus(c) != CONNECTION_OK) std::abort();
  return c;
}

void Exec(PGconn* c, const char* sql) { PQclear(PQexec(c, sql)); }

// Answers null after marking the benchmark as skipped with the store's message, so a caller only
// has to return.
std::unique_ptr<ServerStore> Connect(const std::string& drawing, benchmark::State& state) {
  plinth::store::Result failure;
  auto s = ServerStore::Connect(AddressOf(drawing), failure, true);
  if (!s) state.SkipWithError(failure.Message.c_str());
  return s;
}

// Deletes through a connection of its own, apart from the store being measured. A name that
// matches no row is no error, so the first run needs no special case.
void DropDrawing(const std::string& name) {
  PGconn* c = Raw();
  const char* values[] = {name.c_str()};
  PQclear(PQexecParams(c, "DELETE FROM plinth.drawings WHERE name = $1", 1, nullptr, values, nullptr, nullptr, 0));
  PQfinish(c);
}

// Must come before Raw, which would otherwise pass an empty address to libpq and try its default
// server.
bool NoServer(benchmark::State& state) {
  if (!Base().empty()) return false;
  state.SkipWithError("PLINTH_PG_ADDRESS is not set");
  return true;
}

void BM_ServerWriteNewDrawing(benchmark::State& state) {
  if (NoServer(state)) return;
  const plinth::store::DrawingRows rows = MakeRows(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    // The drawing left by the previous iteration has to go, so that each pass writes a new one.
    // Deleting and connecting both fall in the paused time.
    DropDrawing("bench-write");
    auto s = Connect("bench-write", state);
    if (!s) return;
    state.ResumeTiming();
    if (!s->WriteNewDrawing(rows)) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RawCopy(benchmark::State& state) {
  if (NoServer(state)) return;
  const plinth::store::DrawingRows rows = MakeRows(static_cast<std::size_t>(state.range(0)));
  PGconn* c = Raw();
  Exec(c, "CREATE TEMP TABLE raw_rows(id bigint PRIMARY KEY, type text NOT NULL, data bytea NOT NULL)");
  static const char hex[] = "0123456789abcdef";
  for (auto _ : state) {
    state.PauseTiming();
    // The same IDs are copied in each iteration and would collide with the primary key if the old
    // rows stayed.
    Exec(c, "TRUNCATE raw_rows");
    state.ResumeTiming();
    Exec(c, "BEGIN");
    PQclear(PQexec(c, "COPY raw_rows FROM STDIN"));
    std::string line;
    for (const auto& r : rows.Rows) {
      // COPY's text form treats a backslash as an escape, so two are sent; the server reduces them
      // to the \x that opens a bytea value in hex.
      line = std::to_string(r.ID) + "\t" + r.TypeKey + "\t\\\\x";
      // The unsigned type keeps bytes from 128 up from giving a negative index. The high half goes
      // first: 0x4e becomes "4e".
      for (unsigned char ch : r.Data) {
        line.push_back(hex[ch >> 4]);
        line.push_back(hex[ch & 15]);
      }
      line.push_back('\n');
      PQputCopyData(c, line.data(), static_cast<int>(line.size()));
    }
    PQputCopyEnd(c, nullptr);
    // Waits until the server has finished the COPY, so its work on the rows is timed, not just the
    // sending.
    PQclear(PQgetResult(c));
    Exec(c, "COMMIT");
  }
  PQfinish(c);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same rows in COPY's binary form (no hex to write or parse).
void BM_RawCopyBinary(benchmark::State& state) {
  if (NoServer(state)) return;
  const plinth::store::DrawingRows rows = MakeRows(static_cast<std::size_t>(state.range(0)));
  PGconn* c = Raw();
  Exec(c, "CREATE TEMP TABLE raw_rows(id bigint PRIMARY KEY, type text NOT NULL, data bytea NOT NULL)");
  // Appends the value in network byte order, highest byte first: 8 becomes 00 00 00 08.
  const auto int32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  };
  for (auto _ : state) {
    state.PauseTiming();
    Exec(c, "TRUNCATE raw_rows");
    state.ResumeTiming();
    Exec(c, "BEGIN");
    PQclear(PQexec(c, "COPY raw_rows FROM STDIN (FORMAT binary)"));
    static const char signature[] = "PGCOPY\n\377\r\n";
    // sizeof counts the literal's closing zero byte, which is the last of the signature's 11
    // bytes.
    std::string buffer(signature, sizeof signature);
    // The flags field and the length of the header extension, both zero.
    int32(buffer, 0);
    int32(buffer, 0);
    for (const auto& r : rows.Rows) {
      // Each row opens with its 16-bit field count, 3. The explicit length is needed because the
      // first byte is zero.
      buffer.append("\0\3", 2);
      // A bigint is 8 bytes long: a zero upper half, then the 32-bit ID.
      int32(buffer, 8);
      int32(buffer, 0);
      int32(buffer, r.ID);
      int32(buffer, static_cast<std::uint32_t>(r.TypeKey.size()));
      buffer += r.TypeKey;
      int32(buffer, static_cast<std::uint32_t>(r.Data.size()));
      buffer += r.Data;
      // Sends whenever more than 1 MiB has gathered, which bounds the buffer; the remainder leaves
      // with the trailer.
      if (buffer.size() > (1u << 20)) {
        PQputCopyData(c, buffer.data(), static_cast<int>(buffer.size()));
        buffer.clear();
      }
    }
    // A field count of -1 marks the end of the data.
    buffer.append("\377\377", 2);
    PQputCopyData(c, buffer.data(), static_cast<int>(buffer.size()));
    PQputCopyEnd(c, nullptr);
    PGresult* copied = PQgetResult(c);
    if (PQresultStatus(copied) != PGRES_COMMAND_OK) state.SkipWithError(PQresultErrorMessage(copied));
    PQclear(copied);
    Exec(c, "COMMIT");
  }
  PQfinish(c);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ServerOpen(benchmark::State& state) {
  if (NoServer(state)) return;
  DropDrawing("bench-open");
  {
    // The inner block closes the writing connection before the timed loop starts.
    auto s = Connect("bench-open", state);
    if (!s || !s->WriteNewDrawing(MakeRows(static_cast<std::size_t>(state.range(0))))) return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto s = Connect("bench-open", state);
    if (!s) return;
    auto db = std::make_unique<plinth::databases::Database>();
    state.ResumeTiming();
    if (!s->Open(*db, plinth::entities::drawing::Registry().Factory())) state.SkipWithError("open failed");
    state.PauseTiming();
    // Destroying the opened database is kept out of the time.
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RawRead(benchmark::State& state) {
  if (NoServer(state)) return;
  DropDrawing("bench-read");
  {
    auto s = Connect("bench-read", state);
    if (!s || !s->WriteNewDrawing(MakeRows(static_cast<std::size_t>(state.range(0))))) return;
  }
  PGconn* c = Raw();
  for (auto _ : state) {
    // The final 1 asks for binary results, so data arrives as raw bytes and PQgetlength gives its
    // true size, not that of hex text.
    PGresult* r = PQexecParams(c,
                               "SELECT e.id, e.type, e.data, e.version FROM plinth.entities e JOIN plinth.drawings d "
                               "ON d.id = e.drawing WHERE d.name = 'bench-read' ORDER BY e.id",
                               0, nullptr, nullptr, nullptr, nullptr, 1);
    std::size_t bytes = 0;
    for (int i = 0; i < PQntuples(r); ++i) bytes += static_cast<std::size_t>(PQgetlength(r, i, 2));
    benchmark::DoNotOptimize(bytes);
    PQclear(r);
  }
  PQfinish(c);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ServerOneEntitySave(benchmark::State& state) {
  if (NoServer(state)) return;
  DropDrawing("bench-one");
  plinth::databases::Database sample;
  plinth::app::BuildSampleDrawing(sample);
  // WriteNewDrawing takes encoded rows, so the sample passes through a local file and is read back
  // as rows. The process ID keeps runs at the same time apart.
  const std::string file = "/tmp/plinth-bench-one-" + std::to_string(::getpid()) + ".plinth";
  if (!plinth::store::SaveNewDrawing(sample, file, true)) return;
  plinth::store::DrawingRows rows;
  if (!plinth::store::FileRowStore(file).ReadRows(rows)) return;
  std::remove(file.c_str());
  {
    auto s = Connect("bench-one", state);
    if (!s || !s->WriteNewDrawing(rows)) return;
  }
  auto s = Connect("bench-one", state);
  if (!s) return;
  plinth::databases::Database db;
  if (!s->Open(db, plinth::entities::drawing::Registry().Factory())) return;
  std::size_t i = 0;
  // Taken after Open, so that the counter covers the saves alone.
  const std::uint64_t before = s->RoundTrips();
  for (auto _ : state) {
    db.BeginStep("set");
    // Relies on the sample having an entity with ID 11. The rising number gives a different name
    // each time: "Duct 1", then "Duct 2".
    db.FindEntity(11)->SetParameter("Name", "Duct " + std::to_string(++i));
    db.EndStep();
    if (!s->SaveChanges(db)) state.SkipWithError("save failed");
  }
  // Times the client waited for the server, per save.
  state.counters["round_trips"] = benchmark::Counter(static_cast<double>(s->RoundTrips() - before),
                                                     benchmark::Counter::kAvgIterations);
}

// The count is fixed because the library would otherwise choose it from the measured time, which
// leaves out the paused setup of 100,000 rows.
BENCHMARK(BM_ServerWriteNewDrawing)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawCopy)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawCopyBinary)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerOpen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawRead)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerOneEntitySave)->Unit(benchmark::kMillisecond);

}  // namespace
