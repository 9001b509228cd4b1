/*
 * Keeps text settings in a sorted map whose transparent comparator finds string_view keys without
 * building a string. The sort order makes the keys under one prefix a contiguous range, which
 * prefix removal uses, and gives Keys and Write the same sequence. Read rebuilds the map from what
 * Write stored.
 */
#include "plinth/host/tools/SettingsProvider.h"

#include <utility>

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

std::optional<std::string> SettingsProvider::GetString(
    std::string_view key, std::optional<std::string> defaultValue) const {
  if (const std::string* value = Find(key)) return *value;
  return defaultValue;
}

const std::string* SettingsProvider::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

void SettingsProvider::SetString(std::string_view key, std::string value) {
  const auto it = entries_.find(key);
  // An existing entry takes the new text in place, so a key string is built just for a new key.
  if (it != entries_.end())
    it->second = std::move(value);
  else
    entries_.emplace(std::string(key), std::move(value));
}

bool SettingsProvider::Remove(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

std::size_t SettingsProvider::RemoveKeysStartingWith(std::string_view prefix) {
  // The range starts at the first key not less than the prefix. With keys a, b.1, b.2 and c, the
  // prefix "b." spans b.1 and b.2 and gives 2.
  auto first = entries_.lower_bound(prefix);
  auto last = first;
  std::size_t removed = 0;
  while (last != entries_.end() &&
         std::string_view(last->first).substr(0, prefix.size()) == prefix) {
    ++last;
    ++removed;
  }
  entries_.erase(first, last);
  return removed;
}

std::vector<std::string> SettingsProvider::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, value] : entries_) keys.push_back(key);
  return keys;
}

void SettingsProvider::Write(DictionaryWriter& writer, std::string_view prefix) const {
  WriteCount(writer, prefix, entries_.size());
  std::string element;
  std::size_t i = 0;
  for (const auto& [key, value] : entries_) {
    SetIndexKey(element, prefix, i++, ".");
    writer.WriteString(element + "Key", key);
    writer.WriteString(element + "Value", value);
  }
}

void SettingsProvider::Read(DictionaryReader& reader, std::string_view prefix) {
  struct Stored {
    bool hasKey = false;
    std::string key;
    std::string value;
  };
  std::vector<Stored> stored =
      ReadList<Stored>(reader, prefix, [](DictionaryReader& r, const std::string& p, Stored& s) {
        // The flag tells an entry stored with an empty key from one stored without a key.
        s.hasKey = r.ReadString(p + "Key", s.key);
        r.ReadString(p + "Value", s.value);
      });
  // Cleared only after the whole list is read, so an exception while reading leaves the current
  // entries as they were.
  entries_.clear();
  for (Stored& s : stored)
    if (s.hasKey) entries_.insert_or_assign(std::move(s.key), std::move(s.value));
}

}  // namespace plinth::tools
