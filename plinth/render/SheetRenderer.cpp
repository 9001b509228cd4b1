#include "plinth/render/SheetRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/render/PaperRegion.h"
#include "plinth/host/render/SheetModel.h"
#include "plinth/host/render/SvgSheetPainter.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/render/SheetFrame.h"
#include "plinth/render/ViewportFrame.h"

namespace plinth::render {

namespace {

// How one entity's pens are printed, as a painter's filter.
SheetPainter::PenFilter PensOf(const DrawnEntity& shown) {
  return [&shown](const primitives::PenStyle& pen) { return PrintedPen(shown, pen); };
}

// Draws what the viewport switches on besides the model, under the model, clipped with it.
void DrawViewportAids(const databases::Database& db, const drawing::Viewport& record, const PaperRegion& region,
                      const drawing::IDrawingSurface& surface, SheetPainter& painter) {
  const ViewportAids aids = ViewportAidsOf(db, record, region);
  if (!aids.Grid.empty()) painter.DrawItems(surface, aids.Grid, "grid");
  if (!aids.FloorLines.empty()) painter.DrawItems(surface, aids.FloorLines, "floor-lines");
  if (!aids.PlanBasePoint.empty()) painter.DrawItems(surface, aids.PlanBasePoint, "plan-base-point");
}

void DrawViewport(databases::Database& db, drawing::Viewport& record, const drawing::IDrawingSurface& sheet,
                  SheetPainter& painter, MarkPlaces& marks) {
  const std::string id = std::to_string(record.ID);
  const PaperRegion region = VisibleRegion(record);

  painter.BeginGroup("viewport-" + id, record.Name);
  ViewportShows shows;
  if (!region.IsEmpty()) {
    if (!record.NonBackground) painter.FillBackground(region);

    shows = GetViewportShows(db, record, drawing::CreateDrawEntityMode::Print);
    painter.PushClip(region, "clip-" + id);
    const PrintSurface surface(record);
    DrawViewportAids(db, record, region, surface, painter);
    // Clash marks are drawn after everything else, unclipped: see below.
    for (const DrawnEntity* shown : InDrawingOrder(shows.Drawn))
      painter.Draw(surface, shown->Drawn, PensOf(*shown), false, shown->Key.ExternalID);
    painter.PopClip();
  }
  // The frame and the label print on the sheet, outside the clipping. Where hollow ranges
  // or a clip polygon cut the frame, the frame prints as the outline of what it shows.
  if (const std::optional<drawing::DrawEntity> frame = PrintedViewportFrame(db, record, sheet, region))
    painter.Draw(PrintSurface(sheet), *frame);
  // Clash marks on top of the frame and the label, whole even at the edge of a hollow
  // range, each moved off the marks already placed on the sheet.
  if (!shows.Drawn.empty()) {
    painter.BeginKind("clash-marks");
    const PrintSurface surface(record);
    for (const ShownMark& m : PlaceShownMarks(shows.Drawn, region, marks))
      painter.DrawMark(surface, m.Shown->Drawn.ID(), m.Mark, PensOf(*m.Shown), m.Shown->Key.ExternalID);
    painter.EndGroup();
  }
  painter.EndGroup();
}

// Draws sheet items (the drawing frame, or the layout's own lines and texts) as one group of
// that kind.
void DrawSheetItems(const std::vector<primitives::Primitive>& items, const std::string& kind,
                    const drawing::IDrawingSurface& sheet, SheetPainter& painter) {
  if (items.empty()) return;
  const PrintSurface onSheet(sheet);
  painter.DrawItems(onSheet, items, kind);
}

// The style of a layout's sheet: the drawing's custom patterns, the sheet's height and the
// colours of the plot mode (kept in `colors`, which must outlive the style).
SheetStyle StyleOf(databases::Database& db, const drawing::Layout& layout, const SheetOptions& options,
                   application::ColorTable& colors) {
  SheetStyle style;
  style.Patterns = &db.Patterns().CustomPatterns();
  style.SheetHeight = layout.Size.Height;
  colors = PlotColorTable(application::Application::Current().Colors, options.Colors);
  style.Colors = &colors;
  return style;
}

drawing::Layout* Printable(databases::Database& db, std::uint32_t layoutID) {
  drawing::Layout* layout = db.Layouts()[layoutID];
  return layout && !layout->Size.IsEmpty() ? layout : nullptr;
}

}  // namespace

bool PaintLayoutSheet(databases::Database& db, std::uint32_t layoutID, SheetPainter& painter,
                      const SheetOptions& options) {
  drawing::Layout* layout = Printable(db, layoutID);
  if (!layout) return false;
  painter.BeginSheet(layout->Size.Width, layout->Size.Height, layout->Name);

  drawing::DrawingSurface sheet;
  sheet.SetType(drawing::DrawingSurfaceType::Layout);
  sheet.SetLayoutID(layoutID);
  sheet.SetCreateDrawEntityMode(drawing::CreateDrawEntityMode::Print);

  // The list holds the front viewport first; later paint goes on top.
  const std::vector<drawing::Viewport*> records = layout->ViewportList.List();
  MarkPlaces marks;
  for (auto it = records.rbegin(); it != records.rend(); ++it) DrawViewport(db, **it, sheet, painter, marks);

  const SheetItems items = SheetItemsOf(db, *layout, options.Frame, options.PlotDate);
  DrawSheetItems(items.Frame, "frame", sheet, painter);
  DrawSheetItems(items.Own, "sheet", sheet, painter);
  return true;
}

std::optional<std::string> RenderLayoutSheet(databases::Database& db, std::uint32_t layoutID,
                                             const SheetOptions& options) {
  const drawing::Layout* layout = Printable(db, layoutID);
  if (!layout) return std::nullopt;
  application::ColorTable colors;
  const SheetStyle style = StyleOf(db, *layout, options, colors);
  SvgSheetPainter painter(style);
  PaintLayoutSheet(db, layoutID, painter, options);
  return painter.ToString();
}

std::optional<std::string> RenderLayoutPng(databases::Database& db, std::uint32_t layoutID, double dpi,
                                           std::string& error, const SheetOptions& options) {
  const drawing::Layout* layout = Printable(db, layoutID);
  if (!layout) {
    error = "the layout has no paper size";
    return std::nullopt;
  }
  if (const std::optional<std::string> why = PngSheet::CheckSize(layout->Size.Width, layout->Size.Height, dpi)) {
    error = *why;
    return std::nullopt;
  }
  if (!CairoProblem().empty()) {
    error = CairoProblem();
    return std::nullopt;
  }
  application::ColorTable colors;
  const SheetStyle style = StyleOf(db, *layout, options, colors);
  PngSheet png(layout->Size.Width, layout->Size.Height, dpi, style);
  PaintLayoutSheet(db, layoutID, png.Painter(), options);
  return png.Finish(error);
}

std::optional<std::string> PlotLayouts(databases::Database& db, const std::vector<std::uint32_t>& layoutIDs,
                                       const PdfMetadata& metadata, std::string& error,
                                       const SheetOptions& options,
                                       const std::function<void(std::size_t, std::size_t)>& progress) {
  if (layoutIDs.empty()) {
    error = "no layout to plot";
    return std::nullopt;
  }
  for (std::uint32_t id : layoutIDs)
    if (!Printable(db, id)) {
      error = "layout #" + std::to_string(id) + " has no paper size";
      return std::nullopt;
    }
  if (!CairoProblem().empty()) {
    error = CairoProblem();
    return std::nullopt;
  }
  PdfPlot pdf(metadata);
  for (std::size_t i = 0; i < layoutIDs.size(); ++i) {
    if (progress) progress(i, layoutIDs.size());
    const drawing::Layout& layout = *Printable(db, layoutIDs[i]);
    application::ColorTable colors;
    const SheetStyle style = StyleOf(db, layout, options, colors);
    SheetPainter& painter = pdf.NewPage(layout.Size.Width, layout.Size.Height, layout.Name, style);
    pdf.AddOutline(layout.Name);
    PaintLayoutSheet(db, layout.ID, painter, options);
  }
  return pdf.Finish(error);
}

}  // namespace plinth::render
