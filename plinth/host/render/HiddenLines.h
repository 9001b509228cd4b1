#pragma once

#include <vector>

#include "plinth/host/drawing/DrawEntity.h"

namespace plinth::tools {
class AutoHiddenLineSettings;
}

namespace plinth::render {

// One entity's drawing in a viewport that removes hidden lines, and whether the entity
// lies on an architecture layer.
struct HiddenLineEntity {
  drawing::DrawEntity* Drawn = nullptr;
  bool Architecture = false;
};

// Removes the parts of the entities' lines (the edges of their boxes and their polylines)
// that lie behind a face of a box seen from the viewer, or, when the settings draw hidden
// lines, draws those parts in the hidden-line pen instead. The draw entities hold paper
// coordinates with Z towards the viewer, as a viewport draws them at its `scale` (paper
// length per model length). A box of an architecture entity covers others only when the
// settings include architecture; a line less than the settings' tolerance (model units)
// behind a face counts as visible, and so does a line on a box's outline. Each box edge
// that the view lays onto another edge of the same box is drawn once, the nearer one.
// Texts, filled areas, rectangles and clash marks stay as they are.
void RemoveHiddenLines(const std::vector<HiddenLineEntity>& entities, const tools::AutoHiddenLineSettings& settings,
                       double scale);

}  // namespace plinth::render
