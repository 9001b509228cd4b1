#pragma once

#include <cstdint>

namespace plinth::primitives {

// How a line is drawn: colour number of the application colour table, pen width number and
// line pattern number of the drawing's pattern table.
struct PenStyle {
  std::int16_t Color = 7;
  std::int16_t Width = 1;
  std::int16_t Pattern = 1;  // 1: solid

  friend constexpr bool operator==(const PenStyle&, const PenStyle&) = default;
};

}  // namespace plinth::primitives
