// Layout sheets to DXF: the same sheet as the SVG benchmark (10,000 boxes in a 1:200 plan cut
// by a clip polygon and hollow ranges), the whole way from the drawing and the writer alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "plinth/dxf/SheetsDxf.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/layouts/Layout.h"
#include "plinth/viewports/Viewport.h"

namespace {

namespace ed = plinth::entities::drawing;
using namespace plinth;

struct BigSheet {
  databases::Database db;
  std::uint32_t layoutID = 0;

  BigSheet() {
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
    db.Add(std::move(v));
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
