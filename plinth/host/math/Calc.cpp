#include "plinth/host/math/Calc.h"

#include <cmath>

namespace plinth::math {

bool Calc::IsNearZero(double value, double tolerance) { return std::fabs(value) <= tolerance; }

bool Calc::IsNearValue(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

double Calc::RoundUp(double value, int digits) {
  if (!std::isfinite(value)) return value;
  // Scale so that the step becomes 1; dividing by a power of ten for negative digits keeps
  // the step exact (100 rather than 1 / 0.01).
  const double step = std::pow(10.0, std::abs(digits));
  const double scaled = digits >= 0 ? value * step : value / step;
  const double nearest = std::round(scaled);
  double rounded;
  if (std::fabs(scaled - nearest) <= 1e-9 * std::fmax(1.0, std::fabs(scaled)))
    rounded = nearest;
  else
    rounded = scaled >= 0 ? std::ceil(scaled) : std::floor(scaled);
  return digits >= 0 ? rounded / step : rounded * step;
}

double Calc::RoundEntity(double value) {
  const double scaled = value * 1e6;
  // Beyond 2^52 the scaled value has no fraction left to round (and beyond the range of
  // doubles it is infinite): the value is kept as it is.
  if (!std::isfinite(scaled) || std::abs(scaled) >= 0x1p52) return value;
  const double r = std::round(scaled) / 1e6;
  return r == 0.0 ? 0.0 : r;  // no -0
}

bool Calc::IsRectBContainedRectA(const RectangleF& a, const RectangleF& b) { return a.Contains(b); }

double Angle::Revise(double degrees) {
  if (!std::isfinite(degrees)) return degrees;
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  // fmod of a tiny negative angle plus 360 can round to 360 itself.
  if (r >= 360.0) r = 0.0;
  return r == 0.0 ? 0.0 : r;  // no -0
}

}  // namespace plinth::math
