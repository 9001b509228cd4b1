/*
 * Draws sheets with cairo and Pango, as the pages of one PDF or as a single PNG image. One painter
 * class serves both: each output makes a cairo context scaled so that a user unit is a millimetre,
 * and the painter turns primitives, texts and clash marks into paths, strokes and text layouts on
 * it. cairo keeps the first error in its objects, so the drawing calls are not checked one by one;
 * Finish asks for the status once and turns a failure into a message. Finish comes last, since it
 * ends the painter that the earlier calls handed out.
 */
#include "plinth/host/render/CairoSheet.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plinth/host/application/Application.h"
#include "plinth/host/render/SheetFonts.h"
#include "plinth/host/render/SvgNumber.h"

namespace plinth::render {

namespace {

constexpr double kPi = 3.14159265358979323846;
// PDF sizes are points, 72 to the inch of 25.4 mm: 210 mm become about 595.3 points.
constexpr double kPointsPerMM = 72.0 / 25.4;

// cairo's stream callback: closure is the std::string named when the stream was set up, and each
// call appends the next piece. The string has to stay at its address for as long as cairo may
// write.
cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Parts from 0 to 1, as cairo takes them; the default is opaque black.
struct Rgba {
  double R = 0, G = 0, B = 0, A = 1;
};

// A number the table does not have is drawn in opaque black. The table's values hold alpha in the
// top byte, then red, green and blue: 0xFFFF8000 gives R 1, G 0.502, B 0, A 1.
Rgba RgbaOf(const application::ColorTable& colors, int number) {
  const std::uint32_t argb = colors.IsEnableIndex(number) ? colors.ARGB(number) : 0xFF000000u;
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
          ((argb >> 24) & 0xFF) / 255.0};
}

// Takes the form #RRGGBB; a text of any other length gives black. The opacity comes separately
// because the six digits have no room for it.
Rgba RgbaOf(const std::string& hex, double opacity) {
  const unsigned long v = hex.size() == 7 ? std::stoul(hex.substr(1), nullptr, 16) : 0ul;
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, opacity};
}

// Paints sheets onto a cairo context whose user space is paper millimetres with Y down; the
// paper's Y (up) is turned by the sheet height, as on the SVG canvas.
class CairoPainter : public SheetPainter {
 public:
  // Keeps references to the style and the colour table and borrows the context, so all three must
  // outlive the painter. A style without colours uses the current application's table.
  // minimumWidth is in millimetres.
  CairoPainter(cairo_t* cr, const SheetStyle& style, double minimumWidth)
      : cr_(cr),
        style_(style),
        colors_(style.Colors ? *style.Colors : application::Application::Current().Colors),
        minimumWidth_(minimumWidth) {
    pango_ = pango_cairo_create_context(cr_);
    // At 72 dpi a Pango point equals one user unit, so both ways of giving a size would mean the
    // same.
    pango_cairo_context_set_resolution(pango_, 72.0);
    // User space is millimetres: glyph positions rounded to whole units would be whole mm.
    pango_context_set_round_glyph_positions(pango_, FALSE);
    // The language is fixed rather than taken from the locale, so that every machine picks
    // the same faces: Latin text in the text's own family (through fontconfig's aliases),
    // Japanese in the Japanese face that the family list names next (see SheetFamilies). A
    // Japanese language here would make fontconfig prefer that face for Latin text too.
    pango_context_set_language(pango_, pango_language_from_string("en"));
    // Outline glyphs without hinting: the layout does not depend on the device or scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_, options);
    // Pango took a copy of the options, so they can go at once.
    cairo_font_options_destroy(options);
  }
  // Releases the Pango context only; the cairo context belongs to the page or image that made the
  // painter.
  ~CairoPainter() override { g_object_unref(pango_); }
  CairoPainter(const CairoPainter&) = delete;
  CairoPainter& operator=(const CairoPainter&) = delete;

  // White paper with a thin grey edge. The fill keeps the path, so the stroke follows the same
  // rectangle; the line is centred on the sheet's edge, so only its inner half lies on the paper.
  void BeginSheet(double widthMM, double heightMM, const std::string&) override {
    cairo_rectangle(cr_, 0, 0, widthMM, heightMM);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_fill_preserve(cr_);
    cairo_set_source_rgb(cr_, 128 / 255.0, 128 / 255.0, 128 / 255.0);
    cairo_set_line_width(cr_, std::max(0.25, minimumWidth_));
    cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_stroke(cr_);
  }
  // The saved state makes clip, colour and line settings of a group end with it; each call needs
  // its EndGroup.
  void BeginGroup(const std::string&, const std::string&) override { cairo_save(cr_); }
  void EndGroup() override { cairo_restore(cr_); }
  // With the even-odd rule a ring inside another one is a hole and stays unpainted. The rule is
  // set back afterwards because the other fills count on the winding rule.
  void FillBackground(const PaperRegion& region) override {
    if (region.IsEmpty()) return;
    Region(region);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_fill(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  }
  // A cairo clip can only shrink, so the state is saved first and PopClip restores it to get the
  // wider clip back. An empty region is not skipped as in FillBackground: it clips everything away
  // until PopClip.
  void PushClip(const PaperRegion& region, const std::string&) override {
    cairo_save(cr_);
    Region(region);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  }
  void PopClip() override { cairo_restore(cr_); }

  void BeginKind(const std::string&) override { cairo_save(cr_); }

  // The pen filter holds for this call only and reaches the strokes through the member pens_. The
  // items are drawn at their own coordinates, while the marks are first moved by the surface's
  // offset.
  void Draw(const drawing::IDrawingSurface& shown, const drawing::DrawEntity& drawEntity, const PenFilter& pens,
            bool withMarks, std::uint32_t) override {
    pens_ = &pens;
    // An item with a coordinate that is not finite would leave the cairo context in an error
    // state for the rest of the sheet; it is left out (the SVG writes such numbers as 0).
    for (const primitives::Primitive& p : drawEntity.DrawItems())
      if (Drawable(p)) std::visit([&](const auto& item) { Item(item); }, p);
    if (withMarks) {
      const math::Point offset = shown.TransformOffset();
      for (const drawing::InterferenceMarkItem& m : drawEntity.MarkItems()) {
        const math::Point2D at{m.Point.X + offset.X, m.Point.Y + offset.Y};
        if (std::isfinite(at.X) && std::isfinite(at.Y)) Mark(PlaceMark(m, at, at));
      }
    }
    // pens_ points at the caller's argument, which need not live on after the call.
    pens_ = nullptr;
  }

  // Draws with the pens just as the items give them, without a filter.
  void DrawItems(const drawing::IDrawingSurface&, const std::vector<primitives::Primitive>& items,
                 const std::string&) override {
    pens_ = nullptr;
    for (const primitives::Primitive& p : items)
      if (Drawable(p)) std::visit([&](const auto& item) { Item(item); }, p);
  }

  void DrawMark(const drawing::IDrawingSurface&, std::uint32_t, const PlacedMark& mark, const PenFilter& pens,
                std::uint32_t) override {
    // A mark with such a point is dropped whole, for the same reason as the items in Draw.
    if (!std::isfinite(mark.Centre.X) || !std::isfinite(mark.Centre.Y) || !std::isfinite(mark.At.X) ||
        !std::isfinite(mark.At.Y) || !std::isfinite(mark.Edge.X) || !std::isfinite(mark.Edge.Y))
      return;
    pens_ = &pens;
    Mark(mark);
    pens_ = nullptr;
  }

 private:
  // Z is not looked at, as only X and Y reach the paper.
  static bool Finite(const math::Point& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }
  // Texts are judged by the fields that place and scale them; a NaN size fails both comparisons
  // and is refused. The other kinds are judged by their extent, and an empty one passes, since a
  // shape without points is skipped by its Item function.
  static bool Drawable(const primitives::Primitive& p) {
    if (const auto* t = std::get_if<primitives::Text>(&p))
      return Finite(t->Point) && Finite(t->Vector) && std::isfinite(t->Setting.Magnification) &&
             std::isfinite(t->Setting.Spacing) && t->Setting.Size > 0.0 && t->Setting.Size < 1e5 &&
             std::isfinite(t->Angle());
    const math::Box extent = primitives::Extent(p);
    return extent.IsEmpty() || (Finite(extent.Min) && Finite(extent.Max));
  }

  // Turns the paper's upward Y into cairo's downward Y: on a sheet 297 high, 10 becomes 287. Every
  // paper coordinate has to pass through here exactly once.
  double Y(double y) const { return style_.SheetHeight - y; }
  void MoveTo(const math::Point& p) { cairo_move_to(cr_, p.X, Y(p.Y)); }
  void LineTo(const math::Point& p) { cairo_line_to(cr_, p.X, Y(p.Y)); }

  // Starts afresh, so nothing left in the current path gets drawn with these points.
  void Path(const math::PointArray& points, bool closed) {
    cairo_new_path(cr_);
    for (std::size_t i = 0; i < points.size(); ++i) i == 0 ? MoveTo(points[i]) : LineTo(points[i]);
    if (closed) cairo_close_path(cr_);
  }
  template <std::size_t N>
  void Path(const std::array<math::Point, N>& points) {
    Path(math::PointArray(points.begin(), points.end()), true);
  }
  // Puts all rings into one path, which is what lets the even-odd rule of the callers see holes.
  void Region(const PaperRegion& region) {
    cairo_new_path(cr_);
    for (const PaperRegion::Ring& ring : region.Rings()) {
      for (std::size_t i = 0; i < ring.size(); ++i)
        i == 0 ? cairo_move_to(cr_, ring[i].X, Y(ring[i].Y)) : cairo_line_to(cr_, ring[i].X, Y(ring[i].Y));
      cairo_close_path(cr_);
    }
  }

  // Returns the pen unchanged when no filter is set or the filter is empty.
  primitives::PenStyle Pen(const primitives::PenStyle& pen) const { return pens_ && *pens_ ? (*pens_)(pen) : pen; }

  void Source(const Rgba& c) { cairo_set_source_rgba(cr_, c.R, c.G, c.B, c.A); }

  // Strokes the current path with the pen, as the SVG surface gives its stroke.
  void Stroke(const primitives::PenStyle& pen) {
    // The filter is applied here, so callers pass the item's own pen; one that was already
    // filtered would go through it twice.
    const render::Stroke s = style_.Pens.StrokeOf(Pen(pen), colors_, style_.Patterns);
    Source(RgbaOf(s.Color, s.Opacity));
    // Keeps thin lines visible: on a PNG at 96 dpi the minimum is at least one pixel, about 0.26
    // mm.
    cairo_set_line_width(cr_, std::max(s.Width, minimumWidth_));
    cairo_set_miter_limit(cr_, 4.0);  // SVG's default
    cairo_set_dash(cr_, s.Dash.empty() ? nullptr : s.Dash.data(), static_cast<int>(s.Dash.size()), 0);
    cairo_stroke(cr_);
  }

  void Item(const primitives::Polyline& p) {
    if (p.Points.empty()) return;
    Path(p.Points, p.Closed);
    Stroke(p.Pen);
  }
  void Item(const primitives::Polygon& p) {
    if (p.Points.empty()) return;
    Path(p.Points, true);
    // The fill colour comes straight from the table; the pen filter changes only the outline.
    Source(RgbaOf(colors_, p.FillColor));
    cairo_fill_preserve(cr_);
    Stroke(p.Pen);
  }
  void Item(const primitives::Rectangle& r) {
    Path(r.Corners());
    Stroke(r.Pen);
  }
  // The distinct edges of the cube as seen on paper, as the SVG surface picks them.
  void Item(const primitives::Cube& c) {
    // Every edge becomes its own piece of one path, so a dash pattern starts anew on each edge,
    // and a single stroke call paints them together, so a translucent pen does not darken where
    // edges meet.
    const auto edges = SheetCubeEdges(c, style_.SheetHeight);
    cairo_new_path(cr_);
    for (const auto& [a, b] : edges) {
      MoveTo(a);
      LineTo(b);
    }
    if (!edges.empty()) Stroke(c.Pen);
    cairo_new_path(cr_);
  }

  // One line of text with its left end of the baseline at the current origin, moved by the
  // anchor's column (0 start, 1 middle, 2 end).
  void ShowLine(const std::string& line, const std::string& families, double size, bool bold, bool italic,
                double spacing, int column) {
    PangoLayout* layout = pango_layout_new(pango_);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, families.c_str());
    // Pango counts in 1/PANGO_SCALE units, 1024 to one: a height of 3.5 mm is passed as 3584.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    if (italic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (spacing != 0.0) {
      PangoAttrList* attrs = pango_attr_list_new();
      // Rounded to whole Pango units: a spacing of 0.35 mm is 358.4 and becomes 358. The list
      // takes over the attribute and the layout holds its own reference to the list, so only the
      // list is released here.
      pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(std::lround(spacing * PANGO_SCALE))));
      pango_layout_set_attributes(layout, attrs);
      pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, line.data(), static_cast<int>(line.size()));
    // Starts at zero because the Pango call leaves it untouched when the library is missing.
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    const double width = logical.width / static_cast<double>(PANGO_SCALE);
    const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
    cairo_move_to(cr_, -width * 0.5 * column, -baseline);
    pango_cairo_show_layout(cr_, layout);
    g_object_unref(layout);
  }

  // Draws from back to front: background, decoration, then the lines of text. An empty string
  // draws nothing at all, not even its box.
  void Item(const primitives::Text& t) {
    if (t.Setting.String.empty()) return;
    const auto box = t.Corners();
    // Filtered here for the letters' colour only; the decorations hand t.Pen to Stroke, which
    // filters it itself.
    const primitives::PenStyle pen = Pen(t.Pen);
    if (t.Background) {
      Path(box);
      cairo_set_source_rgb(cr_, 1, 1, 1);
      cairo_fill(cr_);
    }
    // The corners run left bottom, right bottom, right top, left top, so these are the sides along
    // and across the writing direction, whatever the angle.
    const double boxWidth = (box[1] - box[0]).Length(), boxHeight = (box[3] - box[0]).Length();
    const double angle = t.Angle();
    switch (t.Decoration) {
      case primitives::TextDecoration::Box:
        Path(box);
        Stroke(t.Pen);
        break;
      case primitives::TextDecoration::RoundBox: {
        // A quarter of the box height, limited for each axis to half the side. A box 1 wide and 4
        // high has r = 1, rx = 0.5 and ry = 1.
        const double r = boxHeight * 0.25;
        cairo_save(cr_);
        // The origin moves to the left top corner, from which the box runs right to boxWidth and
        // down to boxHeight in the turned frame.
        cairo_translate(cr_, box[3].X, Y(box[3].Y));
        // Text angles count counter-clockwise, cairo's turn clockwise with Y down, hence the
        // minus. An angle that would be written as 0 is not applied.
        if (FormatNumber(angle) != "0") cairo_rotate(cr_, -angle * kPi / 180.0);
        cairo_new_path(cr_);
        const double rx = std::min(r, boxWidth * 0.5), ry = std::min(r, boxHeight * 0.5);
        // Elliptic corners as SVG draws rx = ry clipped to half the sides.
        auto corner = [&](double cx, double cy, double from) {
          cairo_save(cr_);
          cairo_translate(cr_, cx, cy);
          // A scale of 0 cannot be inverted and would put the context into its error state, so a
          // box without width or height gets a tiny radius instead.
          cairo_scale(cr_, rx > 0 ? rx : 1e-9, ry > 0 ? ry : 1e-9);
          cairo_arc(cr_, 0, 0, 1, from, from + kPi / 2);
          cairo_restore(cr_);
        };
        // Clockwise from the right top corner. cairo joins each arc to the end of the one before
        // with a straight line, which gives the sides; closing the path adds the last one.
        corner(boxWidth - rx, ry, -kPi / 2);
        corner(boxWidth - rx, boxHeight - ry, 0);
        corner(rx, boxHeight - ry, kPi / 2);
        corner(rx, ry, kPi);
        cairo_close_path(cr_);
        // Restoring before the stroke keeps the path, which is not part of the saved state, but
        // drops the turned frame, so the pen is applied in plain paper units.
        cairo_restore(cr_);
        Stroke(t.Pen);
        break;
      }
      case primitives::TextDecoration::Circle: {
        const math::Point centre = (box[0] + box[2]) * 0.5;
        cairo_new_path(cr_);
        // Half the diagonal as radius takes the circle through the four corners: a box 3 by 4 gets
        // 2.5.
        cairo_arc(cr_, centre.X, Y(centre.Y), (box[2] - box[0]).Length() * 0.5, 0, 2 * kPi);
        Stroke(t.Pen);
        break;
      }
      case primitives::TextDecoration::Underline:
        Path(math::PointArray{box[0], box[1]}, false);
        Stroke(t.Pen);
        break;
      case primitives::TextDecoration::Normal:
        break;
    }
    const primitives::TextSetting& s = t.Setting;
    const double size = s.Size;
    if (!(size > 0.0) || !std::isfinite(size)) return;
    cairo_save(cr_);
    // The order matters: move to the anchor, turn, then stretch along the writing direction.
    // Stretching before the turn would slant the letters.
    cairo_translate(cr_, t.Point.X, Y(t.Point.Y));
    if (FormatNumber(angle) != "0") cairo_rotate(cr_, -angle * kPi / 180.0);
    if (FormatNumber(s.Magnification) != "1" && s.Magnification > 0.0) cairo_scale(cr_, s.Magnification, 1.0);
    Source(RgbaOf(colors_, pen.Color));
    const std::string families = SheetFamilies(s.FamilyName);
    // The anchor's column also aligns the lines with each other, since every line is shifted by
    // its own width in ShowLine. RightTop is 8, and 8 % 3 gives column 2.
    const int column = primitives::HorizontalPart(s.Position);
    for (const TextLine& line : TextLinesOf(s)) {
      if (line.Text.empty()) continue;
      cairo_save(cr_);
      // The baseline is measured upward from the anchor, so it is negated for cairo's downward Y.
      cairo_translate(cr_, 0, -line.Baseline);
      // The moves, turn and stretch above changed the transformation since the Pango context last
      // saw it.
      pango_cairo_update_context(cr_, pango_);
      // Spacing is given in units of the text size: 0.1 at size 3.5 is 0.35 mm.
      ShowLine(XmlSafe(line.Text), families, size, s.Bold, s.Italic, s.Spacing * size, column);
      cairo_restore(cr_);
    }
    cairo_restore(cr_);
  }

  // Pango takes valid UTF-8 only; the SVG writer's replacement keeps the outputs alike.
  static std::string XmlSafe(const std::string& text) { return XmlSafeText(text); }

  // A placed clash mark, as the SVG surface draws it: the leader and the dot when it has
  // them, then the numbered circle.
  void Mark(const PlacedMark& m) {
    if (m.Leader) {
      cairo_new_path(cr_);
      cairo_move_to(cr_, m.At.X, Y(m.At.Y));
      cairo_line_to(cr_, m.Edge.X, Y(m.Edge.Y));
      Stroke(m.LeaderPen);
      cairo_new_path(cr_);
      // The path was just emptied; otherwise cairo would join the old current point to the start
      // of the arc.
      cairo_arc(cr_, m.At.X, Y(m.At.Y), PlacedMark::kDotRadius, 0, 2 * kPi);
      Source(RgbaOf(colors_, Pen(m.LeaderPen).Color));
      cairo_fill(cr_);
    }
    // The white disc comes after the leader and covers any part of it that reaches into the
    // circle.
    cairo_new_path(cr_);
    cairo_arc(cr_, m.Centre.X, Y(m.Centre.Y), PlacedMark::kRadius, 0, 2 * kPi);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_fill_preserve(cr_);
    Stroke(m.Pen);
    cairo_save(cr_);
    cairo_translate(cr_, m.NumberAt.X, Y(m.NumberAt.Y));
    Source(RgbaOf(colors_, Pen(m.Pen).Color));
    pango_cairo_update_context(cr_, pango_);
    // Column 1 centres the number on NumberAt, whose Y is its baseline.
    ShowLine(m.Number, SheetFamilies("Arial"), PlacedMark::kNumberSize, false, false, 0.0, 1);
    cairo_restore(cr_);
  }

  cairo_t* cr_;
  const SheetStyle& style_;
  const application::ColorTable& colors_;
  double minimumWidth_;
  PangoContext* pango_ = nullptr;
  // Not null only while Draw or DrawMark runs.
  const PenFilter* pens_ = nullptr;
};

std::string StatusText(cairo_status_t status) { return cairo_status_to_string(status); }

}  // namespace

// --- PDF ---------------------------------------------------------------------------------

struct PdfPlot::Impl {
  // cairo holds the address of this string, which stays fixed because Impl lives on the heap. The
  // destructor's body releases the surface while the string still exists, so a late write finds
  // it.
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::unique_ptr<CairoPainter> painter;
  int pages = 0;
  bool finished = false;

  // The painter goes first because it works on cr. Without an open page nothing happens, so
  // NewPage can call this for the first page too.
  void EndPage() {
    painter.reset();
    if (cr) {
      cairo_show_page(cr);
      cairo_destroy(cr);
      cr = nullptr;
    }
  }
  ~Impl() {
    painter.reset();
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

PdfPlot::PdfPlot(const PdfMetadata& metadata) : impl_(std::make_unique<Impl>()) {
  // The size here is only a start; NewPage sets the size of each page.
  impl_->surface = cairo_pdf_surface_create_for_stream(AppendTo, &impl_->bytes, 595.0, 842.0);
  auto set = [&](cairo_pdf_metadata_t key, const std::string& value) {
    // Empty values are left out, so the PDF has no blank entries. The creation date also serves as
    // the modification date.
    if (!value.empty()) cairo_pdf_surface_set_metadata(impl_->surface, key, XmlSafeText(value).c_str());
  };
  set(CAIRO_PDF_METADATA_TITLE, metadata.Title);
  set(CAIRO_PDF_METADATA_SUBJECT, metadata.Subject);
  set(CAIRO_PDF_METADATA_CREATOR, metadata.Creator);
  set(CAIRO_PDF_METADATA_CREATE_DATE, metadata.CreateDate);
  set(CAIRO_PDF_METADATA_MOD_DATE, metadata.CreateDate);
}

PdfPlot::~PdfPlot() = default;

// Ends the page before and opens the next. The painter returned lives until the next NewPage or
// Finish, and the style must stay alive as long.
SheetPainter& PdfPlot::NewPage(double widthMM, double heightMM, const std::string& label, const SheetStyle& style) {
  impl_->EndPage();
  // cairo wants the size before anything is drawn on the page, so it is set between ending the old
  // page and making the new context.
  cairo_pdf_surface_set_size(impl_->surface, widthMM * kPointsPerMM, heightMM * kPointsPerMM);
  impl_->cr = cairo_create(impl_->surface);
  cairo_scale(impl_->cr, kPointsPerMM, kPointsPerMM);
  ++impl_->pages;
  if (!label.empty()) cairo_pdf_surface_set_page_label(impl_->surface, XmlSafeText(label).c_str());
  impl_->painter = std::make_unique<CairoPainter>(impl_->cr, style, MinimumWidth);
  return *impl_->painter;
}

void PdfPlot::AddOutline(const std::string& title) {
  if (impl_->pages == 0) return;
  // Pages count from 1 and the count already includes the open page, so an entry leads to the page
  // being drawn.
  const std::string link = "page=" + std::to_string(impl_->pages);
  cairo_pdf_surface_add_outline(impl_->surface, CAIRO_PDF_OUTLINE_ROOT, XmlSafeText(title).c_str(), link.c_str(),
                                static_cast<cairo_pdf_outline_flags_t>(0));
}

std::optional<std::string> PdfPlot::Finish(std::string& error) {
  impl_->EndPage();
  // Finishing writes the rest of the document into bytes, so the status is read after it and the
  // bytes are complete only then.
  cairo_surface_finish(impl_->surface);
  const cairo_status_t status = cairo_surface_status(impl_->surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = StatusText(status);
    return std::nullopt;
  }
  // Moves the bytes out, so a plot gives its document once.
  return std::move(impl_->bytes);
}

// --- PNG ---------------------------------------------------------------------------------

int PngSheet::Pixels(double mm, double dpi) {
  // Rounds up so that the image covers the whole sheet: 210 mm at 96 dpi is 793.7 and gives 794.
  // The small deduction keeps a whole number with a rounding error from gaining a pixel. The
  // limits below keep the value within int before the cast.
  const double px = std::ceil(mm / 25.4 * dpi - 1e-9);
  return px < 1.0 ? 1 : px > 1e9 ? 1000000000 : static_cast<int>(px);
}

// Answers the reason why a sheet cannot be drawn, or nullopt when it can. The constructor does not
// repeat these checks, so this has to be asked first.
std::optional<std::string> PngSheet::CheckSize(double widthMM, double heightMM, double dpi) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(dpi >= MinimumDpi && dpi <= MaximumDpi))
    return "a resolution must lie between " + FormatNumber(MinimumDpi) + " and " + FormatNumber(MaximumDpi) + " dpi";
  if (!(widthMM > 0.0) || !(heightMM > 0.0)) return "the sheet has no paper size";
  const int w = Pixels(widthMM, dpi), h = Pixels(heightMM, dpi);
  if (w > MaximumSide || h > MaximumSide)
    return "at " + FormatNumber(dpi) + " dpi the image would be " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels; at most " + std::to_string(MaximumSide) + " a side can be drawn (give a lower --dpi)";
  return std::nullopt;
}

struct PngSheet::Impl {
  double dpi = 96;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::unique_ptr<CairoPainter> painter;
  ~Impl() {
    painter.reset();
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

PngSheet::PngSheet(double widthMM, double heightMM, double dpi, const SheetStyle& style)
    : impl_(std::make_unique<Impl>()) {
  impl_->dpi = dpi;
  // The format has no alpha and a new image starts black, so the white paint below is what gives
  // the paper its colour.
  impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Pixels(widthMM, dpi), Pixels(heightMM, dpi));
  impl_->cr = cairo_create(impl_->surface);
  cairo_set_source_rgb(impl_->cr, 1, 1, 1);
  cairo_paint(impl_->cr);
  cairo_scale(impl_->cr, dpi / 25.4, dpi / 25.4);
  // No line is thinner than one pixel, 25.4 / dpi millimetres.
  impl_->painter = std::make_unique<CairoPainter>(impl_->cr, style, std::max(MinimumWidth, 25.4 / dpi));
}

PngSheet::~PngSheet() = default;

// Valid until Finish, which destroys the painter.
SheetPainter& PngSheet::Painter() { return *impl_->painter; }

namespace {

// Most significant byte first, as PNG stores its numbers: 11811 becomes 00 00 2E 23.
void PutUInt32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The PNG with a pHYs chunk (pixels per metre) right after its IHDR chunk, which cairo's
// writer does not give; nullopt when the bytes do not start as a PNG with IHDR.
std::optional<std::string> WithResolution(const std::string& png, double dpi) {
  // Signature, then the IHDR chunk's length, type, 13 bytes of data and checksum: 33 bytes.
  static constexpr std::size_t kIhdrEnd = 8 + 4 + 4 + 13 + 4;
  if (png.size() < kIhdrEnd || png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0 || png.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  // An inch is 0.0254 m, so 96 dpi gives 3779.5, stored as 3780.
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  // Collects type and data, since the checksum covers exactly these two and not the length.
  std::string chunk = "pHYs";
  PutUInt32(chunk, perMetre);
  PutUInt32(chunk, perMetre);
  chunk += '\x01';  // unit: the metre
  std::string out = png.substr(0, kIhdrEnd);
  // The length counts the data alone: two numbers of 4 bytes and the unit byte.
  PutUInt32(out, 9);
  out += chunk;
  PutUInt32(out, static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(chunk.data()),
                                                  static_cast<uInt>(chunk.size()))));
  out.append(png, kIhdrEnd, std::string::npos);
  return out;
}

}  // namespace

std::optional<std::string> PngSheet::Finish(std::string& error) {
  impl_->painter.reset();
  // Pending drawing has to reach the pixels before they are read.
  cairo_surface_flush(impl_->surface);
  std::string bytes;
  cairo_status_t status = cairo_surface_status(impl_->surface);
  // Skipped after an earlier failure, so the message names the first error.
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png_stream(impl_->surface, AppendTo, &bytes);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = StatusText(status);
    return std::nullopt;
  }
  std::optional<std::string> out = WithResolution(bytes, impl_->dpi);
  if (!out) error = "cairo wrote no PNG header";
  return out;
}

}  // namespace plinth::render
