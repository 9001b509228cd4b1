/*
 * Pins down the conventions of the geometry types: which edges count as inside, what empty means,
 * the order in which matrices apply and how view angles turn the model. Small tables of inputs and
 * expected results drive many of the tests, with labels or printed values to identify a failing
 * row. Results that come out exact are compared with EXPECT_EQ, and those with rounding go through
 * the Near helpers. The conventions differ between the flat and the spatial types, so a rule seen
 * for one should not be carried over to the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "plinth/host/math/Box.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/math/Line.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/math/View.h"

namespace plinth::math {

// Printers so that failures show values.
void PrintTo(const Point& p, std::ostream* os) { *os << StringConvert::ToString(p); }
// The printers stand outside the unnamed namespace because gtest finds PrintTo by
// argument-dependent lookup in the namespace of the type. Moved inside, they would be passed over
// and failures would lose their readable values.
void PrintTo(const RectangleF& r, std::ostream* os) {
  *os << "RectangleF(" << r.X << ", " << r.Y << ", " << r.Width << ", " << r.Height << ")";
}
// Prints row by row, with a bar between rows and a space between columns.
void PrintTo(const Matrix& m, std::ostream* os) {
  for (int r = 0; r < 4; ++r) {
    *os << (r ? " | " : "[");
    for (int c = 0; c < 4; ++c) *os << (c ? " " : "") << m(r, c);
  }
  *os << "]";
}

namespace {

::testing::AssertionResult Near(const Point& a, const Point& b, double tol = 1e-9) {
  // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both values when the
  // check fails.
  if (a.IsNear(b, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << StringConvert::ToString(a) << " is not near " << StringConvert::ToString(b);
}

::testing::AssertionResult Near(const Matrix& a, const Matrix& b, double tol = 1e-9) {
  if (a.IsNear(b, tol)) return ::testing::AssertionSuccess();
  // The printer writes to a stream, so the text is gathered here before it goes into the result.
  std::ostringstream os;
  PrintTo(a, &os);
  os << " is not near ";
  PrintTo(b, &os);
  return ::testing::AssertionFailure() << os.str();
}

// ---- 2-D values ----

TEST(GeometryTest, RectangleEdgesFollowTheHostNames) {
  // Right is 10 + 100 = 110 and the edge at Y + Height is 20 + 50 = 70, which puts the centre at
  // (60, 45).
  const RectangleF r(10, 20, 100, 50);
  EXPECT_EQ(r.Left(), 10);
  EXPECT_EQ(r.Right(), 110);
  EXPECT_EQ(r.Top(), 20);     // the edge at Y
  EXPECT_EQ(r.Bottom(), 70);  // the edge at Y + Height
  EXPECT_EQ(r.Lower(), 20);   // on paper, Y up: the edge at Y is the lower one
  EXPECT_EQ(r.Upper(), 70);
  EXPECT_EQ(r.Center(), PointF(60, 45));
  EXPECT_EQ(r.Location(), PointF(10, 20));
  EXPECT_EQ(r.Size(), SizeF(100, 50));
  // The edges are given in reverse, 110 before 10 and 70 before 20, and still yield a rectangle
  // with positive width and height.
  EXPECT_EQ(RectangleF::FromEdges(110, 70, 10, 20), r);
}

TEST(GeometryTest, RectangleContainsAndIntersects) {
  const RectangleF r(0, 0, 10, 10);
  // A point on any edge is inside, corners included; 10.001 is just out.
  const struct {
    PointF p;
    bool inside;
  } points[] = {{{5, 5}, true},        {{0, 0}, true},        {{10, 10}, true}, {{10, 5}, true},
                {{10.001f, 5}, false}, {{-0.001f, 5}, false}, {{5, 11}, false}};
  for (const auto& c : points)
    EXPECT_EQ(r.Contains(c.p), c.inside) << "point " << c.p.X << "," << c.p.Y;

  // Intersection is stricter than containment: sharing an edge without area does not intersect,
  // while a rectangle equal to r is contained in it. The last row covers r completely, so it
  // intersects but is not contained.
  const struct {
    RectangleF other;
    bool intersects;
    bool contained;
  } rects[] = {
      {{2, 2, 3, 3}, true, true},
      {{0, 0, 10, 10}, true, true},
      {{5, 5, 10, 10}, true, false},
      {{10, 0, 5, 5}, false, false},  // touching the right edge only
      {{0, 10, 5, 5}, false, false},  // touching the upper edge only
      {{11, 11, 1, 1}, false, false},
      {{-5, -5, 30, 30}, true, false},
  };
  for (const auto& c : rects) {
    // Checked from both sides, since intersection must not depend on which rectangle asks.
    EXPECT_EQ(r.Intersects(c.other), c.intersects) << ::testing::PrintToString(c.other);
    EXPECT_EQ(c.other.Intersects(r), c.intersects) << ::testing::PrintToString(c.other);
    EXPECT_EQ(r.Contains(c.other), c.contained) << ::testing::PrintToString(c.other);
  }
  EXPECT_EQ(RectangleF::Intersect(r, {5, 5, 10, 10}), RectangleF(5, 5, 5, 5));
  // Touching rectangles share no area and give the default rectangle, not a strip of zero width at
  // X 10.
  EXPECT_EQ(RectangleF::Intersect(r, {10, 0, 5, 5}), RectangleF());
}

TEST(GeometryTest, RectangleUnionInflateEmpty) {
  // X runs from 0 to 5 + 1 = 6 and Y from -2 to 1, hence the height of 3.
  EXPECT_EQ(RectangleF::Union({0, 0, 1, 1}, {5, -2, 1, 1}), RectangleF(0, -2, 6, 3));
  // A negative size marks "nothing yet" and is skipped by Union from either side. A default
  // rectangle would not do as a start value: its size is zero, so it would pull the point (0, 0)
  // into the result.
  const RectangleF none(0, 0, -1, -1);
  EXPECT_EQ(RectangleF::Union(none, {3, 4, 1, 2}), RectangleF(3, 4, 1, 2));
  EXPECT_EQ(RectangleF::Union({3, 4, 1, 2}, none), RectangleF(3, 4, 1, 2));
  // A point-sized rectangle still counts.
  EXPECT_EQ(RectangleF::Union({0, 0, 0, 0}, {2, 2, 0, 0}), RectangleF(0, 0, 2, 2));

  RectangleF r(10, 10, 4, 2);
  // Each side moves out by the amount given, so the size grows by twice as much: X 10 - 1 = 9 and
  // width 4 + 2 = 6, Y 10 - 2 = 8 and height 2 + 4 = 6.
  r.Inflate(1, 2);
  EXPECT_EQ(r, RectangleF(9, 8, 6, 6));
  r.Offset(1, -8);
  EXPECT_EQ(r, RectangleF(10, 0, 6, 6));

  // One side of zero or less is enough to be empty. This is wider than what Union skips, so
  // IsEmpty cannot stand in for that test: a point-sized rectangle is empty here and still counts
  // there.
  EXPECT_TRUE(RectangleF().IsEmpty());
  EXPECT_TRUE(RectangleF(0, 0, 5, 0).IsEmpty());
  EXPECT_TRUE(RectangleF(0, 0, -1, 5).IsEmpty());
  EXPECT_FALSE(RectangleF(0, 0, 1, 1).IsEmpty());
  EXPECT_TRUE(SizeF().IsEmpty());
  EXPECT_FALSE(SizeF(1, 2).IsEmpty());
  // The tolerance applies to the single values: 0.0005 and 0.0009 both pass at 0.001, and 0.002
  // does not.
  EXPECT_TRUE(RectangleF(0, 0, 1, 1).IsNear({0.0005f, 0, 1.0009f, 1}, 0.001f));
  EXPECT_FALSE(RectangleF(0, 0, 1, 1).IsNear({0.002f, 0, 1, 1}, 0.001f));
}

TEST(GeometryTest, Point2DOperators) {
  const Point2D a(1, 2), b(3, -1);
  EXPECT_EQ(a + b, Point2D(4, 1));
  EXPECT_EQ(a - b, Point2D(-2, 3));
  EXPECT_EQ(2.0 * a, Point2D(2, 4));
  EXPECT_DOUBLE_EQ(Point2D(3, 4).Length(), 5.0);
}

// ---- Box and Line ----

TEST(GeometryTest, BoxStartsEmptyAndGrows) {
  // A default box holds nothing, not even the origin, and intersects nothing. Its centre still
  // reads as the origin, so callers must ask IsEmpty to tell the two apart.
  Box b;
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(b.Contains(Point()));
  EXPECT_FALSE(b.Intersects(Box({0, 0, 0}, {1, 1, 1})));
  EXPECT_EQ(b.Center(), Point());
  // The first point sets both corners. The box then has no size but is not empty, unlike a
  // RectangleF of zero size.
  b.Extend(Point(1, 2, 3));
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_EQ(b.Min, Point(1, 2, 3));
  EXPECT_EQ(b.Max, Point(1, 2, 3));
  EXPECT_TRUE(b.Contains(Point(1, 2, 3)));
  b.ExpandArea(Point(-1, 5, 0));
  // The constructor sorts its corners per axis: (1, 2, 3) and (-1, 5, 0) give Min (-1, 2, 0) and
  // Max (1, 5, 3).
  EXPECT_EQ(b, Box(Point(1, 2, 3), Point(-1, 5, 0)));
  EXPECT_EQ(b.Min, Point(-1, 2, 0));
  EXPECT_EQ(b.Max, Point(1, 5, 3));
  EXPECT_EQ(b.Size(), Point(2, 3, 3));
  EXPECT_EQ(b.Center(), Point(0, 3.5, 1.5));
  // Adding an empty box changes nothing, so a running union may start from or meet one without a
  // special case.
  b.Extend(Box());
  EXPECT_EQ(b, Box(Point(-1, 2, 0), Point(1, 5, 3)));
  EXPECT_EQ(Box::Union(Box(), b), b);
  EXPECT_EQ(Box::Union(b, Box({10, 10, 10}, {11, 11, 11})), Box({-1, 2, 0}, {11, 11, 11}));
}

TEST(GeometryTest, BoxTests) {
  const Box b({0, 0, 0}, {10, 10, 10});
  // Touching faces do intersect here, in contrast to RectangleF. An empty box intersects nothing
  // but counts as contained, so containment does not imply intersection.
  const struct {
    Box other;
    bool intersects;
    bool contained;
  } cases[] = {
      {Box({1, 1, 1}, {2, 2, 2}), true, true},
      {Box({10, 0, 0}, {12, 1, 1}), true, false},  // touching faces count
      {Box({5, 5, 5}, {15, 15, 15}), true, false},
      {Box({11, 0, 0}, {12, 1, 1}), false, false},
      {Box({0, 0, 11}, {1, 1, 12}), false, false},
      {Box(), false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(b.Intersects(c.other), c.intersects) << ::testing::PrintToString(c.other.Min);
    EXPECT_EQ(c.other.Intersects(b), c.intersects) << ::testing::PrintToString(c.other.Min);
    EXPECT_EQ(b.Contains(c.other), c.contained) << ::testing::PrintToString(c.other.Min);
  }
  // GetEdges returns corners, and the order matters to callers that index them. Index 0 has the
  // low value on all axes and index 7 the high one; index 5, binary 101, takes X and Z high and Y
  // low.
  const auto corners = Box({0, 1, 2}, {3, 4, 5}).GetEdges();
  EXPECT_EQ(corners[0], Point(0, 1, 2));
  EXPECT_EQ(corners[7], Point(3, 4, 5));
  EXPECT_EQ(corners[5], Point(3, 1, 5));
}

TEST(GeometryTest, LineClosestPointAndDistance) {
  const Line l({0, 0, 0}, {10, 0, 0});
  EXPECT_DOUBLE_EQ(l.Length(), 10.0);
  EXPECT_EQ(l.Direction(), Point(1, 0, 0));
  EXPECT_EQ(l.MidPoint(), Point(5, 0, 0));
  // The closest point is held within the segment. From (-4, 3, 0) it is the start, at sqrt(16 + 9)
  // = 5, not the foot at (-4, 0, 0) on the endless line, which would be 3 away.
  const struct {
    Point p;
    Point closest;
    double distance;
  } cases[] = {
      {{5, 3, 0}, {5, 0, 0}, 3.0},
      {{-4, 3, 0}, {0, 0, 0}, 5.0},   // beyond the start
      {{13, 0, 4}, {10, 0, 0}, 5.0},  // beyond the end
      {{7, 0, 0}, {7, 0, 0}, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Near(l.ClosestPoint(c.p), c.closest)) << "point " << StringConvert::ToString(c.p);
    EXPECT_DOUBLE_EQ(l.Distance(c.p), c.distance) << "point " << StringConvert::ToString(c.p);
  }
  // With no length there is nothing to divide by: the direction is the zero vector and the closest
  // point is the single point of the line.
  const Line degenerate({1, 1, 1}, {1, 1, 1});
  EXPECT_EQ(degenerate.Direction(), Point());
  EXPECT_EQ(degenerate.ClosestPoint({5, 5, 5}), Point(1, 1, 1));
}

// ---- Matrix ----

TEST(MatrixTest, BasicTransforms) {
  const Point p(1, 2, 3);
  EXPECT_EQ(Matrix().Transform(p), p);
  EXPECT_TRUE(Matrix::Identity().IsIdentity());
  EXPECT_EQ(Matrix::Translation(10, 20, 30).Transform(p), Point(11, 22, 33));
  EXPECT_EQ(Matrix::Translation(10, 20, 30).TransformVector(p), p);  // vectors do not move
  EXPECT_EQ(Matrix::Scaling(2, 3, 4).Transform(p), Point(2, 6, 12));
  EXPECT_EQ(p * Matrix::Scaling(2), Point(2, 4, 6));
  // Counter-clockwise, exact at multiples of 90 degrees.
  EXPECT_EQ(Matrix::RotationZ(90).Transform({1, 0, 0}), Point(0, 1, 0));
  // The turned results are compared exactly, so quarter turns must not leave the tiny remainder
  // that sin and cos of a converted angle would give. 450 degrees is 360 + 90 and has to be just
  // as exact.
  EXPECT_EQ(Matrix::RotationZ(-90).Transform({1, 0, 0}), Point(0, -1, 0));
  EXPECT_EQ(Matrix::RotationZ(180).Transform({1, 2, 0}), Point(-1, -2, 0));
  EXPECT_EQ(Matrix::RotationZ(450).Transform({1, 0, 0}), Point(0, 1, 0));
  EXPECT_EQ(Matrix::RotationX(90).Transform({0, 1, 0}), Point(0, 0, 1));
  EXPECT_EQ(Matrix::RotationY(90).Transform({0, 0, 1}), Point(1, 0, 0));
  EXPECT_TRUE(
      Near(Matrix::RotationZ(45).Transform({1, 0, 0}), Point(std::sqrt(0.5), std::sqrt(0.5), 0)));
  // Turns about (10, 10): the offset (2, 0) becomes (0, 2), giving (10, 12).
  EXPECT_EQ(Matrix::RotationZ(90, {10, 10, 0}).Transform({12, 10, 0}), Point(10, 12, 0));
}

TEST(MatrixTest, ProductAppliesLeftFirst) {
  // Points act as row vectors, so the left factor comes first. For a * b the origin moves to (1,
  // 0, 0) and is then turned to (0, 1, 0); for b * a the turn leaves it in place and the move
  // follows.
  const Matrix a = Matrix::Translation(1, 0, 0);
  const Matrix b = Matrix::RotationZ(90);
  EXPECT_EQ((a * b).Transform({0, 0, 0}), Point(0, 1, 0));  // move, then turn
  EXPECT_EQ((b * a).Transform({0, 0, 0}), Point(1, 0, 0));  // turn, then move
  Matrix c = a;
  // Multiplies on the right, so b is applied after what c already does. Swapping the factors would
  // change the result, as the last check shows.
  c *= b;
  EXPECT_EQ(c, a * b);
  EXPECT_NE(a * b, b * a);
}

TEST(MatrixTest, InverseUndoesTheTransform) {
  // The fourth matrix shrinks by 1e-6 on three axes, which makes its determinant about 1e-18
  // although it is perfectly invertible. A fixed lower limit on the determinant would reject it.
  // The last one mirrors X and has a negative determinant.
  const Matrix cases[] = {
      Matrix(),
      Matrix::Translation(5, -3, 2),
      Matrix::Scaling(2, 0.5, 4) * Matrix::RotationX(30) * Matrix::Translation(1, 2, 3),
      Matrix::RotationZ(33) * Matrix::RotationY(-71) * Matrix::Scaling(1e-6) *
          Matrix::Translation(1e6, 2e5, 0),
      Matrix::Scaling(-1, 1, 1),
  };
  const Point p(3, -4, 5.5);
  for (const Matrix& m : cases) {
    const auto inv = m.Inverse();
    // Stops the test here, because the lines below dereference the result.
    ASSERT_TRUE(inv.has_value()) << ::testing::PrintToString(m);
    EXPECT_TRUE(Near(*inv * m, Matrix(), 1e-9)) << ::testing::PrintToString(m);
    // The looser tolerance is for the fourth matrix: doubles near 1e6 are about 1e-10 apart, and
    // undoing the 1e-6 scale enlarges that error to about 1e-4.
    EXPECT_TRUE(Near(inv->Transform(m.Transform(p)), p, 1e-3)) << ::testing::PrintToString(m);
  }
  // A non-affine (projective) matrix goes through the general path.
  Matrix proj;
  // Translation sits in the last row, so a value in the last column is what makes a matrix
  // non-affine. With both entries set the determinant is 1 - 0.5 * 1 = 0.5, so an inverse exists.
  proj(0, 3) = 0.5;
  proj(3, 0) = 1.0;
  const auto inv = proj.Inverse();
  ASSERT_TRUE(inv);
  EXPECT_TRUE(Near(*inv * proj, Matrix()));
}

TEST(MatrixTest, SingularMatrixHasNoInverse) {
  Matrix nan;
  // NaN fails every ordered comparison, so a check written as "too small" would let it through.
  nan(0, 0) = std::numeric_limits<double>::quiet_NaN();
  Matrix general = Matrix::Scaling(1, 1, 0);
  // The 1 in the last column keeps this away from the affine path. With the corner entry cleared
  // the bottom row is all zero, so the general path has to find it singular.
  general(2, 3) = 1.0;  // not affine, still singular in its linear part
  general(3, 3) = 0.0;
  Matrix zero = Matrix::Scaling(0);
  zero(3, 3) = 0.0;
  // Rows (1, 0, 0) and (1, 1e-14, 0) point almost the same way, and inverting them would only
  // magnify rounding noise. The determinant is 1e-14, the same size as for the tiny scale further
  // down that must be accepted, so the determinant alone cannot separate the two.
  Matrix nearlyDependent;  // the second row almost the first
  nearlyDependent(1, 0) = 1.0;
  nearlyDependent(1, 1) = 1e-14;
  const Matrix cases[] = {Matrix::Scaling(0), Matrix::Scaling(1, 1, 0), nearlyDependent, nan, zero};
  for (const Matrix& m : cases) EXPECT_EQ(m.Inverse(), std::nullopt) << ::testing::PrintToString(m);
  EXPECT_DOUBLE_EQ(Matrix::Scaling(2, 3, 4).Determinant(), 24.0);
  EXPECT_DOUBLE_EQ(Matrix::Scaling(1, 1, 0).Determinant(), 0.0);
  // A tiny scale on one axis is not singular: the inverse scales back.
  const auto tiny = (Matrix::Scaling(1, 1e-14, 1) * Matrix::RotationZ(30)).Inverse();
  // Here one row is very short but stands at right angles to the others, so the directions stay
  // independent and an inverse is expected.
  ASSERT_TRUE(tiny);
  // The input is what the forward matrix makes of (0, 1, 0): scaled to 1e-14, then turned by 30
  // degrees. The inverse has to bring it back to full length.
  EXPECT_TRUE(Near(tiny->Transform(Point(0, 1e-14, 0) * Matrix::RotationZ(30)), Point(0, 1, 0)));
}

// ---- View ----

TEST(ViewTest, PlanViewIsIdentity) {
  const View plan;
  EXPECT_TRUE(plan.Matrix().IsIdentity());
  EXPECT_TRUE(plan.InverseMatrix().IsIdentity());
  // Looking along Z is reported as axis 3.
  EXPECT_EQ(plan.BaseAxis(), 3);
  EXPECT_EQ(plan.AxisZ(), Point(0, 0, 1));
}

TEST(ViewTest, AnglesTurnTheModel) {
  // The base axis is the model axis that lands on the view's Z, in either direction: 1, 2 or 3 for
  // X, Y or Z. For View(90, 90, 0) model X lands on (0, 0, 1), so it is 1; seen from below, Z
  // lands on (0, 0, -1) and it is still 3. Direction and Rotate turn opposite ways: at 90 degrees
  // the first sends model X to -Y, the second to +Y.
  const struct {
    View view;
    Point modelX, modelY, modelZ;  // where the model axes land in view coordinates
    int baseAxis;
  } cases[] = {
      {View(0, 0, 0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 3},
      {View(0, 0, 90), {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, 3},    // picture turned on the sheet
      {View(90, 0, 0), {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 3},    // model turned about Z
      {View(0, 90, 0), {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 2},    // front: looks along +Y, Z up
      {View(90, 90, 0), {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1},    // looks along -X
      {View(0, 180, 0), {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 3},  // from below
  };
  for (const auto& c : cases) {
    const std::string label = "view " + std::to_string(c.view.Direction) + "/" +
                              std::to_string(c.view.Elevation) + "/" +
                              std::to_string(c.view.Rotate);
    const Matrix m = c.view.Matrix();
    EXPECT_TRUE(Near(m.TransformVector({1, 0, 0}), c.modelX)) << label;
    EXPECT_TRUE(Near(m.TransformVector({0, 1, 0}), c.modelY)) << label;
    EXPECT_TRUE(Near(m.TransformVector({0, 0, 1}), c.modelZ)) << label;
    EXPECT_EQ(c.view.BaseAxis(), c.baseAxis) << label;
  }
  // 0 means that no model axis lies along the line of sight. At elevation 90 a direction of 45
  // looks midway between X and Y. At elevation 0 the view still looks along Z whatever the other
  // two angles are, so the third case gives 3.
  EXPECT_EQ(View(30, 45, 0).BaseAxis(), 0);
  EXPECT_EQ(View(45, 90, 0).BaseAxis(), 0);
  EXPECT_EQ(View(45, 0, 10).BaseAxis(), 3);
}

TEST(ViewTest, InverseMatrixUndoesMatrixAndAxesAreOrthonormal) {
  // Negative angles and angles close to a full turn are included, as the view does not require
  // them to be normalised first.
  const View views[] = {View(30, 45, 10), View(-120, 170, 33), View(90, 90, 90),
                        View(359.5, 0.5, -0.5)};
  for (const View& v : views) {
    EXPECT_TRUE(Near(v.Matrix() * v.InverseMatrix(), Matrix()))
        << v.Direction << "/" << v.Elevation;
    // Compares two independent routes, the view's own inverse and the general matrix inverse, so a
    // mistake in one shows up against the other.
    const auto computed = v.Matrix().Inverse();
    ASSERT_TRUE(computed);
    EXPECT_TRUE(Near(*computed, v.InverseMatrix()));
    const Point x = v.AxisX(), y = v.AxisY(), z = v.AxisZ();
    EXPECT_NEAR(x.Length(), 1.0, 1e-12);
    EXPECT_NEAR(x.Dot(y), 0.0, 1e-12);
    // X cross Y gives +Z, so the axes are right-handed; a mirrored view would pass the length and
    // right-angle checks but fail here.
    EXPECT_TRUE(Near(x.Cross(y), z));
    // The axes are expressed in model coordinates: AxisZ is the model direction that the view
    // matrix carries onto the view's Z.
    EXPECT_TRUE(Near(v.Matrix().TransformVector(z), Point(0, 0, 1)));
  }
  EXPECT_EQ(View(1, 2, 3), View(1, 2, 3));
  EXPECT_NE(View(1, 2, 3), View(1, 2, 4));
}

}  // namespace
}  // namespace plinth::math
