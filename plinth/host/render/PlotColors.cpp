/*
 * Maps a plot mode's name to its enum value, and rewrites a colour table so that whatever reads it
 * afterwards gets the plotted colours.
 */
#include "plinth/host/render/PlotColors.h"

#include <cmath>

namespace plinth::render {

std::optional<PlotColors> PlotColorsFromText(std::string_view text) {
  if (text == "colour" || text == "color") return PlotColors::Colour;
  if (text == "greyscale" || text == "grayscale") return PlotColors::Greyscale;
  if (text == "monochrome" || text == "mono") return PlotColors::Monochrome;
  return std::nullopt;
}

application::ColorTable PlotColorTable(const application::ColorTable& colors, PlotColors mode) {
  if (mode == PlotColors::Colour) return colors;
  // The loop reads `colors` and writes to this copy, so setting an entry cannot disturb the
  // iteration.
  application::ColorTable out = colors;
  for (const auto& [index, argb] : colors.Entries()) {
    const std::uint32_t alpha = argb & 0xFF000000u, rgb = argb & 0x00FFFFFFu;
    std::uint32_t grey = 0;
    if (mode == PlotColors::Greyscale) {
      const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      // The weights add up to 1, so grey stays within 0 to 255: pure red gives 76.245, rounded to
      // 76.
      grey = static_cast<std::uint32_t>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
    } else {
      // Only exact white stays white; 0xFEFEFE already plots black.
      grey = rgb == 0x00FFFFFFu ? 0xFFu : 0u;
    }
    out.SetColor(index, alpha | (grey << 16) | (grey << 8) | grey);
  }
  return out;
}

}  // namespace plinth::render
