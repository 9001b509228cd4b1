#include "plinth/render/SheetRenderer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/render/PaperRegion.h"
#include "plinth/host/render/SvgSheetPainter.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/render/SheetFrame.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::render {

namespace {

// How one entity's pens are printed: 0 values from its layer's pen, then the layer's print
// design of the viewport (or, without one, of the layout) overriding the values it sets.
SheetPainter::PenFilter PensOf(const databases::Database& db, const drawing::Viewport& record,
                               const entities::Entity& e) {
  const std::uint32_t layerID = e.LayerID();
  const drawing::Layer* layer = layerID ? db.Layers().FindLayer(layerID) : nullptr;
  std::optional<drawing::PrintDesign> design;
  if (layerID && record.LayerPrintDesigns.Contains(layerID))
    design = record.LayerPrintDesigns.Get(layerID);
  else if (layerID && record.Layout && record.Layout->LayerPrintDesigns.Contains(layerID))
    design = record.Layout->LayerPrintDesigns.Get(layerID);
  return [layer, design](const primitives::PenStyle& pen) {
    primitives::PenStyle out = pen;
    if (out.Color == 0) out.Color = layer ? layer->PenColor : 7;
    if (out.Width == 0) out.Width = layer ? layer->PenWidth : 1;
    if (out.Pattern == 0) out.Pattern = layer ? layer->PenPattern : 1;
    if (design) {
      if (design->PenColor != 0) out.Color = design->PenColor;
      if (design->PenWidth != 0) out.Width = design->PenWidth;
      if (design->PenPattern != 0) out.Pattern = design->PenPattern;
    }
    return out;
  };
}

void DrawViewport(databases::Database& db, drawing::Viewport& record, const drawing::IDrawingSurface& sheet,
                  SheetPainter& painter) {
  const std::string id = std::to_string(record.ID);
  const PaperRegion region = VisibleRegion(record);

  painter.BeginGroup("viewport-" + id, record.Name);
  if (!region.IsEmpty()) {
    if (!record.NonBackground) painter.FillBackground(region);

    const ViewportShows shows = GetViewportShows(db, record, drawing::CreateDrawEntityMode::Print);
    std::vector<entities::Entity*> shown;
    for (std::uint32_t entityID : shows.Shown)
      if (auto* e = dynamic_cast<entities::Entity*>(db.FindEntity(entityID))) shown.push_back(e);
    std::stable_sort(shown.begin(), shown.end(), [](const entities::Entity* a, const entities::Entity* b) {
      return a->SortNoForExport2D() < b->SortNoForExport2D();
    });
    painter.PushClip(region, "clip-" + id);
    PrintSurface surface(record);
    for (entities::Entity* e : shown) {
      const entities::ScopedOwnerDrawingSurface drawnOn(*e, surface);
      if (const std::optional<drawing::DrawEntity> drawEntity = e->CreateDrawEntity(surface))
        painter.Draw(surface, *drawEntity, PensOf(db, record, *e));
    }
    painter.PopClip();
  }
  // The frame and the label print on the sheet, outside the clipping.
  if (auto* viewport = dynamic_cast<entities::drawing::Viewport*>(db.FindEntity(record.ID))) {
    PrintSurface onSheet(sheet);
    if (const std::optional<drawing::DrawEntity> frame = viewport->CreateDrawEntity(onSheet))
      painter.Draw(onSheet, *frame);
  }
  painter.EndGroup();
}

// Sheet items print with the default pen where their pen says 0.
primitives::PenStyle SheetPen(const primitives::PenStyle& pen) {
  primitives::PenStyle out = pen;
  if (out.Color == 0) out.Color = 7;
  if (out.Width == 0) out.Width = 1;
  if (out.Pattern == 0) out.Pattern = 1;
  return out;
}

// Draws sheet items (frame or the layout's own lines and texts) as one group, texts filled in.
void DrawSheetItems(const primitives::PrimitiveList& items, const std::map<std::string, std::string>& fields,
                    const std::string& id, std::uint32_t layoutID, const drawing::IDrawingSurface& sheet,
                    SheetPainter& painter) {
  if (items.IsEmpty()) return;
  drawing::DrawEntity drawEntity;
  for (primitives::Primitive p : items) {
    if (auto* text = std::get_if<primitives::Text>(&p)) text->Setting.String = FillFields(text->Setting.String, fields);
    drawEntity.AddDrawItem(std::move(p));
  }
  painter.BeginGroup(id, std::to_string(layoutID));
  const PrintSurface onSheet(sheet);
  painter.Draw(onSheet, drawEntity, SheetPen);
  painter.EndGroup();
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
  for (auto it = records.rbegin(); it != records.rend(); ++it) DrawViewport(db, **it, sheet, painter);

  const primitives::PrimitiveList own = SheetShapesOf(db, layoutID);
  const bool framed = options.Frame && db.FrameExternalReferenceSetting().IsReference(layoutID);
  if (framed || !own.IsEmpty()) {
    const std::map<std::string, std::string> fields = SheetFieldValues(db, layoutID, options.PlotDate);
    if (framed)
      DrawSheetItems(PlaceFrame(*options.Frame, layout->Size.Width, layout->Size.Height), fields, "frame", layoutID,
                     sheet, painter);
    DrawSheetItems(own, fields, "sheet", layoutID, sheet, painter);
  }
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
