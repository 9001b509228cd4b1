/*
 * Turns one layout into SVG text by painting from the bottom up: the paper, then for each viewport
 * its background where wanted, its clipped entities and its frame. RenderLayoutSheet sets up the
 * style and the sheet surface that the viewports share, and DrawViewport adds one group per
 * record. Model entities go to a surface made from the viewport record, the frame to one made from
 * the sheet. The order of the Add and Draw calls decides what covers what.
 */
#include "plinth/render/SheetRenderer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/render/PaperRegion.h"
#include "plinth/host/render/SvgDocument.h"
#include "plinth/host/render/SvgDrawingSurface.h"
#include "plinth/host/render/SvgNumber.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::render {

namespace {

// The outlines of a region as path data on the SVG canvas (Y down).
std::string PathData(const PaperRegion& region, double sheetHeight) {
  // Each ring becomes a closed subpath. Y is measured from the opposite edge: on a sheet 297 high,
  // the point 20,10 is written as 20,287. A region without rings gives an empty string, which
  // DrawViewport takes as nothing to show.
  std::string d;
  for (const PaperRegion::Ring& ring : region.Rings()) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      d += (i == 0 ? (d.empty() ? "M" : " M") : " L") + FormatNumber(ring[i].X) + "," +
           FormatNumber(sheetHeight - ring[i].Y);
    }
    d += " Z";
  }
  return d;
}

// How one entity's pens are printed: 0 values from its layer's pen, then the layer's print
// design of the viewport (or, without one, of the layout) overriding the values it sets.
SvgDrawingSurface::PenFilter PensOf(const databases::Database& db, const drawing::Viewport& record,
                                    const entities::Entity& e) {
  const std::uint32_t layerID = e.LayerID();
  const drawing::Layer* layer = layerID ? db.Layers().FindLayer(layerID) : nullptr;
  // One design is taken whole: when the viewport has one for this layer, a 0 in it does not fall
  // through to the layout's design. The filter keeps its own copy of the design but only a pointer
  // to the layer, which must outlive it.
  std::optional<drawing::PrintDesign> design;
  if (layerID && record.LayerPrintDesigns.Contains(layerID))
    design = record.LayerPrintDesigns.Get(layerID);
  else if (layerID && record.Layout && record.Layout->LayerPrintDesigns.Contains(layerID))
    design = record.Layout->LayerPrintDesigns.Get(layerID);
  return [layer, design](const primitives::PenStyle& pen) {
    primitives::PenStyle out = pen;
    // A pen with color 0, width 3, pattern 0 on a layer with 2, 5, 1 becomes 2, 3, 1; a design
    // that sets just width 4 then makes it 2, 4, 1.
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
                  const SvgElement& root, const SvgElement& defs, const SvgStyle& style) {
  const std::string id = std::to_string(record.ID);
  const PaperRegion region = VisibleRegion(record);
  const std::string outline = PathData(region, style.SheetHeight);

  const SvgElement g = root.Add("g");
  g.Set("id", "viewport-" + id).Set("data-name", record.Name);
  // An empty outline skips the clip path, the background and the entities, while the frame below
  // is still drawn.
  if (!outline.empty()) {
    const SvgElement clip = defs.Add("clipPath");
    clip.Set("id", "clip-" + id);
    clip.Add("path").Set("d", outline).Set("clip-rule", "evenodd");
    if (!record.NonBackground) g.Add("path").Set("d", outline).Set("fill", "#ffffff").Set("fill-rule", "evenodd");

    const ViewportShows shows = GetViewportShows(db, record, drawing::CreateDrawEntityMode::Print);
    std::vector<entities::Entity*> shown;
    for (std::uint32_t entityID : shows.Shown)
      if (auto* e = dynamic_cast<entities::Entity*>(db.FindEntity(entityID))) shown.push_back(e);
    // Stable, so entities with an equal export number keep their order from shows.Shown and the
    // output stays repeatable.
    std::stable_sort(shown.begin(), shown.end(), [](const entities::Entity* a, const entities::Entity* b) {
      return a->SortNoForExport2D() < b->SortNoForExport2D();
    });
    // The clip sits on this inner group; on the outer one it would also cut the frame, which is
    // added to g later.
    const SvgElement content = g.Add("g");
    content.Set("clip-path", "url(#clip-" + id + ")");
    SvgDrawingSurface surface(record, content, style);
    for (entities::Entity* e : shown) {
      // Lives for one pass of the loop, so it covers both creating and drawing this entity and
      // ends before the next one.
      const entities::ScopedOwnerDrawingSurface drawnOn(*e, surface);
      if (const std::optional<drawing::DrawEntity> drawEntity = e->CreateDrawEntity(surface))
        surface.Draw(*drawEntity, PensOf(db, record, *e));
    }
  }
  // The frame and the label print on the sheet, outside the clipping.
  if (auto* viewport = dynamic_cast<entities::drawing::Viewport*>(db.FindEntity(record.ID))) {
    SvgDrawingSurface onSheet(sheet, g, style);
    if (const std::optional<drawing::DrawEntity> frame = viewport->CreateDrawEntity(onSheet)) onSheet.Draw(*frame);
  }
}

}  // namespace

std::optional<std::string> RenderLayoutSheet(databases::Database& db, std::uint32_t layoutID) {
  drawing::Layout* layout = db.Layouts()[layoutID];
  if (!layout || layout->Size.IsEmpty()) return std::nullopt;
  const double width = layout->Size.Width, height = layout->Size.Height;

  SvgStyle style;
  style.Patterns = &db.Patterns().CustomPatterns();
  // Must be set before the first DrawViewport call, because the clip outlines are flipped with
  // this height.
  style.SheetHeight = height;

  SvgDocument doc(width, height);
  const SvgElement root = doc.Root();
  root.Add("title").AddText(layout->Name);
  root.Add("rect")
      .Set("x", 0.0)
      .Set("y", 0.0)
      .Set("width", width)
      .Set("height", height)
      .Set("fill", "#ffffff")
      .Set("stroke", "#808080")
      .Set("stroke-width", 0.25);

  drawing::DrawingSurface sheet;
  sheet.SetType(drawing::DrawingSurfaceType::Layout);
  sheet.SetLayoutID(layoutID);
  sheet.SetCreateDrawEntityMode(drawing::CreateDrawEntityMode::Print);

  // The list holds the front viewport first; SVG paints later elements on top.
  const std::vector<drawing::Viewport*> records = layout->ViewportList.List();
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    DrawViewport(db, **it, sheet, root, doc.Defs(), style);
  return doc.ToString();
}

}  // namespace plinth::render
