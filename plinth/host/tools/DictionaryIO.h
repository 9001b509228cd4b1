#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "plinth/host/math/Point.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/SharedText.h"

namespace plinth::tools {

// Reads typed values from a dictionary. Each operation answers whether the key was present
// with a value of that type; only then is the variable assigned (with exactly the value
// written). An absent key, or one written with another type, leaves the variable as it
// was. IDs and unsigned 32-bit values read each other.
class DictionaryReader {
 public:
  explicit DictionaryReader(const Dictionary& dictionary) : dict_(dictionary) {}

  bool ReadBoolean(std::string_view key, bool& value);
  bool ReadByte(std::string_view key, std::uint8_t& value);
  bool ReadInt16(std::string_view key, std::int16_t& value);
  bool ReadInt32(std::string_view key, std::int32_t& value);
  bool ReadUInt32(std::string_view key, std::uint32_t& value);
  bool ReadUInt64(std::string_view key, std::uint64_t& value);
  bool ReadSingle(std::string_view key, float& value);
  bool ReadDouble(std::string_view key, double& value);
  bool ReadString(std::string_view key, std::string& value);
  // A String value into a shared text.
  bool ReadText(std::string_view key, SharedText& value);
  bool ReadID(std::string_view key, std::uint32_t& value);
  bool ReadPoint(std::string_view key, math::Point& value);
  template <class E>
    requires std::is_enum_v<E>
  bool ReadEnum(std::string_view key, E& value) {
    std::int64_t raw = 0;
    if (!ReadEnumValue(key, raw)) return false;
    value = static_cast<E>(raw);
    return true;
  }
  bool ReadEnumValue(std::string_view key, std::int64_t& value);

  // Whether the key is present, whatever its type.
  bool Contains(std::string_view key) const { return dict_.Find(key).has_value(); }
  const Dictionary& Source() const { return dict_; }
  // The entries whose keys were never asked for by a Read (with any type), in stored
  // order: what this version does not know, to be written back unchanged with the row.
  Dictionary UnreadEntries() const;
  // Whether every entry's key was asked for (UnreadEntries() would be empty).
  bool ReadAll() const;
  // Calls f(key) for every key that begins with `prefix`. A small dictionary is scanned; a
  // large one is put in key order on the first call (n log n, kept for the reader's life),
  // after which each call costs a binary search and the matching keys.
  template <class F>
  void ForEachKeyWithPrefix(std::string_view prefix, F&& f) const {
    if (dict_.Count() <= kPrefixScanLimit) {
      for (std::size_t i = 0; i < dict_.Count(); ++i)
        if (const std::string_view key = dict_.Key(i); key.starts_with(prefix)) f(key);
      return;
    }
    for (const std::uint32_t entry : EntriesWithPrefix(prefix)) f(dict_.Key(entry));
  }
  // Whether some key begins with `prefix` (a nested record written under it, for example).
  bool ContainsPrefix(std::string_view prefix) const;
  // The int32 value of the key without counting the key as asked for; false when it is
  // absent or of another type. `index` receives the entry's position for MarkRead.
  bool PeekInt32(std::string_view key, std::int32_t& value, std::size_t& index) const;
  // Counts the entry at `index` (from PeekInt32) as asked for, as a Read of it would.
  void MarkRead(std::size_t index);
  // Grants up to `wanted` list elements from this reader's allowance, shared by every list
  // read through it (IndexedList), and answers how many: nested list counts together
  // never drive more elements than the dictionary's entries can back.
  std::size_t GrantListElements(std::size_t wanted);

 private:
  static constexpr std::size_t kPrefixScanLimit = 256;
  // Positions of the entries whose keys begin with `prefix`, in key order.
  std::span<const std::uint32_t> EntriesWithPrefix(std::string_view prefix) const;
  // The stored bytes of the key when present with one of the two types.
  const char* Lookup(std::string_view key, ValueType type, ValueType alternative,
                     std::size_t* length = nullptr);
  // The text of a String entry, valid while the dictionary is unchanged.
  bool LookupText(std::string_view key, std::string_view& text);
  void MarkAsked(std::size_t index);
  bool WasAsked(std::size_t index) const;
  void MarkAskedBeyond(std::size_t index);
  static constexpr std::size_t kInlineBits = 256;  // entries whose asked bits are held in asked_

  const Dictionary& dict_;
  std::size_t next_ = 0;  // entry after the last one found: reads usually follow write order
  // One bit per entry whose key was asked for: the first 256 here, the others beyond.
  std::uint64_t asked_[4] = {0, 0, 0, 0};
  std::vector<std::uint64_t> askedBeyond_;
  std::size_t listElementsGranted_ = 0;
  mutable std::vector<std::uint32_t> byKey_;  // entry positions sorted by key, once needed
  mutable bool byKeyBuilt_ = false;
};

inline void DictionaryReader::MarkAsked(std::size_t index) {
  if (index < kInlineBits)
    asked_[index >> 6] |= std::uint64_t{1} << (index & 63);
  else
    MarkAskedBeyond(index);
}

// Writes typed values into a dictionary; a key written again replaces its value. The
// answers are always true.
class DictionaryWriter {
 public:
  explicit DictionaryWriter(Dictionary& dictionary) : dict_(dictionary) {}

  bool WriteBoolean(std::string_view key, bool value);
  bool WriteByte(std::string_view key, std::uint8_t value);
  bool WriteInt16(std::string_view key, std::int16_t value);
  bool WriteInt32(std::string_view key, std::int32_t value);
  bool WriteUInt32(std::string_view key, std::uint32_t value);
  bool WriteUInt64(std::string_view key, std::uint64_t value);
  bool WriteSingle(std::string_view key, float value);
  bool WriteDouble(std::string_view key, double value);
  bool WriteString(std::string_view key, std::string_view value);
  bool WriteID(std::string_view key, std::uint32_t value);
  bool WritePoint(std::string_view key, const math::Point& value);
  template <class E>
    requires std::is_enum_v<E>
  bool WriteEnum(std::string_view key, E value) {
    return WriteEnumValue(key, static_cast<std::int64_t>(value));
  }
  bool WriteEnumValue(std::string_view key, std::int64_t value);

  Dictionary& Target() { return dict_; }
  // Adds the entries of `kept` whose keys were not written, after the written ones.
  void KeepUnwritten(const Dictionary& kept);

 private:
  Dictionary& dict_;
};

}  // namespace plinth::tools
