#pragma once

#include <cstdint>
#include <string>

#include "plinth/host/drawing/KeyedTable.h"

namespace plinth::drawing {

// Display flags of one layer in a mask. No flag set (None) is the normal state: the layer
// is shown, editable and printed.
enum class MaskFlags : std::uint32_t {
  None = 0,
  Hidden = 1 << 0,   // not displayed
  Locked = 1 << 1,   // displayed, but its entities cannot be selected or edited
  NoPrint = 1 << 2,  // displayed, but left out when printing
};
constexpr MaskFlags operator|(MaskFlags a, MaskFlags b) {
  return static_cast<MaskFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr MaskFlags operator&(MaskFlags a, MaskFlags b) {
  return static_cast<MaskFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr MaskFlags operator~(MaskFlags a) {
  return static_cast<MaskFlags>(~static_cast<std::uint32_t>(a));
}
constexpr MaskFlags& operator|=(MaskFlags& a, MaskFlags b) { return a = a | b; }
constexpr MaskFlags& operator&=(MaskFlags& a, MaskFlags b) { return a = a & b; }
// Whether every flag of `flag` is set in `flags`.
constexpr bool HasFlag(MaskFlags flags, MaskFlags flag) { return (flags & flag) == flag; }

struct MaskTraits {
  using Key = std::uint32_t;  // layer ID
  using Value = MaskFlags;
  static Value Default() { return MaskFlags::None; }
  static bool IsValid(const Value&) { return true; }
  // Fields "ID" (ID) and "Flags" (UInt32).
  static void WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix, Key key,
                         Value value);
  static bool ReadEntry(tools::DictionaryReader& reader, const std::string& prefix, Key& key,
                        Value& value);
};

// Per-layer display flags of one database, by layer ID; a layer without entry has no
// flags. Stored under a prefix P as P + "Count", then P + i + ".ID" and P + i + ".Flags".
class Mask : public KeyedTable<Mask, MaskTraits> {
 public:
  using Flags = MaskFlags;

  // Whether the layer is displayed (not Hidden).
  bool Display(std::uint32_t layerID) const { return !HasFlag(Get(layerID), Flags::Hidden); }
  void SetDisplay(std::uint32_t layerID, bool display) {
    SetFlag(layerID, Flags::Hidden, !display);
  }
  bool Locked(std::uint32_t layerID) const { return HasFlag(Get(layerID), Flags::Locked); }
  void SetLocked(std::uint32_t layerID, bool locked) { SetFlag(layerID, Flags::Locked, locked); }
  // Whether the layer is printed (not NoPrint).
  bool Print(std::uint32_t layerID) const { return !HasFlag(Get(layerID), Flags::NoPrint); }
  void SetPrint(std::uint32_t layerID, bool print) { SetFlag(layerID, Flags::NoPrint, !print); }

 private:
  void SetFlag(std::uint32_t layerID, Flags flag, bool on);
};

extern template class KeyedTable<Mask, MaskTraits>;

// One Mask per external reference ID. Stored as described for ExternalTable.
class ExternalMask : public ExternalTable<ExternalMask, Mask> {
 public:
  // The mask of that external reference, made empty when there is none.
  Mask& GetMask(std::uint32_t externalID) { return Get(externalID); }
};

extern template class ExternalTable<ExternalMask, Mask>;

}  // namespace plinth::drawing
