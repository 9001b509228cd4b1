#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/PrintDesigns.h"
#include "plinth/host/render/PaperRegion.h"
#include "plinth/host/tools/EntityKey.h"

namespace plinth::databases {
class Database;
}
namespace plinth::drawing {
class Viewport;
struct Layer;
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
  OutsideFrame,    // nothing it draws falls on the frame: off it, outside the clip polygon or in a hollow range
  HiddenBehind,    // hidden-line removal leaves none of its lines: nearer boxes cover it all
};

// "layer masked", "floor masked", "hidden by list", "outside the clip box", "outside the frame",
// "hidden behind others".
std::string_view ReasonText(LeftOutReason reason);

struct LeftOutEntity {
  std::uint32_t ID = 0;
  LeftOutReason Reason = LeftOutReason::LayerMasked;
  std::uint32_t ExternalID = 0;  // the external reference it belongs to; 0: the own drawing
  friend bool operator==(const LeftOutEntity&, const LeftOutEntity&) = default;
};

// One shown entity as the sheet draws it: its draw entity on the viewport (paper
// coordinates, made for the mode asked), and what its pens print with.
struct DrawnEntity {
  tools::EntityKey Key;
  std::int32_t SortNo = -1;      // its order in a 2-D export
  drawing::DrawEntity Drawn;
  math::Point MarkOffset;        // what its clash marks' points are moved by on paper
  const drawing::Layer* Layer = nullptr;  // its layer's record (in its own drawing), or none
  std::optional<drawing::PrintDesign> Design;  // the print design of its layer on this sheet
  bool Architecture = false;     // it lies on an architecture layer
};

// What a viewport shows of the model entities of its drawing and of the external
// references attached to it: those it draws, and those it leaves out with the first rule
// that removes each; the own drawing's by ascending ID, then each external reference's by
// ascending external ID and ID. Model entities that do not draw on the viewport by their
// own test, have no extent or draw nothing there are in neither list.
struct ViewportShows {
  std::vector<std::uint32_t> Shown;
  std::vector<tools::EntityKey> ShownExternal;
  std::vector<LeftOutEntity> LeftOut;
  // The draw entities of Shown and then of ShownExternal, in the same order.
  std::vector<DrawnEntity> Drawn;
};

// The paper area a viewport shows the model in: its frame (or the frame's outlines less the
// holes when hollow ranges cut it), cut to its clip polygon.
PaperRegion VisibleRegion(const drawing::Viewport& record);

// The floor an entity stands on: a pin's base floor; otherwise the floor of the drawing's
// floor heights whose storey holds the lowest point of the entity's extent; "" when none.
std::string FloorOf(entities::Entity& entity, const databases::Database& db);

// Sorts the model entities of `db`, and of each external reference attached to it (status
// not 0), for the viewport record (which serves as the drawing surface, in `mode`): layer
// masks of the viewport and of its layout (and, when printing, their no-print flags and
// print designs), the viewport's floor mask, hide list, clip box with its show list, and
// the visible region, which an entity's drawing must meet (its lines, filled areas, text
// boxes and mark points, not only its extent). With the viewport's automatic hidden lines
// on, the draw entities come with hidden lines removed (RemoveHiddenLines, with the
// viewport's settings), and an entity left with nothing to draw is hidden behind others. An external entity goes by the external
// masks, floor masks, print designs and hide and show lists of its reference, its floor by
// its own drawing's floor heights; it is placed by its ExternalBasePoint.
ViewportShows GetViewportShows(databases::Database& db, drawing::Viewport& record,
                               drawing::CreateDrawEntityMode mode = drawing::CreateDrawEntityMode::Print);

}  // namespace plinth::render
