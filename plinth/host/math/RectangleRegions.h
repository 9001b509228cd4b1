#pragma once

#include <vector>

#include "plinth/host/math/Geometry2D.h"

namespace plinth::math {

// One closed outline of a region on paper: its corners in order, without repeating the
// first one. Outer outlines run counter-clockwise, holes clockwise.
struct RegionOutline {
  std::vector<PointF> Points;
  bool IsHole = false;
};

// The region `frame` minus the union of `cutters`, as its outlines (outer ones first, in a
// stable order). A cutter that does not overlap the frame changes nothing; the result is
// empty when the cutters cover the frame. Computed with a polygon clipping library on a
// grid of 1/10000 paper unit.
std::vector<RegionOutline> SubtractRectangles(const RectangleF& frame,
                                              const std::vector<RectangleF>& cutters);

// Whether the union of `cover` covers all of `target` (an empty target is covered).
bool IsCoveredByRectangles(const RectangleF& target, const std::vector<RectangleF>& cover);

}  // namespace plinth::math
