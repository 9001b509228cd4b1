/*
 * Paper rectangles are stored as a corner and a size, so operations combining two of them compare
 * edges and rebuild the result through FromEdges, which sorts each pair. Containment accepts equal
 * edges while intersection needs strict overlap.
 */
#include "plinth/host/math/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace plinth::math {

double Point2D::Length() const { return std::hypot(X, Y); }

bool Point2D::IsNear(const Point2D& o, double tolerance) const {
  return std::fabs(X - o.X) <= tolerance && std::fabs(Y - o.Y) <= tolerance;
}

RectangleF RectangleF::FromEdges(float x1, float y1, float x2, float y2) {
  const float left = std::min(x1, x2);
  const float lower = std::min(y1, y2);
  return {left, lower, std::max(x1, x2) - left, std::max(y1, y2) - lower};
}

PointF RectangleF::Center() const {
  return {static_cast<float>(X + Width * 0.5), static_cast<float>(Y + Height * 0.5)};
}

bool RectangleF::Contains(float x, float y) const {
  return x >= X && x <= Right() && y >= Y && y <= Upper();
}

bool RectangleF::Contains(const RectangleF& r) const {
  return r.X >= X && r.Right() <= Right() && r.Y >= Y && r.Upper() <= Upper();
}

bool RectangleF::Intersects(const RectangleF& r) const {
  // For x ranges 0..2 and 2..4 the test 2 < 2 fails, so a shared edge is no intersection.
  return r.X < Right() && X < r.Right() && r.Y < Upper() && Y < r.Upper();
}

RectangleF RectangleF::Intersect(const RectangleF& a, const RectangleF& b) {
  if (!a.Intersects(b)) return {};
  return FromEdges(std::max(a.X, b.X), std::max(a.Y, b.Y), std::min(a.Right(), b.Right()),
                   std::min(a.Upper(), b.Upper()));
}

RectangleF RectangleF::Union(const RectangleF& a, const RectangleF& b) {
  // Only a negative side means no rectangle; (0, 0, 0, 0) still counts and pulls the origin into
  // the union.
  const auto none = [](const RectangleF& r) { return r.Width < 0.0f || r.Height < 0.0f; };
  if (none(a)) return b;
  if (none(b)) return a;
  return FromEdges(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.Right(), b.Right()),
                   std::max(a.Upper(), b.Upper()));
}

void RectangleF::Inflate(float dx, float dy) {
  X -= dx;
  Y -= dy;
  // The corner has already moved out by dx, so the size grows by twice that: (10, 10, 4, 4)
  // inflated by 1, 1 becomes (9, 9, 6, 6).
  Width += 2.0f * dx;
  Height += 2.0f * dy;
}

void RectangleF::Offset(float dx, float dy) {
  X += dx;
  Y += dy;
}

bool RectangleF::IsNear(const RectangleF& r, float tolerance) const {
  return std::fabs(X - r.X) <= tolerance && std::fabs(Y - r.Y) <= tolerance &&
         std::fabs(Width - r.Width) <= tolerance && std::fabs(Height - r.Height) <= tolerance;
}

}  // namespace plinth::math
