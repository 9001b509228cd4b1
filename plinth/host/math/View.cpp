/*
 * Turns the three view angles into rotation matrices and reads the view's axes, and from them its
 * base axis, out of the inverse.
 */
#include "plinth/host/math/View.h"

#include <cmath>

namespace plinth::math {

math::Matrix View::Matrix() const {
  return math::Matrix::RotationZ(-Direction) * math::Matrix::RotationX(-Elevation) *
         math::Matrix::RotationZ(Rotate);
}

// Undoes Matrix() by applying the opposite rotations in reverse order; a change to one function
// needs the matching change here.
math::Matrix View::InverseMatrix() const {
  return math::Matrix::RotationZ(-Rotate) * math::Matrix::RotationX(Elevation) *
         math::Matrix::RotationZ(Direction);
}

Point View::AxisX() const { return InverseMatrix().TransformVector({1.0, 0.0, 0.0}); }
Point View::AxisY() const { return InverseMatrix().TransformVector({0.0, 1.0, 0.0}); }
Point View::AxisZ() const { return InverseMatrix().TransformVector({0.0, 0.0, 1.0}); }

int View::BaseAxis() const {
  constexpr double tolerance = 1e-9;
  const Point z = AxisZ();
  // AxisZ has length 1, so a component near 1 or -1 leaves almost nothing for the other two.
  if (std::fabs(std::fabs(z.X) - 1.0) <= tolerance) return 1;
  if (std::fabs(std::fabs(z.Y) - 1.0) <= tolerance) return 2;
  if (std::fabs(std::fabs(z.Z) - 1.0) <= tolerance) return 3;
  return 0;
}

}  // namespace plinth::math
