#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/math/Point.h"
#include "plinth/host/tools/Encoding.h"

namespace plinth::tools {

// The type a value was written with. The numbers are part of the stored encoding.
enum class ValueType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Int16 = 3,
  Int32 = 4,
  UInt32 = 5,
  UInt64 = 6,
  Single = 7,
  Double = 8,
  String = 9,
  ID = 10,
  Point = 11,
  Enum = 12,
};

// Name of a value type ("Int32"), for listings.
std::string_view ValueTypeName(ValueType type);

// One entity's flat, typed key/value dictionary, in the order the keys were written.
//
// The entries are kept in their stored encoding, so that encoding a dictionary for a file
// is a copy and decoding one is a single validating pass. A key written again replaces
// its value. Reads that follow the written order compare the key at the cursor only; other
// look-ups scan a small dictionary or use a hash index of the keys, built on first need
// (a decoded dictionary is read mostly in order and seldom pays for it) and kept up to date
// by later writes.
class Dictionary {
 public:
  struct Entry {
    std::string_view Key;
    ValueType Type;
    std::string_view Bytes;  // the value in its stored encoding
  };
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Dictionary();
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary& other);
  Dictionary(Dictionary&& other) noexcept;
  Dictionary& operator=(Dictionary&& other) noexcept;

  std::size_t Count() const { return entries_.size(); }
  bool IsEmpty() const { return entries_.empty(); }
  // Empties the dictionary and keeps its memory for the next one.
  void Clear();
  Entry At(std::size_t index) const { return EntryOf(entries_.at(index)); }
  // At without the range check, for an index that Find or IndexOf answered.
  Entry EntryAt(std::size_t index) const { return EntryOf(entries_[index]); }
  // The key of the entry at `index` alone.
  std::string_view Key(std::size_t index) const { return KeyAt(index); }
  // Index of the key's entry, or nullopt.
  std::optional<std::size_t> Find(std::string_view key) const;
  // Index of the key's entry, trying `hint` first (the next key of an in-order read).
  std::optional<std::size_t> Find(std::string_view key, std::size_t hint) const;
  // Same as Find(key, hint), answering npos for an absent key.
  std::size_t IndexOf(std::string_view key, std::size_t hint) const {
    if (hint < entries_.size() && IsKeyAt(hint, key)) return hint;
    return IndexOfElsewhere(key, hint);
  }

  // Stores a value given in its stored encoding, replacing an earlier value of the key.
  void Put(std::string_view key, ValueType type, std::string_view bytes);
  // Stores a string value (its length and bytes), replacing an earlier value of the key.
  void PutString(std::string_view key, std::string_view text);

  // The value as readable text ("True", "12", "1.5", "\"text\"", "(1, 2, 3)").
  std::string ValueText(std::size_t index) const;

  // The stored encoding of the whole dictionary.
  std::string Encode() const;
  void EncodeTo(std::string& out) const;
  // The stored encoding without a copy, valid until the dictionary next changes.
  std::string_view Encoded();
  // Replaces the content by a decoded one. On damaged input answers false with a reason
  // and leaves the dictionary empty.
  bool Decode(std::string_view data, std::string* error = nullptr);

  // Same keys with the same types and the same bytes, in any order.
  bool operator==(const Dictionary& other) const;

 private:
  struct Slot {
    // Left unset: a decode sizes the slots and then fills every one.
    Slot() {}  // NOLINT(modernize-use-equals-default)
    Slot(std::uint32_t keyAt, std::uint32_t keySize, std::uint32_t valueAt, std::uint32_t valueSize, std::uint32_t t)
        : keyOffset(keyAt), keyLength(keySize), valueOffset(valueAt), valueLength(valueSize), type(t) {}
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t valueOffset;
    std::uint32_t valueLength;
    std::uint32_t type;  // a ValueType; a full word, so that a slot is copied in whole words
  };
  std::string_view KeyAt(std::size_t index) const {
    const Slot& s = entries_[index];
    return std::string_view(buffer_.data() + s.keyOffset, s.keyLength);
  }
  bool IsKeyAt(std::size_t index, std::string_view key) const {
    const Slot& s = entries_[index];
    return s.keyLength == key.size() &&
           encoding::SameBytes(buffer_.data() + s.keyOffset, key.data(), key.size());
  }
  // False when the decoded tags tell that the key is absent.
  bool MayHold(std::string_view key) const {
    if (!tagged_) return true;
    const std::size_t tag = DecodedTag(key.data(), key.size());
    return ((decodedTags_[tag >> 6] >> (tag & 63)) & 1) != 0;
  }
  Entry EntryOf(const Slot& s) const {
    return {std::string_view(buffer_.data() + s.keyOffset, s.keyLength), static_cast<ValueType>(s.type),
            std::string_view(buffer_.data() + s.valueOffset, s.valueLength)};
  }
  // A cheap tag of a key (its length and its first and last bytes), 0 to 255.
  static std::size_t DecodedTag(const char* key, std::size_t length) {
    if (length == 0) return 0;
    return (length * 37 + static_cast<unsigned char>(key[0]) * 5u + static_cast<unsigned char>(key[length - 1])) & 255u;
  }
  std::size_t IndexOfElsewhere(std::string_view key, std::size_t hint) const;
  std::size_t Lookup(std::string_view key) const;
  void BuildIndex() const;
  void Index(std::uint32_t entry, std::uint64_t hash) const;
  // Removes an earlier entry of the key, makes room for the new entry and writes its
  // head (type, key); answers where its value goes.
  char* BeginEntry(std::string_view key, ValueType type, std::size_t valueSize);
  char* AppendHead(std::string_view key, ValueType type, std::size_t valueSize);
  void EndEntry(std::size_t valueLength);
  void Compact();

  // The encoding of the entries one after another, after room for the encoding's head:
  // the first used_ bytes; the rest is room for the next entries.
  std::string buffer_;
  std::size_t used_ = 0;
  std::vector<Slot> entries_;  // live entries in written order
  std::size_t garbage_ = 0;    // bytes of replaced values still in buffer_
  // Open-addressing table of entry numbers + 1 with 32 bits of their key hash; empty
  // until first needed.
  mutable std::vector<std::uint64_t> index_;
  mutable std::uint32_t scans_ = 0;  // absent keys answered by a scan, before the index
  // Until a dictionary being written grows large, a filter of cheap key tags tells most
  // new keys from written ones, and only a tag seen before costs a scan for the key.
  std::uint64_t filter_[64] = {};
  bool filterUsed_ = false;       // some bit of the filter is set
  mutable bool filtered_ = true;  // the filter holds a tag of every entry (no index yet)
  // A decoded dictionary answers most absent keys from the DecodedTag bits of its keys, set
  // as they are decoded and dropped at the next write.
  std::uint64_t decodedTags_[4] = {};
  bool tagged_ = false;
};

}  // namespace plinth::tools
