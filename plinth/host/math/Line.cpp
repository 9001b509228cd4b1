/*
 * Measures a segment and finds the point on it nearest to a given point, on which Distance relies.
 */
#include "plinth/host/math/Line.h"

#include <algorithm>

namespace plinth::math {

double Line::Length() const { return Vector().Length(); }

Point Line::Direction() const { return Vector().Normalized(); }

Point Line::ClosestPoint(const Point& p) const {
  const Point v = Vector();
  const double lengthSquared = v.Dot(v);
  if (lengthSquared == 0.0) return Start;
  // The clamp holds the projection within the segment: from (0, 0, 0) to (10, 0, 0), the point
  // (12, 3, 0) gives 1.2, hence End.
  const double t = std::clamp((p - Start).Dot(v) / lengthSquared, 0.0, 1.0);
  return Start + v * t;
}

double Line::Distance(const Point& p) const { return p.DistanceTo(ClosestPoint(p)); }

}  // namespace plinth::math
