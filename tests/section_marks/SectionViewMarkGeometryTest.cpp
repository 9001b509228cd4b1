#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/drawing/ViewportClipBox.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/section_marks/SectionViewMark.h"

namespace plinth::test {
namespace {

using entities::drawing::SectionViewMark;
using math::Point;
using Offsets = SectionViewMark::OffsetTable;
using Type = SectionViewMark::DrawingType;

// The expression is evaluated once, into p_, and its text is put into the failure message. Z must
// be 0 as well. The do-while makes the macro one statement, so it can stand under an if without
// braces.
#define EXPECT_POINT(actual, x, y)           \
  do {                                       \
    const Point p_ = (actual);               \
    EXPECT_NEAR(p_.X, (x), 1e-9) << #actual; \
    EXPECT_NEAR(p_.Y, (y), 1e-9) << #actual; \
    EXPECT_NEAR(p_.Z, 0.0, 1e-9) << #actual; \
  } while (0)

// A cutting line along the 3-4-5 direction V = (0.6, 0.8), so that the side vector is
// Y = (-0.8, 0.6): its ends lie at (-500, 0) and (2500, 4000).
void FillRotated(SectionViewMark& m) {
  m.SetBasePoint({1000.0, 2000.0, 0.0});
  m.SetVector({0.6, 0.8, 0.0});
  // This is the whole length of the line, half of it on each side of the base point: 2500 * (0.6,
  // 0.8) = (1500, 2000).
  m.SetDistanceOfHorizon(5000.0);
  m.SetMarkLength(10.0);
  m.SetMarkArrowW(2.0);
  m.SetMarkArrowL(3.0);
  m.SetTextSize(3.5);
  m.SetTextMagnification(1.0);
  // The letters on both sides of the hyphen become the texts of the left and the right arrow.
  m.SetTargetViewportName("Section A-B");
  m.SetPenColor(5);
  m.SetPenWidth(2);
  m.SetPenPattern(1);
}

// A 1:100 plan view of viewport 21.
plinth::drawing::DrawingSurface PlanOf(std::uint32_t viewportID, double scale = 0.01) {
  plinth::drawing::DrawingSurface s;
  s.SetViewportID(viewportID);
  // At the default scale one sheet unit covers 1 / 0.01 = 100 model units, the factor behind most
  // numbers below.
  s.SetTransformScale(scale);
  return s;
}

// A mark in a database, shown on its own surface.
struct ShownMark {
  // The mark keeps the address of the surface member, so a ShownMark has to stay where it was
  // built; a copy would leave the mark on the surface of the first one.
  databases::Database db;
  SectionViewMark* mark = nullptr;
  plinth::drawing::DrawingSurface surface = PlanOf(21);
  ShownMark() {
    auto m = std::make_unique<SectionViewMark>();
    FillRotated(*m);
    m->SetOwnerDrawingSurface(&surface);
    mark = m.get();
    db.Add(std::move(m));
    // Adding the mark is closed as a step of its own, so that later edits are not counted into it.
    db.EndStep();
  }
};

TEST(SectionViewMarkGeometry, PointsOnAScaledSurfaceWithOffsets) {
  SectionViewMark m;
  FillRotated(m);
  m.SetMarkOffsetsL({{21, {100.0, 50.0}}});  // model units: 100 outward, 50 to the side
  m.SetTextOffsetsL({{21, {5.0, 20.0}}});    // sheet units from the arrow point
  const auto s = PlanOf(21);

  EXPECT_POINT(m.DefaultLeftPoint(), -500.0, 0.0);
  EXPECT_POINT(m.DefaultRightPoint(), 2500.0, 4000.0);
  EXPECT_POINT(m.YVector(), -0.8, 0.6);
  // Outward at the left end is against V: (-500, 0) - 100 * (0.6, 0.8) + 50 * (-0.8, 0.6) = (-600,
  // -50).
  EXPECT_POINT(m.LeftPoint(&s), -600.0, -50.0);
  EXPECT_POINT(m.LeftBottomPoint(&s), 0.0, 750.0);           // 10 / 0.01 = 1000 along V
  EXPECT_POINT(m.LeftTopPoint(&s), -1400.0, 550.0);          // 1000 along Y
  EXPECT_POINT(m.DefaultLeftTextPoint(&s), -1700.0, 775.0);  // (10 + 2 + 1.75) / 0.01 = 1375
  // A stored text offset replaces the default distance of 1375 and is not added to it. It starts
  // from the shifted arrow point (-600, -50), so the text follows its arrow.
  EXPECT_POINT(m.LeftTextPoint(&s), -2500.0, 750.0);         // -V * 500 + Y * 2000
  // On this arm the fraction counts from the far end back to the arrow point: 0.25 leaves 750 of
  // the 1000 along V, (-600 + 450, -50 + 600).
  EXPECT_POINT(m.OnLineLeftBottomPoint(&s, 0.25), -150.0, 550.0);
  EXPECT_POINT(m.OnLineLeftTopPoint(&s, 0.5), -1000.0, 250.0);

  // The right end has no entries for this viewport.
  EXPECT_POINT(m.RightPoint(&s), 2500.0, 4000.0);
  // The lower arm of the right arrow runs against V, so both lower arms point towards the middle
  // of the line.
  EXPECT_POINT(m.RightBottomPoint(&s), 1900.0, 3200.0);
  EXPECT_POINT(m.RightTopPoint(&s), 1700.0, 4600.0);
  EXPECT_POINT(m.RightTextPoint(&s), 1400.0, 4825.0);
  // On the upper arm the fraction counts the other way, from the arrow point, so 1.0 gives
  // RightTopPoint.
  EXPECT_POINT(m.OnLineRightTopPoint(&s, 1.0), 1700.0, 4600.0);

  // Another viewport sees no offsets; no surface means unscaled and no offsets.
  const auto other = PlanOf(99);
  EXPECT_POINT(m.LeftPoint(&other), -500.0, 0.0);
  EXPECT_POINT(m.LeftTextPoint(&other), -1600.0, 825.0);
  // Without a surface the scale is 1, and an arm is 10 model units long instead of 1000.
  EXPECT_POINT(m.LeftPoint(nullptr), -500.0, 0.0);
  EXPECT_POINT(m.LeftTopPoint(nullptr), -508.0, 6.0);
  EXPECT_POINT(m.LeftTextPoint(nullptr), -511.0, 8.25);
  EXPECT_POINT(m.RightBottomPoint(nullptr), 2494.0, 3992.0);
}

TEST(SectionViewMarkGeometry, RightOffsetsRunOutwardToo) {
  SectionViewMark m;
  FillRotated(m);
  m.SetMarkOffsetsR({{21, {100.0, 50.0}}});
  m.SetTextOffsetsR({{21, {5.0, 20.0}}});
  const auto s = PlanOf(21);
  // Outward at the right end is along V, so the first number adds 100 * (0.6, 0.8) here, where the
  // left end subtracts it. The sideways part uses the same Y at both ends.
  EXPECT_POINT(m.RightPoint(&s), 2500.0 + 60.0 - 40.0, 4000.0 + 80.0 + 30.0);
  EXPECT_POINT(m.RightTextPoint(&s), 2520.0 + 300.0 - 1600.0, 4110.0 + 400.0 + 1200.0);
}

TEST(SectionViewMarkGeometry, ArrowPolylinesAndTexts) {
  SectionViewMark m;
  FillRotated(m);
  m.SetMarkOffsetsL({{21, {100.0, 50.0}}});
  const auto s = PlanOf(21);
  const primitives::PrimitiveList list = m.GetPrimitives(&s);
  // The list holds the left arrow, the right arrow, the left text and the right text, in that
  // order; other tests here index it by position.
  ASSERT_EQ(list.Count(), 4u);

  const auto& left = std::get<primitives::Polyline>(list[0]);
  EXPECT_FALSE(left.Closed);
  EXPECT_EQ(left.Pen, (primitives::PenStyle{5, 2, 1}));
  ASSERT_EQ(left.Points.size(), 5u);
  // The points run from the end of the lower arm over the arrow point to the tip, and then around
  // the head.
  EXPECT_POINT(left.Points[0], 0.0, 750.0);
  EXPECT_POINT(left.Points[1], -600.0, -50.0);
  EXPECT_POINT(left.Points[2], -1400.0, 550.0);
  EXPECT_POINT(left.Points[3], -1040.0, 530.0);  // head: + V * 200 - Y * 300
  // This last point lies on the upper arm, 300 back from the tip. The arm itself therefore closes
  // the one-sided head, although the polyline is open.
  EXPECT_POINT(left.Points[4], -1160.0, 370.0);
  const auto& right = std::get<primitives::Polyline>(list[1]);
  ASSERT_EQ(right.Points.size(), 5u);
  EXPECT_POINT(right.Points[3], 1820.0, 4260.0);  // head on the inner side: - V * 200 - Y * 300
  EXPECT_POINT(right.Points[4], 1940.0, 4420.0);

  const auto& text = std::get<primitives::Text>(list[2]);
  EXPECT_EQ(text.Setting.String, "A");
  EXPECT_EQ(std::get<primitives::Text>(list[3]).Setting.String, "B");
  EXPECT_POINT(text.Point, -1700.0, 775.0);
  EXPECT_TRUE(text.Setting.Scaling);
  // The text is sized in model units, 3.5 / 0.01, so that it comes out at 3.5 on the sheet.
  EXPECT_DOUBLE_EQ(text.Setting.Size, 350.0);  // 3.5 on the sheet at 1:100
  EXPECT_EQ(text.Setting.Position, primitives::TextAlignment::Center);
  EXPECT_EQ(text.Setting.Fitting, primitives::TextAlignment::Center);
  EXPECT_EQ(text.Pen, (primitives::PenStyle{5, 2, 1}));
}

TEST(SectionViewMarkGeometry, TextDirectionByTextType) {
  SectionViewMark m;
  FillRotated(m);
  m.SetTextAngle(30.0);
  struct Case {
    Type type;
    double angle;  // of the writing direction, degrees from X
  };
  // About 53.13 degrees. The text angle of 30 counts for Rotated alone, giving 83.13; Horizontal
  // and Aligned ignore it.
  const double lineAngle = std::atan2(0.8, 0.6) * 180.0 / std::numbers::pi;
  for (const Case c : {Case{Type::Horizontal, 0.0}, Case{Type::Rotated, lineAngle + 30.0},
                       Case{Type::Aligned, lineAngle}}) {
    m.SetTextType(c.type);
    // The text is copied, because the list returned by GetPrimitives is gone at the end of this
    // statement.
    const auto text = std::get<primitives::Text>(m.GetPrimitives(nullptr)[3]);
    EXPECT_NEAR(text.Angle(), c.angle, 1e-9) << static_cast<int>(c.type);
    EXPECT_EQ(text.DrawingType, c.type);
    EXPECT_NEAR(text.Normal.Z, 1.0, 1e-12);
  }
}

TEST(SectionViewMarkGeometry, TiltedViewsShowNothingButKeepTheSnapPoints) {
  SectionViewMark m;
  FillRotated(m);
  auto elevation = PlanOf(21);
  elevation.SetTransformMatrix(math::Matrix::RotationX(-90.0));
  EXPECT_TRUE(m.GetPrimitives(&elevation).IsEmpty());
  EXPECT_TRUE(m.CreateTrackers(elevation).IsEmpty());
  // Snap points do not depend on the viewing direction, so all twelve remain where the drawing and
  // the grips are empty.
  EXPECT_EQ(m.CreateSearchPoints(elevation).Count(), 12u);
  auto plan = PlanOf(21);
  plan.SetTransformMatrix(math::Matrix::RotationZ(35.0));  // a turned plan still looks down Z
  EXPECT_EQ(m.GetPrimitives(&plan).Count(), 4u);
}

TEST(SectionViewMarkGeometry, SnapPointsInOrder) {
  SectionViewMark m;
  FillRotated(m);
  const auto s = PlanOf(21);
  const plinth::drawing::SearchPoints points = m.CreateSearchPoints(s);
  const std::vector<std::string> names = {"LeftPoint",      "RightPoint",        "LeftTextPoint",
                                          "RightTextPoint", "LeftBottomPoint",   "RightBottomPoint",
                                          "LeftTopPoint",   "RightTopPoint",     "OnLineLeftBottom",
                                          "OnLineLeftTop",  "OnLineRightBottom", "OnLineRightTop"};
  // Names are compared as an ordered list, so adding or moving a snap point changes this result.
  EXPECT_EQ(points.Names(), names);
  const auto* arm = points.Find("OnLineRightTop");
  ASSERT_NE(arm, nullptr);
  EXPECT_TRUE(arm->IsLine);
  EXPECT_POINT(arm->Start, 2500.0, 4000.0);
  EXPECT_POINT(arm->End, 1700.0, 4600.0);
  ASSERT_TRUE(points[0].SurfaceStart.has_value());
  // SurfaceStart is the same point in surface coordinates: -500 * 0.01 = -5.
  EXPECT_POINT(*points[0].SurfaceStart, -5.0, 0.0);
}

TEST(SectionViewMarkGeometry, GripsByTextType) {
  SectionViewMark m;
  FillRotated(m);
  const auto s = PlanOf(21);
  const plinth::drawing::Trackers four = m.CreateTrackers(s);
  ASSERT_EQ(four.Count(), 4u);
  EXPECT_EQ(four[0].Name, "LeftPoint");
  EXPECT_POINT(four[0].Base, -500.0, 0.0);
  // The grip's direction is V, the axis along which the first number of a drag is counted.
  EXPECT_POINT(four[0].Direction, 0.6, 0.8);
  EXPECT_FALSE(four[0].Flag1);
  EXPECT_TRUE(four[0].Flag2);
  EXPECT_EQ(four[3].Name, "RightTextPoint");
  EXPECT_POINT(four[3].Base, 1400.0, 4825.0);

  m.SetTextType(Type::Rotated);
  m.SetTextAngle(30.0);
  const plinth::drawing::Trackers six = m.CreateTrackers(s);
  // Rotated texts get two turning grips, placed between the arrow grips and the text moving grips.
  // They carry the same names as the moving ones, so Kind is what tells them apart.
  ASSERT_EQ(six.Count(), 6u);
  const std::array<std::string, 6> names = {"LeftPoint",      "RightPoint",    "LeftTextPoint",
                                            "RightTextPoint", "LeftTextPoint", "RightTextPoint"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(six[i].Name, names[i]);
  const plinth::drawing::Tracker& turn = six[2];
  EXPECT_EQ(turn.Kind, plinth::drawing::TrackerKind::ModifyPieceRotate);
  EXPECT_EQ(turn.Angle, 30.0);
  // Angle holds the mark's own text angle, while TrackerAngle adds the direction of the line:
  // 53.13 + 30 = 83.13.
  EXPECT_NEAR(turn.TrackerAngle, std::atan2(0.8, 0.6) * 180.0 / std::numbers::pi + 30.0, 1e-9);
  EXPECT_EQ(turn.Mode, 0);
  EXPECT_EQ(six[4].Kind, plinth::drawing::TrackerKind::ModifyOnPlane);
}

TEST(SectionViewMarkGeometry, DraggingAnArrowStoresItsShiftForTheOwnViewport) {
  ShownMark d;
  SectionViewMark& m = *d.mark;
  const Point v = m.Vector();
  const Point y = m.YVector();
  m.ModifyOnPlane({"LeftPoint", 30.0, 40.0});
  m.ModifyOnPlane({"RightPoint", 30.0, 40.0});
  // A drag is counted along V and Y, but the table counts outward. The left end therefore stores
  // 30 as -30 and the right end keeps its sign. No scale is applied, since arrow offsets are model
  // units.
  EXPECT_EQ(m.MarkOffsetsL(), (Offsets{{21, {-30.0, 40.0}}}));
  EXPECT_EQ(m.MarkOffsetsR(), (Offsets{{21, {30.0, 40.0}}}));
  // The arrow lands where it was dropped: the grip's base plus the drag.
  const Point left = m.DefaultLeftPoint() + v * 30.0 + y * 40.0;
  EXPECT_POINT(m.LeftPoint(&d.surface), left.X, left.Y);
  const Point right = m.DefaultRightPoint() + v * 30.0 + y * 40.0;
  EXPECT_POINT(m.RightPoint(&d.surface), right.X, right.Y);

  // The two numbers count from the default point and not from where the arrow now stands, so zeros
  // mean no shift at all.
  m.ModifyOnPlane({"LeftPoint", 0.0, 0.0});  // back onto the default: the entry goes
  EXPECT_TRUE(m.MarkOffsetsL().empty());
}

TEST(SectionViewMarkGeometry, DraggingATextStoresSheetUnitsFromTheArrowPoint) {
  ShownMark d;
  SectionViewMark& m = *d.mark;
  const Point v = m.Vector();
  const Point y = m.YVector();
  const Point defaultText = m.DefaultLeftTextPoint(&d.surface);
  m.ModifyOnPlane({"LeftTextPoint", 200.0, 100.0});
  // (-200, 100 + 1375) model units at 1:100.
  const Offsets stored = m.TextOffsetsL();
  ASSERT_EQ(stored.count(21), 1u);
  // Outward is against V, so the drag of 200 gives -200 * 0.01 = -2. The side part includes the
  // default distance, since offsets start at the arrow point: (100 + 1375) * 0.01 = 14.75.
  EXPECT_NEAR(stored.at(21).X, -2.0, 1e-12);
  EXPECT_NEAR(stored.at(21).Y, 14.75, 1e-12);
  const Point dropped = defaultText + v * 200.0 + y * 100.0;
  EXPECT_POINT(m.LeftTextPoint(&d.surface), dropped.X, dropped.Y);

  m.ModifyOnPlane({"RightTextPoint", 200.0, 100.0});
  const Point droppedRight = m.DefaultRightTextPoint(&d.surface) + v * 200.0 + y * 100.0;
  EXPECT_POINT(m.RightTextPoint(&d.surface), droppedRight.X, droppedRight.Y);

  m.ModifyOnPlane({"LeftTextPoint", 0.0, 0.0});
  EXPECT_TRUE(m.TextOffsetsL().empty());
  // Clearing the left text's entry leaves the right text's table alone.
  EXPECT_EQ(m.TextOffsetsR().size(), 1u);
}

TEST(SectionViewMarkGeometry, GripEditsNeedAnOwnSurfaceAndAKnownName) {
  ShownMark d;
  SectionViewMark& m = *d.mark;
  std::size_t backups = d.db.BackupCount();
  m.ModifyOnPlane({"Middle", 5.0, 5.0});
  // This name begins with a known one, so grip names have to match in full.
  m.ModifyOnPlane({"LeftTextPointer", 5.0, 5.0});
  EXPECT_EQ(d.db.BackupCount(), backups);
  m.SetOwnerDrawingSurface(nullptr);
  m.ModifyOnPlane({"LeftPoint", 5.0, 5.0});
  // An offset is stored under the viewport ID of the mark's own surface. Without that surface
  // there is no key to store it under, and the edit ends before a backup is taken.
  EXPECT_EQ(d.db.BackupCount(), backups);
  EXPECT_TRUE(m.MarkOffsetsL().empty());
}

TEST(SectionViewMarkGeometry, UndoOfADragRestoresTheOffsets) {
  ShownMark d;
  SectionViewMark& m = *d.mark;
  m.SetMarkOffsetsL({{21, {1.0, 2.0}}});
  // The first offset gets its own step, so that the Undo below goes back to it and not to an empty
  // table.
  d.db.EndStep();
  d.db.BeginStep("drag");
  m.ModifyOnPlane({"LeftPoint", 30.0, 40.0});
  m.ModifyOnPlane({"LeftTextPoint", 3.0, 4.0});
  d.db.EndStep();
  // Both drags were made in one step, so a single Undo takes back both. The reference m is used
  // afterwards, which means that the old values must return to the same object.
  ASSERT_TRUE(d.db.Undo());
  EXPECT_EQ(m.MarkOffsetsL(), (Offsets{{21, {1.0, 2.0}}}));
  EXPECT_TRUE(m.TextOffsetsL().empty());
  ASSERT_TRUE(d.db.Redo());
  EXPECT_EQ(m.MarkOffsetsL(), (Offsets{{21, {-30.0, 40.0}}}));
}

TEST(SectionViewMarkGeometry, RotatingTheTextsAddsToTheAngle) {
  SectionViewMark m;
  m.SetTextAngle(10.0);
  // The drag adds to the stored angle, 10 + 22.5, and needs neither a database nor a surface.
  m.ModifyPieceRotate({"LeftTextPoint", 22.5});
  EXPECT_EQ(m.TextAngle(), 32.5);
}

TEST(SectionViewMarkGeometry, BoundingBoxOfTheArrowsAndTexts) {
  SectionViewMark m;  // along X, ends at (-50, 0) and (50, 0), no texts
  m.SetVector({1.0, 0.0, 0.0});
  m.SetDistanceOfHorizon(100.0);
  m.SetMarkLength(10.0);
  m.SetMarkArrowW(2.0);
  m.SetMarkArrowL(3.0);
  m.SetTextSize(4.0);
  m.SetTextMagnification(1.0);
  math::Box box = m.GetBoundingBox();
  EXPECT_POINT(box.Min, -50.0, 0.0);
  EXPECT_POINT(box.Max, 50.0, 16.0);  // an empty text is a cell of its height at 10 + 2 + 2

  // On its own 1:10 surface the arms are ten times as long.
  auto s = PlanOf(3, 0.1);
  m.SetOwnerDrawingSurface(&s);
  box = m.GetBoundingBox();
  EXPECT_POINT(box.Min, -50.0, 0.0);
  // The text centre moves out to (10 + 2 + 2) / 0.1 = 140, and half its height adds 20. X keeps
  // its range, because the lower arms, now 100 long, run inward and end exactly at the opposite
  // arrow.
  EXPECT_POINT(box.Max, 50.0, 160.0);
}

TEST(SectionViewMarkGeometry, ClipTestAgainstTheSectionHeight) {
  SectionViewMark m;
  FillRotated(m);
  auto s = PlanOf(21);
  m.SetOwnerDrawingSurface(&s);
  // A small box high above the left arrow's foot.
  const plinth::drawing::ViewportClipBox high(
      math::Box({-210.0, 390.0, 900000.0}, {-190.0, 410.0, 900010.0}));
  // The box stands over (-200, 400), which is 500 along V from the left arrow point and so in the
  // middle of its lower arm. Only its height can decide the result.
  EXPECT_TRUE(m.IntersectsViewportClipBox(high));  // no height: walls of 1000000 each way
  m.SetDistanceOfVertical(3000.0);
  EXPECT_FALSE(m.IntersectsViewportClipBox(high));
  const plinth::drawing::ViewportClipBox low(
      math::Box({-210.0, 390.0, 1400.0}, {-190.0, 410.0, 1600.0}));
  // With a height of 3000 the walls reach 1500 each way from the mark's Z of 0, which falls
  // between 1400 and 1600.
  EXPECT_TRUE(m.IntersectsViewportClipBox(low));
  // Only the right text's column passes through this box.
  const plinth::drawing::ViewportClipBox text(
      math::Box({1390.0, 4815.0, -10.0}, {1410.0, 4835.0, 10.0}));
  EXPECT_TRUE(m.IntersectsViewportClipBox(text));
  const plinth::drawing::ViewportClipBox away(
      math::Box({5000.0, 5000.0, -10.0}, {5100.0, 5100.0, 10.0}));
  EXPECT_FALSE(m.IntersectsViewportClipBox(away));
}

TEST(SectionViewMarkGeometry, DrawEntityInSurfaceCoordinatesAndCheckColours) {
  application::ScopedApplication app;
  SectionViewMark m;
  FillRotated(m);
  auto s = PlanOf(21);
  s.SetTransformOffset({100.0, 200.0, 0.0});
  auto drawn = m.CreateDrawEntity(s);
  ASSERT_TRUE(drawn.has_value());
  ASSERT_EQ(drawn->DrawItems().size(), 4u);
  const auto& left = std::get<primitives::Polyline>(drawn->DrawItems()[0]);
  // Surface coordinates are the model point times the scale plus the offset: -500 * 0.01 + 100 =
  // 95.
  EXPECT_POINT(left.Points[1], -5.0 + 100.0, 0.0 + 200.0);
  EXPECT_EQ(left.Pen.Color, 5);
  // Picked at the middle of the line, where the items put it.
  ASSERT_EQ(drawn->SearchRanges().size(), 1u);
  // The base point (1000, 2000) becomes (10 + 100, 20 + 200); the range is a point without size.
  EXPECT_EQ(drawn->SearchRanges()[0], (math::RectangleF{110.0f, 220.0f, 0.0f, 0.0f}));

  // While check mode is on, its colour takes the place of the mark's pen colour 5, in drawn and in
  // exported items alike.
  app->CheckMode.Enabled = true;
  app->CheckMode.Color = 13;
  drawn = m.CreateDrawEntity(s);
  ASSERT_TRUE(drawn.has_value());
  for (const auto& item : drawn->DrawItems()) EXPECT_EQ(primitives::PenOf(item).Color, 13);
  const auto exported = m.GetExportPrimitives(s);
  ASSERT_TRUE(exported.has_value());
  ASSERT_EQ(exported->Count(), 4u);
  EXPECT_EQ(primitives::PenOf(exported->Primitives[2]).Color, 13);
  // Exported in model coordinates.
  EXPECT_POINT(std::get<primitives::Polyline>(exported->Primitives[0]).Points[1], -500.0, 0.0);
}

TEST(SectionViewMarkGeometry, ExternalMarksAreNotDrawn) {
  databases::Database host;
  auto external = std::make_unique<databases::Database>();
  auto m = std::make_unique<SectionViewMark>();
  FillRotated(*m);
  // The plain pointer outlives both moves: the mark goes to the external database, and that one to
  // the host.
  SectionViewMark* mark = m.get();
  external->Add(std::move(m));
  host.AddExternalReference(3, std::move(external));
  ASSERT_TRUE(mark->IsExternal());
  EXPECT_FALSE(mark->CreateDrawEntity(PlanOf(21)).has_value());
}

TEST(SectionViewMarkGeometry, HasNoShadedForm) {
  ShownMark shown;
  entities::Entity& entity = *shown.mark;
  EXPECT_FALSE(entity.CreateShadingEntity(shading::ShadingDocument{}).has_value());
}

TEST(SectionViewMarkGeometry, NewRangeDropsTheArrowShiftsOfAMovedEnd) {
  databases::Database db;
  auto owned = std::make_unique<SectionViewMark>();
  SectionViewMark& m = *owned;
  db.Add(std::move(owned));
  m.SetVector({1.0, 0.0, 0.0});
  m.SetDistanceOfHorizon(100.0);  // ends (-50, 0) and (50, 0)
  m.SetMarkOffsetsL({{1, {5.0, 5.0}}, {2, {6.0, 6.0}}});
  m.SetMarkOffsetsR({{1, {7.0, 7.0}}});
  m.SetTextOffsetsL({{1, {8.0, 8.0}}});
  db.EndStep();

  // The left end moves to (-70, 0); the right end stays, and so does Z of no interest.
  EXPECT_TRUE(m.ApplySectionViewMarkRange({{-10.0, 0.0, 500.0}, {1.0, 0.0, 0.0}, 120.0, 2800.0}));
  EXPECT_EQ(m.DistanceOfVertical(), 2800.0);
  EXPECT_TRUE(m.MarkOffsetsL().empty());
  EXPECT_EQ(m.MarkOffsetsR(), (Offsets{{1, {7.0, 7.0}}}));
  EXPECT_EQ(m.TextOffsetsL(), (Offsets{{1, {8.0, 8.0}}}));
  db.EndStep();

  // The same range again changes nothing and takes no snapshot.
  const std::size_t backups = db.BackupCount();
  // True is returned here as well, so the result does not tell whether anything changed.
  EXPECT_TRUE(m.ApplySectionViewMarkRange({{-10.0, 0.0, 500.0}, {1.0, 0.0, 0.0}, 120.0, 2800.0}));
  EXPECT_EQ(db.BackupCount(), backups);

  // A turned line drops both ends' shifts, even with the ends' positions kept by chance.
  m.SetMarkOffsetsL({{1, {5.0, 5.0}}});
  // Vector and length are both negated, so -10 - (-1) * (-60) is still -70 and the other end is
  // still 50. Outward and sideways have turned round, however, and the old shifts would point the
  // other way.
  EXPECT_TRUE(m.ApplySectionViewMarkRange({{-10.0, 0.0, 500.0}, {-1.0, 0.0, 0.0}, -120.0, 2800.0}));
  EXPECT_TRUE(m.MarkOffsetsL().empty());
  EXPECT_TRUE(m.MarkOffsetsR().empty());
}

}  // namespace
}  // namespace plinth::test

namespace plinth::test {
namespace {

// A section viewport's paper-space record: frame 200 x 100 at the origin, offset (100, 50),
// so that the frame centre shows the model origin.
drawing::Viewport& AddSectionRecord(databases::Database& db, std::uint32_t id, const math::View& view,
                                    double scale, const std::optional<math::Box>& clip) {
  auto r = std::make_unique<drawing::Viewport>(id);
  r->View = view;
  r->Scale = scale;
  r->Range = {0, 0, 200, 100};
  // The offset equals the centre of the frame, (200 / 2, 100 / 2), which is what puts the model
  // origin there.
  r->OriginOffset = {100, 50, 0};
  if (clip) r->Clip = drawing::ViewportClip(*clip);
  return *db.Viewports().Add(std::move(r));
}

TEST(SectionViewMarkGeometry, RefreshTakesTheCuttingLineFromTheTargetViewport) {
  const math::Box room({1000, 6000, 0}, {15000, 9000, 3600});
  struct Case {
    const char* what;
    math::View view;
    std::optional<math::Box> clip;
    math::Point base, vector;
    double horizon, vertical;
  };
  // With a clip, the line is as long as the face it lies on and the base is the middle of that
  // face: looking north, 15000 - 1000 = 14000 long at X 8000. Without one the frame is divided by
  // the scale: 200 / 0.01 = 20000 and 100 / 0.01 = 10000.
  const Case cases[] = {
      // Looking north: the line runs east along the clip's south face, at mid height.
      {"north, clipped", {0, 90}, room, {8000, 6000, 1800}, {1, 0, 0}, 14000, 3600},
      // Looking west: the line runs north along the clip's east face.
      {"west, clipped", {90, 90}, room, {15000, 7500, 1800}, {0, 1, 0}, 3000, 3600},
      // No clip: the frame at 1/100 through the model origin, 20 m wide and 10 m high.
      {"north, frame", {0, 90}, std::nullopt, {0, 0, 0}, {1, 0, 0}, 20000, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    databases::Database db;
    AddSectionRecord(db, 5, c.view, 0.01, c.clip);
    auto owned = std::make_unique<SectionViewMark>();
    SectionViewMark& m = *owned;
    db.Add(std::move(owned));
    m.SetTargetViewportID(5);
    ASSERT_EQ(m.TargetViewport(), db.Viewports()[5]);
    ASSERT_TRUE(m.UpdateForViewportClip());
    EXPECT_TRUE(m.BasePoint().IsNear(c.base)) << math::StringConvert::ToString(m.BasePoint());
    EXPECT_TRUE(m.Vector().IsNear(c.vector)) << math::StringConvert::ToString(m.Vector());
    EXPECT_NEAR(m.DistanceOfHorizon(), c.horizon, 1e-6);
    EXPECT_NEAR(m.DistanceOfVertical(), c.vertical, 1e-6);
  }
}

TEST(SectionViewMarkGeometry, RefreshUsesTheGivenClipAndRefusesViewsWithoutASection) {
  databases::Database db;
  AddSectionRecord(db, 5, {0, 90}, 0.01, std::nullopt);
  drawing::Viewport& other = AddSectionRecord(db, 6, {}, 0.01, math::Box({0, 100, 0}, {400, 900, 3000}));
  AddSectionRecord(db, 7, {}, 0.01, std::nullopt);             // a plan
  AddSectionRecord(db, 8, {0, 45}, 0.01, std::nullopt);        // oblique
  AddSectionRecord(db, 9, {0, 90}, 0.0, std::nullopt);         // unscaled
  auto owned = std::make_unique<SectionViewMark>();
  SectionViewMark& m = *owned;
  db.Add(std::move(owned));
  m.SetTargetViewportID(5);
  // Only the clip is taken from the record passed in. Its own view is the default one, which is
  // refused for record 7 below, so the direction must come from target 5.
  ASSERT_TRUE(m.UpdateForViewportClip(&other));
  EXPECT_TRUE(m.BasePoint().IsNear({200, 100, 1500}));
  EXPECT_NEAR(m.DistanceOfHorizon(), 400, 1e-9);

  for (const std::uint32_t target : {7u, 8u, 9u, 99u}) {
    m.SetTargetViewportID(target);
    EXPECT_FALSE(m.UpdateForViewportClip()) << target;
    // A refused refresh leaves the line from the successful call in place, so a target that cannot
    // be used does not damage the mark.
    EXPECT_TRUE(m.BasePoint().IsNear({200, 100, 1500})) << target;  // unchanged
  }
  EXPECT_EQ(m.TargetViewport(), nullptr);  // 99 has no record
  SectionViewMark loose;  // in no database
  EXPECT_EQ(loose.TargetViewport(), nullptr);
  EXPECT_FALSE(loose.UpdateForViewportClip());
}

TEST(SectionViewMarkGeometry, ViewportClipBoxTestsTheMarkAsDrawnInThatViewport) {
  databases::Database db;
  // A plan at 1/100 clipped to a band 500 to 600 north of the cutting line.
  auto plan = std::make_unique<drawing::Viewport>(35);
  plan->Scale = 0.01;
  plan->Range = {0, 0, 200, 100};
  plan->Clip = drawing::ViewportClip(math::Box({-600, 500, -1}, {600, 600, 1}));
  drawing::Viewport& record = *db.Viewports().Add(std::move(plan));
  auto owned = std::make_unique<SectionViewMark>();
  SectionViewMark& m = *owned;
  m.SetVector({1.0, 0.0, 0.0});
  m.SetDistanceOfHorizon(1000.0);
  m.SetMarkLength(10.0);  // arms of 10 model units unscaled, 1000 at 1/100
  m.SetTextSize(2.0);
  const std::uint32_t id = db.Add(std::move(owned));

  // Unscaled the arms end 10 north and the texts 13 north, short of the band.
  EXPECT_FALSE(m.IntersectsViewportClipBox(drawing::ViewportClipBox(record.Clip->ClipBox())));
  // In the plan the arms reach 1000 north and cross it.
  const math::RectangleF everywhere{-1e6f, -1e6f, 2e6f, 2e6f};
  EXPECT_TRUE(db.GetDrawEntityIDs(record, everywhere).Contains(id));
  EXPECT_EQ(m.OwnerDrawingSurface(), nullptr);  // given back after the test
  // Arrows dragged 700 south in that plan only leave the band again.
  m.SetMarkOffsetsL({{35, {0.0, -700.0}}});
  m.SetMarkOffsetsR({{35, {0.0, -700.0}}});
  // At their default distance the texts would still reach 1300 - 700 = 600 and touch the band. Ten
  // sheet units put their centres at -700 + 10 / 0.01 = 300.
  m.SetTextOffsetsL({{35, {0.0, 10.0}}});
  m.SetTextOffsetsR({{35, {0.0, 10.0}}});
  EXPECT_FALSE(db.GetDrawEntityIDs(record, everywhere).Contains(id));
}

TEST(SectionViewMarkGeometry, DrawRangeOfAViewportSeesTheMarkAsDrawnThere) {
  databases::Database db;
  auto plan = std::make_unique<drawing::Viewport>(36);
  plan->Scale = 0.01;
  plan->Range = {0, 0, 200, 100};
  drawing::Viewport& record = *db.Viewports().Add(std::move(plan));
  auto owned = std::make_unique<SectionViewMark>();
  SectionViewMark& m = *owned;
  m.SetVector({1.0, 0.0, 0.0});
  m.SetDistanceOfHorizon(1000.0);
  m.SetMarkLength(10.0);  // 10 on the sheet: 1000 model units at 1/100
  m.SetTextSize(2.0);
  const std::uint32_t id = db.Add(std::move(owned));

  // On paper the arms stand 10 high and the texts beyond them: the range is over 10 high,
  // not the tenth of a unit that the unscaled mark would give.
  const math::RectangleF range = db.GetDrawRange(record, false);
  EXPECT_GT(range.Height, 10.0f);
  EXPECT_LT(range.Height, 20.0f);
  // A selection that meets only the upper part of the arms still takes the mark.
  const math::RectangleF upper{range.X, range.Y + range.Height - 2.0f, range.Width, 1.0f};
  EXPECT_TRUE(db.GetDrawEntityIDs(record, upper).Contains(id));
  EXPECT_EQ(m.OwnerDrawingSurface(), nullptr);  // given back after the evaluation
}

}  // namespace
}  // namespace plinth::test
