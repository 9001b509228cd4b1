// Drawing a layout sheet to SVG, PDF and PNG with 10,000 model entities in view (also to SVG
// in an oblique view with hidden lines removed), and the query of what the viewport shows, on
// a sheet whose viewport is cut by a clip polygon and hollow ranges.
#include <benchmark/benchmark.h>

#include <memory>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/layouts/Layout.h"
#include "plinth/render/SheetRenderer.h"
#include "plinth/viewports/Viewport.h"

namespace {

namespace ed = plinth::entities::drawing;
using namespace plinth;

// An A1 sheet with one 1:200 plan viewport 800 x 560 showing 160 m x 112 m, and a grid of
// 100 x 100 boxes of 600 x 600 at 1000 spacing (10,000 entities, all inside the frame).
struct BigSheet {
  databases::Database db;
  std::uint32_t layoutID = 0;
  std::uint32_t viewportID = 0;

  // `oblique`: a view from above at an angle, with hidden lines removed, so that the boxes
  // stand in front of one another.
  explicit BigSheet(bool oblique = false) {
    auto layout = std::make_unique<ed::Layout>();
    layout->SetName("Big");
    layout->SetPaperName("A1");
    layoutID = db.Add(std::move(layout));
    auto v = std::make_unique<ed::Viewport>();
    ed::Viewport& ref = *v;
    v->SetLayoutID(layoutID);
    v->SetRange({20, 17, 800, 560});
    v->SetScale(0.005);
    v->SetCenter({50000, 50000, 0});
    viewportID = db.Add(std::move(v));
    if (oblique) {
      ref.SetView(math::View(30.0, 60.0));
      ref.SetAutoHiddenLine(true);
    }
    const std::vector<math::PointF> outline{{20, 17}, {820, 17}, {820, 500}, {700, 577}, {20, 577}};
    ref.SetPolygonClip(&outline);
    std::vector<math::RectangleF> hollows{{700, 17, 120, 80}, {300, 200, 60, 40}};
    ref.SetHollowRangeList(&hollows);
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) {
        const double x = 500.0 + i * 1000.0, y = 500.0 + j * 1000.0;
        db.Add(std::make_unique<entities::FacilityBox>("Box", math::Box({x, y, 0}, {x + 600, y + 600, 600})));
      }
    db.Refresh();
  }
};

BigSheet& Sheet() {
  static BigSheet sheet;
  return sheet;
}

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
