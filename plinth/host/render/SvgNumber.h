#pragma once

#include <string>

namespace plinth::render {

// A number as an SVG file writes it: rounded to 3 decimal places (1/1000 paper unit, ties
// away from zero), without trailing zeros or a trailing point, "0" for minus zero, for
// values that round to 0 and for values that are not finite; magnitudes beyond 1e12 are
// clamped there. The same value always gives the same text.
std::string FormatNumber(double value);

}  // namespace plinth::render
