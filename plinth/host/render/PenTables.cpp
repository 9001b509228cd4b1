/*
 * Resolves pen numbers into what a stroke needs: colour text, opacity, width and dash lengths.
 * Widths and built-in patterns come from two maps that start with the standard values and can be
 * overridden by number, while numbers not in the maps fall back to a computed width or a solid
 * line. Custom patterns are looked up ahead of the built-in ones.
 */
#include "plinth/host/render/PenTables.h"

#include <algorithm>
#include <cstdio>

#include "plinth/host/application/Settings.h"
#include "plinth/host/tools/CustomPatterns.h"

namespace plinth::render {

PenTables PenTables::Standard() {
  PenTables t;
  const double widths[] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};
  for (std::int16_t n = 1; n <= 9; ++n) t.widths_[n] = widths[n - 1];
  const std::vector<double> base[] = {
      {3, 1.5},                          // 2 dashed
      {0.5, 1},                          // 3 dotted
      {6, 1.5, 0.5, 1.5},                // 4 dash-dot
      {6, 1.5, 0.5, 1.5, 0.5, 1.5},      // 5 dash-dot-dot
      {12, 3},                           // 6 long dash
      {1.5, 1},                          // 7 fine dashed
      {12, 1.5, 3, 1.5},                 // 8 centre
      {12, 1.5, 3, 1.5, 3, 1.5},         // 9 phantom
  };
  // The array starts at pattern 2, hence the offset. Numbers 0 and 1 get no entry, which is what
  // makes them solid.
  for (std::int16_t n = 2; n <= 9; ++n) t.patterns_[n] = base[n - 2];
  // Number 10 doubles pattern 2 to (6, 3), and 15 doubles pattern 7 to (3, 2).
  for (std::int16_t n = 10; n <= 15; ++n) {
    std::vector<double> twice = base[n - 10];
    for (double& d : twice) d *= 2.0;
    t.patterns_[n] = twice;
  }
  return t;
}

double PenTables::Width(std::int16_t number) const {
  if (number <= 0) number = 1;
  // The table goes first, so a width set for 22 replaces the computed 0.22.
  const auto it = widths_.find(number);
  if (it != widths_.end()) return it->second;
  return number * 0.01;
}

std::vector<double> PenTables::Pattern(std::int16_t number, const tools::CustomPatterns* custom) const {
  // A custom pattern hides a built-in one of the same number, even when its dashes are unusable
  // and the result is solid.
  if (const tools::CustomPatterns::Item* item = custom ? custom->Get(number) : nullptr) {
    // A dash array with a negative value, or without any length, draws nothing useful: such
    // a pattern strokes solid.
    const std::vector<double> dashes(item->Pattern.begin(), item->Pattern.end());
    // The negated comparison also catches NaN.
    const bool negative = std::any_of(dashes.begin(), dashes.end(), [](double d) { return !(d >= 0.0); });
    const bool length = std::any_of(dashes.begin(), dashes.end(), [](double d) { return d > 0.0; });
    return !negative && length ? dashes : std::vector<double>{};
  }
  const auto it = patterns_.find(number);
  return it == patterns_.end() ? std::vector<double>{} : it->second;
}

Stroke PenTables::StrokeOf(const primitives::PenStyle& pen, const application::ColorTable& colors,
                           const tools::CustomPatterns* custom) const {
  Stroke s;
  s.Color = ColorText(colors, pen.Color);
  // The same opaque black fallback as in ColorText, so colour and opacity agree for a number the
  // table lacks. The top byte is alpha: 0x80 gives 128 / 255, about 0.5.
  const std::uint32_t argb = colors.IsEnableIndex(pen.Color) ? colors.ARGB(pen.Color) : 0xFF000000u;
  s.Opacity = static_cast<double>(argb >> 24) / 255.0;
  s.Width = Width(pen.Width);
  s.Dash = Pattern(pen.Pattern, custom);
  return s;
}

std::string ColorText(const application::ColorTable& colors, int number) {
  const std::uint32_t argb = colors.IsEnableIndex(number) ? colors.ARGB(number) : 0xFF000000u;
  // Exactly seven characters and the terminator; the masks hold each channel to two digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", (argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu);
  return text;
}

}  // namespace plinth::render
