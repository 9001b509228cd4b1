#pragma once

#include <optional>
#include <string_view>

#include "plinth/host/application/Settings.h"

namespace plinth::render {

// How a sheet's colours are plotted.
enum class PlotColors {
  Colour,      // as the colour table gives them
  Greyscale,   // each colour as its luminance (Rec. 601 weights)
  Monochrome,  // every colour black, except white, which stays white
};

// "colour", "greyscale", "monochrome" (and "color", "grayscale", "mono"); nullopt for another.
std::optional<PlotColors> PlotColorsFromText(std::string_view text);

// The colour table plotted in that mode; alpha is kept.
application::ColorTable PlotColorTable(const application::ColorTable& colors, PlotColors mode);

}  // namespace plinth::render
