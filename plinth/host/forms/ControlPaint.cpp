/*
 * Places a drop-down beside its cell, correcting the position only when the working area is known.
 */
#include "plinth/host/forms/ControlPaint.h"

#include "plinth/host/forms/Platform.h"

namespace plinth::forms {

Rect ControlPaint::GetDropDownBounds(const Rect& cellBounds, Size size) {
  Rect r{cellBounds.X, cellBounds.Bottom(), size.Width, size.Height};
  const std::optional<Rect> area = Platform::Current().WorkingArea(cellBounds);
  if (!area) return r;
  if (r.Bottom() > area->Bottom() && cellBounds.Y - size.Height >= area->Y) r.Y = cellBounds.Y - size.Height;
  if (r.Right() > area->Right()) r.X = area->Right() - size.Width;
  // The left edge is checked last, so it wins when the drop-down is wider than the area.
  if (r.X < area->X) r.X = area->X;
  return r;
}

}  // namespace plinth::forms
