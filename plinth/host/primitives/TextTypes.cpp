/*
 * Turns text enum values into their names by a linear search of the header's tables, and integer
 * codes into alignments.
 */
#include "plinth/host/primitives/TextTypes.h"

namespace plinth::primitives {

namespace {
template <class E, std::size_t N>
std::optional<std::string_view> Lookup(const std::array<std::pair<std::string_view, E>, N>& t,
                                       E value) {
  for (const auto& [name, v] : t)
    if (v == value) return name;
  return std::nullopt;
}
}  // namespace

std::optional<std::string_view> NameOf(TextAlignment value) {
  return Lookup(TextAlignmentNames, value);
}
std::optional<std::string_view> NameOf(TextDecoration value) {
  return Lookup(TextDecorationNames, value);
}
std::optional<std::string_view> NameOf(TextDrawingType value) {
  return Lookup(TextDrawingTypeNames, value);
}

std::optional<TextAlignment> ToTextAlignment(int code) {
  // The range is checked before the cast because a cast alone would accept other codes, and the
  // horizontal and vertical parts are computed from values 0 to 8.
  if (code < 0 || code > 8) return std::nullopt;
  return static_cast<TextAlignment>(code);
}

}  // namespace plinth::primitives
