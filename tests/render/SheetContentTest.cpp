#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/host/render/HiddenLines.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/host/tools/AutoHiddenLineSettings.h"
#include "plinth/layouts/Layout.h"
#include "plinth/render/SheetRenderer.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;
using render::LeftOutReason;

// The part of a rendered sheet from the group that starts with `start` to the next
// viewport group.
std::string PartOf(const std::string& svg, const std::string& start) {
  const std::size_t from = svg.find(start);
  if (from == std::string::npos) return {};
  const std::size_t to = svg.find("<g id=\"viewport-", from + start.size());
  return svg.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string ViewportPart(const std::string& svg, std::uint32_t id) {
  return PartOf(svg, "<g id=\"viewport-" + std::to_string(id) + "\"");
}

// The part of a viewport group inside the group with that data-kind, up to its end.
std::string KindPart(const std::string& part, const std::string& kind) {
  const std::size_t from = part.find("data-kind=\"" + kind + "\"");
  if (from == std::string::npos) return {};
  return part.substr(from, part.find("</g>", from) - from);
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A clash result stand-in: numbered marks at model points, as a clash result draws them.
class Marks : public entities::Entity {
 public:
  explicit Marks(std::vector<math::Point> points) : points_(std::move(points)) {}
  std::string EntityType() const override { return "Test.Marks.Marks"; }
  std::unique_ptr<databases::DbEntity> Clone() const override { return std::make_unique<Marks>(points_); }
  math::Box GetBoundingBox() override {
    math::Box box;
    for (const math::Point& p : points_) box.Extend(p);
    return box;
  }
  std::optional<plinth::drawing::DrawEntity> CreateDrawEntity(const plinth::drawing::IDrawingSurface& s) override {
    plinth::drawing::DrawEntity d(ID(), this);
    std::uint32_t n = 0;
    for (const math::Point& p : points_) {
      const math::Point m = s.TransformMatrix().Transform(p) * s.TransformScale();
      d.AddMarkItem({{static_cast<float>(m.X), static_cast<float>(m.Y)}, ++n, 1, false});
    }
    return d;
  }

 private:
  std::vector<math::Point> points_;
};

// One A3 sheet; viewports at 1:100, frames 200 x 150, centred on model (5000, 5000, 0).
struct Sheet {
  Sheet() {
    db.FloorHeightSetting().AddFloor("1F", 0.0, 4000.0);
    db.FloorHeightSetting().AddFloor("2F", 4000.0, 4000.0);
    auto layout = std::make_unique<ed::Layout>();
    layout->SetName("Sheet");
    layout->SetPaperName("A3");
    layoutID = db.Add(std::move(layout));
  }

  ed::Viewport& AddViewport(const math::RectangleF& frame, const math::View& view = {}) {
    auto v = std::make_unique<ed::Viewport>();
    ed::Viewport& ref = *v;
    v->SetLayoutID(layoutID);
    v->SetRange(frame);
    v->SetScale(0.01);
    v->SetView(view);
    v->SetCenter({5000, 5000, view == math::View() ? 0.0 : 2000.0});
    db.Add(std::move(v));
    return ref;
  }

  std::uint32_t AddBox(const math::Box& box, std::uint32_t layer = 0) {
    auto e = std::make_unique<entities::FacilityBox>("Box", box);
    e->SetLayerID(layer);
    return db.Add(std::move(e));
  }

  render::ViewportShows Shows(ed::Viewport& v) { return render::GetViewportShows(db, *db.Viewports()[v.ID()]); }
  std::string Svg() { return *render::RenderLayoutSheet(db, layoutID); }

  databases::Database db;
  std::uint32_t layoutID = 0;
};

double LengthOf(const primitives::Polyline& p) {
  double length = 0.0;
  for (std::size_t i = 1; i < p.Points.size(); ++i) length += p.Points[i].DistanceTo(p.Points[i - 1]);
  return length;
}

// Visible (solid) and hidden (pattern 2) line length of a draw entity.
std::pair<double, double> Lengths(const plinth::drawing::DrawEntity& d) {
  double visible = 0.0, hidden = 0.0;
  for (const primitives::Primitive& p : d.DrawItems())
    if (const auto* line = std::get_if<primitives::Polyline>(&p)) (line->Pen.Pattern == 2 ? hidden : visible) += LengthOf(*line);
  return {visible, hidden};
}

TEST(HiddenLines, LinesBehindABoxFaceAreLeftOutOrDrawnInTheHiddenPen) {
  // Paper coordinates, Z towards the viewer: a 20 x 20 box 10 deep at the back, and a
  // 10 x 10 box in front of its upper right corner.
  const auto cube = [](double x, double y, double z, double size, double depth) {
    primitives::Cube c;
    c.Center = {x, y, z};
    c.Width = c.Height = size;
    c.Depth = depth;
    return c;
  };
  struct Case {
    const char* what;
    double frontZ;       // lower face of the front box
    bool architecture;   // the front box is architecture
    bool drawHidden;
    bool includeArchitecture;
    double hidden;       // length of the back box's outline behind the front box
  };
  const Case cases[] = {
      {"in front", 20.0, false, false, true, 10.0},
      {"in front, hidden lines drawn", 20.0, false, true, true, 10.0},
      {"less than the tolerance in front of the back box's face", 0.5, false, false, true, 0.0},
      {"an architecture box, architecture left out", 20.0, true, false, false, 0.0},
      {"an architecture box, architecture included", 20.0, true, false, true, 10.0},
      {"behind", -30.0, false, false, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plinth::drawing::DrawEntity back(1, nullptr), front(2, nullptr);
    back.AddDrawItem(cube(0, 0, 0, 20, 10));
    front.AddDrawItem(cube(10, 10, c.frontZ, 10, 10));
    tools::AutoHiddenLineSettings settings;
    settings.DrawHiddenLines = c.drawHidden;
    settings.IncludeArchitecture = c.includeArchitecture;
    settings.Tolerance = 100.0;  // model units: 1 paper unit at 1:100
    render::RemoveHiddenLines({{&back, false}, {&front, c.architecture}}, settings, 0.01);
    // The back box's outline is 80 long (its lower face lies under its upper one); what
    // the front box covers of it is two stretches of 5 (less the outline's allowance).
    const auto [visible, hidden] = Lengths(back);
    EXPECT_NEAR(visible, 80.0 - c.hidden, 0.05);
    EXPECT_NEAR(hidden, c.drawHidden ? c.hidden : 0.0, 0.05);
    for (const primitives::Primitive& p : back.DrawItems()) {
      const auto& line = std::get<primitives::Polyline>(p);
      if (line.Pen.Pattern == 2) {
        EXPECT_EQ(line.Pen.Color, 8);
      }
    }
    // The front box is whole, and nothing else of either box is drawn twice.
    EXPECT_NEAR(Lengths(front).first, c.frontZ < 0 ? 40.0 - 10.0 : 40.0, 0.05);
  }
}

TEST(SheetContent, AnElevationWithHiddenLinesShowsOnlyTheNearerBoxWhereTheyOverlap) {
  Sheet s;
  ed::Viewport& front = s.AddViewport({10, 10, 200, 150}, math::View(0.0, 90.0));  // looking +Y
  const std::uint32_t near = s.AddBox(math::Box({4000, 0, 0}, {6000, 1000, 3000}));
  const std::uint32_t far = s.AddBox(math::Box({3000, 5000, 1000}, {7000, 6000, 2000}));
  front.SetAutoHiddenLine(true);
  const std::string part = ViewportPart(s.Svg(), front.ID());
  ASSERT_FALSE(part.empty());
  // The far box's long edges are cut where the near box stands in front (x 4000..6000):
  // each comes as two pieces; the near box keeps its four edges.
  const std::string farPart = PartOf(part, "data-entity=\"" + std::to_string(far) + "\"");
  const std::string nearPart = PartOf(part, "data-entity=\"" + std::to_string(near) + "\"");
  EXPECT_EQ(Count(farPart.substr(0, farPart.find("</g>")), "<polyline"), 6u) << farPart;
  EXPECT_EQ(Count(nearPart.substr(0, nearPart.find("</g>")), "<polyline"), 4u) << nearPart;
  // What the sheet draws is what the viewport shows.
  EXPECT_EQ(s.Shows(front).Shown, (std::vector<std::uint32_t>{near, far}));

  // A box wholly behind the near one draws nothing: the viewport leaves it out, hidden
  // behind others; drawn in the hidden-line pen it is shown again.
  const std::uint32_t covered = s.AddBox(math::Box({4500, 3000, 1000}, {5500, 4000, 2000}));
  render::ViewportShows shows = s.Shows(front);
  EXPECT_EQ(shows.Shown, (std::vector<std::uint32_t>{near, far}));
  EXPECT_EQ(shows.LeftOut, (std::vector<render::LeftOutEntity>{{covered, LeftOutReason::HiddenBehind}}));
  EXPECT_EQ(ViewportPart(s.Svg(), front.ID()).find("data-entity=\"" + std::to_string(covered) + "\""),
            std::string::npos);
  tools::AutoHiddenLineSettings drawn;
  drawn.DrawHiddenLines = true;
  front.SetAutoHiddenLineSettings(&drawn);
  shows = s.Shows(front);
  EXPECT_EQ(shows.Shown, (std::vector<std::uint32_t>{near, far, covered}));
  EXPECT_NE(ViewportPart(s.Svg(), front.ID()).find("data-entity=\"" + std::to_string(covered) + "\""),
            std::string::npos);
}

TEST(SheetContent, GridBasePointAndFloorLinesWhereTheViewportSwitchesThemOn) {
  Sheet s;
  ed::Viewport& plan = s.AddViewport({10, 10, 200, 150});
  ed::Viewport& elevation = s.AddViewport({210, 10, 200, 150}, math::View(0.0, 90.0));
  s.AddBox(math::Box({1000, 1000, 0}, {2000, 2000, 1000}));
  std::string svg = s.Svg();
  for (const char* kind : {"grid", "plan-base-point", "floor-lines"}) EXPECT_EQ(svg.find(kind), std::string::npos);

  for (ed::Viewport* v : {&plan, &elevation}) {
    v->SetEnabledGrid(true);
    v->SetGridPitch(2500.0);
    v->SetGridOrigin({0, 0, 0});
    v->SetEnabledPlanBasePoint(true);
    v->SetEnabledFloorHeightLine(true);
  }
  svg = s.Svg();
  const std::string planPart = ViewportPart(svg, plan.ID()), elevationPart = ViewportPart(svg, elevation.ID());
  // Model -5000..15000 across and -2500..12500 up at 1:100: lines every 25 mm through the
  // origin, 9 across and 7 up; 9 and 6 in the elevation (model Z -5500..9500).
  EXPECT_EQ(Count(KindPart(planPart, "grid"), "<polyline"), 16u);
  EXPECT_EQ(Count(KindPart(elevationPart, "grid"), "<polyline"), 15u);
  // The base point in the plan only (model origin at paper (60, 35): SVG y 262), the
  // floor lines (1F and 2F, named) in the elevation only, at model Z 0 and 4000.
  EXPECT_NE(KindPart(planPart, "plan-base-point").find("56,262 64,262"), std::string::npos) << planPart;
  EXPECT_TRUE(KindPart(elevationPart, "plan-base-point").empty());
  EXPECT_TRUE(KindPart(planPart, "floor-lines").empty());
  const std::string floors = KindPart(elevationPart, "floor-lines");
  EXPECT_NE(floors.find("points=\"210,232 410,232\""), std::string::npos) << floors;
  EXPECT_NE(floors.find("points=\"210,192 410,192\""), std::string::npos) << floors;
  EXPECT_NE(floors.find(">2F FL<"), std::string::npos) << floors;
  // They lie under the model, inside the clipping.
  EXPECT_LT(planPart.find("data-kind=\"grid\""), planPart.find("data-entity="));
}

TEST(SheetContent, MarkerShapesShowInPlansOnly) {
  Sheet s;
  ed::Viewport& plan = s.AddViewport({10, 10, 200, 150});
  ed::Viewport& section = s.AddViewport({210, 10, 200, 150}, math::View(0.0, 90.0));
  auto pin = std::make_unique<entities::Pin>();
  pin->SetBasePoint({5000, 5000, 0});
  const std::uint32_t pinID = s.db.Add(std::move(pin));
  auto text = std::make_unique<entities::Text>();
  text->SetBasePoint({6000, 5000, 0});
  text->SetContent("Access 600");
  const std::uint32_t textID = s.db.Add(std::move(text));
  auto arrow = std::make_unique<entities::LineArrowed>();
  arrow->SetBasePoint({4000, 4000, 0});
  arrow->SetEndPoint({5000, 4000, 0});
  const std::uint32_t arrowID = s.db.Add(std::move(arrow));

  EXPECT_EQ(s.Shows(plan).Shown, (std::vector<std::uint32_t>{pinID, textID, arrowID}));
  const render::ViewportShows edgeOn = s.Shows(section);
  EXPECT_TRUE(edgeOn.Shown.empty());
  EXPECT_TRUE(edgeOn.LeftOut.empty());
  const std::string svg = s.Svg();
  EXPECT_EQ(ViewportPart(svg, section.ID()).find("data-entity"), std::string::npos);
  EXPECT_NE(ViewportPart(svg, plan.ID()).find("Access 600"), std::string::npos);
}

TEST(SheetContent, OutsideTheFrameGoesByWhatTheEntityDrawsNotItsExtent) {
  Sheet s;
  ed::Viewport& plan = s.AddViewport({10, 10, 200, 150});  // model -5000..15000 x -2500..12500
  // Both lines' extents overlap the frame's upper right corner; only the second passes it.
  const auto addArrow = [&](math::Point a, math::Point b) {
    auto arrow = std::make_unique<entities::LineArrowed>();
    arrow->SetBasePoint(a);
    arrow->SetEndPoint(b);
    return s.db.Add(std::move(arrow));
  };
  const std::uint32_t misses = addArrow({14500, 13600, 0}, {16000, 12100, 0});
  const std::uint32_t passes = addArrow({14000, 13000, 0}, {16000, 12000, 0});
  // A box whose outline goes round the whole frame draws nothing on it.
  const std::uint32_t around = s.AddBox(math::Box({-9000, -9000, 0}, {20000, 20000, 100}));
  const render::ViewportShows shows = s.Shows(plan);
  EXPECT_EQ(shows.Shown, (std::vector<std::uint32_t>{passes}));
  EXPECT_EQ(shows.LeftOut, (std::vector<render::LeftOutEntity>{{misses, LeftOutReason::OutsideFrame},
                                                               {around, LeftOutReason::OutsideFrame}}));
}

TEST(SheetContent, ACutFramePrintsTheOutlineOfWhatItShows) {
  Sheet s;
  ed::Viewport& plan = s.AddViewport({10, 10, 200, 150});
  plan.SetEnablePrint(true);
  std::string frame = PartOf(ViewportPart(s.Svg(), plan.ID()), "data-entity=\"" + std::to_string(plan.ID()) + "\"");
  EXPECT_EQ(Count(frame, "<polygon"), 1u) << frame;  // the plain frame: one rectangle

  std::vector<math::RectangleF> hollows{{50, 50, 20, 10}};  // a hole inside the frame
  plan.SetHollowRangeList(&hollows);
  const std::vector<math::PointF> clip{{10, 10}, {210, 10}, {210, 110}, {160, 160}, {10, 160}};
  plan.SetPolygonClip(&clip);
  frame = PartOf(ViewportPart(s.Svg(), plan.ID()), "data-entity=\"" + std::to_string(plan.ID()) + "\"");
  frame = frame.substr(0, frame.find("</g>"));
  // The outline with the corner cut (210,110 to 160,160: SVG y 187 and 137), and the hole.
  EXPECT_EQ(Count(frame, "<polygon"), 2u) << frame;
  EXPECT_NE(frame.find("210,187"), std::string::npos) << frame;
  EXPECT_NE(frame.find("160,137"), std::string::npos) << frame;
  for (const char* corner : {"50,247", "70,247", "70,237", "50,237"}) EXPECT_NE(frame.find(corner), std::string::npos) << corner;
}

TEST(SheetContent, CrowdedClashMarksStandApartAndAreNotCutByAHollowRange) {
  Sheet s;
  ed::Viewport& plan = s.AddViewport({10, 10, 200, 150});
  std::vector<math::RectangleF> hollows{{100, 80, 20, 20}};
  plan.SetHollowRangeList(&hollows);
  // Two marks 1 mm apart, one 1 mm off the hollow range's edge, one inside it.
  const std::uint32_t marks = s.db.Add(std::make_unique<Marks>(
      std::vector<math::Point>{{3000, 3000, 0}, {3100, 3000, 0}, {3900, 6000, 0}, {5000, 5500, 0}}));
  EXPECT_EQ(s.Shows(plan).Shown, (std::vector<std::uint32_t>{marks}));
  const std::string part = ViewportPart(s.Svg(), plan.ID());
  const std::string onTop = part.substr(part.find("data-kind=\"clash-marks\""));
  // Three marks, all after the clipped content; the one in the hole is not drawn.
  EXPECT_EQ(Count(part, "<circle"), Count(onTop, "<circle"));
  EXPECT_EQ(Count(onTop, "r=\"2.5\""), 3u) << onTop;
  EXPECT_EQ(onTop.find(">4<"), std::string::npos);
  // No two numbered circles overlap; the moved one has a leader back to its point.
  const std::regex circle("cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" r=\"2.5\"");
  std::vector<std::pair<double, double>> centres;
  for (std::sregex_iterator it(onTop.begin(), onTop.end(), circle), end; it != end; ++it)
    centres.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  ASSERT_EQ(centres.size(), 3u);
  for (std::size_t i = 0; i < centres.size(); ++i)
    for (std::size_t j = i + 1; j < centres.size(); ++j)
      EXPECT_GE(std::hypot(centres[i].first - centres[j].first, centres[i].second - centres[j].second), 5.0);
  EXPECT_EQ(Count(onTop, "<polyline"), 1u) << onTop;
  EXPECT_NE(onTop.find("cx=\"91\" cy=\"232\" r=\"0.5\""), std::string::npos) << onTop;  // the dot at its point
}

TEST(SheetContent, ExternalReferencesGoByTheirOwnMasksAndLists) {
  Sheet s;
  ed::Viewport& left = s.AddViewport({10, 10, 200, 150});
  ed::Viewport& right = s.AddViewport({210, 10, 200, 150});
  auto external = std::make_unique<databases::Database>();
  const auto box = [&](double x, std::uint32_t layer) {
    auto e = std::make_unique<entities::FacilityBox>("Ext", math::Box({x, 1000, 0}, {x + 1000, 2000, 1000}));
    e->SetLayerID(layer);
    return external->Add(std::move(e));
  };
  const std::uint32_t onLayer = box(1000, 5), listed = box(3000, 0), plain = box(5000, 0);
  s.db.AddExternalReference(7, std::move(external), 2);
  s.db.AddExternalReference(8, std::make_unique<databases::Database>(), 0);  // gone: nothing from it

  plinth::drawing::ExternalMask mask;
  mask.GetMask(7).SetDisplay(5, false);
  left.SetExternalLayerMask(mask);
  const tools::EntityKeySet hidden{{7, listed}};
  left.SetHideExternalEntityIDs(&hidden);

  const render::ViewportShows shows = s.Shows(left);
  EXPECT_TRUE(shows.Shown.empty());
  EXPECT_EQ(shows.ShownExternal, (std::vector<tools::EntityKey>{{7, plain}}));
  EXPECT_EQ(shows.LeftOut, (std::vector<render::LeftOutEntity>{{onLayer, LeftOutReason::LayerMasked, 7},
                                                               {listed, LeftOutReason::HiddenByList, 7}}));
  EXPECT_EQ(s.Shows(right).ShownExternal.size(), 3u);
  // A mask of the own drawing's layer 5 does not touch the external layer 5.
  left.SetLayerMaskFlags(5, plinth::drawing::Mask::Flags::Hidden);
  EXPECT_EQ(s.Shows(right).ShownExternal.size(), 3u);
  EXPECT_EQ(s.Shows(left).LeftOut.size(), 2u);

  const std::string svg = s.Svg();
  EXPECT_EQ(Count(ViewportPart(svg, left.ID()), "data-external=\"7\""), 1u);
  EXPECT_EQ(Count(ViewportPart(svg, right.ID()), "data-external=\"7\""), 3u);
}

}  // namespace
}  // namespace plinth::test
