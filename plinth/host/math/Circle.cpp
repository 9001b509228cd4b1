#include "plinth/host/math/Circle.h"

#include <cmath>

namespace plinth::math {

Box Circle::Extent() const {
  // Along an axis e the circle reaches r * sqrt(1 - (n.e)^2) either side of its centre.
  const Point n = Normal.Normalized();
  const auto reach = [&](double c) { return Radius * std::sqrt(std::fmax(0.0, 1.0 - c * c)); };
  const Point d{reach(n.X), reach(n.Y), reach(n.Z)};
  return Box(Center - d, Center + d);
}

}  // namespace plinth::math
