/*
 * Tests the path from model coordinates to the drawing surface and the things found there. Most
 * tests share one turned, scaled and shifted view: primitives and search points pass through it,
 * so the expected numbers are sheet positions. The others cover hit ranges, the grips a user
 * drags, and the clip box that decides whether a segment or quad touches a viewport's volume.
 */
#include <gtest/gtest.h>

#include <array>

#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/SearchPoints.h"
#include "plinth/host/drawing/Trackers.h"
#include "plinth/host/drawing/ViewportClipBox.h"

namespace plinth::drawing {
namespace {

using math::Matrix;
using math::Point;

// A 1:100 view turned by 90 degrees, shifted on the sheet.
DrawingSurface ViewSurface() {
  // A model point is turned first, then scaled, and shifted last, so the offset is in sheet units
  // and is not scaled by 0.01.
  DrawingSurface s;
  s.SetType(DrawingSurfaceType::ViewportBar);
  s.SetViewportID(12);
  s.SetTransformMatrix(Matrix::RotationZ(90));
  s.SetTransformScale(0.01);
  s.SetTransformOffset({50, 60, 0});
  return s;
}

TEST(DrawingSurface, TransformsModelPointsOntoTheSurface) {
  const DrawingSurface s = ViewSurface();
  // (1000, 0) turns to (0, 1000), scales to (0, 10), shifts to (50, 70).
  EXPECT_TRUE(s.ModelToSurface({1000, 0, 0}).IsNear({50, 70, 0}));
  // The combined matrix must agree with the direct call, so callers may use either one.
  EXPECT_TRUE(s.ModelToSurfaceMatrix().Transform({1000, 0, 0}).IsNear({50, 70, 0}));
  EXPECT_TRUE((s.TransformMatrix() * s.TransformReverseMatrix()).IsNear(Matrix()));

  DrawingSurface flat;
  flat.SetTransformMatrix(Matrix::Scaling(1, 1, 0));  // singular: no reverse, identity given
  EXPECT_EQ(flat.TransformReverseMatrix(), Matrix());
  // A surface nobody has set up is a layout in display mode.
  EXPECT_EQ(DrawingSurface().Type(), DrawingSurfaceType::Layout);
  EXPECT_EQ(DrawingSurface().CreateDrawEntityMode(), CreateDrawEntityMode::Display);
}

TEST(DrawEntity, PrimitivesArriveInSurfaceCoordinates) {
  const DrawingSurface s = ViewSurface();
  DrawEntity de(7, nullptr);
  primitives::Polyline line{{3, 22, 1}, {{0, 0, 0}, {1000, 0, 0}}, true};
  line.AddDrawItemsToDrawEntity(de, &s);

  primitives::Text fixed;  // sheet-sized: keeps its size on any scale
  fixed.Setting.Size = 3.5;
  fixed.Point = {0, 1000, 0};
  fixed.AddDrawItemsToDrawEntity(de, &s);
  primitives::Text scaled = fixed;
  // Scaled text is given in model units: 350 times 0.01 is 3.5 on the sheet, the same height as
  // the fixed text above. Both are turned with the view.
  scaled.Setting.Size = 350;
  scaled.Setting.Scaling = true;
  scaled.AddDrawItemsToDrawEntity(de, &s);
  primitives::PrimitiveList{line}.AddDrawItemsToDrawEntity(de, nullptr);  // no surface: as is

  // Items keep the order in which they were added, and the indexes below rely on it.
  ASSERT_EQ(de.DrawItems().size(), 4u);
  const auto& drawn = std::get<primitives::Polyline>(de.DrawItems()[0]);
  EXPECT_TRUE(drawn.Points[1].IsNear({50, 70, 0}));
  EXPECT_TRUE(drawn.Closed);
  EXPECT_EQ(drawn.Pen, line.Pen);
  const auto& t1 = std::get<primitives::Text>(de.DrawItems()[1]);
  // (0, 1000) turns to (-1000, 0), scales to (-10, 0) and shifts to (40, 60).
  EXPECT_TRUE(t1.Point.IsNear({40, 60, 0}));
  EXPECT_DOUBLE_EQ(t1.Setting.Size, 3.5);
  EXPECT_NEAR(t1.Angle(), 90.0, 1e-9);
  EXPECT_NEAR(std::get<primitives::Text>(de.DrawItems()[2]).Setting.Size, 3.5, 1e-12);
  EXPECT_EQ(de.DrawItems()[3], primitives::Primitive(line));
  EXPECT_FALSE(de.DrawItemsExtent().IsEmpty());
}

TEST(DrawEntity, ItemsAndSearchRanges) {
  DrawEntity de(3, nullptr);
  EXPECT_EQ(de.DrawLayer(), DrawLayers::DefaultDrawLayer);
  de.AddMarkItem({{1.5f, 2.5f}, 12, 3, true});
  de.AddGdiItem({true, {1.5f, 2.5f}, 0});
  de.AddSearchRange(math::RectangleF(0, 0, 10, 5));
  // A single point is a range without size, and it is still hit at exactly its own position.
  de.AddSearchRange(math::PointF(20, 20));
  EXPECT_EQ(de.MarkItems()[0].Number, 12u);
  EXPECT_TRUE(de.GdiItems()[0].Hide);
  EXPECT_TRUE(de.HitSearchRange({10, 5}));  // edges count
  EXPECT_TRUE(de.HitSearchRange({20, 20}));
  EXPECT_FALSE(de.HitSearchRange({10.5f, 5}));
  // Only draw items count towards this extent; marks, GDI items and search ranges leave it empty.
  EXPECT_TRUE(de.DrawItemsExtent().IsEmpty());
}

TEST(SearchPoints, NamedPointsLinesAndOtherCollections) {
  const DrawingSurface s = ViewSurface();
  SearchPoints a;
  a.Add("LeftBottomPoint", Point(0, 0, 0), &s);
  a.Add("OnLineTop", math::Line({0, 1000, 0}, {1000, 1000, 0}), &s);
  SearchPoints b;
  b.Add(std::string(SearchPointNames::PassPoint), Point(500, 500, 0));  // no surface
  a.Add(b);
  // The three entries present at the start are added once more, giving six. The loop behind this
  // must not run on into the entries it is adding.
  a.Add(a);  // adding itself doubles it
  EXPECT_EQ(a.Names(), (std::vector<std::string>{"LeftBottomPoint", "OnLineTop", "PassPoint",
                                                 "LeftBottomPoint", "OnLineTop", "PassPoint"}));
  ASSERT_NE(a.Find("OnLineTop"), nullptr);
  EXPECT_TRUE(a.Find("OnLineTop")->IsLine);
  // The model end (1000, 1000) turns to (-1000, 1000), scales to (-10, 10) and shifts to (40, 70).
  EXPECT_TRUE(a.Find("OnLineTop")->SurfaceEnd->IsNear({40, 70, 0}));
  EXPECT_EQ(a.Find("Missing"), nullptr);

  // Snapping on the surface: the line at x = 40 is nearer than the corner (50, 60); points
  // without a surface position are never snapped to.
  EXPECT_EQ(a.Nearest({41, 65, 0}, 2.0), &a[1]);
  EXPECT_EQ(a.Nearest({50.5, 60, 0}, 2.0), &a[0]);
  // The line is 5 away and the corner about 7, both beyond the reach of 2, so nothing is found.
  EXPECT_EQ(a.Nearest({45, 65, 0}, 2.0), nullptr);
}

TEST(Trackers, GripsReportDragsInTheirPlane) {
  Trackers grips;
  grips.Add(Trackers::CreateModifyOnPlaneTracker("LeftPoint", {10, 0, 0}, {0, 0, 0}, {0, 0, 1},
                                                 {0, 1, 0}, false, true));
  grips.Add(Trackers::CreateModifyPieceRotateTracker("LeftTextPoint", {5, 5, 0}, {5, 5, 0},
                                                     {0, 0, 1}, {1, 0, 0}, 30, 120));
  grips[1].Mode = 0;
  ASSERT_NE(grips.Find("LeftPoint"), nullptr);
  EXPECT_EQ(grips.Find("LeftTextPoint")->Kind, TrackerKind::ModifyPieceRotate);
  EXPECT_TRUE(grips.Find("LeftPoint")->Flag2);
  // Direction +Y: a drag to (3, 4) is 4 along it and -3 across (Z x Y = -X).
  EXPECT_TRUE(grips[0].PlaneOffset({3, 4, 0}).IsNear({4, -3, 0}));

  // Angles run from 0 up to 360, counter-clockwise when looking against the normal. They start at
  // X for a normal along Z and at Y for a normal along X. With the normal reversed to -Z, the
  // direction +Y becomes 270 instead of 90. The direction need not have unit length, as (-1, -1,
  // 0) shows.
  struct Case {
    Point normal, direction;
    double angle;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}, 0},    {{0, 0, 1}, {0, 1, 0}, 90}, {{0, 0, 1}, {-1, -1, 0}, 225},
      {{0, 0, -1}, {0, 1, 0}, 270}, {{1, 0, 0}, {0, 1, 0}, 0},  {{1, 0, 0}, {0, 0, 1}, 90},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Trackers::GetRotateTrackerAngle(c.normal, c.direction), c.angle, 1e-9)
        << c.normal.X << c.normal.Y << c.normal.Z;
}

TEST(ViewportClipBox, SegmentsAndQuadsAgainstTheBox) {
  const ViewportClipBox clip(math::Box({0, 0, 0}, {10, 10, 10}));
  // Through the box with both ends outside; beside it; touching a face.
  EXPECT_TRUE(clip.Intersects(math::Line({-5, 5, 5}, {15, 5, 5})));
  EXPECT_FALSE(clip.Intersects(math::Line({-5, 5, 11}, {15, 5, 11})));
  // This segment lies in the face x = 10, so touching counts as meeting the box.
  EXPECT_TRUE(clip.Intersects(math::Line({10, -5, 5}, {10, 15, 5})));
  // A diagonal whose own box overlaps the clip box but which passes by the corner.
  EXPECT_FALSE(clip.Intersects(math::Line({8, 13, 5}, {13, 8, 5})));

  // A vertical quad standing across the box, and one beside the corner.
  const std::array<Point, 4> across{Point(-5, 5, -100), Point(15, 5, -100), Point(15, 5, 100),
                                    Point(-5, 5, 100)};
  // No corner or edge of this quad enters the box, only its inside does, so testing the four edges
  // would not be enough.
  EXPECT_TRUE(clip.Intersects(across));
  const std::array<Point, 4> beside{Point(8, 13, -100), Point(13, 8, -100), Point(13, 8, 100),
                                    Point(8, 13, 100)};
  EXPECT_FALSE(clip.Intersects(beside));
  // A clip box made without a volume meets nothing.
  EXPECT_FALSE(ViewportClipBox().Intersects(math::Line({0, 0, 0}, {1, 1, 1})));
}

}  // namespace
}  // namespace plinth::drawing
