#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// A free store of text settings by key (the document's settings). Keys are compared
// exactly and kept in ascending byte order, so that listings and the stored form are stable.
//
// Stored keys under a prefix P: P + "Count" (int32), then for entry i P + i + ".Key" and
// P + i + ".Value" (String), in key order.
class SettingsProvider {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  // The text stored under `key`, or `defaultValue` when the key is not held.
  std::optional<std::string> GetString(
      std::string_view key, std::optional<std::string> defaultValue = std::nullopt) const;
  // The stored text, or nullptr; valid until the next change.
  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Stores `value` under `key`, replacing what was there.
  void SetString(std::string_view key, std::string value);
  // Answers whether the key was held.
  bool Remove(std::string_view key);
  // Removes every key that begins with `prefix`; answers how many went.
  std::size_t RemoveKeysStartingWith(std::string_view prefix);
  void Clear() { entries_.clear(); }

  std::size_t Count() const { return entries_.size(); }
  bool IsEmpty() const { return entries_.empty(); }
  // The keys, ascending.
  std::vector<std::string> Keys() const;
  const Entries& GetEntries() const { return entries_; }

  // Same keys with the same texts.
  bool Equal(const SettingsProvider& other) const { return entries_ == other.entries_; }
  static bool Equal(const SettingsProvider& a, const SettingsProvider& b) { return a.Equal(b); }
  bool operator==(const SettingsProvider& other) const { return Equal(other); }
  void Copy(const SettingsProvider& from) { entries_ = from.entries_; }
  SettingsProvider Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the entries by the stored ones. An entry stored without a key is dropped; of
  // entries stored under one key the later one wins.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  Entries entries_;
};

}  // namespace plinth::tools
