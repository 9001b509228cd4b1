#pragma once

#include "plinth/host/math/Point.h"

namespace plinth::math {

// A straight segment in model space from Start to End.
struct Line {
  Point Start;
  Point End;

  constexpr Line() = default;
  constexpr Line(const Point& start, const Point& end) : Start(start), End(end) {}
  friend constexpr bool operator==(const Line&, const Line&) = default;

  constexpr Point Vector() const { return End - Start; }
  constexpr Point MidPoint() const { return (Start + End) * 0.5; }
  // The point at fraction f from Start (0) to End (1); f outside [0, 1] extrapolates.
  constexpr Point Lerp(double f) const { return Start + (End - Start) * f; }
  double Length() const;
  // The unit vector from Start to End; the zero vector for a degenerate segment.
  Point Direction() const;
  // The point of the segment nearest to `p` (Start for a degenerate segment).
  Point ClosestPoint(const Point& p) const;
  // The distance from `p` to the segment.
  double Distance(const Point& p) const;
};

}  // namespace plinth::math
