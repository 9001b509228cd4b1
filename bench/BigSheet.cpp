/*
 * Builds the drawing that sheet benchmarks share: a layout, a viewport clipped by a polygon with
 * two hollows, and a grid of boxes.
 */
#include "BigSheet.h"

#include <memory>
#include <vector>

#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/layouts/Layout.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::bench {

namespace ed = plinth::entities::drawing;

BigSheet::BigSheet(bool oblique) {
  auto layout = std::make_unique<ed::Layout>();
  layout->SetName("Big");
  layout->SetPaperName("A1");
  layoutID = db.Add(std::move(layout));
  auto v = std::make_unique<ed::Viewport>();
  // Remains usable after the pointer is moved into the database; the view, clip and hollows are
  // set through it.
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
      // The last box starts at 99,500 and ends at 100,100 on both axes.
      const double x = 500.0 + i * 1000.0, y = 500.0 + j * 1000.0;
      db.Add(std::make_unique<entities::FacilityBox>("Box", math::Box({x, y, 0}, {x + 600, y + 600, 600})));
    }
  db.Refresh();
}

BigSheet& Sheet() {
  // Made on the first call and shared afterwards, so changes to it carry over between callers.
  static BigSheet sheet;
  return sheet;
}

}  // namespace plinth::bench
