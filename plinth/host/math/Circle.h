#pragma once

#include "plinth/host/math/Box.h"
#include "plinth/host/math/Point.h"

namespace plinth::math {

// A circle in model space: centre, radius, a unit vector in its plane (where angle 0 lies)
// and the unit normal of its plane.
struct Circle {
  Point Center;
  double Radius = 0.0;
  Point Vector{1.0, 0.0, 0.0};
  Point Normal{0.0, 0.0, 1.0};

  friend bool operator==(const Circle&, const Circle&) = default;

  // The axis-aligned box of the whole circle (exact for any orientation of its plane).
  Box Extent() const;
};

}  // namespace plinth::math
