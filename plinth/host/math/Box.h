#pragma once

#include <array>

#include "plinth/host/math/Point.h"

namespace plinth::math {

// An axis-aligned 3-D box in model space. A default box is empty (it holds no point): its
// Min is +infinity and its Max -infinity in every coordinate, so extending it by a point
// gives that point. A box holding one point is not empty. All tests are closed: points and
// faces on the boundary count as inside and as touching.
struct Box {
  Point Min;
  Point Max;

  Box();  // empty
  // The box spanned by two corners, in any order.
  Box(const Point& a, const Point& b);
  static Box Empty() { return Box(); }

  friend bool operator==(const Box&, const Box&) = default;

  bool IsEmpty() const;
  // Grows the box to hold `p` (or `b`; an empty `b` changes nothing).
  void Extend(const Point& p);
  void Extend(const Box& b);
  // The host's name for Extend.
  void ExpandArea(const Point& p) { Extend(p); }

  bool Contains(const Point& p) const;
  bool Contains(const Box& b) const;  // an empty b is in every box
  bool Intersects(const Box& b) const;
  static Box Union(const Box& a, const Box& b);

  // Centre and edge lengths; the zero point for an empty box.
  Point Center() const;
  Point Size() const;
  // The eight corners: bit 0 of the index picks Max.X, bit 1 Max.Y, bit 2 Max.Z. Only
  // meaningful for a box that is not empty.
  std::array<Point, 8> GetEdges() const;
};

}  // namespace plinth::math
