/*
 * Answers extent and pick questions from the lists a draw entity holds.
 */
#include "plinth/host/drawing/DrawEntity.h"

namespace plinth::drawing {

math::Box DrawEntity::DrawItemsExtent() const {
  math::Box b;
  for (const primitives::Primitive& p : drawItems_) b.Extend(primitives::Extent(p));
  return b;
}

bool DrawEntity::HitSearchRange(const math::PointF& p) const {
  // Inclusive edges let a point range of size 0 be hit exactly at its point.
  for (const math::RectangleF& r : searchRanges_)
    if (p.X >= r.X && p.X <= r.X + r.Width && p.Y >= r.Y && p.Y <= r.Y + r.Height) return true;
  return false;
}

}  // namespace plinth::drawing
