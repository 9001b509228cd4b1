/*
 * Translates between the run-time and the transfer layer categories by member name, not by number,
 * so the two enumerations may number their members differently. Each conversion looks up the name
 * in one table, then that name in the other.
 */
#include "plinth/host/drawing/Layer.h"

namespace plinth::drawing {

namespace {

template <class E, std::size_t N>
std::optional<std::string_view> NameIn(const std::array<std::pair<std::string_view, E>, N>& names,
                                       E value) {
  for (const auto& [name, member] : names)
    if (member == value) return name;
  return std::nullopt;
}

template <class E, std::size_t N>
std::optional<E> MemberIn(const std::array<std::pair<std::string_view, E>, N>& names,
                          std::optional<std::string_view> name) {
  // A value without a name arrives here as nullopt and passes through, so the conversions can
  // chain both lookups without a check between them.
  if (!name) return std::nullopt;
  for (const auto& [n, member] : names)
    if (n == *name) return member;
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> NameOf(Layer::LayerCategory category) {
  return NameIn(LayerCategoryNames, category);
}

std::optional<std::string_view> NameOf(tools::LayerInfo::LayerCategory category) {
  return NameIn(tools::LayerInfoCategoryNames, category);
}

std::optional<tools::LayerInfo::LayerCategory> ToLayerInfoCategory(Layer::LayerCategory category) {
  return MemberIn(tools::LayerInfoCategoryNames, NameOf(category));
}

std::optional<Layer::LayerCategory> ToLayerCategory(tools::LayerInfo::LayerCategory category) {
  return MemberIn(LayerCategoryNames, NameOf(category));
}

}  // namespace plinth::drawing
