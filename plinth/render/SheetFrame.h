#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/primitives/Primitives.h"

namespace plinth::databases {
class Database;
}
namespace plinth::drawing {
class Layout;
}

namespace plinth::render {

// A drawing frame (border and title block) as a frame drawing holds it: the lines and texts
// on the sheet of its first layout, in that sheet's millimetres, texts with their fields
// unfilled, and that sheet's size.
//
// On a sheet of another size the frame stretches by halves: a point in the left half of the
// frame's sheet keeps its distance to the left edge, one in the right half its distance to
// the right edge, and likewise for the lower and upper halves. A border drawn a margin in
// from the edges therefore keeps its margin on every paper size, and a title block drawn in
// the lower right quarter stays in the lower right corner at its own size.
struct SheetFrame {
  double Width = 0.0;
  double Height = 0.0;
  primitives::PrimitiveList Items;
};

// The frame of a frame drawing: the sheet lines and texts of its first layout in tab order
// that has a paper size and holds any. Nullopt with the reason in `error` when it has none.
std::optional<SheetFrame> FrameOfDrawing(const databases::Database& frameDrawing, std::string& error);

// The frame's items placed on a sheet of that size (see SheetFrame).
primitives::PrimitiveList PlaceFrame(const SheetFrame& frame, double sheetWidth, double sheetHeight);

// The values a sheet's texts can name as fields, "{Name}":
// - every document information property ("{Project}", "{Client}") and every drawing
//   information property of the layout ("{Drawn by}", "{Checked by}"), by definition name;
// - {Layout}: the layout's name; {PlotStamp}: the document's plot stamp setting;
// - {Scale}: "1:N" of the layout's viewports when they share one scale, "as shown" when they
//   differ, "" without viewports;
// - {Date}: `plotDate` as given (the tool passes the drawing file's last write, UTC, as
//   YYYY-MM-DD);
// - {Sheet}: "N of M", the layout's place among the drawing's sheets, M counting every
//   layout with a paper size in tab order. It counts the whole set whichever layouts are
//   plotted, so that a sheet keeps its number when it is plotted alone.
std::map<std::string, std::string> SheetFieldValues(databases::Database& db, std::uint32_t layoutID,
                                                    const std::string& plotDate);

// The text with every "{Name}" whose name has a value replaced by it; other braces stay.
std::string FillFields(const std::string& text, const std::map<std::string, std::string>& values);

// The sheet lines and texts that lie on the layout, by ID, as primitives in its millimetres.
primitives::PrimitiveList SheetShapesOf(const databases::Database& db, std::uint32_t layoutID);

// What a sheet prints on top of its viewports, as every output draws it: the drawing frame
// (where `frame` is given and the frame setting lists the layout) placed on the sheet, and the
// layout's own sheet lines and texts; each with the default pen where a pen says 0 and the
// texts' fields filled in (SheetFieldValues with `plotDate`). A list is empty when there is
// nothing of it to print.
struct SheetItems {
  std::vector<primitives::Primitive> Frame;
  std::vector<primitives::Primitive> Own;
};
SheetItems SheetItemsOf(databases::Database& db, const drawing::Layout& layout, const SheetFrame* frame,
                        const std::string& plotDate);

// The layouts that are the drawing's sheets: every layout with a paper size, in tab order,
// then those without a tab by ID.
std::vector<std::uint32_t> SheetOrder(const databases::Database& db);

}  // namespace plinth::render
