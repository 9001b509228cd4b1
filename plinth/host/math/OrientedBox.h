#pragma once

#include <array>

#include "plinth/host/math/Box.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/host/math/Point.h"

namespace plinth::math {

// A box aligned with a frame of its own: local X along Vector, local Y along
// Normal x Vector, local Z along Normal. Local holds the extent in frame coordinates; a new
// box is empty. Vector is made perpendicular to Normal and both are made unit length when
// the box is built.
class OrientedBox {
 public:
  OrientedBox() : OrientedBox(Point(0, 0, 1), Point(1, 0, 0)) {}
  // An empty box in the frame of `normal` and `vector` (vector is projected into the plane
  // of the normal; a vector along the normal is replaced by a perpendicular one).
  OrientedBox(const Point& normal, const Point& vector);

  friend bool operator==(const OrientedBox&, const OrientedBox&) = default;

  const Point& Vector() const { return vector_; }
  const Point& Normal() const { return normal_; }
  Point YVector() const { return normal_.Cross(vector_); }
  const Box& Local() const { return local_; }
  bool IsEmpty() const { return local_.IsEmpty(); }

  // Model point to frame coordinates and back.
  Point ToLocal(const Point& p) const;
  Point ToModel(const Point& local) const;
  // The model-to-frame transform (a rotation).
  Matrix ToLocalMatrix() const;

  // Grows the box to hold the model point.
  void ExpandArea(const Point& p) { local_.Extend(ToLocal(p)); }
  void SetLocal(const Box& local) { local_ = local; }

  // Centre in model space and edge lengths along Vector, YVector and Normal; zero for an
  // empty box.
  Point Center() const;
  double Width() const { return IsEmpty() ? 0.0 : local_.Size().X; }
  double Height() const { return IsEmpty() ? 0.0 : local_.Size().Y; }
  double Depth() const { return IsEmpty() ? 0.0 : local_.Size().Z; }
  // The eight model corners, indexed like Box::GetEdges in frame coordinates.
  std::array<Point, 8> GetEdges() const;
  // The axis-aligned box around it.
  Box AxisAligned() const;

 private:
  Point normal_;
  Point vector_;
  Box local_;
};

}  // namespace plinth::math
