/*
 * Turns a double into short decimal text through whole thousandths, so the digits come from
 * integer arithmetic.
 */
#include "plinth/host/render/SvgNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plinth::render {

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // Keeps value * 1000 within 1e15, which fits the 64-bit result of llround.
  value = std::clamp(value, -1e12, 1e12);
  const std::int64_t thousandths = std::llround(value * 1000.0);
  if (thousandths == 0) return "0";
  const std::uint64_t magnitude = thousandths < 0 ? static_cast<std::uint64_t>(-thousandths)
                                                  : static_cast<std::uint64_t>(thousandths);
  std::string text = thousandths < 0 ? "-" : "";
  text += std::to_string(magnitude / 1000);
  std::uint64_t fraction = magnitude % 1000;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Restores leading zeros: 1.05 leaves fraction 50, padded to 050, then trimmed to give 1.05.
    digits.insert(0, 3 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

}  // namespace plinth::render
