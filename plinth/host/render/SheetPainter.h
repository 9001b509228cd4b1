#pragma once

#include <string>

#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/render/PaperRegion.h"
#include "plinth/host/render/PrintSurface.h"
#include "plinth/host/render/SheetModel.h"
#include "plinth/host/render/SvgDrawingSurface.h"

namespace plinth::render {

// What every sheet output draws with (colour table, pen tables, custom patterns, sheet
// height): the SVG surface's style, shared by the cairo outputs.
using SheetStyle = SvgStyle;

// Where the sheet renderer paints one sheet: SVG, or PDF and PNG through cairo. Calls come in
// painting order (later items on top); groups and clips nest.
class SheetPainter {
 public:
  using PenFilter = SvgDrawingSurface::PenFilter;

  virtual ~SheetPainter() = default;

  // The white paper of the style's sheet size, with a thin grey edge; `title` names it.
  virtual void BeginSheet(double widthMM, double heightMM, const std::string& title) = 0;
  // A group of the sheet's content (a viewport) with an ID and a name, up to EndGroup.
  virtual void BeginGroup(const std::string& id, const std::string& name) = 0;
  // A group of one kind of content ("clash-marks"), up to EndGroup.
  virtual void BeginKind(const std::string& kind) = 0;
  virtual void EndGroup() = 0;
  // Fills the region white (even-odd: holes stay open).
  virtual void FillBackground(const PaperRegion& region) = 0;
  // Clips what follows, up to PopClip, to the region (even-odd); `id` names the clip.
  virtual void PushClip(const PaperRegion& region, const std::string& id) = 0;
  virtual void PopClip() = 0;
  // Draws the items of a draw entity made on `shown` (marks, with `withMarks`, move by its
  // offset), each pen through the filter (none: as given); `externalID` names the external
  // reference the entity belongs to (0: the own drawing).
  virtual void Draw(const drawing::IDrawingSurface& shown, const drawing::DrawEntity& drawEntity,
                    const PenFilter& pens = {}, bool withMarks = true, std::uint32_t externalID = 0) = 0;
  // Draws primitives of no entity (a grid, floor lines, a drawing frame), pens as given.
  virtual void DrawItems(const drawing::IDrawingSurface& shown, const std::vector<primitives::Primitive>& items,
                         const std::string& kind) = 0;
  // Draws one placed clash mark of an entity (its numbered circle and, when it stands off
  // its clash point, the leader and the dot), its pens through the filter.
  virtual void DrawMark(const drawing::IDrawingSurface& shown, std::uint32_t entityID, const PlacedMark& mark,
                        const PenFilter& pens = {}, std::uint32_t externalID = 0) = 0;
};

}  // namespace plinth::render
