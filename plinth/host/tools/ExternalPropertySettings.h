#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// One source of external property values: a table (a file) whose rows are matched to
// entities by key properties and whose columns become read-only entity properties.
struct ExternalPropertySetting {
  std::string Name;                     // the name the properties are shown under
  std::string SourcePath;               // the file the values are taken from
  std::vector<std::string> Keys;        // properties matched between entity and row, in order
  std::vector<std::string> Properties;  // the columns taken as properties
  friend bool operator==(const ExternalPropertySetting&, const ExternalPropertySetting&) = default;
};

// The external property sources of a drawing, in order, with the version of their format.
//
// Stored keys under a prefix P: P + "Version" (int32), P + "Count" (int32), then for
// setting i, with S = P + i + ".": S + "Name", S + "SourcePath" (String), and the lists
// S + "Key." and S + "Property." (Count, then one String each).
class ExternalPropertySettings {
 public:
  // Version 2 matches rows by the entity's name GUID first; earlier settings lack that key.
  static constexpr std::int32_t CurrentVersion = 2;
  static constexpr std::string_view NameGUIDKey = "NameGUID";

  std::int32_t Version = CurrentVersion;

  void Add(ExternalPropertySetting setting) { settings_.push_back(std::move(setting)); }
  // The first setting of that name, or nullptr.
  const ExternalPropertySetting* Find(std::string_view name) const;
  const std::vector<ExternalPropertySetting>& Settings() const { return settings_; }
  std::vector<ExternalPropertySetting>& Settings() { return settings_; }
  std::size_t Count() const { return settings_.size(); }
  bool IsEmpty() const { return settings_.empty(); }
  // No settings, current version.
  void Clear();

  // Brings settings of an earlier version up to date: the name GUID becomes the first key
  // of every setting (moved there when listed elsewhere) and Version becomes current.
  void Convert_AddNameGUIDasInitialKey();

  bool IsEqual(const ExternalPropertySettings& other) const {
    return Version == other.Version && settings_ == other.settings_;
  }
  bool operator==(const ExternalPropertySettings& other) const { return IsEqual(other); }
  void Copy(const ExternalPropertySettings& from) { *this = from; }
  ExternalPropertySettings Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the settings by the stored ones. Without a stored version the version stays as
  // it is, except that settings stored without one are taken as version 1.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  std::vector<ExternalPropertySetting> settings_;
};

}  // namespace plinth::tools
