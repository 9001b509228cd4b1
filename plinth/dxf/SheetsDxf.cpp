#include "plinth/dxf/SheetsDxf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layer.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/render/PaperRegion.h"
#include "plinth/host/render/PenTables.h"
#include "plinth/host/render/SheetModel.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/render/SheetFrame.h"
#include "plinth/render/ViewportFrame.h"

namespace plinth::dxf {

namespace {

using primitives::PenStyle;

// Maps paper points of one viewport into its model-space region.
struct Region {
  double Scale = 1.0;  // paper per model unit
  double PaperX = 0.0, PaperY = 0.0;  // the paper point at the region's origin
  double ModelX = 0.0;  // where the region starts along X
  Point2 operator()(double x, double y) const { return {(x - PaperX) / Scale + ModelX, (y - PaperY) / Scale}; }
  Point2 operator()(const math::Point& p) const { return (*this)(p.X, p.Y); }
};

class Builder {
 public:
  Builder(databases::Database& db, Version version, const SheetExtras& extras)
      : db_(db), colors_(application::Application::Current().Colors), pens_(render::PenTables::Standard()),
        extras_(extras) {
    doc_.FileVersion = version;
    // The drawing's own layers, by their names made valid and unique.
    std::set<std::string> used{"0"};
    for (const drawing::Layer* l : db.Layers().LayerCollection()) {
      std::string name = LayerName(l->Name.str());
      if (!used.insert(Key(name)).second) name += "_" + std::to_string(l->ID);
      used.insert(Key(name));
      names_[l] = name;
      AddLayer(name, *l);
    }
    // The layers of each attached external reference, named after the reference.
    for (std::uint32_t ext : db.AttachedExternalIDs()) {
      const databases::Database* external = db.ExternalDatabase(ext);
      if (!external) continue;
      for (const drawing::Layer* l : external->Layers().LayerCollection()) {
        std::string name = "XREF" + std::to_string(ext) + "_" + LayerName(l->Name.str());
        if (!used.insert(Key(name)).second) name += "_" + std::to_string(l->ID);
        used.insert(Key(name));
        externalNames_[l] = {name, ext};
        AddLayer(name, *l);
      }
    }
    // The DXF viewports' own borders and clip boundaries: not printed, since the frames
    // print as the sheet draws them.
    viewportLayer_ = "Viewports";
    for (int n = 1; used.count(Key(viewportLayer_)); ++n) viewportLayer_ = "Viewports_" + std::to_string(n);
    Layer borders;
    borders.Name = viewportLayer_;
    borders.Plot = false;
    doc_.Layers.push_back(borders);
  }

  Document Build(const std::vector<std::uint32_t>& layoutIDs) {
    for (std::uint32_t id : layoutIDs) {
      drawing::Layout* layout = db_.Layouts()[id];
      if (!layout || layout->Size.IsEmpty()) continue;
      AddLayout(*layout);
    }
    return std::move(doc_);
  }

 private:
  static std::string Key(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  }

  // ACI and true colour of one of our colour numbers (not 0).
  std::pair<int, std::optional<std::uint32_t>> Colour(int number) const {
    static const application::ColorTable standard = application::ColorTable::Standard();
    if (!colors_.IsEnableIndex(number)) return {7, std::nullopt};  // the sheets print it black
    const std::uint32_t argb = colors_.ARGB(number);
    if (number >= 1 && number <= 9 && argb == standard.ARGB(number)) return {number, std::nullopt};
    const std::uint32_t rgb = argb & 0xFFFFFFu;
    return {NearestAci(rgb), rgb};
  }

  std::string LineTypeOf(std::int16_t pattern) {
    const std::vector<double> dashes = pens_.Pattern(pattern, &db_.Patterns().CustomPatterns());
    if (dashes.empty()) return "Continuous";
    const std::string name = "PEN" + std::to_string(pattern);
    if (lineTypes_.insert(name).second) {
      LineType lt{name, "Pen pattern " + std::to_string(pattern), {}};
      for (std::size_t i = 0; i < dashes.size(); ++i) lt.Pattern.push_back(i % 2 == 0 ? dashes[i] : -dashes[i]);
      doc_.LineTypes.push_back(std::move(lt));
    }
    return name;
  }

  int WeightOf(std::int16_t width) const { return SnapLineWeight(pens_.Width(width)); }

  void AddLayer(const std::string& name, const drawing::Layer& l) {
    Layer out;
    out.Name = name;
    if (l.PenColor != 0) {
      const auto [aci, rgb] = Colour(l.PenColor);
      out.Aci = aci, out.TrueColor = rgb;
    }
    out.LineType = LineTypeOf(l.PenPattern);
    out.LineWeight = WeightOf(l.PenWidth);
    doc_.Layers.push_back(out);
    layerPens_[name] = {l.PenColor, l.PenWidth, l.PenPattern};
  }

  // The DXF layer of a shown entity: its own layer, or for an external reference's entity a
  // layer named after the reference and its layer.
  std::string LayerOf(const render::DrawnEntity& shown) {
    if (!shown.Layer) return "0";
    if (shown.Key.ExternalID == 0) {
      if (auto it = names_.find(shown.Layer); it != names_.end()) return it->second;
      return "0";
    }
    if (auto it = externalNames_.find(shown.Layer); it != externalNames_.end()) return it->second.first;
    return "0";
  }

  std::string LayerOfID(std::int32_t layerID) {
    for (const auto& [layer, name] : names_)
      if (static_cast<std::int64_t>(layer->ID) == layerID) return name;
    return "0";
  }

  // The look of a pen on a layer: what the layer already gives is left by layer.
  Look LookOf(const std::string& layer, const PenStyle& pen) {
    Look look;
    look.Layer = layer;
    look.ViewportID = tag_.ViewportID, look.EntityID = tag_.EntityID, look.ExternalID = tag_.ExternalID;
    const auto it = layerPens_.find(layer);
    const std::optional<PenStyle> base = it == layerPens_.end() ? std::nullopt : std::optional<PenStyle>(it->second);
    if (pen.Color != 0 && (!base || base->Color != pen.Color)) {
      const auto [aci, rgb] = Colour(pen.Color);
      look.Aci = aci, look.TrueColor = rgb;
    }
    if (!base || base->Pattern != pen.Pattern) look.LineType = LineTypeOf(pen.Pattern);
    if (!base || base->Width != pen.Width) look.LineWeight = WeightOf(pen.Width);
    return look;
  }

  Look FillLook(const std::string& layer, std::int16_t color) {
    Look look;
    look.Layer = layer;
    look.ViewportID = tag_.ViewportID, look.EntityID = tag_.EntityID, look.ExternalID = tag_.ExternalID;
    const auto [aci, rgb] = Colour(color);
    look.Aci = aci, look.TrueColor = rgb;
    return look;
  }

  // Adds the draw items, mapped by `map`, as DXF entities to `out`; `penOf` gives the pen
  // each item prints with; `scale` divides paper sizes (texts, marks) into the target's.
  template <class Map, class PenOf>
  void AddItems(std::vector<Entity>& out, const std::vector<primitives::Primitive>& items, const std::string& layer,
                const Map& map, const PenOf& penOf, double scale, const render::PaperRegion* cut) {
    for (const primitives::Primitive& item : items) {
      if (const auto* p = std::get_if<primitives::Polyline>(&item)) {
        AddLine(out, p->Points, p->Closed, LookOf(layer, penOf(p->Pen)), map, cut);
      } else if (const auto* g = std::get_if<primitives::Polygon>(&item)) {
        if (g->FillColor != 0 && g->Points.size() >= 3) AddFill(out, g->Points, FillLook(layer, g->FillColor), map, cut);
        AddLine(out, g->Points, true, LookOf(layer, penOf(g->Pen)), map, cut);
      } else if (const auto* r = std::get_if<primitives::Rectangle>(&item)) {
        const auto c = r->Corners();
        AddLine(out, {c.begin(), c.end()}, true, LookOf(layer, penOf(r->Pen)), map, cut);
      } else if (const auto* k = std::get_if<primitives::Cube>(&item)) {
        // The distinct edges as seen on paper.
        const auto corners = k->Corners();
        const Look look = LookOf(layer, penOf(k->Pen));
        std::set<std::array<long long, 4>> seen;
        for (const auto& e : primitives::Cube::Edges) {
          const math::Point a = corners[e[0]], b = corners[e[1]];
          auto q = [](double v) { return std::llround(v * 1e6); };
          std::array<long long, 4> key{q(a.X), q(a.Y), q(b.X), q(b.Y)};
          if (key[0] == key[2] && key[1] == key[3]) continue;
          if (std::pair(key[2], key[3]) < std::pair(key[0], key[1])) key = {key[2], key[3], key[0], key[1]};
          if (!seen.insert(key).second) continue;
          AddLine(out, {a, b}, false, look, map, cut);
        }
      } else if (const auto* t = std::get_if<primitives::Text>(&item)) {
        AddText(out, *t, layer, map, penOf, scale, cut);
      }
    }
  }

  // Whether the extent of the points lies wholly inside the region (a line along an axis,
  // of no width, is given a thousandth).
  static bool Inside(const render::PaperRegion& region, const math::PointArray& points) {
    double x0 = points[0].X, y0 = points[0].Y, x1 = x0, y1 = y0;
    for (const math::Point& q : points)
      x0 = std::min(x0, q.X), y0 = std::min(y0, q.Y), x1 = std::max(x1, q.X), y1 = std::max(y1, q.Y);
    return region.Holds({static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(std::max(x1 - x0, 1e-3)),
                         static_cast<float>(std::max(y1 - y0, 1e-3))});
  }

  // A filled area inside the closed outline; cut to the region's inside when one is given,
  // the region's holes becoming the hatch's inner boundaries.
  template <class Map>
  void AddFill(std::vector<Entity>& out, const math::PointArray& points, const Look& look, const Map& map,
               const render::PaperRegion* cut) {
    if (points.size() < 3) return;
    Hatch h{look, {}};
    if (!cut || Inside(*cut, points)) {
      h.Loops.emplace_back();
      for (const math::Point& q : points) h.Loops.back().push_back(map(q));
    } else {
      render::PaperRegion::Ring outline;
      for (const math::Point& q : points) outline.push_back({q.X, q.Y});
      const render::PaperRegion shown = render::PaperRegion::FromRing(outline).Intersect(*cut);
      for (const render::PaperRegion::Ring& ring : shown.Rings()) {
        h.Loops.emplace_back();
        for (const math::Point2D& q : ring) h.Loops.back().push_back(map(math::Point(q.X, q.Y, 0.0)));
      }
    }
    if (!h.Loops.empty()) out.push_back(std::move(h));
  }

  // A line through the points; cut to the region's inside when one is given.
  template <class Map>
  void AddLine(std::vector<Entity>& out, const math::PointArray& points, bool closed, const Look& look,
               const Map& map, const render::PaperRegion* cut) {
    if (points.size() < 2) return;
    // A line wholly inside the region needs no cutting.
    if (cut && Inside(*cut, points)) cut = nullptr;
    if (!cut) {
      if (points.size() == 2 && !closed) {
        out.push_back(Line{look, map(points[0]), map(points[1])});
        return;
      }
      Polyline p{look, {}, closed};
      for (const math::Point& q : points) p.Points.push_back(map(q));
      out.push_back(std::move(p));
      return;
    }
    render::PaperRegion::Ring line;
    for (const math::Point& q : points) line.push_back({q.X, q.Y});
    if (closed) line.push_back(line.front());
    for (const render::PaperRegion::Ring& piece : cut->ClipLine(line)) {
      Polyline p{look, {}, false};
      for (const math::Point2D& q : piece) p.Points.push_back(map(math::Point(q.X, q.Y, 0.0)));
      out.push_back(std::move(p));
    }
  }

  // A text with its decoration; with a region given, a text whose box lies wholly outside
  // it (in a hole) is left out, one that reaches into it stays whole.
  template <class Map, class PenOf>
  void AddText(std::vector<Entity>& out, const primitives::Text& t, const std::string& layer, const Map& map,
               const PenOf& penOf, double scale, const render::PaperRegion* cut) {
    if (t.Setting.String.empty()) return;
    const auto box = t.Corners();
    if (cut) {
      render::PaperRegion::Ring outline;
      for (const math::Point& q : box) outline.push_back({q.X, q.Y});
      if (!cut->MeetsArea(outline)) return;
    }
    const Look look = LookOf(layer, penOf(t.Pen));
    switch (t.Decoration) {
      case primitives::TextDecoration::Box:
      case primitives::TextDecoration::RoundBox:
        AddLine(out, {box.begin(), box.end()}, true, look, map, nullptr);
        break;
      case primitives::TextDecoration::Circle: {
        const math::Point centre = (box[0] + box[2]) * 0.5;
        out.push_back(Circle{look, map(centre), (box[2] - box[0]).Length() * 0.5 / scale});
        break;
      }
      case primitives::TextDecoration::Underline:
        AddLine(out, {box[0], box[1]}, false, look, map, nullptr);
        break;
      case primitives::TextDecoration::Normal:
        break;
    }
    Text x;
    x.Pen = look;
    x.String = t.Setting.String;
    x.String.erase(std::remove(x.String.begin(), x.String.end(), '\r'), x.String.end());
    x.At = map(t.Point);
    x.Height = t.Setting.Size / scale;
    x.WidthFactor = t.Setting.Magnification;
    x.Rotation = t.Angle();
    x.Horizontal = primitives::HorizontalPart(t.Setting.Position);
    x.Vertical = primitives::VerticalPart(t.Setting.Position);
    out.push_back(std::move(x));
  }

  // A placed clash mark as the sheets draw it: the leader and the dot when it has them, then
  // the numbered circle.
  void AddMark(std::vector<Entity>& out, const render::PlacedMark& m, const std::string& layer,
               const render::DrawnEntity& shown) {
    const PenStyle pen = render::PrintedPen(shown, m.Pen);
    if (m.Leader) {
      const PenStyle leader = render::PrintedPen(shown, m.LeaderPen);
      out.push_back(Line{LookOf(layer, leader), {m.At.X, m.At.Y}, {m.Edge.X, m.Edge.Y}});
      Hatch dot{FillLook(layer, leader.Color), {{}}};
      for (int i = 0; i < 12; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / 12.0;
        dot.Loops[0].push_back({m.At.X + render::PlacedMark::kDotRadius * std::cos(a),
                                m.At.Y + render::PlacedMark::kDotRadius * std::sin(a)});
      }
      out.push_back(std::move(dot));
    }
    out.push_back(Circle{LookOf(layer, pen), {m.Centre.X, m.Centre.Y}, render::PlacedMark::kRadius});
    Text number;
    number.Pen = LookOf(layer, pen);
    number.String = m.Number;
    number.At = {m.NumberAt.X, m.NumberAt.Y};
    number.Height = render::PlacedMark::kNumberSize;
    number.Horizontal = 1;
    out.push_back(std::move(number));
  }

  void AddLayout(drawing::Layout& layout) {
    Layout out;
    out.Name = layout.Name;
    out.PaperWidth = layout.Size.Width;
    out.PaperHeight = layout.Size.Height;
    drawing::DrawingSurface sheet;
    sheet.SetType(drawing::DrawingSurfaceType::Layout);
    sheet.SetLayoutID(layout.ID);
    sheet.SetCreateDrawEntityMode(drawing::CreateDrawEntityMode::Print);
    render::MarkPlaces marks;
    // The list holds the front viewport first; the back one is drawn first.
    const std::vector<drawing::Viewport*> records = layout.ViewportList.List();
    for (auto it = records.rbegin(); it != records.rend(); ++it) AddViewport(out, layout, **it, sheet, marks);
    // On top, as the sheets print them: the drawing frame where the frame setting lists the
    // layout, then the layout's own sheet lines and texts, with the default pen where a pen
    // says 0 and the texts' fields filled in.
    const render::SheetItems items = render::SheetItemsOf(db_, layout, extras_.Frame, extras_.PlotDate);
    const auto paper = [](const math::Point& p) { return Point2{p.X, p.Y}; };
    const auto asGiven = [](const PenStyle& pen) { return pen; };
    for (const std::vector<primitives::Primitive>* list : {&items.Frame, &items.Own})
      AddItems(out.Entities, *list, "0", paper, asGiven, 1.0, nullptr);
    doc_.Layouts.push_back(std::move(out));
  }

  void AddViewport(Layout& out, const drawing::Layout& layout, drawing::Viewport& record,
                   const drawing::IDrawingSurface& sheet, render::MarkPlaces& marks) {
    const render::PaperRegion region = render::VisibleRegion(record);
    const math::RectangleF& frame = record.Range;
    render::ViewportShows shows;
    if (!region.IsEmpty() && record.Scale > 0.0 && std::isfinite(record.Scale)) {
      shows = render::GetViewportShows(db_, record, drawing::CreateDrawEntityMode::Print);
      // The region: from the lower left of what the viewport's content and frame cover.
      double x0 = frame.X, y0 = frame.Y;
      for (const render::DrawnEntity& shown : shows.Drawn) {
        const math::Box e = shown.Drawn.DrawItemsExtent();
        if (e.IsEmpty() || !std::isfinite(e.Min.X) || !std::isfinite(e.Min.Y)) continue;
        x0 = std::min(x0, e.Min.X), y0 = std::min(y0, e.Min.Y);
      }
      double x1 = frame.X + frame.Width;
      for (const render::DrawnEntity& shown : shows.Drawn) {
        const math::Box e = shown.Drawn.DrawItemsExtent();
        if (!e.IsEmpty() && std::isfinite(e.Max.X)) x1 = std::max(x1, e.Max.X);
      }
      const Region map{record.Scale, x0, y0, nextX_};
      const double width = (x1 - x0) / record.Scale;
      nextX_ += width + std::max(1000.0, width * 0.1);
      // Several outlines (a frame cut by hollow ranges): lines and fills are cut to what it
      // shows and texts in a hole left out, since one clip boundary cannot hold holes.
      const bool holes = region.Rings().size() > 1;
      tag_ = {record.ID, 0, 0};
      const render::ViewportAids aids = render::ViewportAidsOf(db_, record, region);
      for (const std::vector<primitives::Primitive>* items : {&aids.Grid, &aids.FloorLines, &aids.PlanBasePoint})
        AddItems(doc_.Model, *items, "0", map, [](const PenStyle& p) { return p; }, record.Scale,
                 holes ? &region : nullptr);
      for (const render::DrawnEntity* shown : render::InDrawingOrder(shows.Drawn)) {
        tag_ = {record.ID, shown->Key.EntityID, shown->Key.ExternalID};
        AddItems(doc_.Model, shown->Drawn.DrawItems(), LayerOf(*shown), map,
                 [shown](const PenStyle& p) { return render::PrintedPen(*shown, p); }, record.Scale, holes ? &region : nullptr);
      }
      tag_ = {};

      Viewport v;
      v.Centre = {frame.X + frame.Width / 2.0, frame.Y + frame.Height / 2.0};
      v.Width = frame.Width;
      v.Height = frame.Height;
      v.ViewCentre = map(v.Centre.X, v.Centre.Y);
      v.ViewHeight = frame.Height / record.Scale;
      v.Locked = record.Lock;
      v.Layer = viewportLayer_;
      for (const auto& [layer, name] : names_)
        if (Masks(record.LayerMask, layer->ID) || Masks(layout.LayerMask, layer->ID)) v.FrozenLayers.push_back(name);
      for (const auto& [layer, named] : externalNames_) {
        const drawing::Mask* own = record.ExternalLayerMask.Find(named.second);
        const drawing::Mask* sheet = layout.ExternalLayerMask.Find(named.second);
        if ((own && Masks(*own, layer->ID)) || (sheet && Masks(*sheet, layer->ID))) v.FrozenLayers.push_back(named.first);
      }
      std::sort(v.FrozenLayers.begin(), v.FrozenLayers.end());
      if (region.Rings().size() == 1) {
        const render::PaperRegion::Ring& ring = region.Rings().front();
        const bool rectangle = ring.size() == 4 && std::all_of(ring.begin(), ring.end(), [&](const math::Point2D& p) {
                                 auto near = [](double a, double b) { return std::fabs(a - b) < 1e-4; };
                                 return (near(p.X, frame.X) || near(p.X, frame.X + frame.Width)) &&
                                        (near(p.Y, frame.Y) || near(p.Y, frame.Y + frame.Height));
                               });
        if (!rectangle)
          for (const math::Point2D& p : ring) v.Clip.push_back({p.X, p.Y});
      } else {
        // The clip boundary of a cut frame: its largest outline.
        const render::PaperRegion::Ring* largest = nullptr;
        double most = -1.0;
        for (const render::PaperRegion::Ring& ring : region.Rings()) {
          double area = 0.0;
          for (std::size_t i = 0; i < ring.size(); ++i) {
            const math::Point2D& a = ring[i];
            const math::Point2D& b = ring[(i + 1) % ring.size()];
            area += a.X * b.Y - b.X * a.Y;
          }
          if (std::fabs(area) > most) most = std::fabs(area), largest = &ring;
        }
        if (largest)
          for (const math::Point2D& p : *largest) v.Clip.push_back({p.X, p.Y});
      }
      out.Viewports.push_back(std::move(v));
    }
    // The frame and the label as they print on the sheet; a frame cut by hollow ranges or a
    // clip polygon prints as the outline of what it shows.
    const auto paper = [](const math::Point& p) { return Point2{p.X, p.Y}; };
    const auto asGiven = [](const PenStyle& p) { return p; };
    if (const std::optional<drawing::DrawEntity> frameEntity = render::PrintedViewportFrame(db_, record, sheet, region)) {
      tag_ = {0, record.ID, 0};
      AddItems(out.Entities, frameEntity->DrawItems(), LayerOfID(frameEntity->DrawLayer()), paper, asGiven, 1.0,
               nullptr);
      tag_ = {};
    }
    // Clash marks on paper, whole, each moved off the marks placed before it.
    for (const render::ShownMark& m : render::PlaceShownMarks(shows.Drawn, region, marks)) {
      tag_ = {0, m.Shown->Key.EntityID, m.Shown->Key.ExternalID};
      AddMark(out.Entities, m.Mark, LayerOf(*m.Shown), *m.Shown);
      tag_ = {};
    }
  }

  static bool Masks(const drawing::Mask& mask, std::uint32_t layerID) {
    return !mask.Display(layerID) || !mask.Print(layerID);
  }

  databases::Database& db_;
  const application::ColorTable& colors_;
  render::PenTables pens_;
  const SheetExtras& extras_;
  Document doc_;
  std::map<const drawing::Layer*, std::string> names_;
  std::map<const drawing::Layer*, std::pair<std::string, std::uint32_t>> externalNames_;  // name, reference
  std::map<std::string, PenStyle> layerPens_;
  std::set<std::string> lineTypes_;
  double nextX_ = 0.0;
  // What the items being added are drawn for.
  struct Tag {
    std::uint32_t ViewportID = 0, EntityID = 0, ExternalID = 0;
  };
  Tag tag_;
  std::string viewportLayer_;
};

}  // namespace

Document SheetsDocument(databases::Database& db, const std::vector<std::uint32_t>& layoutIDs, Version version,
                        const SheetExtras& extras) {
  return Builder(db, version, extras).Build(layoutIDs);
}

std::string SheetsToDxf(databases::Database& db, const std::vector<std::uint32_t>& layoutIDs, Version version,
                        const SheetExtras& extras) {
  return WriteDxf(SheetsDocument(db, layoutIDs, version, extras));
}

}  // namespace plinth::dxf
