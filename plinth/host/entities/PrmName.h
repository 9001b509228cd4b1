#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plinth::entities {

// Linkage names the host gives to links between entities.
struct PrmName {
  // Every clash-target linkage name begins with this.
  static constexpr std::string_view InterferenceTagetPrefix = "InterferenceTaget";
  // The name of the link from a clash result (or a hub) to the entity `id`.
  static std::string InterferenceTagets(std::uint32_t id) {
    return "InterferenceTagets[" + std::to_string(id) + "]";
  }
};

}  // namespace plinth::entities
