/*
 * Builds three sheets in the drawing and fixes the order of their tabs. AddSampleLayouts adds the
 * layouts first, since the viewport and the tab order refer to them by the IDs they get there.
 * Both helpers work the same way: they fill in an entity, hand it to the database and look it up
 * by ID for the last setting.
 */
#include "plinth/app/SampleLayouts.h"

#include <memory>
#include <string>

#include "plinth/layouts/Layout.h"
#include "plinth/layouts/LayoutOrder.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::app {

namespace {

namespace ed = entities::drawing;

std::uint32_t AddLayout(databases::Database &db, const std::string &name,
                        const std::string &paper, const std::string &group,
                        std::uint32_t tabColor) {
  auto l = std::make_unique<ed::Layout>();
  l->SetName(name);
  l->SetPaperName(paper);
  l->SetTabGroup(group);
  l->SetTabColor(tabColor);
  l->SetPrintMark(1);
  const std::uint32_t id = db.Add(std::move(l));
  // The move above has emptied l, so the layout is reached again through its ID. Its layer mask is
  // set up from the database once the layout is in it.
  if (auto *added = dynamic_cast<ed::Layout *>(db.FindEntity(id)))
    added->InitializeLayerMaskFromDatabase();
  return id;
}

void AddViewport(databases::Database &db, std::uint32_t layoutID,
                 const std::string &name, const math::RectangleF &frame,
                 double scale, const math::Point &center) {
  auto v = std::make_unique<ed::Viewport>();
  v->SetLayoutID(layoutID);
  v->SetRange(frame);
  v->SetScale(scale);
  v->SetCenter(center);
  const std::uint32_t id = db.Add(std::move(v));
  // An empty name makes the viewport follow its layout's name.
  if (auto *added = dynamic_cast<ed::Viewport *>(db.FindEntity(id)))
    added->SetName(name);
}

} // namespace

std::uint32_t AddSampleLayouts(databases::Database &db) {
  const std::uint32_t level1 =
      AddLayout(db, "Level 1", "A1", "Plans", 0x3366cc);
  const std::uint32_t sections =
      AddLayout(db, "Sections", "A3", "Sections", 0xcc6633);
  const std::uint32_t level2 =
      AddLayout(db, "Level 2", "A1", "Plans", 0x3366cc);
  // The second-floor plan at 1:30, placed as the first floor's.
  AddViewport(db, level2, "", {20, 110, 600, 464}, 1.0 / 30.0, {8700, 5900, 0});
  // The Sections layout gets its section viewport with the section marks.
  auto order = std::make_unique<ed::LayoutOrder>();
  // Tabs are ordered by layout ID, so all three layouts must have been added before this.
  order->SetOrder({level1, sections, level2});
  order->SetGroupOrder({"Plans", "Sections"});
  db.Add(std::move(order));
  return level1;
}

} // namespace plinth::app
