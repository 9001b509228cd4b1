#pragma once

// The sheet the output benchmarks draw: one A1 layout with a 1:200 plan viewport cut by a
// clip polygon and hollow ranges, over 10,000 boxes.

#include <cstdint>

#include "plinth/host/databases/Database.h"

namespace plinth::bench {

// An A1 sheet with one 1:200 plan viewport 800 x 560 showing 160 m x 112 m, and a grid of
// 100 x 100 boxes of 600 x 600 at 1000 spacing (10,000 entities, all inside the frame).
struct BigSheet {
  databases::Database db;
  std::uint32_t layoutID = 0;
  std::uint32_t viewportID = 0;

  // `oblique`: a view from above at an angle, with hidden lines removed, so that the boxes
  // stand in front of one another.
  explicit BigSheet(bool oblique = false);
};

// The plain sheet, made once.
BigSheet& Sheet();

}  // namespace plinth::bench
