/*
 * Holds fixed English texts as compile-time string views, grouped in nested structs without any
 * state, so that a text is reached by its qualified name and no object is needed.
 */
#pragma once

#include <string_view>

namespace plinth::entities::drawing {

// Constant texts of the library.
struct LanguageText {
  struct Sample {
    static constexpr std::string_view Message01 = "Can not start update program.";
  };
  struct SectionViewMark {
    static constexpr std::string_view SubParameter = " (Automatically)";
  };
  struct Interference {
    static constexpr std::string_view Text01 = "Position of interference (Separation distance)";
    static constexpr std::string_view Text02 = "Position of interference";
  };
};

}  // namespace plinth::entities::drawing
