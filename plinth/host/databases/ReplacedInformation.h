#pragma once

#include <cstdint>

#include "plinth/host/tools/IdDictionary.h"

namespace plinth::databases {

// The host's notice that entities were renumbered (merge, paste): old ID to new ID.
class ReplacedInformation {
 public:
  ReplacedInformation() = default;
  explicit ReplacedInformation(tools::UInt32Dictionary oldToNew) : map_(std::move(oldToNew)) {}

  void Add(std::uint32_t oldID, std::uint32_t newID) { map_.Set(oldID, newID); }
  // The new ID of an old one; an ID that was not renumbered is given back unchanged.
  std::uint32_t GetNewID(std::uint32_t oldID) const;
  bool Contains(std::uint32_t oldID) const { return map_.ContainsKey(oldID); }
  const tools::UInt32Dictionary& Dictionary() const { return map_; }

 private:
  tools::UInt32Dictionary map_;
};

}  // namespace plinth::databases
