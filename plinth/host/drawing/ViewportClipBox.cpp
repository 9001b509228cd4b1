#include "plinth/host/drawing/ViewportClipBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace plinth::drawing {

namespace {

// Separating-axis test of a flat convex point set against an axis-aligned box: the sets
// are apart exactly when their projections on one of the candidate axes do not overlap.
bool ConvexIntersectsBox(std::span<const math::Point> pts, const math::Box& box) {
  if (box.IsEmpty() || pts.empty()) return false;
  const math::Point c = box.Center();
  const math::Point h = box.Size() * 0.5;
  const std::array<math::Point, 3> axes{math::Point(1, 0, 0), math::Point(0, 1, 0),
                                        math::Point(0, 0, 1)};

  std::vector<math::Point> candidates(axes.begin(), axes.end());
  std::vector<math::Point> edges;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const math::Point e = pts[(i + 1) % pts.size()] - pts[i];
    if (e.Dot(e) > 0.0) edges.push_back(e);
  }
  // The polygon's normal, from the first non-degenerate pair of edges.
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const math::Point n = edges[i].Cross(edges[i + 1]);
    if (n.Dot(n) > 1e-24) {
      candidates.push_back(n);
      break;
    }
  }
  for (const math::Point& e : edges)
    for (const math::Point& a : axes) candidates.push_back(e.Cross(a));

  for (const math::Point& raw : candidates) {
    if (raw.Dot(raw) <= 1e-24) continue;
    const math::Point a = raw.Normalized();
    const double r = h.X * std::fabs(a.X) + h.Y * std::fabs(a.Y) + h.Z * std::fabs(a.Z);
    const double bc = c.Dot(a);
    double lo = pts[0].Dot(a), hi = lo;
    for (const math::Point& p : pts) {
      lo = std::min(lo, p.Dot(a));
      hi = std::max(hi, p.Dot(a));
    }
    // A small slack keeps touching contacts inside despite rounding of the projections.
    const double slack = 1e-9 * std::max({1.0, std::fabs(bc), r});
    if (hi < bc - r - slack || lo > bc + r + slack) return false;
  }
  return true;
}

}  // namespace

bool ViewportClipBox::Intersects(const math::Line& segment) const {
  const std::array<math::Point, 2> pts{segment.Start, segment.End};
  return ConvexIntersectsBox(pts, box_);
}

bool ViewportClipBox::Intersects(std::span<const math::Point> convexPolygon) const {
  return ConvexIntersectsBox(convexPolygon, box_);
}

}  // namespace plinth::drawing
