#include "plinth/host/math/OrientedBox.h"

#include <cmath>

namespace plinth::math {

OrientedBox::OrientedBox(const Point& normal, const Point& vector) {
  normal_ = normal.Normalized();
  if (normal_ == Point()) normal_ = Point(0, 0, 1);
  Point v = vector - normal_ * vector.Dot(normal_);
  if (v.Length() < 1e-12) {
    // Any direction in the plane: model X, or model Y when X lies along the normal.
    v = Point(1, 0, 0) - normal_ * normal_.X;
    if (v.Length() < 1e-9) v = Point(0, 1, 0) - normal_ * normal_.Y;
  }
  vector_ = v.Normalized();
}

Point OrientedBox::ToLocal(const Point& p) const {
  return {p.Dot(vector_), p.Dot(YVector()), p.Dot(normal_)};
}

Point OrientedBox::ToModel(const Point& local) const {
  return vector_ * local.X + YVector() * local.Y + normal_ * local.Z;
}

Matrix OrientedBox::ToLocalMatrix() const {
  // Row vectors: column c of the matrix is frame axis c, so p x M = (p.X', p.Y', p.Z').
  const Point axes[3] = {vector_, YVector(), normal_};
  Matrix m;
  for (int c = 0; c < 3; ++c) {
    m(0, c) = axes[c].X;
    m(1, c) = axes[c].Y;
    m(2, c) = axes[c].Z;
  }
  return m;
}

Point OrientedBox::Center() const { return IsEmpty() ? Point() : ToModel(local_.Center()); }

std::array<Point, 8> OrientedBox::GetEdges() const {
  std::array<Point, 8> corners = local_.GetEdges();
  for (Point& c : corners) c = ToModel(c);
  return corners;
}

Box OrientedBox::AxisAligned() const {
  Box b;
  if (IsEmpty()) return b;
  for (const Point& c : GetEdges()) b.Extend(c);
  return b;
}

}  // namespace plinth::math
