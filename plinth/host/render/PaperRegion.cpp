#include "plinth/host/render/PaperRegion.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace plinth::render {

namespace {

constexpr double kGrid = 10000.0;  // Clipper works on integers

// Rounds to the nearest grid step, where a bare cast would cut towards zero: 1.23456 becomes 12346
// and comes back as 1.2346.
ClipperLib::cInt ToGrid(double v) { return static_cast<ClipperLib::cInt>(std::llround(v * kGrid)); }

ClipperLib::Paths ToPaths(const std::vector<PaperRegion::Ring>& rings) {
  ClipperLib::Paths paths;
  for (const PaperRegion::Ring& ring : rings) {
    ClipperLib::Path path;
    for (const math::Point2D& p : ring) path.push_back({ToGrid(p.X), ToGrid(p.Y)});
    paths.push_back(std::move(path));
  }
  return paths;
}

// The paths back on paper; those of fewer than `least` points (a ring needs three) left out.
std::vector<PaperRegion::Ring> ToRings(const ClipperLib::Paths& paths, std::size_t least = 3) {
  std::vector<PaperRegion::Ring> rings;
  for (const ClipperLib::Path& path : paths) {
    if (path.size() < least) continue;
    PaperRegion::Ring ring;
    for (const ClipperLib::IntPoint& p : path) ring.push_back({p.X / kGrid, p.Y / kGrid});
    rings.push_back(std::move(ring));
  }
  return rings;
}

// Paths on both sides are taken as closed. Under the nonzero rule a hole stays empty because its
// opposite turning sense brings the winding back to zero, so rings from an earlier result can be
// fed in again.
ClipperLib::Paths Boolean(ClipperLib::ClipType type, const ClipperLib::Paths& subject,
                          const ClipperLib::Paths& clip) {
  ClipperLib::Paths result;
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  clipper.AddPaths(clip, ClipperLib::ptClip, true);
  clipper.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return result;
}

// The union of the rings under the nonzero rule, as Clipper's clean outlines.
std::vector<PaperRegion::Ring> Normalized(const std::vector<PaperRegion::Ring>& rings) {
  return ToRings(Boolean(ClipperLib::ctUnion, ToPaths(rings), {}));
}

PaperRegion::Ring RingOf(const math::PointArray& points) {
  PaperRegion::Ring ring;
  for (const math::Point& p : points) ring.push_back({p.X, p.Y});
  return ring;
}

}  // namespace

PaperRegion::PaperRegion(std::vector<Ring> rings) : rings_(std::move(rings)) {
  // The first point must replace the default bounds; merging with them would stretch a region at
  // (100, 100) back to the origin. Without points the defaults stay, with each maximum below its
  // minimum.
  bool first = true;
  for (const Ring& ring : rings_)
    for (const math::Point2D& p : ring) {
      minX_ = first ? p.X : std::min(minX_, p.X);
      minY_ = first ? p.Y : std::min(minY_, p.Y);
      maxX_ = first ? p.X : std::max(maxX_, p.X);
      maxY_ = first ? p.Y : std::max(maxY_, p.Y);
      first = false;
    }
}

PaperRegion PaperRegion::FromRectangle(const math::RectangleF& r) {
  if (r.IsEmpty()) return {};
  // Widened to double before adding, so the far edges are not rounded to float.
  const double x0 = r.X, y0 = r.Y, x1 = double{r.X} + r.Width, y1 = double{r.Y} + r.Height;
  return PaperRegion({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}});
}

PaperRegion PaperRegion::FromPolygon(const std::vector<math::PointF>& points) {
  Ring ring;
  for (const math::PointF& p : points) ring.push_back({p.X, p.Y});
  return PaperRegion(Normalized({ring}));
}

PaperRegion PaperRegion::FromRing(const Ring& outline) { return PaperRegion(Normalized({outline})); }

PaperRegion PaperRegion::FromOutlines(const std::vector<math::PointArray>& outlines,
                                      const std::vector<math::PointArray>& holes) {
  std::vector<Ring> outer, inner;
  for (const math::PointArray& o : outlines) outer.push_back(RingOf(o));
  for (const math::PointArray& h : holes) inner.push_back(RingOf(h));
  // Each outline and hole on its own, whatever its turning sense: outlines united, holes cut.
  ClipperLib::Paths solid;
  // A union of one outline with itself alone settles its turning sense. Put together raw, two
  // overlapping outlines of opposite senses would have winding +1 and -1, and their overlap would
  // cancel to a gap.
  for (const Ring& r : outer) {
    const ClipperLib::Paths one = Boolean(ClipperLib::ctUnion, ToPaths({r}), {});
    solid = Boolean(ClipperLib::ctUnion, solid, one);
  }
  // Holes are cut one at a time for the same reason: overlapping holes of opposite senses cannot
  // cancel each other.
  for (const Ring& r : inner) solid = Boolean(ClipperLib::ctDifference, solid, ToPaths({r}));
  return PaperRegion(ToRings(solid));
}

PaperRegion PaperRegion::Intersect(const PaperRegion& other) const {
  return PaperRegion(ToRings(Boolean(ClipperLib::ctIntersection, ToPaths(rings_), ToPaths(other.rings_))));
}

PaperRegion PaperRegion::Subtract(const PaperRegion& other) const {
  return PaperRegion(ToRings(Boolean(ClipperLib::ctDifference, ToPaths(rings_), ToPaths(other.rings_))));
}

PaperRegion PaperRegion::Offset(double delta) const {
  if (rings_.empty()) return {};
  ClipperLib::ClipperOffset offset;
  offset.AddPaths(ToPaths(rings_), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths result;
  offset.Execute(result, delta * kGrid);
  return PaperRegion(ToRings(result));
}

namespace {

// The pieces of the open `line` inside `rings`.
std::vector<PaperRegion::Ring> ClipOpenLine(const std::vector<PaperRegion::Ring>& rings, const PaperRegion::Ring& line) {
  if (rings.empty() || line.size() < 2) return {};
  ClipperLib::Path path;
  for (const math::Point2D& p : line) path.push_back({ToGrid(p.X), ToGrid(p.Y)});
  ClipperLib::Clipper clipper;
  clipper.AddPath(path, ClipperLib::ptSubject, false);
  clipper.AddPaths(ToPaths(rings), ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  ClipperLib::Paths open;
  ClipperLib::OpenPathsFromPolyTree(tree, open);
  return ToRings(open, 2);
}

}  // namespace

std::vector<PaperRegion::Ring> PaperRegion::ClipLine(const Ring& line) const { return ClipOpenLine(rings_, line); }

bool PaperRegion::MeetsLine(const Ring& line) const {
  if (rings_.empty() || line.empty()) return false;
  double x0 = line.front().X, y0 = line.front().Y, x1 = x0, y1 = y0;
  for (const math::Point2D& p : line) {
    x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
  }
  const math::RectangleF extent = math::RectangleF::FromEdges(static_cast<float>(x0), static_cast<float>(y0),
                                                              static_cast<float>(x1), static_cast<float>(y1));
  if (!Meets(extent)) return false;
  // A line within one grid step is a point, and a line along an edge of the region touches
  // it: both count, as Meets counts them, through the line's own tiny extent.
  if (ToGrid(x1) - ToGrid(x0) <= 1 && ToGrid(y1) - ToGrid(y0) <= 1) return true;
  if (!ClipLine(line).empty()) return true;
  // Clipper leaves out a line that only runs along the region's edge: widen the region by
  // one grid step and try again.
  if (!widened_) widened_ = Offset(1.0 / kGrid).rings_;
  return !ClipOpenLine(*widened_, line).empty();
}

bool PaperRegion::MeetsArea(const Ring& outline) const {
  if (rings_.empty() || outline.empty()) return false;
  Ring closed = outline;
  closed.push_back(outline.front());
  if (MeetsLine(closed)) return true;
  // No edge crosses: either the area holds the region, or it lies inside the region.
  const std::vector<Ring> area = Normalized({outline});
  if (area.empty()) return false;
  return !Boolean(ClipperLib::ctIntersection, ToPaths(rings_), ToPaths(area)).empty();
}

bool PaperRegion::Holds(const math::RectangleF& r) const {
  if (rings_.empty() || !(r.Width > 0.0f) || !(r.Height > 0.0f)) return false;
  if (r.X < minX_ || r.Y < minY_ || double{r.X} + r.Width > maxX_ || double{r.Y} + r.Height > maxY_) return false;
  const ClipperLib::cInt x0 = ToGrid(r.X), y0 = ToGrid(r.Y);
  const ClipperLib::cInt x1 = ToGrid(double{r.X} + r.Width), y1 = ToGrid(double{r.Y} + r.Height);
  const ClipperLib::Path box{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return Boolean(ClipperLib::ctDifference, {box}, ToPaths(rings_)).empty();
}

bool PaperRegion::Meets(const math::RectangleF& r) const {
  // Written as negated comparisons so that a NaN size is refused along with a negative one.
  if (rings_.empty() || !(r.Width >= 0.0f) || !(r.Height >= 0.0f)) return false;
  // Two grid steps, 0.0002 units, cover the one-step widening below plus up to half a step of
  // rounding on each of the two shapes, so this quick test does not refuse what the boolean would
  // find.
  constexpr double kSlack = 2.0 / kGrid;
  if (r.X > maxX_ + kSlack || double{r.X} + r.Width < minX_ - kSlack || r.Y > maxY_ + kSlack ||
      double{r.Y} + r.Height < minY_ - kSlack)
    return false;
  ClipperLib::cInt x0 = ToGrid(r.X), y0 = ToGrid(r.Y);
  ClipperLib::cInt x1 = ToGrid(double{r.X} + r.Width), y1 = ToGrid(double{r.Y} + r.Height);
  // A point or a line, and edges that only touch, count: the rectangle is widened by one
  // grid step on each side.
  --x0, --y0, ++x1, ++y1;
  // A point at (10, 20) becomes the square from (99999, 199999) to (100001, 200001) on the grid.
  // Without that area the intersection would be empty.
  const ClipperLib::Path box{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return !Boolean(ClipperLib::ctIntersection, ToPaths(rings_), {box}).empty();
}

}  // namespace plinth::render
