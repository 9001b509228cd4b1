#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plinth/host/drawing/KeyedTable.h"

namespace plinth::drawing {

struct FloorMaskTraits {
  using Key = std::uint32_t;               // layer ID
  using Value = std::vector<std::string>;  // names of the masked floors, in the given order
  static Value Default() { return {}; }
  static bool IsValid(const Value&) { return true; }
  // Fields "ID" (ID), then "Floors.Count" (int32) and "Floors." + j (String).
  static void WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix, Key key,
                         const Value& value);
  static bool ReadEntry(tools::DictionaryReader& reader, const std::string& prefix, Key& key,
                        Value& value);
};

// Per-layer lists of masked floors (floors whose part of the layer is not shown), by
// layer ID; a layer without entry masks no floor, and an empty list removes the entry.
class FloorMask : public KeyedTable<FloorMask, FloorMaskTraits> {};

extern template class KeyedTable<FloorMask, FloorMaskTraits>;

// One FloorMask per external reference ID.
class ExternalFloorMask : public ExternalTable<ExternalFloorMask, FloorMask> {};

extern template class ExternalTable<ExternalFloorMask, FloorMask>;

}  // namespace plinth::drawing
