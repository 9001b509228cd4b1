/*
 * Turns the primitives and clash marks of draw entities into SVG elements. Each public drawing
 * call builds a short-lived Writer from the style and the pen filter, adds one <g> to the
 * surface's group and lets the Writer append its elements there. Paper Y points up and SVG's Y
 * down, so the Writer mirrors positions about the sheet height, while lengths are written
 * unchanged. Elements are appended in call order, and SVG paints in that order, so later ones lie
 * on top.
 */
#include "plinth/host/render/SvgDrawingSurface.h"

#include <cmath>
#include <string>
#include <vector>

#include "plinth/host/application/Application.h"
#include "plinth/host/render/SheetFonts.h"
#include "plinth/host/render/SvgNumber.h"

namespace plinth::render {

namespace {

// Holds only references: the style, the filter and the colour table must outlive it, so it is made
// as a local of one call. std::visit picks the Draw overload, so a new kind of primitive needs one
// here before the file compiles.
class Writer {
 public:
  Writer(const SvgStyle& style, const SvgDrawingSurface::PenFilter& pens)
      : style_(style),
        colors_(style.Colors ? *style.Colors : application::Application::Current().Colors),
        pens_(pens) {}

  // "x,y" on the SVG canvas (Y down).
  std::string At(double x, double y) const { return FormatNumber(x) + "," + FormatNumber(style_.SheetHeight - y); }
  // Z is dropped, as the points are already on paper.
  std::string At(const math::Point& p) const { return At(p.X, p.Y); }

  // On a sheet 297 high, the points (10, 20) and (30, 5) give "10,277 30,292".
  std::string Points(const math::PointArray& points) const {
    std::string text;
    for (const math::Point& p : points) {
      if (!text.empty()) text += ' ';
      text += At(p);
    }
    return text;
  }

  // Calling an empty std::function throws, so an unset filter has to be tested for and leaves the
  // pen as it is.
  primitives::PenStyle Pen(const primitives::PenStyle& pen) const { return pens_ ? pens_(pen) : pen; }

  // Takes the unfiltered pen and filters it here. Callers must not pass the result of Pen(), or
  // the filter would be applied twice.
  void Stroke(const SvgElement& e, const primitives::PenStyle& pen) const {
    const render::Stroke s = style_.Pens.StrokeOf(Pen(pen), colors_, style_.Patterns);
    e.Set("stroke", s.Color);
    // Full opacity is SVG's default and is not written.
    if (s.Opacity < 1.0) e.Set("stroke-opacity", s.Opacity);
    e.Set("stroke-width", s.Width);
    if (!s.Dash.empty()) {
      std::string dashes;
      // Lengths are joined by single spaces: 3 and 1.5 become "3 1.5".
      for (double d : s.Dash) dashes += (dashes.empty() ? "" : " ") + FormatNumber(d);
      e.Set("stroke-dasharray", dashes);
    }
  }

  std::string Fill(std::int16_t color) const { return ColorText(colors_, color); }

  void Draw(const SvgElement& g, const primitives::Polyline& p) const {
    if (p.Points.empty()) return;
    // A <polygon> closes itself, so the first point need not be repeated at the end.
    const SvgElement e = g.Add(p.Closed ? "polygon" : "polyline");
    e.Set("points", Points(p.Points)).Set("fill", "none");
    Stroke(e, p.Pen);
  }

  void Draw(const SvgElement& g, const primitives::Polygon& p) const {
    if (p.Points.empty()) return;
    const SvgElement e = g.Add("polygon");
    // The fill colour is taken straight from the polygon; the filter acts on the outline's pen
    // alone.
    e.Set("points", Points(p.Points)).Set("fill", Fill(p.FillColor));
    Stroke(e, p.Pen);
  }

  void Draw(const SvgElement& g, const primitives::Rectangle& r) const {
    const auto c = r.Corners();
    const SvgElement e = g.Add("polygon");
    e.Set("points", Points({c.begin(), c.end()})).Set("fill", "none");
    Stroke(e, r.Pen);
  }

  // The distinct edges of the cube as seen on paper, in corner order; edges that the view
  // collapses into a point, or lays onto an edge already drawn, are left out.
  void Draw(const SvgElement& g, const primitives::Cube& c) const {
    std::string d;
    // Each edge is its own subpath, such as "M0,10 L5,10 M5,10 L5,0", so the cube is one element
    // with one stroke.
    for (const auto& [a, b] : SheetCubeEdges(c, style_.SheetHeight)) d += (d.empty() ? "M" : " M") + At(a) + " L" + At(b);
    if (d.empty()) return;
    const SvgElement e = g.Add("path");
    e.Set("d", d).Set("fill", "none");
    Stroke(e, c.Pen);
  }

  void Draw(const SvgElement& g, const primitives::Text& t) const {
    // Without a string, the background and the decoration are left out as well.
    if (t.Setting.String.empty()) return;
    const auto box = t.Corners();
    // Filtered here for the glyphs' fill colour only. The decorations below hand t.Pen to Stroke,
    // which filters by itself.
    const primitives::PenStyle pen = Pen(t.Pen);
    if (t.Background) g.Add("polygon").Set("points", Points({box.begin(), box.end()})).Set("fill", "#ffffff");
    // Corner 0 to corner 1 runs along the writing direction and corner 0 to corner 3 up the box,
    // so these lengths hold for turned text too.
    const double boxWidth = (box[1] - box[0]).Length(), boxHeight = (box[3] - box[0]).Length();
    switch (t.Decoration) {
      case primitives::TextDecoration::Box: {
        const SvgElement e = g.Add("polygon");
        e.Set("points", Points({box.begin(), box.end()})).Set("fill", "none");
        Stroke(e, t.Pen);
        break;
      }
      case primitives::TextDecoration::RoundBox: {
        // The box with corners rounded by a quarter of its height, in the text's direction.
        const SvgElement e = g.Add("rect");
        // A <rect> grows right and down from its origin, so it starts at corner 3, the upper left
        // in the text's own direction.
        std::string transform = "translate(" + At(box[3]) + ")";
        // Mirroring Y reverses the sense of rotation, hence the minus sign. Comparing the
        // formatted text also drops angles that would be written as 0, such as 0.0004.
        if (FormatNumber(t.Angle()) != "0") transform += " rotate(" + FormatNumber(-t.Angle()) + ")";
        e.Set("transform", transform).Set("width", boxWidth).Set("height", boxHeight);
        // SVG uses rx for ry when ry is missing, so the corners are round: a box 4 high gets a
        // radius of 1.
        e.Set("rx", boxHeight * 0.25).Set("fill", "none");
        Stroke(e, t.Pen);
        break;
      }
      case primitives::TextDecoration::Circle: {
        // The circle through the box's corners.
        const math::Point centre = (box[0] + box[2]) * 0.5;
        const SvgElement e = g.Add("circle");
        // The radius is half the diagonal: a box of 3 by 4 gives 2.5.
        e.Set("cx", centre.X).Set("cy", style_.SheetHeight - centre.Y).Set("r", (box[2] - box[0]).Length() * 0.5);
        e.Set("fill", "none");
        Stroke(e, t.Pen);
        break;
      }
      case primitives::TextDecoration::Underline: {
        const SvgElement e = g.Add("polyline");
        e.Set("points", Points({box[0], box[1]})).Set("fill", "none");
        Stroke(e, t.Pen);
        break;
      }
      case primitives::TextDecoration::Normal:
        break;
    }
    // Text-local frame: origin at the anchor, X along the writing direction, Y down. The
    // anchor's column picks the text anchor; its row places the first baseline.
    const primitives::TextSetting& s = t.Setting;
    const double size = s.Size;
    // SVG applies the rightmost transform first: the text is widened, then turned, then moved to
    // its anchor. In another order the widening would skew turned text or shift the anchor.
    std::string transform = "translate(" + At(t.Point) + ")";
    const double angle = t.Angle();
    if (FormatNumber(angle) != "0") transform += " rotate(" + FormatNumber(-angle) + ")";
    if (FormatNumber(s.Magnification) != "1") transform += " scale(" + FormatNumber(s.Magnification) + " 1)";
    const SvgElement e = g.Add("text");
    e.Set("transform", transform);
    e.Set("font-family", SheetFamilies(s.FamilyName));
    e.Set("font-size", size);
    if (s.Bold) e.Set("font-weight", "bold");
    if (s.Italic) e.Set("font-style", "italic");
    static constexpr const char* kAnchors[3] = {"start", "middle", "end"};
    // The horizontal part serves as an index and must lie in 0 to 2.
    e.Set("text-anchor", kAnchors[primitives::HorizontalPart(s.Position)]);
    // Spacing is a fraction of the font size: 0.1 at size 3 gives 0.3. The width scale in the
    // transform stretches it further.
    if (s.Spacing != 0.0) e.Set("letter-spacing", s.Spacing * size);
    e.Set("fill", Fill(pen.Color));
    const std::vector<TextLine> lines = TextLinesOf(s);
    for (const TextLine& line : lines) {
      if (lines.size() == 1) {
        // Baselines count upward and the local Y runs down, hence the minus sign.
        e.Set("y", -line.Baseline);
        e.AddText(line.Text);
      } else {
        // x = 0 takes each line back to the anchor; without it a line would start where the one
        // before ended.
        e.Add("tspan").Set("x", 0.0).Set("y", -line.Baseline).AddText(line.Text);
      }
    }
  }

  // A placed clash mark: the leader and the dot when it has them, then the numbered circle.
  void Draw(const SvgElement& g, const PlacedMark& m) const {
    // The leader comes first so that the circle, drawn later, lies over it.
    if (m.Leader) {
      const SvgElement leader = g.Add("polyline");
      leader.Set("points", Points({{m.At.X, m.At.Y, 0.0}, {m.Edge.X, m.Edge.Y, 0.0}})).Set("fill", "none");
      Stroke(leader, m.LeaderPen);
      const SvgElement dot = g.Add("circle");
      dot.Set("cx", FormatNumber(m.At.X)).Set("cy", FormatNumber(style_.SheetHeight - m.At.Y));
      dot.Set("r", PlacedMark::kDotRadius);
      // Fill knows nothing of the filter, so the pen is filtered before its colour is taken.
      dot.Set("fill", Fill(Pen(m.LeaderPen).Color));
    }
    const SvgElement circle = g.Add("circle");
    circle.Set("cx", FormatNumber(m.Centre.X)).Set("cy", FormatNumber(style_.SheetHeight - m.Centre.Y));
    circle.Set("r", PlacedMark::kRadius);
    // The white disc hides the drawing beneath, which keeps the number readable.
    circle.Set("fill", "#ffffff");
    Stroke(circle, m.Pen);
    const SvgElement number = g.Add("text");
    number.Set("x", FormatNumber(m.NumberAt.X)).Set("y", FormatNumber(style_.SheetHeight - m.NumberAt.Y));
    number.Set("font-family", SheetFamilies("Arial")).Set("font-size", PlacedMark::kNumberSize);
    number.Set("text-anchor", "middle");
    number.Set("fill", Fill(Pen(m.Pen).Color));
    number.AddText(m.Number);
  }

 private:
  const SvgStyle& style_;
  const application::ColorTable& colors_;
  const SvgDrawingSurface::PenFilter& pens_;
};

}  // namespace

// The style is kept by reference and must outlive the surface.
SvgDrawingSurface::SvgDrawingSurface(const drawing::IDrawingSurface& shown, SvgElement group, const SvgStyle& style)
    : PrintSurface(shown), group_(group), style_(style) {}

void SvgDrawingSurface::Draw(const drawing::DrawEntity& drawEntity, const PenFilter& pens, bool withMarks,
                             std::uint32_t externalID) {
  // Checked before the group is added, so that no empty <g> is left behind.
  if (drawEntity.DrawItems().empty() && (!withMarks || drawEntity.MarkItems().empty())) return;
  const Writer w(style_, pens);
  const SvgElement g = group_.Add("g");
  g.Set("data-entity", std::to_string(drawEntity.ID()));
  if (externalID != 0) g.Set("data-external", std::to_string(externalID));
  for (const primitives::Primitive& p : drawEntity.DrawItems())
    std::visit([&](const auto& item) { w.Draw(g, item); }, p);
  if (!withMarks) return;
  // Draw items are already in paper space, but mark points still lack the surface's offset.
  const math::Point offset = TransformOffset();
  for (const drawing::InterferenceMarkItem& m : drawEntity.MarkItems()) {
    const math::Point2D at{m.Point.X + offset.X, m.Point.Y + offset.Y};
    // Both positions are the clash point itself; a mark that stands elsewhere goes through
    // DrawMark.
    w.Draw(g, PlaceMark(m, at, at));
  }
}

void SvgDrawingSurface::DrawItems(const std::vector<primitives::Primitive>& items, std::string_view kind) {
  if (items.empty()) return;
  // A named local, because the Writer keeps a reference to the filter and a temporary would be
  // gone before the first item is drawn.
  const PenFilter none;
  const Writer w(style_, none);
  const SvgElement g = group_.Add("g");
  g.Set("data-kind", kind);
  for (const primitives::Primitive& p : items) std::visit([&](const auto& item) { w.Draw(g, item); }, p);
}

void SvgDrawingSurface::DrawMark(std::uint32_t entityID, const PlacedMark& mark, const PenFilter& pens,
                                 std::uint32_t externalID) {
  const Writer w(style_, pens);
  const SvgElement g = group_.Add("g");
  // An entity's items and its marks may land in separate groups, so data-entity can repeat in a
  // document.
  g.Set("data-entity", std::to_string(entityID));
  if (externalID != 0) g.Set("data-external", std::to_string(externalID));
  w.Draw(g, mark);
}

}  // namespace plinth::render
