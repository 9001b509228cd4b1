// The clash check on a ceiling full of pipes and ducts: the broad phase (a bounding-volume
// tree) beside an all-pairs loop over the same model, 1,000 to 10,000 runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/InterferenceItem.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/host/math/Box.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceCheck.h"

namespace {

using plinth::math::Point;
namespace entities = plinth::entities;

// n runs of 3 m, half pipes and half ducts, along X or Y at ceiling heights, scattered over
// a floor whose size grows with n so that each run meets a few others.
void FillModel(plinth::databases::Database& db, int n) {
  std::mt19937 random(42);
  const double side = 1000.0 * std::sqrt(static_cast<double>(n)) * 4.0;
  std::uniform_real_distribution<double> pos(0.0, side), z(2600.0, 3400.0);
  for (int i = 0; i < n; ++i) {
    const Point a(pos(random), pos(random), z(random));
    const bool alongX = (i / 2) % 2 == 0;
    const Point b = a + (alongX ? Point(3000, 0, 0) : Point(0, 3000, 0));
    std::unique_ptr<entities::StraightRun> run;
    if (i % 2 == 0) {
      run = std::make_unique<entities::Pipe>();
      run->SetWidth(100);
      run->SetClearance(50);
    } else {
      run = std::make_unique<entities::Duct>();
      run->SetWidth(400);
      run->SetHeight(250);
      run->SetClearance(100);
    }
    run->SetBasePoint(a);
    run->SetEndPoint(b);
    db.Add(std::move(run));
  }
  db.EndStep();
}

struct Items {
  std::vector<std::unique_ptr<entities::InterferenceItem>> owned;
  std::vector<const entities::InterferenceItem*> raw;
};

Items ItemsOf(const plinth::databases::Database& db) {
  Items items;
  for (auto* e : db.FindEntities<entities::StraightRun>()) {
    items.owned.push_back(e->GetInterferenceItem({e->Clearance()}, true, true));
    items.raw.push_back(items.owned.back().get());
  }
  return items;
}

// The whole check: broad phase, exact tests, records added and numbered.
void BM_ClashCheck(benchmark::State& state) {
  std::size_t results = 0, candidates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<plinth::databases::Database>();
    FillModel(*db, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    const auto r = plinth::entities::drawing::RunInterferenceCheck(*db);
    results = r.Created.size();
    candidates = r.Candidates;
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["results"] = static_cast<double>(results);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClashCheck)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The pairs that may clash, through the dynamic AABB tree.
void BM_BroadPhase(benchmark::State& state) {
  plinth::databases::Database db;
  FillModel(db, static_cast<int>(state.range(0)));
  const Items items = ItemsOf(db);
  std::size_t pairs = 0;
  for (auto _ : state) pairs = entities::FindClashCandidates(items.raw).size();
  state.counters["candidates"] = static_cast<double>(pairs);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BroadPhase)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The same pairs by testing every pair: bounding boxes of the grown shapes first, then the
// same exact test on the pairs whose boxes meet.
void BM_AllPairsBaseline(benchmark::State& state) {
  plinth::databases::Database db;
  FillModel(db, static_cast<int>(state.range(0)));
  std::vector<std::unique_ptr<entities::InterferenceItem>> grown;
  std::vector<plinth::math::Box> boxes;
  for (auto* e : db.FindEntities<entities::StraightRun>()) {
    auto item = e->GetInterferenceItem({}, true, true);
    std::vector<entities::ClashSolid> solids;
    for (const auto& s : item->Primitives()) solids.push_back(s.Grown(e->Clearance()));
    grown.push_back(std::make_unique<entities::InterferenceItem>(e, solids));
    plinth::math::Box box;
    for (const auto& mesh : grown.back()->Meshs())
      for (const Point& p : mesh) box.Extend(p);
    boxes.push_back(box);
  }
  std::size_t pairs = 0;
  for (auto _ : state) {
    pairs = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (boxes[i].Intersects(boxes[j]) && entities::InterferenceItem::IsCross(*grown[i], *grown[j])) ++pairs;
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["candidates"] = static_cast<double>(pairs);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AllPairsBaseline)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// What the property view asks of one result: its property IDs and the value of each.
void BM_InterferencePropertyView(benchmark::State& state) {
  plinth::databases::Database db;
  FillModel(db, 2000);
  plinth::entities::drawing::RunInterferenceCheck(db);
  const auto results = db.FindEntities<plinth::entities::drawing::Interference>();
  if (results.empty()) {
    state.SkipWithError("no results");
    return;
  }
  plinth::entities::drawing::Interference& result = *results.front();
  std::size_t values = 0;
  for (auto _ : state) {
    for (const std::string& id : result.GetPropertyIDs({})) {
      std::optional<std::string> value;
      values += result.GetParameter(id.substr(id.find('.') + 1), value);
    }
  }
  benchmark::DoNotOptimize(values);
}
BENCHMARK(BM_InterferencePropertyView);

}  // namespace
