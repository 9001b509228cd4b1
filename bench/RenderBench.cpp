// Drawing a layout sheet to SVG, PDF and PNG with 10,000 model entities in view (also to SVG
// in an oblique view with hidden lines removed), and the query of what the viewport shows, on
// a sheet whose viewport is cut by a clip polygon and hollow ranges.
#include <benchmark/benchmark.h>

#include <memory>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "BigSheet.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/layouts/Layout.h"
#include "plinth/render/SheetRenderer.h"
#include "plinth/viewports/Viewport.h"

namespace {

namespace ed = plinth::entities::drawing;
using namespace plinth;

using bench::BigSheet;
using bench::Sheet;

void BM_RenderSheet10k(benchmark::State& state) {
  BigSheet& s = Sheet();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::optional<std::string> svg = render::RenderLayoutSheet(s.db, s.layoutID);
    bytes = svg ? svg->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["svg_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["B_per_entity"] = static_cast<double>(bytes) / 10000.0;
}
BENCHMARK(BM_RenderSheet10k)->Unit(benchmark::kMillisecond);

// The same sheet as a one-page PDF (fonts embedded, compressed streams).
void BM_PlotSheet10kPdf(benchmark::State& state) {
  BigSheet& s = Sheet();
  std::size_t bytes = 0;
  std::string error;
  for (auto _ : state) {
    const std::optional<std::string> pdf = render::PlotLayouts(s.db, {s.layoutID}, {"Big", "", "", "2024-01-01T00:00:00Z"}, error);
    bytes = pdf ? pdf->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pdf_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["B_per_entity"] = static_cast<double>(bytes) / 10000.0;
}
BENCHMARK(BM_PlotSheet10kPdf)->Unit(benchmark::kMillisecond);

// The same sheet as a PNG at 100 and 200 dpi (A1: 3,312 x 2,339 and 6,623 x 4,678 pixels).
void BM_RenderSheet10kPng(benchmark::State& state) {
  BigSheet& s = Sheet();
  std::size_t bytes = 0;
  std::string error;
  for (auto _ : state) {
    const std::optional<std::string> png =
        render::RenderLayoutPng(s.db, s.layoutID, static_cast<double>(state.range(0)), error);
    bytes = png ? png->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["png_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["B_per_entity"] = static_cast<double>(bytes) / 10000.0;
}
BENCHMARK(BM_RenderSheet10kPng)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RenderSheet10kHiddenLines(benchmark::State& state) {
  static BigSheet s(true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::optional<std::string> svg = render::RenderLayoutSheet(s.db, s.layoutID);
    bytes = svg ? svg->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["svg_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["entities"] = 10000;
}
BENCHMARK(BM_RenderSheet10kHiddenLines)->Unit(benchmark::kMillisecond);

void BM_ViewportShows10k(benchmark::State& state) {
  BigSheet& s = Sheet();
  drawing::Viewport& record = *s.db.Viewports()[s.viewportID];
  std::size_t shown = 0;
  for (auto _ : state) {
    const render::ViewportShows shows = render::GetViewportShows(s.db, record);
    shown = shows.Shown.size();
    benchmark::DoNotOptimize(shown);
  }
  state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ViewportShows10k)->Unit(benchmark::kMillisecond);

}  // namespace
