/*
 * Checks numeric helpers for rounding, tolerance tests and angle wrapping, and the geometry of
 * circles, lines and matrices. The tests share no state and can run in any order. Several cases
 * deal with NaN, infinity and negative zero, where an ordinary comparison can hide a wrong result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plinth/host/math/Calc.h"
#include "plinth/host/math/Circle.h"
#include "plinth/host/math/Line.h"
#include "plinth/host/math/Matrix.h"

namespace plinth::math {
namespace {

// Negative digits count places left of the point: 1234 with -2 is 12.34 hundreds, goes up to 13
// and gives 1300. The step is by magnitude, so -2.5 becomes -3, and a value already on a step,
// such as 1200, stays.
TEST(Calc, RoundUpAwayFromZeroToDigits) {
  struct Case {
    double value;
    int digits;
    double expected;
  } cases[] = {
      {100.0, 0, 100.0},     {100.2, 0, 101.0},         {1.0 / 0.01, 0, 100.0},  // no noise step
      {1.0 / 0.03, 0, 34.0}, {-2.5, 0, -3.0},           {1.234, 2, 1.24},       {1.23, 2, 1.23},
      {1234.0, -2, 1300.0},  {1200.0, -2, 1200.0},      {10001.0, -2, 10100.0}, {0.0, -2, 0.0},
      {-150.0, -2, -200.0},  {1.0 / 0.0007, 0, 1429.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Calc::RoundUp(c.value, c.digits), c.expected)
        << c.value << " digits " << c.digits;
  EXPECT_TRUE(std::isinf(Calc::RoundUp(std::numeric_limits<double>::infinity(), 0)));
  EXPECT_TRUE(std::isnan(Calc::RoundUp(std::nan(""), -2)));
}

TEST(Calc, NearTestsAndContainment) {
  EXPECT_TRUE(Calc::IsNearZero(1e-10));
  EXPECT_FALSE(Calc::IsNearZero(1e-6));
  // NaN must count as not near, so a caller cannot mistake it for zero.
  EXPECT_FALSE(Calc::IsNearZero(std::nan("")));
  EXPECT_TRUE(Calc::IsNearValue(1.0, 1.0 + 1e-10));
  EXPECT_FALSE(Calc::IsNearValue(1.0, std::nan("")));

  const RectangleF a(0, 0, 10, 10);
  EXPECT_TRUE(Calc::IsRectBContainedRectA(a, RectangleF(2, 2, 3, 3)));
  EXPECT_TRUE(Calc::IsRectBContainedRectA(a, a));  // touching edges count as inside
  // With the last two numbers as width and height, 8 + 3 = 11 runs past the edge at 10.
  EXPECT_FALSE(Calc::IsRectBContainedRectA(a, RectangleF(8, 8, 3, 3)));
  EXPECT_FALSE(Calc::IsRectBContainedRectA(RectangleF(2, 2, 3, 3), a));
}

TEST(Calc, RoundEntityKeepsSixDecimals) {
  EXPECT_DOUBLE_EQ(Calc::RoundEntity(10.0000004), 10.0);
  EXPECT_DOUBLE_EQ(Calc::RoundEntity(2.1234567), 2.123457);
  EXPECT_DOUBLE_EQ(Calc::RoundEntity(-0.0000002), 0.0);
  // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(Calc::RoundEntity(-0.0000002)));
  // As doubles, 0.1 + 0.2 and 0.3 differ in the last bits; after rounding they must compare equal
  // exactly.
  EXPECT_EQ(Calc::RoundEntity(0.1 + 0.2), Calc::RoundEntity(0.3));
  // Values too large to scale by 10^6 are left as they are, never turned into infinity.
  for (const double v : {1e303, -1e303, 1.7e308, 4.5e15, 123456789012.5})
    EXPECT_EQ(Calc::RoundEntity(v), v) << v;
}

// The result lies in [0, 360). For -1e-20, adding a full turn gives exactly 360 in a double, which
// has to end as 0.
TEST(Angle, ReviseBringsIntoOneTurn) {
  struct Case {
    double in, out;
  } cases[] = {{0, 0},    {-90, 270},    {360, 0},    {720, 0},
               {-360, 0}, {450.5, 90.5}, {-1e-20, 0}, {359.5, 359.5}};
  for (const Case& c : cases) {
    const double r = Angle::Revise(c.in);
    EXPECT_DOUBLE_EQ(r, c.out) << c.in;
    EXPECT_FALSE(std::signbit(r)) << c.in;
  }
  EXPECT_TRUE(std::isnan(Angle::Revise(std::nan(""))));
}

TEST(Circle, ExtentFollowsThePlane) {
  const Circle flat{{1, 2, 3}, 2.0};
  EXPECT_EQ(flat.Extent(), Box(Point(-1, 0, 3), Point(3, 4, 3)));
  // A circle standing in the XZ plane reaches no extent along Y.
  const Circle standing{{0, 0, 0}, 1.0, {1, 0, 0}, {0, 1, 0}};
  EXPECT_TRUE(standing.Extent().Min.IsNear({-1, 0, -1}));
  EXPECT_TRUE(standing.Extent().Max.IsNear({1, 0, 1}));
}

TEST(Matrix, RotationAboutAnAxis) {
  // The axis has length 5, yet the result is a pure rotation: only its direction counts.
  EXPECT_TRUE(Matrix::RotationV({0, 0, 5}, 90).IsNear(Matrix::RotationZ(90)));
  EXPECT_TRUE(Matrix::RotationV({1, 0, 0}, 30).IsNear(Matrix::RotationX(30)));
  // A third of a turn about the diagonal cycles the axes.
  EXPECT_TRUE(Matrix::RotationV({1, 1, 1}, 120).TransformVector({1, 0, 0}).IsNear({0, 1, 0}));
  // A zero axis has no direction to turn about, so the result is the default matrix.
  EXPECT_EQ(Matrix::RotationV({0, 0, 0}, 45), Matrix());
  EXPECT_EQ(Point::Middle({0, 0, 0}, {2, 4, 6}), Point(1, 2, 3));
  EXPECT_TRUE(Point(1, 2, 3).IsNearXY({1, 2, 9}));
  EXPECT_EQ(Line({0, 0, 0}, {10, 0, 0}).Lerp(0.25), Point(2.5, 0, 0));
}

}  // namespace
}  // namespace plinth::math
