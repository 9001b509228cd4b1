#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace plinth::tools {

// Names an entity of the own drawing (ExternalID 0) or of an external reference.
// The full ID packs the external ID into the high 32 bits and the entity ID into the low
// 32 bits; keys order as their full IDs do.
struct EntityKey {
  std::uint32_t ExternalID = 0;
  std::uint32_t EntityID = 0;

  constexpr EntityKey() = default;
  constexpr EntityKey(std::uint32_t externalID, std::uint32_t entityID)
      : ExternalID(externalID), EntityID(entityID) {}
  static constexpr EntityKey FromFullID(std::uint64_t fullID) {
    return {static_cast<std::uint32_t>(fullID >> 32), static_cast<std::uint32_t>(fullID)};
  }

  constexpr std::uint64_t FullID() const {
    return (static_cast<std::uint64_t>(ExternalID) << 32) | EntityID;
  }

  friend constexpr bool operator==(const EntityKey&, const EntityKey&) = default;
  friend constexpr auto operator<=>(const EntityKey&, const EntityKey&) = default;
};

}  // namespace plinth::tools

template <>
struct std::hash<plinth::tools::EntityKey> {
  std::size_t operator()(const plinth::tools::EntityKey& key) const noexcept;
};
