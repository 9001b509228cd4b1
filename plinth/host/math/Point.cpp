/*
 * Lengths, unit vectors and near tests for points; the near tests compare each coordinate on its
 * own, and parsing is left to StringConvert.
 */
#include "plinth/host/math/Point.h"

#include <cmath>

#include "plinth/host/math/StringConvert.h"

namespace plinth::math {

double Point::Length() const { return std::sqrt(Dot(*this)); }

Point Point::Normalized() const {
  const double len = Length();
  // A zero vector comes back unchanged, which Matrix::RotationV and OrientedBox detect by
  // comparing with Point().
  return len == 0.0 ? *this : *this / len;
}

bool Point::IsNear(const Point& o, double tolerance) const {
  return std::fabs(X - o.X) <= tolerance && std::fabs(Y - o.Y) <= tolerance &&
         std::fabs(Z - o.Z) <= tolerance;
}

bool Point::IsNearXY(const Point& o, double tolerance) const {
  return std::fabs(X - o.X) <= tolerance && std::fabs(Y - o.Y) <= tolerance;
}

std::optional<Point> Point::Parse(std::string_view text) { return StringConvert::ToPoint(text); }

}  // namespace plinth::math
