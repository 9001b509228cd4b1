/*
 * Implements the look-ups behind the application settings, each of which answers a missing key
 * with a neutral value instead of failing.
 */
#include "plinth/host/application/Settings.h"

#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::application {

ColorTable ColorTable::Standard() {
  ColorTable t;
  // Each value is 0xAARRGGBB with full alpha: number 1, 0xFFFF0000, is opaque red.
  t.colors_ = {{1, 0xFFFF0000u}, {2, 0xFFFFFF00u}, {3, 0xFF00FF00u},
               {4, 0xFF00FFFFu}, {5, 0xFF0000FFu}, {6, 0xFFFF00FFu},
               {7, 0xFF000000u}, {8, 0xFF808080u}, {9, 0xFFC0C0C0u}};
  return t;
}

std::uint32_t ColorTable::ARGB(int index) const {
  auto it = colors_.find(index);
  return it == colors_.end() ? 0u : it->second;
}

const EntityInfo* EntityInfos::Find(std::string_view typeKey) const {
  auto it = infos_.find(typeKey);
  return it == infos_.end() ? nullptr : &it->second;
}

bool DebugSwitches::IsOn(std::string_view name) const {
  // Uses find, not operator[], so asking about an unknown name adds no entry.
  auto it = named_.find(name);
  return it != named_.end() && it->second;
}

bool DrawingSettings::GetBoolean(std::string_view key, bool fallback) const {
  tools::DictionaryReader reader(values_);
  // Starts as the fallback, which stands unless the reader overwrites it.
  bool value = fallback;
  reader.ReadBoolean(key, value);
  return value;
}

void DrawingSettings::SetBoolean(std::string_view key, bool value) {
  tools::DictionaryWriter writer(values_);
  writer.WriteBoolean(key, value);
}

}  // namespace plinth::application
