/*
 * Computes ellipse points and builds the triangle lists of billboard faces, whose triangles refer
 * to vertices by index. The triangle methods append without checking the indices, so vertices may
 * be added before or after them; IsValid does the checking.
 */
#include "plinth/host/shading/ShadingEntity.h"

#include <cmath>
#include <numbers>

namespace plinth::shading {

std::vector<math::Point> DivideEllipse(const math::Point& center, double radiusX, double radiusY,
                                       const math::Point& vector, const math::Point& normal, int n) {
  std::vector<math::Point> points;
  if (n < 1) return points;
  const math::Point x = vector.Normalized();
  // For a normal along Z and a vector along X this gives +Y. The vector must be perpendicular to
  // the normal, or this axis comes out shorter than one.
  const math::Point y = normal.Normalized().Cross(x);
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    points.push_back(center + x * (radiusX * std::cos(a)) + y * (radiusY * std::sin(a)));
  }
  return points;
}

void BillboardFace::AddTriangleCircle(int count, int start, int center) {
  // The modulo closes the loop: with count 4, start 1 and center 0 the last triangle is 0, 4, 1.
  for (int i = 0; i < count; ++i) Triangles.push_back({center, start + i, start + (i + 1) % count});
}

void BillboardFace::AddTriangleLoop(int start1, int start2, int count) {
  for (int i = 0; i < count; ++i) {
    // Each step splits the quad between the loops into two triangles with the same winding.
    const int next = (i + 1) % count;
    Triangles.push_back({start1 + i, start2 + i, start2 + next});
    Triangles.push_back({start1 + i, start2 + next, start1 + next});
  }
}

void BillboardFace::AddTriangleFan(int center, int start, int count) {
  for (int i = 0; i + 1 < count; ++i) Triangles.push_back({center, start + i, start + i + 1});
}

bool BillboardFace::IsValid() const {
  const auto n = static_cast<int>(Vertices.size());
  for (const auto& t : Triangles)
    for (int v : t)
      if (v < 0 || v >= n) return false;
  return true;
}

}  // namespace plinth::shading
