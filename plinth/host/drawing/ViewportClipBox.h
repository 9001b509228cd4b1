#pragma once

#include <span>

#include "plinth/host/math/Box.h"
#include "plinth/host/math/Line.h"

namespace plinth::drawing {

// The model-space volume a viewport clips to, as the entities test against it. All tests
// are closed (touching counts); an empty box meets nothing.
class ViewportClipBox {
 public:
  ViewportClipBox() = default;
  explicit ViewportClipBox(const math::Box& box) : box_(box) {}

  const math::Box& Box() const { return box_; }
  bool IsEmpty() const { return box_.IsEmpty(); }

  bool Contains(const math::Point& p) const { return box_.Contains(p); }
  bool Intersects(const math::Box& b) const { return box_.Intersects(b); }
  bool Intersects(const math::Line& segment) const;
  // A flat convex polygon (a quad from the entities), given by its corners in order.
  bool Intersects(std::span<const math::Point> convexPolygon) const;

 private:
  math::Box box_;
};

}  // namespace plinth::drawing
