#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/render/PenTables.h"
#include "plinth/host/render/PrintSurface.h"
#include "plinth/host/render/SheetModel.h"
#include "plinth/host/render/SvgDocument.h"

namespace plinth::application {
class ColorTable;
}
namespace plinth::tools {
class CustomPatterns;
}

namespace plinth::render {

// What the SVG surface draws with: the colour table, the pen tables, the drawing's custom
// line patterns (may be null) and the sheet's height (paper Y points up, SVG's Y down).
struct SvgStyle {
  const application::ColorTable* Colors = nullptr;  // null: the current application's
  PenTables Pens = PenTables::Standard();
  const tools::CustomPatterns* Patterns = nullptr;
  double SheetHeight = 0.0;
};

// An SVG drawing surface: it shows another surface (a layout sheet, or a viewport through
// its record) for printing, with that surface's type, IDs and transform, and writes the
// drawing items of draw entities into an SVG group as paper-space elements.
//
// Items: polylines and polygons as <polyline>/<polygon>, rectangles as four-corner polygons,
// cubes as the path of their distinct edges as seen on paper, texts as <text> with their
// font, size, width ratio, alignment and angle (a background box and the decoration first:
// // box, rounded box, the circle through the box's corners, or underline), clash marks as a
// numbered circle (dashed for a lack of separation) at their point moved by the surface's
// offset, or where DrawMark places them. Hidden pick points are not drawn.
class SvgDrawingSurface : public PrintSurface {
 public:
  // Changes the pen of one draw item before it is stroked (layer pens, print designs).
  using PenFilter = std::function<primitives::PenStyle(const primitives::PenStyle&)>;

  SvgDrawingSurface(const drawing::IDrawingSurface& shown, SvgElement group, const SvgStyle& style);

  // Writes the draw entity's items as one group (with a data-entity attribute naming its
  // ID, and for an entity of an external reference a data-external attribute naming that)
  // into the surface's group; an entity with nothing to draw writes nothing. Without
  // `withMarks` its clash marks are left to DrawMark.
  void Draw(const drawing::DrawEntity& drawEntity, const PenFilter& pens = {}, bool withMarks = true,
            std::uint32_t externalID = 0);
  // Writes primitives that belong to no entity (a grid, floor lines) as one group with a
  // data-kind attribute; their pens as given.
  void DrawItems(const std::vector<primitives::Primitive>& items, std::string_view kind);
  // Writes one placed clash mark of the entity as a group: its numbered circle and, when
  // it stands off its clash point, the leader and the dot.
  void DrawMark(std::uint32_t entityID, const PlacedMark& mark, const PenFilter& pens = {},
                std::uint32_t externalID = 0);

 private:
  SvgElement group_;
  const SvgStyle& style_;
};

}  // namespace plinth::render
