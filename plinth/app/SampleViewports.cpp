/*
 * Adds four boxes to the model, then four viewports on one layout that look at parts of it.
 * AddViewport returns a reference to the entity the database now owns, so that clips, hidden
 * entities and stacking can be set afterwards. The boxes come first because the plant room hides
 * the pump by its ID.
 */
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
  // Without a layer of that name the duct box goes on layer 0, like the other boxes.
  const std::uint32_t ductLayer = duct ? duct->ID : 0;
  AddBox(db, "AHU-1 casing", math::Box({1000, 1000, 0}, {4000, 2500, 2000}), 0);
  const std::uint32_t pump = AddBox(db, "Pump P-1", math::Box({5000, 1200, 0}, {5600, 1800, 800}), 0);
  AddBox(db, "SA duct run", math::Box({4000, 1500, 2400}, {15000, 1900, 2800}), ductLayer);
  AddBox(db, "Exhaust fan EF-1", math::Box({12000, 9000, 7600}, {13000, 10000, 8400}), 0);

  ed::Viewport& plan = AddViewport(db, layoutID, "Plan 1F", {20, 20, 280, 180}, 0.01, {8000, 5000, 0});
  // The outline shares the frame's coordinates: 20 + 280 = 300 and 20 + 180 = 200, with the corner
  // at (300, 200) cut off.
  const std::vector<math::PointF> outline{{20, 20}, {300, 20}, {300, 160}, {240, 200}, {20, 200}};
  plan.SetPolygonClip(&outline);
  // The first range spans x 240 to 300 from y 20, so it touches the outline's edge; the second
  // lies wholly inside.
  std::vector<math::RectangleF> hollows{{240, 20, 60, 40}, {120, 100, 30, 20}};  // title notch, a hole
  plan.SetHollowRangeList(&hollows);
  plan.SetReferenceViewportNames("Detail A,Detail B");  // the details called out on the plan

  ed::Viewport& plant = AddViewport(db, layoutID, "Plant room", {320, 120, 150, 100}, 0.02, {3300, 1500, 0});
  const tools::UInt32Collection hidden{pump};
  plant.SetHideEntityIDs(&hidden);
  const drawing::ViewportClip clip(math::Box({0, 0, 0}, {6000, 3000, 3000}));
  plant.SetClip(&clip);

  AddViewport(db, layoutID, "Detail A", {320, 20, 100, 80}, 0.05, {2500, 1750, 0});
  // The frame starts at (360, 40), inside Detail A's 320 to 420 by 20 to 100, so the two overlap
  // and ToFront decides which is on top.
  ed::Viewport& detailB = AddViewport(db, layoutID, "Detail B", {360, 40, 100, 80}, 0.05, {5300, 1500, 0});
  detailB.ToFront();
}

}  // namespace plinth::app
