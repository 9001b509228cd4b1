#include "plinth/render/SheetRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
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
#include "plinth/host/render/SvgSheetPainter.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/render/SheetFrame.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::render {

namespace {

// How one entity's pens are printed: 0 values from its layer's pen, then the layer's print
// design on this sheet overriding the values it sets.
SheetPainter::PenFilter PensOf(const DrawnEntity& shown) {
  const drawing::Layer* layer = shown.Layer;
  const std::optional<drawing::PrintDesign> design = shown.Design;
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

// Where the clash marks of one sheet stand: each at its clash point unless a mark placed
// before covers that, else at the nearest free place around the point (upper right first,
// then the other diagonals and the four sides, one mark apart and then further out).
class MarkPlaces {
 public:
  math::Point2D Place(const math::Point2D& at) {
    constexpr double kApart = 2.0 * SvgDrawingSurface::kMarkRadius + 1.0;
    static constexpr double kDirections[8][2] = {{0.7071, 0.7071},  {-0.7071, 0.7071}, {0.7071, -0.7071},
                                                 {-0.7071, -0.7071}, {0.0, 1.0},        {1.0, 0.0},
                                                 {0.0, -1.0},        {-1.0, 0.0}};
    math::Point2D chosen = at;
    if (!Free(at, kApart)) {
      bool found = false;
      for (int ring = 1; ring <= 6 && !found; ++ring)
        for (const auto& d : kDirections) {
          const math::Point2D c{at.X + d[0] * kApart * ring, at.Y + d[1] * kApart * ring};
          if (Free(c, kApart)) {
            chosen = c, found = true;
            break;
          }
        }
    }
    placed_.push_back(chosen);
    return chosen;
  }

 private:
  bool Free(const math::Point2D& c, double apart) const {
    for (const math::Point2D& p : placed_)
      if (std::hypot(p.X - c.X, p.Y - c.Y) < apart) return false;
    return true;
  }
  std::vector<math::Point2D> placed_;
};

// The extent of the region's outlines: x0, y0, x1, y1.
std::array<double, 4> ExtentOf(const PaperRegion& region) {
  std::array<double, 4> e{0, 0, -1, -1};
  bool first = true;
  for (const PaperRegion::Ring& ring : region.Rings())
    for (const math::Point2D& p : ring) {
      if (first) e = {p.X, p.Y, p.X, p.Y}, first = false;
      e = {std::min(e[0], p.X), std::min(e[1], p.Y), std::max(e[2], p.X), std::max(e[3], p.Y)};
    }
  return e;
}

// Lines across the extent through `origin` along `along` (a unit vector on paper), `pitch`
// apart; none when there would be more than `most`.
void AddLinesAcross(std::vector<primitives::Primitive>& items, const std::array<double, 4>& extent,
                    const math::Point& origin, const math::Point& along, double pitch, std::size_t most,
                    const primitives::PenStyle& pen) {
  if (!(pitch > 0.0) || !std::isfinite(pitch)) return;
  const math::Point across{-along.Y, along.X, 0.0};
  // The extent's corners measured across the lines, from the origin.
  double lo = 0, hi = 0, from = 0, to = 0;
  bool first = true;
  for (double x : {extent[0], extent[2]})
    for (double y : {extent[1], extent[3]}) {
      const math::Point c{x - origin.X, y - origin.Y, 0.0};
      const double a = c.X * across.X + c.Y * across.Y, b = c.X * along.X + c.Y * along.Y;
      if (first) lo = hi = a, from = to = b, first = false;
      lo = std::min(lo, a), hi = std::max(hi, a), from = std::min(from, b), to = std::max(to, b);
    }
  const double k0 = std::ceil(lo / pitch), k1 = std::floor(hi / pitch);
  if (!(k1 >= k0) || k1 - k0 + 1 > static_cast<double>(most)) return;
  for (double k = k0; k <= k1; ++k) {
    const math::Point base = origin + across * (k * pitch);
    items.push_back(primitives::Polyline{pen, {base + along * from, base + along * to}, false});
  }
}

// What the viewport switches on besides the model: its grid (lines at the grid pitch
// through the grid origin, in the plane the view looks at), the plan base point (the
// model's origin, in a plan) and the floor lines (each floor's level with its name, in a
// view that shows the model's Z upright on the sheet). Drawn under the model, clipped with it.
void DrawViewportAids(const databases::Database& db, const drawing::Viewport& record, const PaperRegion& region,
                      const drawing::IDrawingSurface& surface, SheetPainter& painter) {
  const std::array<double, 4> extent = ExtentOf(region);
  const math::Point up = record.TransformMatrix().TransformVector({0.0, 0.0, 1.0});
  const bool plan = std::fabs(up.Z - 1.0) <= 1e-9;
  if (record.EnabledGrid && record.Scale > 0.0) {
    std::vector<primitives::Primitive> grid;
    const primitives::PenStyle pen{8, 1, 3};  // grey, finest, dotted
    const math::Point origin = record.ModelToSurface(record.GridOrigin);
    const double pitch = record.GridPitch * record.Scale;
    AddLinesAcross(grid, extent, origin, {1.0, 0.0, 0.0}, pitch, 2000, pen);
    AddLinesAcross(grid, extent, origin, {0.0, 1.0, 0.0}, pitch, 2000, pen);
    painter.DrawItems(surface, grid, "grid");
  }
  if (record.EnabledFloorHeightLine && std::fabs(up.Z) <= 1e-9 && std::fabs(up.Y) > 1e-9) {
    std::vector<primitives::Primitive> lines;
    const primitives::PenStyle pen{7, 1, 8};  // centre line
    for (const tools::FloorHeightSetting::Item& floor : db.FloorHeightSetting().Floors()) {
      const double y = record.ModelToSurface({0.0, 0.0, floor.Level}).Y;
      if (!std::isfinite(y) || y < extent[1] || y > extent[3]) continue;
      lines.push_back(primitives::Polyline{pen, {{extent[0], y, 0.0}, {extent[2], y, 0.0}}, false});
      primitives::Text name;
      name.Setting.String = floor.Name + " FL";
      name.Setting.Size = 2.5;
      name.Setting.Position = primitives::TextAlignment::RightBottom;
      name.Pen = {7, 1, 1};
      name.Point = {extent[2] - 2.0, y + 0.8, 0.0};
      lines.push_back(name);
    }
    painter.DrawItems(surface, lines, "floor-lines");
  }
  if (record.EnabledPlanBasePoint && plan) {
    const math::Point o = record.ModelToSurface({0.0, 0.0, 0.0});
    if (region.Meets({static_cast<float>(o.X), static_cast<float>(o.Y), 0.0f, 0.0f})) {
      const primitives::PenStyle pen{1, 2, 1};
      std::vector<primitives::Primitive> mark;
      mark.push_back(primitives::Polyline{pen, {o + math::Point(-4, 0, 0), o + math::Point(4, 0, 0)}, false});
      mark.push_back(primitives::Polyline{pen, {o + math::Point(0, -4, 0), o + math::Point(0, 4, 0)}, false});
      primitives::Polyline circle{pen, {}, true};
      for (int i = 0; i < 16; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 16.0;
        circle.Points.push_back(o + math::Point(2.0 * std::cos(a), 2.0 * std::sin(a), 0.0));
      }
      mark.push_back(circle);
      painter.DrawItems(surface, mark, "plan-base-point");
    }
  }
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
    // By export order, then as shown; clash marks are drawn after everything else,
    // unclipped: see below.
    std::vector<const DrawnEntity*> ordered;
    ordered.reserve(shows.Drawn.size());
    for (const DrawnEntity& shown : shows.Drawn) ordered.push_back(&shown);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const DrawnEntity* a, const DrawnEntity* b) { return a->SortNo < b->SortNo; });
    for (const DrawnEntity* shown : ordered)
      painter.Draw(surface, shown->Drawn, PensOf(*shown), false, shown->Key.ExternalID);
    painter.PopClip();
  }
  // The frame and the label print on the sheet, outside the clipping. Where hollow ranges
  // or a clip polygon cut the frame, the frame prints as the outline of what it shows.
  if (auto* viewport = dynamic_cast<entities::drawing::Viewport*>(db.FindEntity(record.ID))) {
    const PrintSurface onSheet(sheet);
    if (std::optional<drawing::DrawEntity> frame = viewport->CreateDrawEntity(onSheet)) {
      const bool cut = !record.HollowEdgeOutlines().empty() || (record.PolygonClip && !record.PolygonClip->empty());
      if (viewport->EnablePrint() && cut && !frame->DrawItems().empty()) {
        drawing::DrawEntity exact(frame->ID(), frame->Entity(), frame->DrawLayer());
        const primitives::PenStyle pen = primitives::PenOf(frame->DrawItems().front());
        for (const PaperRegion::Ring& ring : region.Rings()) {
          primitives::Polyline line{pen, {}, true};
          for (const math::Point2D& p : ring) line.Points.emplace_back(p.X, p.Y, 0.0);
          exact.AddDrawItem(std::move(line));
        }
        for (const primitives::Primitive& item : frame->DrawItems())
          if (std::holds_alternative<primitives::Text>(item)) exact.AddDrawItem(item);
        painter.Draw(onSheet, exact);
      } else {
        painter.Draw(onSheet, *frame);
      }
    }
  }
  // Clash marks on top of the frame and the label, whole even at the edge of a hollow
  // range, each moved off the marks already placed on the sheet.
  if (!shows.Drawn.empty()) {
    painter.BeginKind("clash-marks");
    const PrintSurface surface(record);
    for (const DrawnEntity& shown : shows.Drawn)
      for (const drawing::InterferenceMarkItem& m : shown.Drawn.MarkItems()) {
        const math::Point2D at{m.Point.X + shown.MarkOffset.X, m.Point.Y + shown.MarkOffset.Y};
        if (!region.Meets({static_cast<float>(at.X), static_cast<float>(at.Y), 0.0f, 0.0f})) continue;
        painter.DrawMark(surface, shown.Drawn.ID(), m, marks.Place(at), at, PensOf(shown), shown.Key.ExternalID);
      }
    painter.EndGroup();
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

// Draws sheet items (the drawing frame, or the layout's own lines and texts) as one group of
// that kind, texts with their fields filled in.
void DrawSheetItems(const primitives::PrimitiveList& items, const std::map<std::string, std::string>& fields,
                    const std::string& kind, const drawing::IDrawingSurface& sheet, SheetPainter& painter) {
  if (items.IsEmpty()) return;
  std::vector<primitives::Primitive> filled;
  for (primitives::Primitive p : items) {
    std::visit([](auto& item) { item.Pen = SheetPen(item.Pen); }, p);
    if (auto* text = std::get_if<primitives::Text>(&p)) text->Setting.String = FillFields(text->Setting.String, fields);
    filled.push_back(std::move(p));
  }
  const PrintSurface onSheet(sheet);
  painter.DrawItems(onSheet, filled, kind);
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

  const primitives::PrimitiveList own = SheetShapesOf(db, layoutID);
  const bool framed = options.Frame && db.FrameExternalReferenceSetting().IsReference(layoutID);
  if (framed || !own.IsEmpty()) {
    const std::map<std::string, std::string> fields = SheetFieldValues(db, layoutID, options.PlotDate);
    if (framed)
      DrawSheetItems(PlaceFrame(*options.Frame, layout->Size.Width, layout->Size.Height), fields, "frame", sheet,
                     painter);
    DrawSheetItems(own, fields, "sheet", sheet, painter);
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
