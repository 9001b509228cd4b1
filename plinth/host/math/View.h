#pragma once

#include "plinth/host/math/Matrix.h"
#include "plinth/host/math/Point.h"

namespace plinth::math {

// How a viewport looks at the model: three angles in degrees.
//
// - Direction turns the model about its Z axis (clockwise seen from above by Direction, so
//   that the view looks along +Y turned counter-clockwise by Direction).
// - Elevation tilts the view away from the plan: 0 looks straight down the model's -Z
//   (plan), 90 looks horizontally (Direction 0: towards +Y, model Z pointing up on the
//   sheet), 180 looks straight up.
// - Rotate turns the resulting picture counter-clockwise on the sheet.
//
// Model to view, for row vectors: M = RotationZ(-Direction) * RotationX(-Elevation) *
// RotationZ(Rotate). View coordinates have X to the right, Y up the sheet and Z towards the
// viewer. All angles 0 (the plan view) give the identity.
struct View {
  double Direction = 0.0;
  double Elevation = 0.0;
  double Rotate = 0.0;

  constexpr View() = default;
  constexpr View(double direction, double elevation, double rotate = 0.0)
      : Direction(direction), Elevation(elevation), Rotate(rotate) {}
  friend constexpr bool operator==(const View&, const View&) = default;

  // Model-to-view transform (a pure rotation).
  plinth::math::Matrix Matrix() const;
  // View-to-model transform, the inverse (and transpose) of Matrix().
  plinth::math::Matrix InverseMatrix() const;

  // The view's own axes expressed in model space: AxisX to the right of the sheet, AxisY up
  // the sheet, AxisZ towards the viewer (the view looks along -AxisZ).
  Point AxisX() const;
  Point AxisY() const;
  Point AxisZ() const;

  // The model axis the view looks along, when it looks straight along one (within 1e-9):
  // 1 = X (the YZ plane is seen), 2 = Y (the XZ plane), 3 = Z (the XY plane: plan or bottom
  // view); 0 for any oblique view.
  int BaseAxis() const;
};

}  // namespace plinth::math
