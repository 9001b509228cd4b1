#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plinth/host/primitives/Pen.h"

namespace plinth::application {
class ColorTable;
}
namespace plinth::tools {
class CustomPatterns;
}

namespace plinth::render {

// How a pen strokes on paper: colour as "#rrggbb" with its opacity, width in paper units
// and the dash pattern (dash and gap lengths in paper units; empty: solid).
struct Stroke {
  std::string Color = "#000000";
  double Opacity = 1.0;
  double Width = 0.13;
  std::vector<double> Dash;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// The pen tables of the host: paper widths of the pen width numbers and dash patterns of
// the built-in line pattern numbers.
//
// Standard widths: numbers 1 to 9 are 0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4 and 2.0;
// any other positive number n is n hundredths (22: 0.22); 0 and negative numbers take the
// width of number 1. Standard patterns, in paper units: 0 and 1 solid, 2 dashed (3, 1.5),
// 3 dotted (0.5, 1), 4 dash-dot (6, 1.5, 0.5, 1.5), 5 dash-dot-dot (6, 1.5, 0.5, 1.5, 0.5,
// 1.5), 6 long dash (12, 3), 7 fine dashed (1.5, 1), 8 centre (12, 1.5, 3, 1.5), 9 phantom
// (12, 1.5, 3, 1.5, 3, 1.5), 10 to 15 the patterns 2 to 7 at twice their size; a custom
// pattern number gives that pattern's values; any other number is solid.
class PenTables {
 public:
  static PenTables Standard();

  double Width(std::int16_t number) const;
  void SetWidth(std::int16_t number, double width) { widths_[number] = width; }
  std::vector<double> Pattern(std::int16_t number, const tools::CustomPatterns* custom) const;
  void SetPattern(std::int16_t number, std::vector<double> dashes) { patterns_[number] = std::move(dashes); }

  // The stroke of a pen: colour from the colour table (a number it lacks strokes black),
  // width and pattern from these tables and the drawing's custom patterns (may be null).
  Stroke StrokeOf(const primitives::PenStyle& pen, const application::ColorTable& colors,
                  const tools::CustomPatterns* custom) const;

 private:
  std::map<std::int16_t, double> widths_;
  std::map<std::int16_t, std::vector<double>> patterns_;
};

// "#rrggbb" of the colour number, "#000000" for a number the table lacks.
std::string ColorText(const application::ColorTable& colors, int number);

}  // namespace plinth::render
