/*
 * Checks the bounding boxes of drawing primitives and how they follow moves and matrices, singly
 * and inside a list of mixed kinds. Text boxes are worked out from character cells, so a helper
 * builds texts with a cell of known size at a fixed anchor, and the expected corners can be
 * counted by hand.
 */
#include <gtest/gtest.h>

#include "plinth/host/primitives/Primitives.h"

namespace plinth::primitives {
namespace {

using math::Box;
using math::Matrix;
using math::Point;

// The tolerance is for turned shapes: the sine and cosine of a quarter turn are not exactly 1 and
// 0 in floating point.
bool BoxNear(const Box& a, const Box& b) {
  return a.Min.IsNear(b.Min, 1e-9) && a.Max.IsNear(b.Max, 1e-9);
}

// Size is the line height and the cell width is Size times Magnification, 2.0 * 0.5 = 1.0. Tests
// rely on these numbers and on the anchor (10, 20).
Text MakeText(const std::string& s, TextAlignment a) {
  Text t;
  t.Setting.String = s;
  t.Setting.Size = 2.0;
  t.Setting.Magnification = 0.5;  // cell 1.0 wide
  t.Setting.Position = a;
  t.Point = {10, 20, 0};
  return t;
}

TEST(Text, ExtentPlacesTheAnchorByAlignment) {
  // "abcd": 4 cells of 1.0, 2.0 high; the anchor moves the box around Point.
  struct Case {
    TextAlignment a;
    Point min;
  } cases[] = {
      {TextAlignment::LeftBottom, {10, 20, 0}}, {TextAlignment::Bottom, {8, 20, 0}},
      {TextAlignment::RightBottom, {6, 20, 0}}, {TextAlignment::Left, {10, 19, 0}},
      {TextAlignment::Center, {8, 19, 0}},      {TextAlignment::Right, {6, 19, 0}},
      {TextAlignment::LeftTop, {10, 18, 0}},    {TextAlignment::Top, {8, 18, 0}},
      {TextAlignment::RightTop, {6, 18, 0}},
  };
  // With Center the box starts half its width to the left of the anchor and half its height below
  // it: (10 - 2, 20 - 1) = (8, 19).
  for (const Case& c : cases) {
    const Box b = MakeText("abcd", c.a).Extent();
    EXPECT_TRUE(BoxNear(b, Box(c.min, c.min + Point(4, 2, 0)))) << static_cast<int>(c.a);
  }
}

TEST(Text, ExtentCountsCharactersLinesAndWideCharacters) {
  // Two code points of three bytes each count as two cells each; a second line adds height.
  const Box wide = MakeText("\xE5\xB9\xB2\xE6\xB8\x89", TextAlignment::LeftBottom).Extent();
  // The string has 6 bytes and 2 code points, yet the box is 4 wide, from 10 to 14.
  EXPECT_TRUE(BoxNear(wide, Box(Point(10, 20, 0), Point(14, 22, 0))));
  const Box lines = MakeText("ab\nabc", TextAlignment::LeftBottom).Extent();
  // The longest line sets the width, 3 cells, and two lines of 2.0 reach up from the bottom anchor
  // to 24.
  EXPECT_TRUE(BoxNear(lines, Box(Point(10, 20, 0), Point(13, 24, 0))));
  const Box empty = MakeText("", TextAlignment::Center).Extent();
  EXPECT_FALSE(empty.IsEmpty());  // a point-wide box, one line high
  EXPECT_DOUBLE_EQ(empty.Size().X, 0.0);
}

TEST(Text, RotatesAndTransformsWithItsDirection) {
  Text t = MakeText("abcd", TextAlignment::LeftBottom);
  t.RotateZ(90);
  EXPECT_NEAR(t.Angle(), 90.0, 1e-9);
  // Writing up along Y: the text's up direction is -X.
  EXPECT_TRUE(BoxNear(t.Extent(), Box(Point(8, 20, 0), Point(10, 24, 0))));

  Text s = MakeText("abcd", TextAlignment::LeftBottom);
  // The left matrix applies first: (10, 20) is scaled to (20, 40) and then moved to (21, 41). The
  // other order would give (22, 42). Size doubles too, so the box grows to 8 by 4.
  s.Transform(Matrix::Scaling(2.0) * Matrix::Translation(1, 1, 0));
  EXPECT_EQ(s.Point, Point(21, 41, 0));
  EXPECT_DOUBLE_EQ(s.Setting.Size, 4.0);
  EXPECT_TRUE(BoxNear(s.Extent(), Box(Point(21, 41, 0), Point(29, 45, 0))));
}

TEST(Primitives, ExtentsAndTransforms) {
  Polyline open{{}, {{0, 0, 0}, {5, -2, 1}, {3, 4, 0}}, false};
  EXPECT_EQ(open.Extent(), Box(Point(0, -2, 0), Point(5, 4, 1)));
  EXPECT_TRUE(Polyline{}.Extent().IsEmpty());
  open.Move({1, 1, 1});
  EXPECT_EQ(open.Points[0], Point(1, 1, 1));

  // A rectangle turned by 90 degrees about its origin keeps its exact corners.
  Rectangle r = Rectangle::FromRectangleF({1, 2, 4, 3});
  // The rectangle starts at (1, 2) and is 4 wide and 3 high. The turn about that corner swaps the
  // sides, leaving a box 3 wide and 4 high that reaches left to -2.
  r.Transform(Matrix::RotationZ(90, {1, 2, 0}));
  EXPECT_TRUE(BoxNear(r.Extent(), Box(Point(-2, 2, 0), Point(1, 6, 0))));

  // A cube standing on its lower face at the centre, turned by 90 degrees about Z.
  Cube c;
  c.Center = {0, 0, 0};
  c.Width = 4;
  c.Height = 2;
  c.Depth = 1;
  EXPECT_EQ(c.Extent(), Box(Point(-2, -1, 0), Point(2, 1, 1)));
  // The turn swaps the 4 by 2 base to 2 by 4, and the scaling stretches only Z, so Depth goes from
  // 1 to 3 while the base stays at Z = 0.
  c.Transform(Matrix::RotationZ(90) * Matrix::Scaling(1, 1, 3));
  EXPECT_TRUE(BoxNear(c.Extent(), Box(Point(-1, -2, 0), Point(1, 2, 3))));
  EXPECT_DOUBLE_EQ(c.Depth, 3.0);

  Polygon filled{{}, 3, {{0, 0, 0}, {2, 0, 0}, {1, 3, 0}}};
  EXPECT_EQ(filled.Extent(), Box(Point(0, 0, 0), Point(2, 3, 0)));
}

TEST(PrimitiveList, HoldsCopiesAndUnitesExtents) {
  Polyline line{{}, {{0, 0, 0}, {1, 1, 0}}, false};
  PrimitiveList list{line, MakeText("ab", TextAlignment::LeftBottom)};
  line.Points[1] = {100, 100, 0};  // the list holds its own copy
  // The line covers (0, 0) to (1, 1) and the text (10, 20) to (12, 22). Had the list shared the
  // point changed above, the box would reach to 100.
  EXPECT_EQ(list.Extent(), Box(Point(0, 0, 0), Point(12, 22, 0)));

  PrimitiveList copy = list;
  copy.Transform(Matrix::Translation(0, 0, 5));
  EXPECT_NE(copy, list);
  EXPECT_EQ(copy.Extent(), Box(Point(0, 0, 5), Point(12, 22, 5)));

  // The colour is changed in a returned copy; the element in the list keeps colour 7.
  const Primitive checked = WithPenColor(list[0], 4);
  EXPECT_EQ(PenOf(checked).Color, 4);
  EXPECT_EQ(PenOf(list[0]).Color, 7);
  EXPECT_TRUE(PrimitiveList().Extent().IsEmpty());
}

TEST(TextTypes, NamesAndCodes) {
  EXPECT_EQ(NameOf(TextAlignment::LeftTop), "LeftTop");
  // A cast can produce a value outside the enumeration, so looking up a name has to be able to
  // answer with none, just as the code -1 gives no alignment.
  EXPECT_EQ(NameOf(static_cast<TextAlignment>(9)), std::nullopt);
  EXPECT_EQ(ToTextAlignment(8), TextAlignment::RightTop);
  EXPECT_EQ(ToTextAlignment(-1), std::nullopt);
  EXPECT_EQ(Text().Decoration, TextDecoration::Normal);
  EXPECT_EQ(static_cast<int>(Text().Decoration), 1);
  EXPECT_EQ(NameOf(TextDrawingType::Rotated), "Rotated");
}

}  // namespace
}  // namespace plinth::primitives
