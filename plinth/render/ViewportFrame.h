#pragma once

#include <optional>

#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/render/PaperRegion.h"

namespace plinth::databases {
class Database;
}
namespace plinth::drawing {
class Viewport;
}

namespace plinth::render {

// The frame and name label of the viewport of that record as they print on the sheet: its
// draw entity on `sheet` in print mode, where a printed frame that hollow ranges or a clip
// polygon cut (FrameIsCut) prints as the outline of what it shows, `region`
// (CutFrameItems). Nullopt when the record has no viewport entity or it draws nothing.
std::optional<drawing::DrawEntity> PrintedViewportFrame(databases::Database& db, const drawing::Viewport& record,
                                                        const drawing::IDrawingSurface& sheet,
                                                        const PaperRegion& region);

}  // namespace plinth::render
