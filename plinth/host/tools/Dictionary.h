#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/math/Point.h"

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
// its value. Look-ups in written order are constant time; most absent keys are answered
// by a small filter of key hashes; other look-ups use a hash index built on first need.
class Dictionary {
 public:
  struct Entry {
    std::string_view Key;
    ValueType Type;
    std::string_view Bytes;  // the value in its stored encoding
  };

  Dictionary() = default;
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary& other);
  Dictionary(Dictionary&&) noexcept = default;
  Dictionary& operator=(Dictionary&&) noexcept = default;

  std::size_t Count() const { return entries_.size(); }
  bool IsEmpty() const { return entries_.empty(); }
  void Clear();
  Entry At(std::size_t index) const;
  // Index of the key's entry, or nullopt.
  std::optional<std::size_t> Find(std::string_view key) const;
  // Index of the key's entry, trying `hint` first (the next key of an in-order read).
  std::optional<std::size_t> Find(std::string_view key, std::size_t hint) const;

  // Stores a value given in its stored encoding, replacing an earlier value of the key.
  void Put(std::string_view key, ValueType type, std::string_view bytes);

  // The value as readable text ("True", "12", "1.5", "\"text\"", "(1, 2, 3)").
  std::string ValueText(std::size_t index) const;

  // The stored encoding of the whole dictionary.
  std::string Encode() const;
  void EncodeTo(std::string& out) const;
  // Replaces the content by a decoded one. On damaged input answers false with a reason
  // and leaves the dictionary empty.
  bool Decode(std::string_view data, std::string* error = nullptr);

  // Same keys with the same types and the same bytes, in any order.
  bool operator==(const Dictionary& other) const;

 private:
  struct Slot {
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t valueOffset;
    std::uint32_t valueLength;
    std::uint32_t hash;
    ValueType type;
  };
  Entry EntryOf(const Slot& s) const;
  std::string_view KeyOf(const Slot& s) const;
  void BuildIndex() const;
  // The index position holding the key, or the empty position where it would go.
  std::size_t Probe(std::string_view key, std::uint32_t hash) const;
  void AddToFilter(std::uint32_t hash);
  bool MayContain(std::uint32_t hash) const;
  std::optional<std::size_t> FindHashed(std::string_view key, std::uint32_t hash) const;
  void Compact();

  std::string buffer_;         // keys and values, in the encoding of one entry after another
  std::vector<Slot> entries_;  // live entries in written order
  std::size_t garbage_ = 0;    // bytes of replaced values still in buffer_
  mutable std::vector<std::uint32_t> index_;  // open-addressing table of entry numbers + 1
  std::uint64_t filter_[4] = {0, 0, 0, 0};    // one bit per key hash: absent keys miss it
};

}  // namespace plinth::tools
