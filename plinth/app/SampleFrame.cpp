/*
 * Covers both sides of a drawing frame. BuildSampleFrameDrawing draws a border and title block on
 * a single layout in a database of its own, with field names in braces where values belong.
 * AddSampleFrame puts a reference to a frame file into another drawing and attaches it to that
 * drawing's layouts. Line and Text are the shared helpers that place one shape on a given layout.
 */
#include "plinth/app/SampleFrame.h"

#include <memory>
#include <string>

#include "plinth/host/entities/SheetShapes.h"
#include "plinth/layouts/Layout.h"
#include "plinth/layouts/LayoutOrder.h"

namespace plinth::app {

namespace {

namespace ed = entities::drawing;

// Points are sheet positions in millimetres. With closed set, the last point joins the first, so
// four corners make a rectangle without repeating one.
void Line(databases::Database& db, std::uint32_t layoutID, math::PointArray points, bool closed, std::int16_t width) {
  auto line = std::make_unique<entities::SheetLine>();
  line->SetLayoutID(layoutID);
  line->SetPoints(points);
  line->SetClosed(closed);
  line->SetPen({7, width, 1});
  db.Add(std::move(line));
}

void Text(databases::Database& db, std::uint32_t layoutID, double x, double y, const std::string& content, double size,
          std::int32_t alignment, std::int16_t color, bool bold = false) {
  auto text = std::make_unique<entities::SheetText>();
  text->SetLayoutID(layoutID);
  text->SetPoint({x, y, 0});
  text->SetContent(content);
  text->SetSize(size);
  text->SetAlignment(alignment);
  text->SetPenColor(color);
  text->SetBold(bold);
  db.Add(std::move(text));
}

}  // namespace

void BuildSampleFrameDrawing(databases::Database& db) {
  auto layout = std::make_unique<ed::Layout>();
  layout->SetName("Frame");
  layout->SetPaperName("A3");
  // The layout goes in first because its ID is needed by the layout order and by every line and
  // text below.
  const std::uint32_t id = db.Add(std::move(layout));
  auto order = std::make_unique<ed::LayoutOrder>();
  order->SetOrder({id});
  db.Add(std::move(order));

  // The border, 10 mm in from the edges of the A3 sheet.
  Line(db, id, {{10, 10, 0}, {410, 10, 0}, {410, 287, 0}, {10, 287, 0}}, true, 5);
  // The title block: 160 x 52 mm in the lower right corner, rows of 8 mm under a 12 mm
  // project row, the lower rows split in two cells.
  constexpr double left = 250, right = 410, bottom = 10, top = 62, split = 330;
  Line(db, id, {{left, bottom, 0}, {right, bottom, 0}, {right, top, 0}, {left, top, 0}}, true, 4);
  // Heights of the dividing lines, from the top down. Five lines give six rows: 62 to 50 is the 12
  // mm project row, and the rest, down to 18 to 10, are 8 mm each.
  const double rows[] = {50, 42, 34, 26, 18};
  for (double y : rows) Line(db, id, {{left, y, 0}, {right, y, 0}}, false, 1);
  // Runs from 18 to 42, so it halves three rows; the project, client and status rows keep the full
  // width.
  Line(db, id, {{split, 18, 0}, {split, 42, 0}}, false, 1);

  constexpr std::int32_t leftTop = 6, leftBottom = 0;
  constexpr std::int16_t grey = 8, black = 7;
  struct Cell {
    double x, yTop, yBottom;
    const char* label;
    const char* value;
    double size;
  };
  // The x and y values repeat the line positions above, so moving a row means changing both
  // tables.
  const Cell cells[] = {
      {left, 62, 50, "Project / 工事名称", "{Project}", 5.0},
      {left, 50, 42, "Client / 発注者", "{Client}", 3.0},
      {left, 42, 34, "Drawing / 図面名", "{Layout}", 3.0},
      {split, 42, 34, "Scale / 縮尺", "{Scale}", 3.0},
      {left, 34, 26, "Drawn by / 作図", "{Drawn by}", 3.0},
      {split, 34, 26, "Checked by / 検図", "{Checked by}", 3.0},
      {left, 26, 18, "Date / 日付", "{Date}", 3.0},
      {split, 26, 18, "Sheet / 図面番号", "{Sheet}", 3.0},
      {left, 18, 10, "Status / 状況", "{PlotStamp}", 3.0},
  };
  for (const Cell& c : cells) {
    // The label hangs from the cell's top left and the value stands on its bottom left. For the
    // scale cell that puts the label at (331.5, 40.8) and the value at (331.5, 35.3).
    Text(db, id, c.x + 1.5, c.yTop - 1.2, c.label, 1.8, leftTop, grey);
    // The 4.0 limit makes the project name bold, as its size is 5.0 and the other values are 3.0.
    Text(db, id, c.x + 1.5, c.yBottom + 1.3, c.value, c.size, leftBottom, black, c.size > 4.0);
  }
  db.EndStep();
  db.History().Clear();
  db.Refresh();
}

void AddSampleFrame(databases::Database& db) {
  auto frame = std::make_unique<entities::FrameReference>();
  frame->SetPath(kSampleFrameFile);
  std::vector<std::uint32_t> layouts;
  // Collects the layouts that exist at this moment; one added later is not in the list.
  for (const drawing::Layout* l : db.Layouts().Records()) layouts.push_back(l->ID);
  frame->SetLayoutIDs(layouts);
  db.Add(std::move(frame));
}

}  // namespace plinth::app
