#pragma once

#include "plinth/host/math/Geometry2D.h"

namespace plinth::math {

// Numeric helpers of the host. The default tolerance of the near tests is 1e-9 (model
// units are millimetres, so this is far below anything a user can draw).
struct Calc {
  static constexpr double DefaultTolerance = 1e-9;

  // |value| <= tolerance; false for NaN.
  static bool IsNearZero(double value, double tolerance = DefaultTolerance);
  // |a - b| <= tolerance; false when either is NaN.
  static bool IsNearValue(double a, double b, double tolerance = DefaultTolerance);
  // Rounds away from zero to `digits` decimal places; negative digits round to tens,
  // hundreds ... (RoundUp(1234, -2) = 1300). A value that is a whole multiple of the step
  // up to floating-point noise (relative 1e-9) stays at that multiple, so 1 / 0.01 stays
  // 100. Non-finite values come back unchanged.
  static double RoundUp(double value, int digits);
  // A value as entities store their sizes and angles: rounded to 6 decimal places (halves
  // away from zero), so that values typed or computed within 5e-7 of each other compare
  // equal. Non-finite values, and values of 2^52 / 10^6 (about 4.5e9) and more in size,
  // which have no sixth decimal left to round, come back unchanged.
  static double RoundEntity(double value);
  // Whether rectangle b lies inside rectangle a; touching edges count as inside.
  static bool IsRectBContainedRectA(const RectangleF& a, const RectangleF& b);
};

// Angles in degrees.
struct Angle {
  // The angle brought into [0, 360): Revise(-90) = 270, Revise(720) = 0. NaN and infinities
  // come back unchanged.
  static double Revise(double degrees);
};

}  // namespace plinth::math
