#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "plinth/host/tools/LayerGroupNames.h"

namespace plinth::tools {

// The settings of one layer as they travel between drawings (layer import, layer
// templates). Purpose and parts subset travel by name; the receiver resolves the IDs.
struct LayerInfo {
  // The layer's category, by member name the same as the drawing layer record's.
  enum class LayerCategory : std::int32_t { General = 0, Architecture = 1, Purpose = 2 };

  std::string Name;
  std::int16_t PenColor = 7;
  std::int16_t PenWidth = 1;
  std::int16_t PenPattern = 1;
  std::uint32_t CgColor = 0;
  std::string PurposeName;
  std::string PartsSubSetName;
  std::int16_t SinglePenWidth = 0;
  std::int16_t SinglePenPattern = 0;
  LayerCategory Category = LayerCategory::General;
  GroupNameDictionary GroupNames;
  std::string Filename;
  std::optional<std::string> Division;
  bool SearchPoint = false;
  bool HideOfCreateLayout = false;
  bool UseNotSearchColor = false;
  std::int16_t NotSearchColor = 0;
};

// Member names of LayerInfo::LayerCategory.
inline constexpr std::array<std::pair<std::string_view, LayerInfo::LayerCategory>, 3>
    LayerInfoCategoryNames = {{{"General", LayerInfo::LayerCategory::General},
                               {"Architecture", LayerInfo::LayerCategory::Architecture},
                               {"Purpose", LayerInfo::LayerCategory::Purpose}}};

}  // namespace plinth::tools
