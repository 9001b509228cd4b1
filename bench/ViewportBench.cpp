// Opening and saving a drawing of 10,000 viewports spread over 20 layouts, each with masks,
// hide lists, a clip box and hollow ranges, beside raw SQLite work on the same encoded rows.
//
//   ViewportSave        full save into a new file: Write (with the record pulled) + encode + insert
//   ViewportRawInsert   insert of the already encoded rows, one transaction
//   ViewportSaveChanges the changed-rows save with nothing changed: every viewport is looked at
//                       (their records can change behind them) and none is written
//   ViewportOpen        select + decode + create + Read + add: every viewport rebuilds its
//                       paper-space record and joins its layout's list
//   ViewportOpenOneThread ViewportOpen with every row read and made on the caller's thread
//   ViewportRawSelect   select of the same rows, touching every column
//   ViewportRawSelectThreads the same select over as many ranges of IDs, each on a connection
//                       and thread of its own, as the open uses threads
//
// bench/ratios.py --viewports runs them and prints the open against the raw select.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/RawSqlite.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/store/CpuBudget.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/store/RowReader.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/library/Registration.h"
#include "plinth/viewports/Viewport.h"

namespace {

namespace fs = std::filesystem;
namespace ed = plinth::entities::drawing;
using plinth::databases::Database;
using plinth::databases::DbEntity;

constexpr std::size_t kViewports = 10000;
constexpr std::uint32_t kLayouts = 20;

std::unique_ptr<ed::Viewport> MakeViewport(std::uint32_t i) {
  auto v = std::make_unique<ed::Viewport>();
  v->SetLayoutID(i % kLayouts + 1);
  v->SetName("Viewport " + std::to_string(i));
  v->SetRange({static_cast<float>(i % 7) * 60.0f, static_cast<float>(i % 5) * 40.0f, 200, 120});
  v->SetScale(1.0 / (50.0 + i % 4 * 50.0));
  v->SetCenter({i * 10.0, i * 5.0, 0});
  v->SetSortNo(static_cast<std::int32_t>(i % 13));
  plinth::drawing::Mask mask;
  mask.SetDisplay(i % 17 + 1, false);
  mask.SetLocked(i % 11 + 30, true);
  v->SetLayerMask(mask);
  v->SetMaskedFloors(i % 9 + 1, {"1F", "2F"});
  const plinth::tools::UInt32Collection hide{i + 1, i + 2, i + 3};
  v->SetHideEntityIDs(&hide);
  const plinth::drawing::ViewportClip clip(plinth::math::Box({0, 0, 0}, {5000.0 + i, 4000, 3000}));
  v->SetClip(&clip);
  std::vector<plinth::math::RectangleF> hollows{{v->RangeX() + 150, v->RangeY(), 50, 30}};
  v->SetHollowRangeList(&hollows);
  return v;
}

using plinth::bench::WorkDir;
using Row = plinth::bench::RawRow;

struct Fixture {
  Database db;
  std::vector<Row> rows;
  std::string file;
  std::size_t bytes = 0;
};

Fixture& TheFixture() {
  static const std::unique_ptr<Fixture> f = [] {
    auto fx = std::make_unique<Fixture>();
    // Added together, as an open adds them, so that the hide lists find the viewports they
    // name.
    std::vector<Database::OpenedEntity> made;
    for (std::uint32_t i = 1; i <= kViewports; ++i) made.emplace_back(i, MakeViewport(i));
    fx->db.AddAllWhileOpening(std::move(made));
    fx->rows = plinth::bench::EncodedRows(fx->db);
    fx->bytes = plinth::bench::DataBytes(fx->rows);
    fx->file = (WorkDir() / "viewports.plinth").string();
    plinth::store::SaveDrawing(fx->db, fx->file);
    return fx;
  }();
  return *f;
}

void Counters(benchmark::State& state, const Fixture& f) {
  state.counters["viewports"] = static_cast<double>(f.rows.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

void BM_ViewportSave(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string path = (WorkDir() / "save.plinth").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
    const auto r = plinth::store::SaveDrawing(f.db, path);
    if (!r.Ok) state.SkipWithError(r.Message.c_str());
  }
  Counters(state, f);
}

void BM_ViewportRawInsert(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string path = (WorkDir() / "raw.sqlite").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
    if (const std::string error = plinth::bench::RawInsert(path, f.rows); !error.empty())
      state.SkipWithError(error.c_str());
  }
  Counters(state, f);
}

void BM_ViewportSaveChanges(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string path = (WorkDir() / "changes.plinth").string();
  fs::copy_file(f.file, path, fs::copy_options::overwrite_existing);
  auto db = std::make_unique<Database>();
  if (!plinth::store::OpenDrawing(path, *db, ed::Registry().Factory())) state.SkipWithError("open");
  for (auto _ : state) {
    const auto r = plinth::store::SaveDrawingChanges(*db, path);
    if (!r.Ok) state.SkipWithError(r.Message.c_str());
  }
  Counters(state, f);
}

void BM_ViewportOpen(benchmark::State& state) {
  Fixture& f = TheFixture();
  const auto factory = ed::Registry().Factory();
  for (auto _ : state) {
    auto db = std::make_unique<Database>();
    const auto r = plinth::store::OpenDrawing(f.file, *db, factory);
    if (!r.Ok || db->Count() != f.rows.size() || db->Viewports().Count() != f.rows.size())
      state.SkipWithError("open");
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  Counters(state, f);
}

void BM_ViewportOpenOneThread(benchmark::State& state) {
  plinth::store::SetRowReaderThreads(1);
  BM_ViewportOpen(state);
  plinth::store::SetRowReaderThreads(0);
}

void BM_ViewportRawSelect(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state)
    if (plinth::bench::RawSelect(f.file) != f.rows.size()) state.SkipWithError("row count");
  Counters(state, f);
}

BENCHMARK(BM_ViewportSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewportRawInsert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewportSaveChanges)->Unit(benchmark::kMillisecond)->UseRealTime();
// The threads the open reads with when left to choose: the CPUs this process may use, at
// most 8.
unsigned OpenThreads() { return std::clamp(plinth::store::UsableCpus(), 1u, 8u); }

void BM_ViewportRawSelectThreads(benchmark::State& state) {
  Fixture& f = TheFixture();
  const unsigned threads = OpenThreads();
  const auto span = static_cast<std::int64_t>((f.rows.size() + threads - 1) / threads);
  for (auto _ : state) {
    std::atomic<std::size_t> rows{0};
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
      workers.emplace_back([&, t] { rows += plinth::bench::RawSelectRange(f.file, t * span + 1, (t + 1) * span); });
    rows += plinth::bench::RawSelectRange(f.file, 1, span);
    for (std::thread& w : workers) w.join();
    if (rows != f.rows.size()) state.SkipWithError("row count");
  }
  Counters(state, f);
  state.counters["open_threads"] = threads;
}

BENCHMARK(BM_ViewportOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewportOpenOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewportRawSelect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewportRawSelectThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
