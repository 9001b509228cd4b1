// Layout sheets to DXF: the same sheet as the SVG benchmark (10,000 boxes in a 1:200 plan cut
// by a clip polygon and hollow ranges), the whole way from the drawing and the writer alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "BigSheet.h"
#include "plinth/dxf/SheetsDxf.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/layouts/Layout.h"
#include "plinth/viewports/Viewport.h"

namespace {

namespace ed = plinth::entities::drawing;
using namespace plinth;

using bench::BigSheet;
using bench::Sheet;

void BM_SheetToDxf10k(benchmark::State& state) {
  BigSheet& s = Sheet();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = dxf::SheetsToDxf(s.db, {s.layoutID}).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["dxf_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["bytes_per_entity"] = static_cast<double>(bytes) / 10000.0;
}
BENCHMARK(BM_SheetToDxf10k)->Unit(benchmark::kMillisecond);

void BM_WriteDxf10k(benchmark::State& state) {
  const dxf::Document doc = dxf::SheetsDocument(Sheet().db, {Sheet().layoutID});
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = dxf::WriteDxf(doc).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["dxf_entities"] = static_cast<double>(doc.Model.size());
}
BENCHMARK(BM_WriteDxf10k)->Unit(benchmark::kMillisecond);

}  // namespace
