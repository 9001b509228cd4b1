#pragma once

#include <optional>
#include <vector>

#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/math/Point.h"

namespace plinth::render {

// An area on paper made of closed outlines, for what a viewport shows: its frame, cut to its
// clip polygon and with its hollow ranges taken out. The polygon booleans are Clipper's, on
// a grid of 1/10000 paper unit.
class PaperRegion {
 public:
  using Ring = std::vector<math::Point2D>;

  PaperRegion() = default;  // empty
  static PaperRegion FromRectangle(const math::RectangleF& r);
  // The area inside a closed outline (nonzero winding; the outline may cross itself).
  static PaperRegion FromPolygon(const std::vector<math::PointF>& points);
  static PaperRegion FromRing(const Ring& outline);
  // The area of the outer outlines less the holes (corner lists as the host's hollow-edge
  // outlines give them, Z ignored).
  static PaperRegion FromOutlines(const std::vector<math::PointArray>& outlines,
                                  const std::vector<math::PointArray>& holes);

  PaperRegion Intersect(const PaperRegion& other) const;
  PaperRegion Subtract(const PaperRegion& other) const;
  // The region grown (a positive delta) or shrunk (a negative one) by `delta` paper units
  // on every side, corners mitred.
  PaperRegion Offset(double delta) const;

  bool IsEmpty() const { return rings_.empty(); }
  // Whether the region holds some of the rectangle, its edges included: a rectangle of
  // size 0 is a point (or a line) and meets the region when it lies inside or on an edge.
  bool Meets(const math::RectangleF& r) const;
  // Whether the rectangle (of some size) lies wholly inside the region.
  bool Holds(const math::RectangleF& r) const;
  // Whether a line through the points (open; a closed outline repeats its first point at
  // the end) passes through the region, its edges included; a line of no length is a point.
  bool MeetsLine(const Ring& line) const;
  // Whether the area inside the closed outline overlaps the region or touches its edges.
  bool MeetsArea(const Ring& outline) const;
  // The pieces of the open line that lie inside the region, each from where it enters to
  // where it leaves, in no particular order.
  std::vector<Ring> ClipLine(const Ring& line) const;

  // The outlines: outer outlines and holes in opposite turning senses, each without
  // repeating its first corner, in Clipper's stable order.
  const std::vector<Ring>& Rings() const { return rings_; }

 private:
  explicit PaperRegion(std::vector<Ring> rings);

  std::vector<Ring> rings_;
  // The extent of the rings, for a quick answer to rectangles far off.
  double minX_ = 0.0, minY_ = 0.0, maxX_ = -1.0, maxY_ = -1.0;
  // The rings widened by one grid step, made when a line along an edge is first tested.
  mutable std::optional<std::vector<Ring>> widened_;
};

}  // namespace plinth::render
