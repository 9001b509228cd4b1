#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// An entity class a property definition applies to: its type key and the name under which
// the application shows that class in the entity tree ("Fan coil unit").
struct CustomPropertyTarget {
  std::string TypeKey;
  std::string Path;
  friend bool operator==(const CustomPropertyTarget&, const CustomPropertyTarget&) = default;
};

// The definition of one user-defined property.
struct CustomPropertySetting {
  // The kind of value the property holds.
  enum class ValueTypes : std::int32_t { Text = 0, Integer = 1, Real = 2, Boolean = 3 };

  std::string PropertyName;
  ValueTypes ValueType = ValueTypes::Text;
  // The initial value of a text property; none when it has none (also for other kinds).
  std::optional<std::string> InitKey;
  std::vector<CustomPropertyTarget> Targets;

  // Whether this is a text definition (a CustomTextPropertySetting), the only kind with an
  // initial value.
  bool IsTextPropertySetting() const { return ValueType == ValueTypes::Text; }
  friend bool operator==(const CustomPropertySetting&, const CustomPropertySetting&) = default;
};

// Finds the entity-tree path of an entity class by its type key; none when the class is
// not known.
using EntityPathLookup = std::function<std::optional<std::string>(std::string_view typeKey)>;

// An ordered set of property definitions, found by property name.
//
// Stored keys under a prefix P (the prefix is used as it stands, so "DocumentInfo" gives
// "DocumentInfoPropertySetting.Count"): P + "PropertySetting.Count" (int32), then for
// definition i, with D = P + "PropertySetting." + i + ".": D + "PropertyName" (String),
// D + "ValueType" (enum), D + "InitKey" (String, only when there is one), D + "Target.Count"
// (int32) and D + "Target." + j + ".TypeKey" / ".Path" (String).
class CustomPropertySettings {
 public:
  // Adds a definition at the end; answers false, adding nothing, when its name is taken.
  bool Add(CustomPropertySetting setting);
  // Answers whether a definition of that name was removed.
  bool Remove(std::string_view propertyName);
  void Clear();

  bool Contains(std::string_view propertyName) const { return Find(propertyName) != nullptr; }
  // The definition of that name, or nullptr.
  const CustomPropertySetting* Find(std::string_view propertyName) const;
  const std::vector<CustomPropertySetting>& Settings() const { return settings_; }
  std::size_t Count() const { return settings_.size(); }
  bool IsEmpty() const { return settings_.empty(); }
  auto begin() const { return settings_.begin(); }
  auto end() const { return settings_.end(); }

  // Sets the path of every target whose class the lookup knows; other paths stay.
  void UpdateTargetPath(const EntityPathLookup& lookup);

  // Same definitions in the same order.
  bool IsEqual(const CustomPropertySettings& other) const { return settings_ == other.settings_; }
  bool operator==(const CustomPropertySettings& other) const { return IsEqual(other); }
  void Copy(const CustomPropertySettings& from) { *this = from; }
  CustomPropertySettings Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the definitions by the stored ones, each in its stored place: a definition
  // stored without a name (read as "") or under a name already read is kept, so that a
  // read and a write give the same keys; Find answers the first of a name. Only Add
  // refuses a name that is taken.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  std::vector<CustomPropertySetting> settings_;
  std::unordered_map<std::string, std::size_t> index_;  // name -> position in settings_
};

}  // namespace plinth::tools
