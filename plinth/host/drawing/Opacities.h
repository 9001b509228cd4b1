#pragma once

#include <cstdint>
#include <string>

#include "plinth/host/drawing/KeyedTable.h"

namespace plinth::drawing {

struct OpacityTraits {
  using Key = std::uint32_t;  // layer ID
  using Value = std::uint8_t;  // opacity in percent
  static constexpr Value Opaque = 100;
  static Value Default() { return Opaque; }
  static bool IsValid(const Value& value) { return value <= Opaque; }
  // Fields "ID" (ID) and "Opacity" (Byte); a stored opacity above 100 reads as 100.
  static void WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix, Key key,
                         Value value);
  static bool ReadEntry(tools::DictionaryReader& reader, const std::string& prefix, Key& key,
                        Value& value);
};

// Per-layer opacities in the shaded display of one database, by layer ID, in percent:
// 0 is invisible, 100 (the default of a layer without entry) fully opaque. Set refuses
// values above 100.
class Opacities : public KeyedTable<Opacities, OpacityTraits> {};

extern template class KeyedTable<Opacities, OpacityTraits>;

// One Opacities per external reference ID.
class ExternalOpacities : public ExternalTable<ExternalOpacities, Opacities> {};

extern template class ExternalTable<ExternalOpacities, Opacities>;

}  // namespace plinth::drawing
