#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/render/PaperRegion.h"

namespace plinth::databases {
class Database;
}
namespace plinth::drawing {
class Viewport;
}
namespace plinth::entities {
class Entity;
}

namespace plinth::render {

// Why a viewport leaves out a model entity, in the order the rules are tried.
enum class LeftOutReason {
  LayerMasked,     // its layer is hidden (or, printing, not printed) by the viewport or the layout
  FloorMasked,     // its floor is masked for its layer in the viewport
  HiddenByList,    // the viewport's hide list names it
  OutsideClipBox,  // the viewport's clip box does not meet it, and the show list does not name it
  OutsideFrame,    // it lies off the frame, outside the clip polygon or in a hollow range
};

// "layer masked", "floor masked", "hidden by list", "outside the clip box", "outside the frame".
std::string_view ReasonText(LeftOutReason reason);

struct LeftOutEntity {
  std::uint32_t ID = 0;
  LeftOutReason Reason = LeftOutReason::LayerMasked;
  friend bool operator==(const LeftOutEntity&, const LeftOutEntity&) = default;
};

// What a viewport shows of the model entities of its drawing: those it draws, and those it
// leaves out with the first rule that removes each, both by ascending ID. Model entities
// that do not draw on the viewport by their own test, or have no extent, are in neither list.
struct ViewportShows {
  std::vector<std::uint32_t> Shown;
  std::vector<LeftOutEntity> LeftOut;
};

// The paper area a viewport shows the model in: its frame (or the frame's outlines less the
// holes when hollow ranges cut it), cut to its clip polygon.
PaperRegion VisibleRegion(const drawing::Viewport& record);

// The floor an entity stands on: a pin's base floor; otherwise the floor of the drawing's
// floor heights whose storey holds the lowest point of the entity's extent; "" when none.
std::string FloorOf(entities::Entity& entity, const databases::Database& db);

// Sorts the model entities of `db` for the viewport record (which serves as the drawing
// surface, in `mode`): layer masks of the viewport and of its layout (and, when printing,
// their no-print flags and print designs), the viewport's floor mask, hide list, clip box
// with its show list, and the visible region.
ViewportShows GetViewportShows(databases::Database& db, drawing::Viewport& record,
                               drawing::CreateDrawEntityMode mode = drawing::CreateDrawEntityMode::Print);

}  // namespace plinth::render
