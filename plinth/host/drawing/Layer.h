#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "plinth/host/tools/LayerGroupNames.h"
#include "plinth/host/tools/LayerInfo.h"
#include "plinth/host/tools/SharedText.h"

namespace plinth::drawing {

// The run-time record of one layer that drawing and the layer panels work from; it sits in
// the database's layer table under the ID of the layer entity that keeps it. Its texts and
// group names share their memory with the entity that publishes them.
struct Layer {
  // General layers, architecture layers, and layers bound to an equipment purpose.
  enum class LayerCategory : std::int32_t { General = 0, Architecture = 1, Purpose = 2 };

  std::uint32_t ID = 0;
  tools::SharedText Name;
  std::int16_t PenColor = 7;
  std::int16_t PenWidth = 1;
  std::int16_t PenPattern = 1;
  std::uint32_t CGColor = 0;
  std::uint32_t PurposeID = 0;
  std::uint32_t PartsSubSetID = 0;
  bool EnabledSinglePen = false;  // the single-pen values are in force
  std::int16_t SinglePenWidth = 0;
  std::int16_t SinglePenPattern = 0;
  LayerCategory Category = LayerCategory::General;
  tools::GroupNameDictionary GroupNames;
  tools::SharedText Filename;
  bool SearchPoint = false;
  bool HideOfCreateLayout = false;  // hidden in the masks of a new layout
  bool UseNotSearchColor = false;
  std::int16_t NotSearchColor = 0;
};

// The run-time record of one folder of the layer table.
struct LayerFolder {
  std::uint32_t ID = 0;
  std::string Name;
};

// Member names of Layer::LayerCategory.
inline constexpr std::array<std::pair<std::string_view, Layer::LayerCategory>, 3>
    LayerCategoryNames = {{{"General", Layer::LayerCategory::General},
                           {"Architecture", Layer::LayerCategory::Architecture},
                           {"Purpose", Layer::LayerCategory::Purpose}}};

// The member name of a category; nullopt for a value without member.
std::optional<std::string_view> NameOf(Layer::LayerCategory category);
std::optional<std::string_view> NameOf(tools::LayerInfo::LayerCategory category);
// The transfer record's category of the same member name, and back; nullopt when the
// other enumeration has no member of that name.
std::optional<tools::LayerInfo::LayerCategory> ToLayerInfoCategory(Layer::LayerCategory category);
std::optional<Layer::LayerCategory> ToLayerCategory(tools::LayerInfo::LayerCategory category);

}  // namespace plinth::drawing
