#pragma once

// Colours as the listings show them: a colour number with its colour, an ARGB value as
// "#rrggbb".

#include <cstdint>
#include <string>

#include "plinth/host/application/Application.h"

namespace plinth::app {

// "#rrggbb" of an ARGB value (the alpha left out).
inline std::string RgbText(std::uint32_t argb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(7, '#');
  for (int i = 0; i < 6; ++i) text[static_cast<std::size_t>(1 + i)] = kDigits[(argb >> (20 - 4 * i)) & 0xFu];
  return text;
}

// The colour of a colour number: its name where the colour table holds the usual colour
// of that number ("cyan"), else its "#rrggbb"; "none" for 0 and "not in the colour table"
// for a number the table lacks.
inline std::string ColourOfNumber(int number) {
  if (number == 0) return "none";
  const application::ColorTable& colors = application::Application::Current().Colors;
  if (!colors.IsEnableIndex(number)) return "not in the colour table";
  static const char* const kNames[] = {"red",     "yellow", "green", "cyan",      "blue",
                                       "magenta", "black",  "dark grey", "light grey"};
  const application::ColorTable standard = application::ColorTable::Standard();
  if (number >= 1 && number <= 9 && standard.ARGB(number) == colors.ARGB(number)) return kNames[number - 1];
  return RgbText(colors.ARGB(number));
}

}  // namespace plinth::app
