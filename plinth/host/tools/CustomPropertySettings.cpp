/*
 * Keeps property definitions in a vector, settings_, for their order, and a map, index_, from each
 * name to its position for finding them. Add, Remove, Clear and Read change both together, since
 * an index left behind would lead Find to the wrong definition. Write and Read store the
 * definitions through WriteList and ReadList, with the targets of a definition as a second list
 * nested under its own prefix.
 */
#include "plinth/host/tools/CustomPropertySettings.h"

#include <string>
#include <utility>

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

namespace {

std::string ListPrefix(std::string_view prefix) {
  std::string p(prefix);
  p += "PropertySetting.";
  return p;
}

}  // namespace

bool CustomPropertySettings::Add(CustomPropertySetting setting) {
  // The name is copied into the index before the setting is moved away below. A taken name stops
  // here, with both members unchanged.
  if (!index_.try_emplace(setting.PropertyName, settings_.size()).second) return false;
  settings_.push_back(std::move(setting));
  return true;
}

bool CustomPropertySettings::Remove(std::string_view propertyName) {
  const auto it = index_.find(std::string(propertyName));
  if (it == index_.end()) return false;
  settings_.erase(settings_.begin() + static_cast<std::ptrdiff_t>(it->second));
  index_.clear();
  // Positions after the removed one have moved down, so the index is made anew. emplace keeps the
  // first of a repeated name, which Read can bring in: removing A from A, B, A leaves B, A, and
  // Find then answers the second A at position 1.
  for (std::size_t i = 0; i < settings_.size(); ++i) index_.emplace(settings_[i].PropertyName, i);
  return true;
}

void CustomPropertySettings::Clear() {
  settings_.clear();
  index_.clear();
}

// The pointer leads into settings_ and holds only until the list is next changed.
const CustomPropertySetting* CustomPropertySettings::Find(std::string_view propertyName) const {
  const auto it = index_.find(std::string(propertyName));
  return it == index_.end() ? nullptr : &settings_[it->second];
}

void CustomPropertySettings::UpdateTargetPath(const EntityPathLookup& lookup) {
  // Calling an empty std::function would throw.
  if (!lookup) return;
  for (CustomPropertySetting& setting : settings_) {
    for (CustomPropertyTarget& target : setting.Targets) {
      if (std::optional<std::string> path = lookup(target.TypeKey)) target.Path = std::move(*path);
    }
  }
}

void CustomPropertySettings::Write(DictionaryWriter& writer, std::string_view prefix) const {
  WriteList(writer, ListPrefix(prefix), settings_,
            [](DictionaryWriter& w, const std::string& p, const CustomPropertySetting& s) {
              w.WriteString(p + "PropertyName", s.PropertyName);
              w.WriteEnum(p + "ValueType", s.ValueType);
              // An initial value that is present but empty is still written, so reading can tell
              // it from none.
              if (s.InitKey) w.WriteString(p + "InitKey", *s.InitKey);
              WriteList(
                  w, p + "Target.", s.Targets,
                  [](DictionaryWriter& tw, const std::string& tp, const CustomPropertyTarget& t) {
                    tw.WriteString(tp + "TypeKey", t.TypeKey);
                    tw.WriteString(tp + "Path", t.Path);
                  });
            });
}

void CustomPropertySettings::Read(DictionaryReader& reader, std::string_view prefix) {
  std::vector<CustomPropertySetting> stored = ReadList<CustomPropertySetting>(
      reader, ListPrefix(prefix),
      [](DictionaryReader& r, const std::string& p, CustomPropertySetting& s) {
        r.ReadString(p + "PropertyName", s.PropertyName);
        // A kind this version does not know is kept as stored.
        r.ReadEnum(p + "ValueType", s.ValueType);
        // Read into a local string first, so that a missing key leaves InitKey without a value
        // instead of with an empty one.
        std::string initKey;
        if (r.ReadString(p + "InitKey", initKey)) s.InitKey = std::move(initKey);
        s.Targets = ReadList<CustomPropertyTarget>(
            r, p + "Target.",
            [](DictionaryReader& tr, const std::string& tp, CustomPropertyTarget& t) {
              tr.ReadString(tp + "TypeKey", t.TypeKey);
              tr.ReadString(tp + "Path", t.Path);
            });
      });
  // Every stored definition keeps its place, so that writing back gives each one the index
  // it was read from; the first of a name is the one found by that name.
  Clear();
  settings_ = std::move(stored);
  // try_emplace leaves a name that is already there alone, which makes the first definition the
  // one found.
  for (std::size_t i = 0; i < settings_.size(); ++i) index_.try_emplace(settings_[i].PropertyName, i);
}

}  // namespace plinth::tools
