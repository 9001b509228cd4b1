#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plinth::databases {
class Database;
}

namespace plinth::render {

// The layout sheet of that ID as an SVG document, at its paper size (1 user unit = 1 mm):
// the white paper; then each viewport of the sheet, back one first, with its background
// (unless it has none), the model entities it shows (GetViewportShows in print mode: what
// `shows` lists is exactly what is drawn) drawn for printing through its view and scale and
// clipped to its frame, clip polygon and hollow ranges, ordered by their export order and
// ID, with hidden lines removed where the viewport asks for them, over its grid, plan base
// point and floor lines where it switches them on; then its frame and name label where they
// print (a frame cut by hollow ranges or a clip polygon as the outline of what it shows);
// then its clash marks, whole and unclipped, each moved off the marks placed before it on
// the sheet with a leader back to its point. Pens take the layer's pen for their 0 values
// and the print designs of the viewport, else of the layout. The same drawing always gives
// the same text. Nullopt when there is no layout record of that ID or its paper size is
// empty.
std::optional<std::string> RenderLayoutSheet(databases::Database& db, std::uint32_t layoutID);

}  // namespace plinth::render
