// Section view marks as a plan view draws them and as a drawing stores them.
//
//   DrawMark          CreateDrawEntity on a 1:100 plan view whose viewport has offsets, with
//                     `n` other viewports holding offsets of the same mark
//   TrackersAndSnaps  grips and snap points on the same view
//   WriteReadMark     Write then Read of a mark with `n` viewports in each offset table

#include <benchmark/benchmark.h>

#include <cstdint>

#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/section_marks/SectionViewMark.h"

namespace {

using plinth::entities::drawing::SectionViewMark;

void Fill(SectionViewMark& m, std::int64_t viewports) {
  m.SetBasePoint({8000.0, 6000.0, 0.0});
  m.SetVector({0.6, 0.8, 0.0});
  m.SetDistanceOfHorizon(14000.0);
  m.SetDistanceOfVertical(3600.0);
  m.SetMarkLength(10.0);
  m.SetMarkArrowW(2.0);
  m.SetMarkArrowL(4.0);
  m.SetTextSize(3.5);
  m.SetTextMagnification(1.0);
  m.SetTargetViewportName("Section A-A");
  m.SetTextType(SectionViewMark::DrawingType::Rotated);
  SectionViewMark::OffsetTable table;
  for (std::int64_t i = 0; i < viewports; ++i)
    table[static_cast<std::uint32_t>(i + 1)] = {static_cast<double>(i), 1.0};
  m.SetMarkOffsetsL(table);
  m.SetMarkOffsetsR(table);
  m.SetTextOffsetsL(table);
  m.SetTextOffsetsR(table);
}

plinth::drawing::DrawingSurface Plan() {
  plinth::drawing::DrawingSurface s;
  s.SetViewportID(1);
  s.SetTransformScale(0.01);
  return s;
}

void DrawMark(benchmark::State& state) {
  SectionViewMark m;
  Fill(m, state.range(0));
  const auto s = Plan();
  for (auto _ : state) benchmark::DoNotOptimize(m.CreateDrawEntity(s));
}
BENCHMARK(DrawMark)->Arg(1)->Arg(1000);

void TrackersAndSnaps(benchmark::State& state) {
  SectionViewMark m;
  Fill(m, state.range(0));
  const auto s = Plan();
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.CreateTrackers(s));
    benchmark::DoNotOptimize(m.CreateSearchPoints(s));
  }
}
BENCHMARK(TrackersAndSnaps)->Arg(1)->Arg(1000);

void WriteReadMark(benchmark::State& state) {
  SectionViewMark m;
  Fill(m, state.range(0));
  for (auto _ : state) {
    plinth::tools::Dictionary d;
    plinth::tools::DictionaryWriter w(d);
    m.Write(w);
    SectionViewMark back;
    plinth::tools::DictionaryReader r(d);
    back.Read(r);
    benchmark::DoNotOptimize(back.MarkOffsetsL().size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(WriteReadMark)->RangeMultiplier(10)->Range(1, 10000)->Complexity();

}  // namespace
