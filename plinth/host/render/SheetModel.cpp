/*
 * Works out, in paper units, what a printed sheet shows around and on top of the model: resolved
 * pens, viewport aids, cut frames, text baselines, cube edges and clash marks. Most functions are
 * pure and return plain primitives or small structs. The exception is clash marks, where
 * PlaceShownMarks filters points by region, asks a MarkPlaces for a free centre and hands it to
 * PlaceMark for the circle and leader. MarkPlaces remembers each centre it gives out, so the order
 * of calls decides where marks land.
 */
#include "plinth/host/render/SheetModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <variant>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layer.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/render/SvgNumber.h"
#include "plinth/host/render/ViewportShows.h"

namespace plinth::render {

namespace {

// The extent of the region's outlines: x0, y0, x1, y1.
std::array<double, 4> ExtentOf(const PaperRegion& region) {
  std::array<double, 4> e{0, 0, -1, -1};
  bool first = true;
  for (const PaperRegion::Ring& ring : region.Rings())
    for (const math::Point2D& p : ring) {
      // The first corner replaces the starting values, so a region far from the origin does not
      // have 0 drawn into its extent.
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
  // Written as a negated comparison so that a NaN pitch is refused as well.
  if (!(pitch > 0.0) || !std::isfinite(pitch)) return;
  const math::Point across{-along.Y, along.X, 0.0};
  // The extent's corners measured across the lines, from the origin.
  double lo = 0, hi = 0, from = 0, to = 0;
  bool first = true;
  for (double x : {extent[0], extent[2]})
    for (double y : {extent[1], extent[3]}) {
      const math::Point c{x - origin.X, y - origin.Y, 0.0};
      // `a` is the corner's distance across the lines and `b` its distance along them; their
      // ranges tell which lines are needed and how long each must be.
      const double a = c.X * across.X + c.Y * across.Y, b = c.X * along.X + c.Y * along.Y;
      if (first) lo = hi = a, from = to = b, first = false;
      lo = std::min(lo, a), hi = std::max(hi, a), from = std::min(from, b), to = std::max(to, b);
    }
  // Lines sit at whole multiples of the pitch from the origin, so the grid stays anchored there
  // wherever the extent lies. With lo = -3, hi = 12 and pitch 5, k runs from 0 to 2 and gives
  // lines at 0, 5 and 10.
  const double k0 = std::ceil(lo / pitch), k1 = std::floor(hi / pitch);
  // Checked before anything is added, so a grid that is too dense draws no lines in this direction
  // instead of part of them.
  if (!(k1 >= k0) || k1 - k0 + 1 > static_cast<double>(most)) return;
  for (double k = k0; k <= k1; ++k) {
    const math::Point base = origin + across * (k * pitch);
    items.push_back(primitives::Polyline{pen, {base + along * from, base + along * to}, false});
  }
}

}  // namespace

primitives::PenStyle PrintedPen(const DrawnEntity& shown, primitives::PenStyle pen) {
  const drawing::Layer* layer = shown.Layer;
  if (pen.Color == 0) pen.Color = layer ? layer->PenColor : 7;
  if (pen.Width == 0) pen.Width = layer ? layer->PenWidth : 1;
  if (pen.Pattern == 0) pen.Pattern = layer ? layer->PenPattern : 1;
  // The design comes last and beats even a value the pen sets itself. A pen of colour 3, width 0
  // and pattern 0 on a layer of 5, 2, 1, with a design that sets only width 4, prints as 3, 4, 1.
  if (shown.Design) {
    if (shown.Design->PenColor != 0) pen.Color = shown.Design->PenColor;
    if (shown.Design->PenWidth != 0) pen.Width = shown.Design->PenWidth;
    if (shown.Design->PenPattern != 0) pen.Pattern = shown.Design->PenPattern;
  }
  return pen;
}

primitives::PenStyle SheetPen(primitives::PenStyle pen) {
  if (pen.Color == 0) pen.Color = 7;
  if (pen.Width == 0) pen.Width = 1;
  if (pen.Pattern == 0) pen.Pattern = 1;
  return pen;
}

ViewportAids ViewportAidsOf(const databases::Database& db, const drawing::Viewport& record,
                            const PaperRegion& region) {
  ViewportAids aids;
  const std::array<double, 4> extent = ExtentOf(region);
  // The model's Z axis as the view turns it. A Z part of 1 means looking down on a plan; a Z part
  // near 0 with some Y part means the axis lies in the paper, as in an elevation. A view from
  // below, with -1, is neither.
  const math::Point up = record.TransformMatrix().TransformVector({0.0, 0.0, 1.0});
  const bool plan = std::fabs(up.Z - 1.0) <= 1e-9;
  if (record.EnabledGrid && record.Scale > 0.0) {
    const primitives::PenStyle pen{8, 1, 3};  // grey, finest, dotted
    const math::Point origin = record.ModelToSurface(record.GridOrigin);
    // The pitch is in model units, and the scale brings it to paper units.
    const double pitch = record.GridPitch * record.Scale;
    AddLinesAcross(aids.Grid, extent, origin, {1.0, 0.0, 0.0}, pitch, 2000, pen);
    AddLinesAcross(aids.Grid, extent, origin, {0.0, 1.0, 0.0}, pitch, 2000, pen);
  }
  if (record.EnabledFloorHeightLine && std::fabs(up.Z) <= 1e-9 && std::fabs(up.Y) > 1e-9) {
    const primitives::PenStyle pen{7, 1, 8};  // centre line
    for (const tools::FloorHeightSetting::Item& floor : db.FloorHeightSetting().Floors()) {
      const double y = record.ModelToSurface({0.0, 0.0, floor.Level}).Y;
      // Floors above or below the extent are skipped, name included.
      if (!std::isfinite(y) || y < extent[1] || y > extent[3]) continue;
      aids.FloorLines.push_back(primitives::Polyline{pen, {{extent[0], y, 0.0}, {extent[2], y, 0.0}}, false});
      primitives::Text name;
      name.Setting.String = floor.Name + " FL";
      name.Setting.Size = 2.5;
      name.Setting.Position = primitives::TextAlignment::RightBottom;
      name.Pen = {7, 1, 1};
      // The name is anchored 2 units in from the right end of the line and 0.8 above it, so the
      // line does not strike through it.
      name.Point = {extent[2] - 2.0, y + 0.8, 0.0};
      aids.FloorLines.push_back(name);
    }
  }
  if (record.EnabledPlanBasePoint && plan) {
    const math::Point o = record.ModelToSurface({0.0, 0.0, 0.0});
    if (region.Meets({static_cast<float>(o.X), static_cast<float>(o.Y), 0.0f, 0.0f})) {
      const primitives::PenStyle pen{1, 2, 1};
      std::vector<primitives::Primitive>& mark = aids.PlanBasePoint;
      mark.push_back(primitives::Polyline{pen, {o + math::Point(-4, 0, 0), o + math::Point(4, 0, 0)}, false});
      mark.push_back(primitives::Polyline{pen, {o + math::Point(0, -4, 0), o + math::Point(0, 4, 0)}, false});
      primitives::Polyline circle{pen, {}, true};
      // A 16-sided polygon of radius 2 stands in for the circle; the closed flag joins the last
      // corner to the first.
      for (int i = 0; i < 16; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 16.0;
        circle.Points.push_back(o + math::Point(2.0 * std::cos(a), 2.0 * std::sin(a), 0.0));
      }
      mark.push_back(circle);
    }
  }
  return aids;
}

bool FrameIsCut(const drawing::Viewport& record) {
  // A clip polygon that is present but has no points counts as no cut.
  return !record.HollowEdgeOutlines().empty() || (record.PolygonClip && !record.PolygonClip->empty());
}

std::vector<primitives::Primitive> CutFrameItems(const PaperRegion& region,
                                                 const std::vector<primitives::Primitive>& frame) {
  std::vector<primitives::Primitive> items;
  if (frame.empty()) return items;
  const primitives::PenStyle pen = primitives::PenOf(frame.front());
  // Holes are rings as well, so the edges of hollow ranges inside the frame are drawn too.
  for (const PaperRegion::Ring& ring : region.Rings()) {
    primitives::Polyline line{pen, {}, true};
    for (const math::Point2D& p : ring) line.Points.emplace_back(p.X, p.Y, 0.0);
    items.push_back(std::move(line));
  }
  // Of the original frame only the texts survive, since its lines would run across the parts cut
  // away.
  for (const primitives::Primitive& item : frame)
    if (std::holds_alternative<primitives::Text>(item)) items.push_back(item);
  return items;
}

math::Point2D MarkPlaces::Place(const math::Point2D& at) {
  // Two radii of 2.5 plus 1 make 6 units between centres, which leaves a gap of 1 between
  // neighbouring circles.
  constexpr double kApart = 2.0 * PlacedMark::kRadius + 1.0;
  static constexpr double kDirections[8][2] = {{0.7071, 0.7071},  {-0.7071, 0.7071}, {0.7071, -0.7071},
                                               {-0.7071, -0.7071}, {0.0, 1.0},        {1.0, 0.0},
                                               {0.0, -1.0},        {-1.0, 0.0}};
  math::Point2D chosen = at;
  if (!Free(at, kApart)) {
    bool found = false;
    // Six rings of eight spots are tried, each ring 6 units further out. When none is free, the
    // mark stays on its own point and may overlap others.
    for (int ring = 1; ring <= 6 && !found; ++ring)
      for (const auto& d : kDirections) {
        const math::Point2D c{at.X + d[0] * kApart * ring, at.Y + d[1] * kApart * ring};
        if (Free(c, kApart)) {
          chosen = c, found = true;
          break;
        }
      }
  }
  // Recorded even when no free spot was found, so later marks keep clear of this one too.
  placed_.push_back(chosen);
  return chosen;
}

bool MarkPlaces::Free(const math::Point2D& c, double apart) const {
  for (const math::Point2D& p : placed_)
    if (std::hypot(p.X - c.X, p.Y - c.Y) < apart) return false;
  return true;
}

std::vector<TextLine> TextLinesOf(const primitives::TextSetting& setting) {
  // Starting with one line keeps lines.back() valid and gives an empty string a single empty line.
  // A trailing line feed adds an empty line that counts towards the block's height.
  std::vector<TextLine> lines{{}};
  for (char ch : setting.String) {
    if (ch == '\n') lines.emplace_back();
    else if (ch != '\r') lines.back().Text += ch;
  }
  const double size = setting.Size;
  const double height = size * static_cast<double>(lines.size());
  // A vertical part of 0 puts the block's bottom on the anchor, 1 its middle and 2 its top. Two
  // lines of size 2.5 with part 1 give height 5 and bottom -2.5, hence baselines at 0 and -2.5.
  const double bottom = -height * 0.5 * primitives::VerticalPart(setting.Position);  // of the block
  // Line i from the top: the block's top less (i + 1) line heights.
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].Baseline = bottom + height - size * static_cast<double>(i + 1);
  return lines;
}

PlacedMark PlaceMark(const drawing::InterferenceMarkItem& mark, const math::Point2D& centre, const math::Point2D& at) {
  PlacedMark placed;
  placed.Centre = centre;
  // Pattern 2 draws the circle dashed for a lack of separation; other clashes get a solid one.
  placed.Pen = {mark.PenColor, 2, static_cast<std::int16_t>(mark.IsLackOfSeparation ? 2 : 1)};
  const double dx = centre.X - at.X, dy = centre.Y - at.Y, distance = std::hypot(dx, dy);
  // A point under the circle needs no leader, and the test also keeps the divisions below away
  // from a zero distance. With the centre 6 units off, the leader is 3.5 long and stops 2.5 short
  // of the centre.
  if (distance > PlacedMark::kRadius) {
    placed.Leader = true;
    placed.At = at;
    placed.Edge = {centre.X - dx / distance * PlacedMark::kRadius, centre.Y - dy / distance * PlacedMark::kRadius};
    placed.LeaderPen = {mark.PenColor, 1, 1};
  }
  placed.Number = std::to_string(mark.Number);
  placed.NumberAt = {centre.X, centre.Y - 1.0};
  return placed;
}

std::vector<std::pair<math::Point, math::Point>> SheetCubeEdges(const primitives::Cube& cube, double sheetHeight) {
  const auto corners = cube.Corners();
  // Y is flipped before formatting because rounding the flipped value can merge different points
  // than rounding the original would.
  const auto key = [&](const math::Point& p) { return FormatNumber(p.X) + "," + FormatNumber(sheetHeight - p.Y); };
  std::set<std::pair<std::string, std::string>> seen;
  std::vector<std::pair<math::Point, math::Point>> out;
  for (const auto& edge : primitives::Cube::Edges) {
    std::string a = key(corners[edge[0]]), b = key(corners[edge[1]]);
    if (a == b) continue;
    // Sorting the two keys makes an edge and its reverse compare equal; the points returned keep
    // their corner order.
    if (b < a) std::swap(a, b);
    if (!seen.insert({a, b}).second) continue;
    out.emplace_back(corners[edge[0]], corners[edge[1]]);
  }
  return out;
}

std::vector<const DrawnEntity*> InDrawingOrder(const std::vector<DrawnEntity>& drawn) {
  std::vector<const DrawnEntity*> ordered;
  ordered.reserve(drawn.size());
  // The pointers refer into `drawn`, which must outlive the result and not be resized meanwhile.
  for (const DrawnEntity& shown : drawn) ordered.push_back(&shown);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const DrawnEntity* a, const DrawnEntity* b) { return a->SortNo < b->SortNo; });
  return ordered;
}

std::vector<ShownMark> PlaceShownMarks(const std::vector<DrawnEntity>& drawn, const PaperRegion& region,
                                       MarkPlaces& marks) {
  std::vector<ShownMark> out;
  for (const DrawnEntity& shown : drawn)
    for (const drawing::InterferenceMarkItem& m : shown.Drawn.MarkItems()) {
      const math::Point2D at{m.Point.X + shown.MarkOffset.X, m.Point.Y + shown.MarkOffset.Y};
      // Points outside the region are dropped before Place is called, so they take up no room that
      // a visible mark could use.
      if (!region.Meets({static_cast<float>(at.X), static_cast<float>(at.Y), 0.0f, 0.0f})) continue;
      // Sharing one `marks` between calls keeps the marks of several viewports apart. `Shown`
      // points into `drawn`, which has to outlive the result.
      out.push_back({&shown, PlaceMark(m, marks.Place(at), at)});
    }
  return out;
}

}  // namespace plinth::render
