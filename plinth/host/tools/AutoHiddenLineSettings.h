#pragma once

#include <cstdint>
#include <string_view>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// How a viewport removes lines hidden behind other entities when automatic hidden-line
// processing is on. A new record holds the application's defaults.
//
// Stored keys under a prefix P: P + "DrawHiddenLines" (Boolean), P + "HiddenLinePenColor",
// P + "HiddenLinePenPattern" (Int16), P + "Tolerance" (Double), P + "IncludeArchitecture"
// (Boolean). A missing key keeps the default.
class AutoHiddenLineSettings {
 public:
  // Draw hidden lines in the hidden-line pen instead of leaving them out.
  bool DrawHiddenLines = false;
  std::int16_t HiddenLinePenColor = 8;
  std::int16_t HiddenLinePenPattern = 2;
  // Lines closer than this (model units) to a covering face count as visible.
  double Tolerance = 1.0;
  // Architecture entities take part as covering entities.
  bool IncludeArchitecture = true;

  AutoHiddenLineSettings Clone() const { return *this; }
  void Copy(const AutoHiddenLineSettings& from) { *this = from; }
  void Clear() { *this = AutoHiddenLineSettings(); }
  // Same values, the tolerance compared by its bits.
  bool IsEqual(const AutoHiddenLineSettings& other) const;
  bool operator==(const AutoHiddenLineSettings& other) const { return IsEqual(other); }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  void Read(DictionaryReader& reader, std::string_view prefix);
};

}  // namespace plinth::tools
