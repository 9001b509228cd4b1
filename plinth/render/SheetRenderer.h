#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/render/CairoSheet.h"
#include "plinth/host/render/PlotColors.h"

namespace plinth::databases {
class Database;
}

namespace plinth::render {

class SheetPainter;

struct SheetFrame;

// How sheets are drawn beyond what the drawing says.
struct SheetOptions {
  PlotColors Colors = PlotColors::Colour;
  // The drawing frame that the layouts listed in the frame external-reference setting show
  // (null: none, such layouts print without one).
  const SheetFrame* Frame = nullptr;
  // The text of the {Date} field (see SheetFieldValues).
  std::string PlotDate;
};

// Paints the layout sheet of that ID onto the painter, at its paper size (1 unit = 1 mm):
// the white paper; then each viewport of the sheet, back one first, with its background
// (unless it has none), the model entities it shows (GetViewportShows in print mode: what
// `shows` lists is exactly what is drawn) drawn for printing through its view and scale and
// clipped to its frame, clip polygon and hollow ranges, ordered by their export order and
// ID, with hidden lines removed where the viewport asks for them, over its grid, plan base
// point and floor lines where it switches them on; then its frame and name label where they
// print (a frame cut by hollow ranges or a clip polygon as the outline of what it shows);
// then its clash marks, whole and unclipped, each moved off the marks placed before it on
// the sheet with a leader back to its point. Pens take the layer's pen for their 0 values
// and the print designs of the viewport, else of the layout. Then, on top, the drawing
// frame where the frame setting lists the layout and a frame is given, and the layout's own
// sheet lines and texts, texts with their fields filled in (SheetFieldValues). False
// (nothing painted) when there is no layout record of that ID or its paper size is empty.
// Every output below paints through this one function, so SVG, PDF and PNG show the same.
bool PaintLayoutSheet(databases::Database& db, std::uint32_t layoutID, SheetPainter& painter,
                      const SheetOptions& options = {});

// The sheet as an SVG document. The same drawing always gives the same text. Nullopt when
// PaintLayoutSheet would paint nothing.
std::optional<std::string> RenderLayoutSheet(databases::Database& db, std::uint32_t layoutID,
                                             const SheetOptions& options = {});

// The sheet as a PNG image at `dpi` (see PngSheet::CheckSize for the bounds), with its
// resolution recorded. Nullopt with the reason in `error`.
std::optional<std::string> RenderLayoutPng(databases::Database& db, std::uint32_t layoutID, double dpi,
                                           std::string& error, const SheetOptions& options = {});

// The layouts as one PDF, a page per layout in the order given, each at its paper size,
// with the page label and an outline entry of the layout's name. `progress` (may be empty)
// is told before each page (index from 0, count). Nullopt with the reason in `error`: a
// layout without a record or a paper size, or a cairo failure.
std::optional<std::string> PlotLayouts(databases::Database& db, const std::vector<std::uint32_t>& layoutIDs,
                                       const PdfMetadata& metadata, std::string& error,
                                       const SheetOptions& options = {},
                                       const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace plinth::render
