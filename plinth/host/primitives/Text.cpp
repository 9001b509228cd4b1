/*
 * Measures texts without font metrics and moves them between coordinate frames. The string's UTF-8
 * is split into lines of character cells, the longest line and the line count give a box, and the
 * alignment shifts that box around the anchor; the extent is the bounds of its four corners.
 * Drawing works on a copy taken through the surface's matrix, so the stored text keeps its own
 * coordinates.
 */
#include "plinth/host/primitives/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/DrawingSurface.h"

namespace plinth::primitives {

namespace {

// Width of each line of the string in character cells: one per code point, two for wide
// East Asian characters (from U+1100 on; a simple cut that covers kana, kanji and hangul).
std::vector<double> LineCells(const std::string& s) {
  // Starting with one line means an empty string still has a box one Size high and zero wide; a
  // trailing line break adds an empty line.
  std::vector<double> lines{0.0};
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // A byte that starts no sequence, such as a stray continuation byte, counts as one cell.
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 1;
    // A sequence cut off by the end of the string is shortened, which keeps the reads below inside
    // it.
    len = std::min(len, s.size() - i);
    // The mask strips the length bits of the lead byte. Bytes E3 81 82 give 3, then 0xC1, then
    // 0x3042, which is past 0x1100 and so takes two cells.
    char32_t cp = len == 1 ? c : (c & (0x7F >> len));
    for (std::size_t k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    if (cp == U'\n') {
      lines.push_back(0.0);
      continue;
    }
    if (cp == U'\r') continue;
    lines.back() += cp >= 0x1100 ? 2.0 : 1.0;
  }
  return lines;
}

}  // namespace

double Text::Angle() const {
  // A direction with no XY part has no angle in the plan and reports 0. Otherwise the result lies
  // from 0 up to 360: a direction of (0, -1) gives -90, returned as 270.
  if (Vector.X == 0.0 && Vector.Y == 0.0) return 0.0;
  double a = std::atan2(Vector.Y, Vector.X) * 180.0 / std::numbers::pi;
  if (a < 0) a += 360.0;
  return a;
}

void Text::RotateZ(double degrees) {
  const math::Matrix r = math::Matrix::RotationZ(degrees);
  Vector = r.TransformVector(Vector);
  Normal = r.TransformVector(Normal);
}

std::array<math::Point, 4> Text::Corners() const {
  const std::vector<double> lines = LineCells(Setting.String);
  double cells = 0.0;
  for (double l : lines) cells = std::max(cells, l);
  const double cell = Setting.Size * Setting.Magnification;
  // One gap fewer than cells; the max keeps an empty text from getting a negative width. Four
  // cells at Size 3.5, Magnification 1 and Spacing 0.1 give 14 + 3 x 0.35 = 15.05.
  const double width = cells * cell + std::max(0.0, cells - 1.0) * Setting.Spacing * Setting.Size;
  const double height = Setting.Size * static_cast<double>(lines.size());
  // The alignment parts 0, 1 and 2 shift the box by none, half or all of its size, so a centred
  // text 14 wide starts at -7.
  const double left = -width * 0.5 * HorizontalPart(Setting.Position);
  const double bottom = -height * 0.5 * VerticalPart(Setting.Position);

  const math::Point u = Vector.Normalized();
  const math::Point v = Normal.Normalized().Cross(u);
  const math::Point o = Point + u * left + v * bottom;
  return {o, o + u * width, o + u * width + v * height, o + v * height};
}

math::Box Text::Extent() const {
  math::Box b;
  for (const math::Point& p : Corners()) b.Extend(p);
  return b;
}

void Text::Transform(const math::Matrix& m) {
  Point = m.Transform(Point);
  // Normalizing first makes the length measure the matrix alone, not the stored Vector. Under a
  // uniform scaling by 2, Size 3.5 becomes 7. If the direction collapses to zero, the old Vector
  // and Size stay.
  const math::Point v = m.TransformVector(Vector.Normalized());
  const double scale = v.Length();
  if (scale > 0.0) {
    Vector = v / scale;
    Setting.Size *= scale;
  }
  const math::Point n = m.TransformVector(Normal).Normalized();
  if (n != math::Point()) Normal = n;
}

void Text::AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                    const drawing::IDrawingSurface* surface) const {
  Text t = *this;
  if (surface) {
    t.Transform(surface->ModelToSurfaceMatrix());
    // A text that does not scale keeps its sheet size whatever the view's scale.
    if (!Setting.Scaling) t.Setting.Size = Setting.Size;
  }
  drawEntity.AddDrawItem(std::move(t));
}

}  // namespace plinth::primitives
