#include "plinth/app/SampleViewports.h"

#include "plinth/host/drawing/LayerTable.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::app {

namespace {

namespace ed = entities::drawing;


std::uint32_t AddBox(databases::Database& db, const char* name, const math::Box& box, std::uint32_t layerID) {
  auto e = std::make_unique<entities::FacilityBox>(name, box);
  e->SetLayerID(layerID);
  return db.Add(std::move(e));
}

ed::Viewport& AddViewport(databases::Database& db, std::uint32_t layoutID, const char* name, const math::RectangleF& frame, double scale,
                          const math::Point& center) {
  auto v = std::make_unique<ed::Viewport>();
  ed::Viewport& ref = *v;
  v->SetLayoutID(layoutID);
  v->SetName(name);
  v->SetRange(frame);
  v->SetScale(scale);
  v->SetCenter(center);
  db.Add(std::move(v));
  return ref;
}

}  // namespace

void AddSampleViewports(databases::Database& db, std::uint32_t layoutID) {
  const drawing::Layer* duct = db.Layers().FindLayer("Supply air duct");
  const std::uint32_t ductLayer = duct ? duct->ID : 0;
  AddBox(db, "AHU-1 casing", math::Box({1000, 1000, 0}, {4000, 2500, 2000}), 0);
  const std::uint32_t pump = AddBox(db, "Pump P-1", math::Box({5000, 1200, 0}, {5600, 1800, 800}), 0);
  AddBox(db, "SA duct run", math::Box({4000, 1500, 2400}, {15000, 1900, 2800}), ductLayer);
  AddBox(db, "Exhaust fan EF-1", math::Box({12000, 9000, 7600}, {13000, 10000, 8400}), 0);

  // The plan fills the left of the A1 sheet at 1:30, the plant room and two details stand
  // in the right column; the lower right is left for the title block.
  ed::Viewport& plan = AddViewport(db, layoutID, "Plan 1F", {20, 110, 600, 464}, 1.0 / 30.0, {8700, 5900, 0});
  // The upper right corner cut off.
  const std::vector<math::PointF> outline{{20, 110}, {620, 110}, {620, 500}, {540, 574}, {20, 574}};
  plan.SetPolygonClip(&outline);
  // A notch for the title at the lower right, and a hole over the supply duct run.
  std::vector<math::RectangleF> hollows{{520, 110, 100, 50}, {335, 185, 50, 35}};
  plan.SetHollowRangeList(&hollows);
  plan.SetReferenceViewportNames("Detail A,Detail B");  // the details called out on the plan
  plan.SetEnabledPlanBasePoint(true);

  ed::Viewport& plant = AddViewport(db, layoutID, "Plant room", {640, 454, 181, 120}, 0.04, {3000, 1750, 0});
  const tools::UInt32Collection hidden{pump};
  plant.SetHideEntityIDs(&hidden);
  const drawing::ViewportClip clip(math::Box({0, 0, 0}, {6000, 3000, 3000}));
  plant.SetClip(&clip);

  AddViewport(db, layoutID, "Detail A", {640, 340, 181, 100}, 0.05, {2500, 1750, 0});
  ed::Viewport& detailB = AddViewport(db, layoutID, "Detail B", {640, 226, 181, 100}, 0.05, {5300, 1500, 0});
  detailB.ToFront();
}

}  // namespace plinth::app
