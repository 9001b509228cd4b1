#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/tools/Dictionary.h"

namespace plinth::application {

// The colour table: colour numbers and their ARGB values.
class ColorTable {
 public:
  // Numbers 1-9 of the usual CAD palette (1 red, 2 yellow, 3 green, 4 cyan, 5 blue,
  // 6 magenta, 7 black on paper, 8 dark grey, 9 light grey); 0 is no colour.
  static ColorTable Standard();

  bool IsEnableIndex(int index) const { return colors_.count(index) != 0; }
  // The ARGB value of a valid number; 0 for any other.
  std::uint32_t ARGB(int index) const;
  void SetColor(int index, std::uint32_t argb) { colors_[index] = argb; }
  bool Remove(int index) { return colors_.erase(index) != 0; }
  // Every colour number with its ARGB value, ascending.
  const std::map<int, std::uint32_t>& Entries() const { return colors_; }

 private:
  std::map<int, std::uint32_t> colors_;
};

// What the application knows about an entity class, under its type key.
struct EntityInfo {
  std::string TypeKey;
  std::string Name;  // the class's display name
  friend bool operator==(const EntityInfo&, const EntityInfo&) = default;
};

class EntityInfos {
 public:
  void Register(EntityInfo info) { infos_[info.TypeKey] = std::move(info); }
  // The information registered under the type key, or nullptr.
  const EntityInfo* Find(std::string_view typeKey) const;
  std::size_t Count() const { return infos_.size(); }

 private:
  std::map<std::string, EntityInfo, std::less<>> infos_;
};

// The diagnostic switches: one general switch and named ones; a name never set is off.
class DebugSwitches {
 public:
  bool Debug() const { return debug_; }
  void SetDebug(bool on) { debug_ = on; }
  bool IsOn(std::string_view name) const;
  void Set(std::string name, bool on) { named_[std::move(name)] = on; }

 private:
  bool debug_ = false;
  std::map<std::string, bool, std::less<>> named_;
};

// Where error messages for the user go. The host shows them; this one keeps them in order
// so that the tool can print them and tests can read them.
class MessageSink {
 public:
  void Error(std::string text) { errors_.push_back(std::move(text)); }
  const std::vector<std::string>& Errors() const { return errors_; }
  void Clear() { errors_.clear(); }

 private:
  std::vector<std::string> errors_;
};

// The drawing settings of the application as typed values under keys
// ("AutoHiddenLine.Default", records under "AutoHiddenLine.Settings." ...): read them with a
// tools::DictionaryReader on Values().
class DrawingSettings {
 public:
  tools::Dictionary& Values() { return values_; }
  const tools::Dictionary& Values() const { return values_; }
  // The Boolean under the key; `fallback` when absent or of another type.
  bool GetBoolean(std::string_view key, bool fallback) const;
  void SetBoolean(std::string_view key, bool value);

 private:
  tools::Dictionary values_;
};

// Whether clash marks are shown, exported and searchable.
enum class InterferenceMarkShowType { Show = 0, ShowNotExported = 1, NotSearch = 2 };
// How clash marks are exported: not at all, or as arrows with the number.
enum class InterferenceMarkBalloonType { None = 0, Arrow = 1 };

// How clash results are marked.
struct InterferenceSettings {
  InterferenceMarkShowType MarkShowType = InterferenceMarkShowType::Show;
  InterferenceMarkBalloonType MarkBalloonType = InterferenceMarkBalloonType::Arrow;
  double MarkArrowWidth = 3.0;  // paper size
  double MarkArrowHeight = 5.0;
  double MarkTextSize = 3.5;
};

// Sizes of the shaded view's marks.
struct ShadingSettings {
  float InterferenceSizeW = 100.0f;  // model size
  float InterferenceSizeH = 100.0f;
  float InterferenceSizeL = 300.0f;
};

// Options of the parts and tooltips.
struct PartsOptionSettings {
  bool ExtendedInfoToolTip = false;
};

// The check display: entities drawn in one check colour.
struct CheckModeSettings {
  bool Enabled = false;
  std::int16_t Color = 1;
};

}  // namespace plinth::application
