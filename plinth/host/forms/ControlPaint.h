#pragma once

#include "plinth/host/forms/FormTypes.h"

namespace plinth::forms {

struct ControlPaint {
  // Where a drop-down of `size` opens for a cell (screen coordinates): under the cell,
  // left edges aligned; above the cell when it does not fit below but fits above; moved
  // left or right to stay on the screen's working area when the platform knows it.
  static Rect GetDropDownBounds(const Rect& cellBounds, Size size);
};

}  // namespace plinth::forms
