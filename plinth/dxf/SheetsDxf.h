#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plinth/dxf/DxfDocument.h"

namespace plinth::databases {
class Database;
}

namespace plinth::render {
struct SheetFrame;
}

namespace plinth::dxf {

// What the sheets show beyond the drawing: the drawing frame of the layouts the frame
// setting lists (null: none) and the text of the {Date} field.
struct SheetExtras {
  const render::SheetFrame* Frame = nullptr;
  std::string PlotDate;
};

// The layout sheets of those IDs, in the order given (layouts without paper size left out),
// as one DXF drawing made from the same sheet model the SVG sheets draw:
//
// - the drawing's layers with their pen colour, line type (the pen pattern's dashes in paper
//   millimetres, scaled by $PSLTSCALE in viewports) and line weight (the pen width snapped
//   to the standard set);
// - model space: what each viewport shows (GetViewportShows in print mode: the same entities,
//   hidden lines and masks as the sheet), as a plan at model size in its own region, the
//   regions side by side along X, on the entities' layers;
// - one paper-space layout per sheet, its paper-space viewport first, then a VIEWPORT per
//   viewport (back one first) looking down on its region at its scale, with the layers its
//   mask hides frozen in it, its lock, and its clip polygon or cut outline as a clip
//   boundary; then the frames, labels and clash marks the sheet prints, and on top the
//   drawing frame (title block) where the frame setting lists the layout, and the layout's
//   own sheet lines and texts, texts with their fields filled in.
//
// Colours 1-9 are ACI 1-9 while the colour table holds the standard values; other numbers
// the nearest ACI, with the true colour beside it in R2004. Repeated symbols are written out
// as entities, not as blocks.
Document SheetsDocument(databases::Database& db, const std::vector<std::uint32_t>& layoutIDs,
                        Version version = Version::R2000, const SheetExtras& extras = {});

std::string SheetsToDxf(databases::Database& db, const std::vector<std::uint32_t>& layoutIDs,
                        Version version = Version::R2000, const SheetExtras& extras = {});

}  // namespace plinth::dxf
