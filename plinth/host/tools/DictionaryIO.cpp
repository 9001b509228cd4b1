/*
 * Turns keys and typed C++ values into dictionary entries and back. Reads go through one lookup
 * that marks the entry as asked for, checks its type and moves a cursor, so reads in written order
 * find each key at the cursor. The asked bits then tell which entries nobody wanted, and a writer
 * can add those after its own. Fixed-width values are stored as their plain memory bytes, strings
 * with a length in front. The reader keeps entry positions, so the dictionary must not change
 * while it is in use.
 */
#include "plinth/host/tools/DictionaryIO.h"

#include <algorithm>
#include <cstring>

#include "plinth/host/tools/Encoding.h"

namespace plinth::tools {

// Allocates the bits for all entries past the inline ones at once, on first need. With 400
// entries, index 300 becomes bit 44 of word 0, and the vector gets (144 + 63) / 64 = 3 words.
void DictionaryReader::MarkAskedBeyond(std::size_t index) {
  const std::size_t word = (index - kInlineBits) >> 6;
  if (askedBeyond_.size() <= word) askedBeyond_.resize((dict_.Count() - kInlineBits + 63) / 64);
  askedBeyond_[word] |= std::uint64_t{1} << ((index - kInlineBits) & 63);
}

bool DictionaryReader::WasAsked(std::size_t index) const {
  if (index < kInlineBits) return (asked_[index >> 6] >> (index & 63)) & 1;
  const std::size_t word = (index - kInlineBits) >> 6;
  // A word not yet allocated means that no entry past the inline ones was asked for.
  return word < askedBeyond_.size() && ((askedBeyond_[word] >> ((index - kInlineBits) & 63)) & 1);
}

// Inlined into every Read: a read that follows the written order costs one key compare.
[[gnu::always_inline]] inline const char* DictionaryReader::Lookup(std::string_view key, ValueType type,
                                                                   ValueType alternative, std::size_t* length) {
  const std::size_t index = dict_.IndexOf(key, next_);
  if (index == Dictionary::npos) return nullptr;
  // Marked before the type check, so a key read with the wrong type still counts as asked for and
  // is left out of UnreadEntries.
  MarkAsked(index);
  const Dictionary::Entry e = dict_.EntryAt(index);
  if (e.Type != type && e.Type != alternative) return nullptr;
  // The cursor moves only on a match. After an absent key or a wrong type it stays put, and the
  // next read in order still hits it.
  next_ = index + 1;
  if (length) *length = e.Bytes.size();
  return e.Bytes.data();
}

// Sorting puts keys with a common prefix side by side, so two binary searches bound them. The
// returned span points into byKey_, which is sorted once and not refreshed.
std::span<const std::uint32_t> DictionaryReader::EntriesWithPrefix(std::string_view prefix) const {
  if (!byKeyBuilt_) {
    byKey_.resize(dict_.Count());
    for (std::size_t i = 0; i < byKey_.size(); ++i) byKey_[i] = static_cast<std::uint32_t>(i);
    std::sort(byKey_.begin(), byKey_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return dict_.Key(a) < dict_.Key(b); });
    byKeyBuilt_ = true;
  }
  // Cutting keys to the prefix length keeps their order. For prefix "ab", the keys a, ab, abc, b
  // give the heads a, ab, ab, b, so the range is positions 1 to 2.
  const auto head = [&](std::uint32_t i) { return dict_.Key(i).substr(0, prefix.size()); };
  const auto first = std::partition_point(byKey_.begin(), byKey_.end(),
                                          [&](std::uint32_t i) { return head(i) < prefix; });
  const auto last =
      std::partition_point(first, byKey_.end(), [&](std::uint32_t i) { return head(i) == prefix; });
  return {byKey_.data() + (first - byKey_.begin()), static_cast<std::size_t>(last - first)};
}

// Uses the cursor as a hint but moves neither it nor the asked bits. On a wrong type `index` is
// still set to the entry found; for an absent key it is npos.
bool DictionaryReader::PeekInt32(std::string_view key, std::int32_t& value, std::size_t& index) const {
  index = dict_.IndexOf(key, next_);
  if (index == Dictionary::npos) return false;
  const Dictionary::Entry e = dict_.At(index);
  if (e.Type != ValueType::Int32) return false;
  value = encoding::Load<std::int32_t>(e.Bytes.data());
  return true;
}

// Takes only a position that PeekInt32 found, as no range check is made here.
void DictionaryReader::MarkRead(std::size_t index) {
  MarkAsked(index);
  next_ = index + 1;
}

bool DictionaryReader::ContainsPrefix(std::string_view prefix) const {
  bool found = false;
  ForEachKeyWithPrefix(prefix, [&found](std::string_view) { found = true; });
  return found;
}

std::size_t DictionaryReader::GrantListElements(std::size_t wanted) {
  // Every element written by IndexedList has a key of its own, so the entries bound the
  // elements of all lists together; twice that leaves room for a list read twice, and a
  // fixed slack for short lists stored by their count alone.
  constexpr std::size_t kSlack = 1024;
  const std::size_t allowance = 2 * dict_.Count() + kSlack;
  // The subtraction is unsigned, so it is guarded against wrapping. With 10 entries the allowance
  // is 1044: a request for 1000 is granted in full, a following one for 100 gets 44, and later
  // ones get 0.
  const std::size_t left = allowance > listElementsGranted_ ? allowance - listElementsGranted_ : 0;
  const std::size_t granted = wanted < left ? wanted : left;
  listElementsGranted_ += granted;
  return granted;
}

bool DictionaryReader::ReadAll() const {
  const std::size_t n = dict_.Count();
  const std::size_t inline_ = n < kInlineBits ? n : kInlineBits;
  for (std::size_t w = 0; w * 64 < inline_; ++w) {
    const std::size_t bits = inline_ - w * 64 < 64 ? inline_ - w * 64 : 64;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case for a full word. With 70
    // entries, word 0 needs all 64 bits and word 1 the mask 0x3f.
    const std::uint64_t all = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    if ((asked_[w] & all) != all) return false;
  }
  for (std::size_t i = kInlineBits; i < n; ++i)
    if (!WasAsked(i)) return false;
  return true;
}

Dictionary DictionaryReader::UnreadEntries() const {
  Dictionary out;
  for (std::size_t i = 0; i < dict_.Count(); ++i) {
    if (WasAsked(i)) continue;
    const Dictionary::Entry e = dict_.At(i);
    out.Put(e.Key, e.Type, e.Bytes);
  }
  return out;
}

void DictionaryWriter::KeepUnwritten(const Dictionary& kept) {
  for (std::size_t i = 0; i < kept.Count(); ++i) {
    const Dictionary::Entry e = kept.At(i);
    // A key already in the target keeps its written value, even if its type differs from the kept
    // one.
    if (!dict_.Find(e.Key)) dict_.Put(e.Key, e.Type, e.Bytes);
  }
}

// Loads sizeof(T) bytes without looking at the stored length, so it relies on each entry having
// the width of its type. UInt32 and ID can stand in for each other because both are four bytes.
#define PLINTH_READ_FIXED(Name, T, Type, Alt)                   \
  bool DictionaryReader::Name(std::string_view key, T& value) { \
    const char* p = Lookup(key, ValueType::Type, ValueType::Alt); \
    if (!p) return false;                                       \
    value = encoding::Load<T>(p);                               \
    return true;                                                \
  }

PLINTH_READ_FIXED(ReadByte, std::uint8_t, Byte, Byte)
PLINTH_READ_FIXED(ReadInt16, std::int16_t, Int16, Int16)
PLINTH_READ_FIXED(ReadInt32, std::int32_t, Int32, Int32)
PLINTH_READ_FIXED(ReadUInt32, std::uint32_t, UInt32, ID)
PLINTH_READ_FIXED(ReadUInt64, std::uint64_t, UInt64, UInt64)
PLINTH_READ_FIXED(ReadSingle, float, Single, Single)
PLINTH_READ_FIXED(ReadDouble, double, Double, Double)
PLINTH_READ_FIXED(ReadID, std::uint32_t, ID, UInt32)
PLINTH_READ_FIXED(ReadEnumValue, std::int64_t, Enum, Enum)
#undef PLINTH_READ_FIXED

bool DictionaryReader::ReadBoolean(std::string_view key, bool& value) {
  const char* p = Lookup(key, ValueType::Boolean, ValueType::Boolean);
  if (!p) return false;
  value = *p != 0;
  return true;
}

// A stored string is its length followed by its bytes, and the text is whatever follows the
// length. A length of 200 takes two bytes, 0xC8 0x01, so the text starts at 2; `n` is decoded only
// to move `pos`.
bool DictionaryReader::LookupText(std::string_view key, std::string_view& text) {
  std::size_t length = 0;
  const char* p = Lookup(key, ValueType::String, ValueType::String, &length);
  if (!p) return false;
  const std::string_view bytes(p, length);
  std::size_t pos = 0;
  if (length > 0 && static_cast<std::uint8_t>(bytes[0]) < 0x80) {
    pos = 1;  // a string shorter than 128 bytes
  } else {
    std::uint64_t n = 0;
    encoding::ReadVarUInt(bytes, pos, n);
  }
  text = bytes.substr(pos);
  return true;
}

bool DictionaryReader::ReadString(std::string_view key, std::string& value) {
  std::string_view text;
  if (!LookupText(key, text)) return false;
  value.assign(text);
  return true;
}

bool DictionaryReader::ReadText(std::string_view key, SharedText& value) {
  std::string_view text;
  if (!LookupText(key, text)) return false;
  value = text;
  return true;
}

bool DictionaryReader::ReadPoint(std::string_view key, math::Point& value) {
  const char* p = Lookup(key, ValueType::Point, ValueType::Point);
  if (!p) return false;
  // Same offsets as WritePoint uses.
  value = {encoding::Load<double>(p), encoding::Load<double>(p + 8), encoding::Load<double>(p + 16)};
  return true;
}

#define PLINTH_WRITE_FIXED(Name, T, Type)                            \
  bool DictionaryWriter::Name(std::string_view key, T value) {       \
    char bytes[sizeof(T)];                                           \
    std::memcpy(bytes, &value, sizeof(T));                           \
    dict_.Put(key, ValueType::Type, std::string_view(bytes, sizeof(T))); \
    return true;                                                     \
  }

PLINTH_WRITE_FIXED(WriteByte, std::uint8_t, Byte)
PLINTH_WRITE_FIXED(WriteInt16, std::int16_t, Int16)
PLINTH_WRITE_FIXED(WriteInt32, std::int32_t, Int32)
PLINTH_WRITE_FIXED(WriteUInt32, std::uint32_t, UInt32)
PLINTH_WRITE_FIXED(WriteUInt64, std::uint64_t, UInt64)
PLINTH_WRITE_FIXED(WriteSingle, float, Single)
PLINTH_WRITE_FIXED(WriteDouble, double, Double)
PLINTH_WRITE_FIXED(WriteID, std::uint32_t, ID)
PLINTH_WRITE_FIXED(WriteEnumValue, std::int64_t, Enum)
#undef PLINTH_WRITE_FIXED

bool DictionaryWriter::WriteBoolean(std::string_view key, bool value) {
  // Always 0 or 1, so equal booleans have equal stored bytes, which dictionary comparison depends
  // on.
  const char byte = value ? 1 : 0;
  dict_.Put(key, ValueType::Boolean, std::string_view(&byte, 1));
  return true;
}

bool DictionaryWriter::WriteString(std::string_view key, std::string_view value) {
  // PutString adds the length that LookupText skips; a plain Put would store the text without it.
  dict_.PutString(key, value);
  return true;
}

bool DictionaryWriter::WritePoint(std::string_view key, const math::Point& value) {
  // Copied field by field, so the stored form does not depend on how Point is laid out in memory.
  char bytes[24];
  std::memcpy(bytes, &value.X, 8);
  std::memcpy(bytes + 8, &value.Y, 8);
  std::memcpy(bytes + 16, &value.Z, 8);
  dict_.Put(key, ValueType::Point, std::string_view(bytes, 24));
  return true;
}

}  // namespace plinth::tools
