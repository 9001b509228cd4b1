#pragma once

// The common machinery of the visibility records: a table of values by key (a layer ID,
// or an entity key) and a table of such tables by external reference ID.
//
// Both keep only what differs from the empty state: setting a key to its default value
// removes its entry, and an external reference whose table is empty counts as absent
// (Count, Equals and Write ignore it). So Count() == 0 exactly when the record is empty,
// and a record written and read back equals the original.
//
// The static two-argument Equals takes pointers, nullptr standing for an absent record;
// an absent record equals an empty one.
//
// Write stores the entries in ascending key order; Read replaces the content by what is
// stored, so reading a written record gives an equal record.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plinth::tools {
class DictionaryReader;
class DictionaryWriter;
}  // namespace plinth::tools

namespace plinth::drawing {

// A table of values by key. Traits give:
//   Key, Value                              the key and value types (Key hashable, ordered)
//   static Value Default()                  the value of a key without entry
//   static bool IsValid(const Value&)       whether Set accepts the value
//   static void WriteEntry(writer, elementPrefix, key, value)
//   static bool ReadEntry(reader, elementPrefix, key&, value&)   false: the key is missing
// Stored keys under a prefix P: P + "Count" (int32), then P + i + "." + the fields that
// WriteEntry writes, for each entry i.
template <class Derived, class Traits>
class KeyedTable {
 public:
  using Key = typename Traits::Key;
  using Value = typename Traits::Value;
  using Entry = std::pair<Key, Value>;

  std::size_t Count() const { return entries_.size(); }
  bool IsEmpty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }

  // The key's value, or the default when it has no entry.
  Value Get(const Key& key) const;
  Value operator[](const Key& key) const { return Get(key); }
  // The key's value, or nullptr when it has no entry.
  const Value* Find(const Key& key) const;
  bool Contains(const Key& key) const { return entries_.count(key) != 0; }
  // Stores the value; the default value removes the entry. False (and nothing changed)
  // when the value is not valid.
  bool Set(const Key& key, Value value);
  // Answers whether the key had an entry.
  bool Remove(const Key& key) { return entries_.erase(key) != 0; }

  // Keys with an entry, ascending.
  std::vector<Key> Keys() const;
  // Entries by ascending key.
  std::vector<Entry> Entries() const;
  // Calls fn(key, value) for every entry, in no particular order (no sorting cost).
  template <class Fn>
  void ForEachUnordered(Fn fn) const {
    for (const auto& [key, value] : entries_) fn(key, value);
  }

  Derived Clone() const { return static_cast<const Derived&>(*this); }
  // Replaces the target's content by this one's.
  void CopyTo(Derived& target) const { target.entries_ = entries_; }
  bool Equals(const Derived& other) const { return entries_ == other.entries_; }
  static bool Equals(const Derived* a, const Derived* b);
  bool operator==(const KeyedTable& other) const { return entries_ == other.entries_; }

  void Write(tools::DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the content by the stored entries. An entry without its key is dropped; of
  // two entries of one key the later is kept.
  void Read(tools::DictionaryReader& reader, std::string_view prefix);

 private:
  using Slot = std::pair<const Key, Value>;
  std::vector<const Slot*> Sorted() const;

  std::unordered_map<Key, Value> entries_;
};

// One table (Inner, a KeyedTable record) per external reference ID.
// Stored keys under a prefix P: P + "Count" (int32), then for each external reference i
// P + i + ".ExternalID" (ID) and the inner record under the prefix P + i + ".Items.".
template <class Derived, class Inner>
class ExternalTable {
 public:
  using Key = typename Inner::Key;
  using Value = typename Inner::Value;

  // Number of external references with a non-empty table.
  std::size_t Count() const;
  bool IsEmpty() const { return Count() == 0; }
  void Clear() { tables_.clear(); }

  // The table of that external reference, made empty when there is none.
  Inner& Get(std::uint32_t externalID) { return tables_[externalID]; }
  // The non-empty table of that external reference, or nullptr.
  const Inner* Find(std::uint32_t externalID) const;
  // A copy of that external reference's table, empty when there is none.
  Inner TableOf(std::uint32_t externalID) const;
  // Stores a copy of the table; an empty one removes the external reference.
  void Set(std::uint32_t externalID, const Inner& table);
  bool Remove(std::uint32_t externalID);
  // Whether that external reference has a non-empty table.
  bool Contains(std::uint32_t externalID) const { return Find(externalID) != nullptr; }
  // External reference IDs with a non-empty table, ascending.
  std::vector<std::uint32_t> ExternalIDs() const;

  // One key's value in one external reference's table (the default when absent).
  Value Get(std::uint32_t externalID, const Key& key) const;
  // Sets one key's value in one external reference's table; false when not valid.
  bool Set(std::uint32_t externalID, const Key& key, Value value);

  Derived Clone() const { return static_cast<const Derived&>(*this); }
  void CopyTo(Derived& target) const { target.tables_ = tables_; }
  bool Equals(const Derived& other) const { return SameTables(other); }
  static bool Equals(const Derived* a, const Derived* b);
  bool operator==(const ExternalTable& other) const { return SameTables(other); }

  void Write(tools::DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the content by the stored tables; an entry without its external ID is
  // dropped, of two entries of one external ID the later is kept.
  void Read(tools::DictionaryReader& reader, std::string_view prefix);

 private:
  bool SameTables(const ExternalTable& other) const;

  std::unordered_map<std::uint32_t, Inner> tables_;
};

}  // namespace plinth::drawing
