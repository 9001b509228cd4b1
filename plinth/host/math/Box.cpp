/*
 * Implements an axis-aligned box whose empty state is a pair of inverted infinite corners.
 * Extending and uniting need no special first step, while queries that would misread those
 * infinities test IsEmpty first.
 */
#include "plinth/host/math/Box.h"

#include <algorithm>
#include <limits>

namespace plinth::math {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

// With these corners the first Extend by a point sets both Min and Max to that point.
Box::Box() : Min(kInf, kInf, kInf), Max(-kInf, -kInf, -kInf) {}

Box::Box(const Point& a, const Point& b)
    : Min(std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)),
      Max(std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z)) {}

// Written as a negation so that a NaN coordinate, which fails every comparison, counts as empty.
bool Box::IsEmpty() const { return !(Min.X <= Max.X && Min.Y <= Max.Y && Min.Z <= Max.Z); }

void Box::Extend(const Point& p) {
  Min = {std::min(Min.X, p.X), std::min(Min.Y, p.Y), std::min(Min.Z, p.Z)};
  Max = {std::max(Max.X, p.X), std::max(Max.Y, p.Y), std::max(Max.Z, p.Z)};
}

void Box::Extend(const Box& b) {
  // The infinite corners of an empty box would otherwise stretch this one without limit.
  if (b.IsEmpty()) return;
  Extend(b.Min);
  Extend(b.Max);
}

bool Box::Contains(const Point& p) const {
  return p.X >= Min.X && p.X <= Max.X && p.Y >= Min.Y && p.Y <= Max.Y && p.Z >= Min.Z &&
         p.Z <= Max.Z;
}

bool Box::Contains(const Box& b) const {
  if (b.IsEmpty()) return true;
  return Contains(b.Min) && Contains(b.Max);
}

bool Box::Intersects(const Box& b) const {
  if (IsEmpty() || b.IsEmpty()) return false;
  return b.Min.X <= Max.X && Min.X <= b.Max.X && b.Min.Y <= Max.Y && Min.Y <= b.Max.Y &&
         b.Min.Z <= Max.Z && Min.Z <= b.Max.Z;
}

Box Box::Union(const Box& a, const Box& b) {
  Box u = a;
  u.Extend(b);
  return u;
}

Point Box::Center() const { return IsEmpty() ? Point() : (Min + Max) * 0.5; }

Point Box::Size() const { return IsEmpty() ? Point() : Max - Min; }

std::array<Point, 8> Box::GetEdges() const {
  std::array<Point, 8> corners;
  // Bits 0, 1 and 2 of the index pick Max for X, Y and Z: index 5 gives Max.X, Min.Y, Max.Z.
  for (int i = 0; i < 8; ++i)
    corners[i] = {(i & 1) ? Max.X : Min.X, (i & 2) ? Max.Y : Min.Y, (i & 4) ? Max.Z : Min.Z};
  return corners;
}

}  // namespace plinth::math
