/*
 * Computes what is left of a rectangle after others are cut out of it, using the Clipper polygon
 * library on integer coordinates. Both public functions get their paths from Difference;
 * SubtractRectangles scales them back to float outlines, while IsCoveredByRectangles only sums
 * their area. No state is kept between calls.
 */
#include "plinth/host/math/RectangleRegions.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace plinth::math {

namespace {

constexpr double kGrid = 10000.0;  // clipper works on integers: 1/10000 paper unit

ClipperLib::cInt ToGrid(float v) { return static_cast<ClipperLib::cInt>(std::llround(double{v} * kGrid)); }

ClipperLib::Path PathOf(const RectangleF& r) {
  const ClipperLib::cInt x0 = ToGrid(r.X), y0 = ToGrid(r.Y);
  // The far edges are rounded from the sum, not by adding a rounded size to a rounded corner, so
  // the grid rounding enters each edge only once.
  const ClipperLib::cInt x1 = ToGrid(r.X + r.Width), y1 = ToGrid(r.Y + r.Height);
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

ClipperLib::Paths Difference(const RectangleF& frame, const std::vector<RectangleF>& cutters) {
  ClipperLib::Paths result;
  if (frame.IsEmpty()) return result;
  ClipperLib::Clipper clipper;
  clipper.AddPath(PathOf(frame), ClipperLib::ptSubject, true);
  for (const RectangleF& c : cutters)
    if (!c.IsEmpty()) clipper.AddPath(PathOf(c), ClipperLib::ptClip, true);
  // Non-zero filling makes overlapping cutters act as their union; an even-odd rule would leave
  // their overlap uncut.
  clipper.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return result;
}

}  // namespace

std::vector<RegionOutline> SubtractRectangles(const RectangleF& frame,
                                              const std::vector<RectangleF>& cutters) {
  const ClipperLib::Paths paths = Difference(frame, cutters);
  std::vector<RegionOutline> outlines;
  for (const ClipperLib::Path& path : paths) {
    RegionOutline outline;
    // Clipper gives outer paths positive orientation and holes the opposite one.
    outline.IsHole = !ClipperLib::Orientation(path);
    ClipperLib::Path ordered = path;
    // Start each outline at its lowest, then leftmost corner, so that the output is stable.
    const auto start = std::min_element(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
      return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
    });
    std::rotate(ordered.begin(), start, ordered.end());
    for (const ClipperLib::IntPoint& p : ordered)
      outline.Points.emplace_back(static_cast<float>(p.X / kGrid), static_cast<float>(p.Y / kGrid));
    outlines.push_back(std::move(outline));
  }
  std::stable_sort(outlines.begin(), outlines.end(),
                   [](const RegionOutline& a, const RegionOutline& b) { return !a.IsHole && b.IsHole; });
  return outlines;
}

bool IsCoveredByRectangles(const RectangleF& target, const std::vector<RectangleF>& cover) {
  if (target.IsEmpty()) return true;
  const ClipperLib::Paths rest = Difference(target, cover);
  // Holes have negative area and so reduce the sum. Corners are integers and edges axis-parallel,
  // so the rest is a whole number of cells, and 0.5 separates none from one.
  double area = 0.0;
  for (const ClipperLib::Path& p : rest) area += ClipperLib::Area(p);
  return std::abs(area) < 0.5;  // less than one grid cell left
}

}  // namespace plinth::math
