/*
 * Keeps typed values under text keys in one byte buffer, laid out as the body of their encoding,
 * with a slot of offsets for each entry in entries_. A write runs through BeginEntry, AppendHead,
 * the copying of the value and EndEntry, in that order. Writing a key again drops its old slot and
 * appends a new entry; the old bytes count as garbage_ until Compact. Searches go through MayHold,
 * then a scan or the hash table index_, which is built when first needed and must be rebuilt when
 * positions shift. Decode checks foreign bytes and leaves the dictionary empty when they are not
 * valid.
 */
#include "plinth/host/tools/Dictionary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "plinth/host/tools/Encoding.h"

namespace plinth::tools {

namespace {

// The first byte of an encoding; Decode refuses data that starts with another value.
constexpr std::uint8_t kFormat = 1;

// Size of a fixed-size value, 0 for strings, -1 for an unknown type.
constexpr int FixedSize(std::uint8_t type) {
  // The byte may lie outside the enumeration; it then matches no case and ends at -1, which Decode
  // takes as an error.
  switch (static_cast<ValueType>(type)) {
    case ValueType::Boolean:
    case ValueType::Byte: return 1;
    case ValueType::Int16: return 2;
    case ValueType::Int32:
    case ValueType::UInt32:
    case ValueType::Single:
    case ValueType::ID: return 4;
    case ValueType::UInt64:
    case ValueType::Double:
    case ValueType::Enum: return 8;
    case ValueType::Point: return 24;
    case ValueType::String: return 0;
  }
  return -1;
}

// FixedSize of every type byte.
constexpr std::array<std::int8_t, 256> kFixedSizes = [] {
  std::array<std::int8_t, 256> sizes{};
  for (int t = 0; t < 256; ++t) sizes[static_cast<std::size_t>(t)] = static_cast<std::int8_t>(FixedSize(static_cast<std::uint8_t>(t)));
  return sizes;
}();

// Room at the start of the buffer for the encoding's head: the format and the count.
constexpr std::size_t kHead = 11;

// Up to 8 bytes as one number (the first bytes in the low ones).
inline std::uint64_t LoadTail(const char* p, std::size_t n) {
  // The two loads overlap when n is below 8: for n = 5 they take bytes 0 to 3 and 1 to 4, so
  // nothing past the key is read.
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return a | (static_cast<std::uint64_t>(b) << 32);
  }
  if (n == 0) return 0;
  // The first, middle and last of one to three bytes. "a" and "aaa" load alike, which is why the
  // callers also mix in the length.
  return static_cast<std::uint8_t>(p[0]) | (static_cast<std::uint64_t>(static_cast<std::uint8_t>(p[n / 2])) << 8) |
         (static_cast<std::uint64_t>(static_cast<std::uint8_t>(p[n - 1])) << 16);
}

// A hash of the whole key: keys up to 24 bytes in three independent word loads, longer
// ones eight bytes at a step.
std::uint64_t HashKey(std::string_view key) {
  const char* p = key.data();
  const std::size_t n = key.size();
  constexpr std::uint64_t k0 = 0x9E3779B97F4A7C15ull, k1 = 0xBF58476D1CE4E5B9ull,
                          k2 = 0x94D049BB133111EBull;
  std::uint64_t h;
  if (n <= 8) {
    h = (LoadTail(p, n) ^ k0) * k1;
  } else if (n <= 24) {
    // The three loads together cover the whole key: they start at 0, 0 and 1 for n = 9, at 0, 4
    // and 9 for n = 17, and at 0, 8 and 16 for n = 24.
    std::uint64_t a, b, c;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n / 2 - 4, 8);
    std::memcpy(&c, p + n - 8, 8);
    h = ((a ^ k0) * k1) ^ ((b ^ k1) * k2) ^ ((c ^ k2) * k0);
  } else {
    h = k0;
    std::size_t i = 0;
    // Stops with one to eight bytes left, which the load of the last eight bytes then covers. For
    // n = 25 the steps start at 0, 8 and 16 and the last load at 17.
    for (; i + 8 < n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * k1;
      h ^= h >> 29;
    }
    std::uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    h = (h ^ w) * k2;
  }
  h ^= n * k2;
  h ^= h >> 31;
  h *= k1;
  return h ^ (h >> 32);
}

// A cheap tag of a key for the filter of a dictionary being written: 12 bits from its
// length and its first and last eight bytes.
inline std::size_t KeyTag(std::string_view key) {
  const char* p = key.data();
  const std::size_t n = key.size();
  std::uint64_t a, b;
  if (n >= 8) {
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
  } else {
    a = LoadTail(p, n);
    b = 0;
  }
  const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (n << 7);
  // The product is formed before the shift, so this is its top 12 bits, 0 to 4095. BeginEntry
  // takes the upper six bits as the word of filter_ and the lower six as the bit: tag 200 is bit 8
  // of word 3.
  return static_cast<std::size_t>((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull >> 52);
}

// Entries a dictionary takes through the filter before it switches to the index.
constexpr std::size_t kFilterLimit = 128;

// Small dictionaries answer an absent key by a scan rather than by building the index: a
// scan compares key lengths first, which costs less than hashing every key of an entity
// that asks for a few keys it never wrote.
constexpr std::size_t kScanLimit = 256;
// Failed scans a dictionary allows itself before Lookup builds the index.
constexpr std::uint32_t kScanMisses = 4;
// Index sizes start here and double, so they stay powers of two and a mask can cut a hash to a
// place.
constexpr std::size_t kMinimumIndex = 64;

}  // namespace

std::string_view ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::Boolean: return "Boolean";
    case ValueType::Byte: return "Byte";
    case ValueType::Int16: return "Int16";
    case ValueType::Int32: return "Int32";
    case ValueType::UInt32: return "UInt32";
    case ValueType::UInt64: return "UInt64";
    case ValueType::Single: return "Single";
    case ValueType::Double: return "Double";
    case ValueType::String: return "String";
    case ValueType::ID: return "ID";
    case ValueType::Point: return "Point";
    case ValueType::Enum: return "Enum";
  }
  return "?";
}

Dictionary::Dictionary() = default;

// Copies the bytes in use without the spare room behind them. The slots hold offsets from the
// start of the buffer, so they fit the copy as they are. The index is not copied; the new
// dictionary builds its own when it needs one.
Dictionary::Dictionary(const Dictionary& other)
    : buffer_(other.buffer_, 0, other.used_),
      used_(other.used_),
      entries_(other.entries_),
      garbage_(other.garbage_),
      filterUsed_(other.filterUsed_),
      filtered_(other.filtered_),
      tagged_(other.tagged_) {
  std::copy(std::begin(other.filter_), std::end(other.filter_), std::begin(filter_));
  std::copy(std::begin(other.decodedTags_), std::end(other.decodedTags_), std::begin(decodedTags_));
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this != &other) {
    buffer_.assign(other.buffer_, 0, other.used_);
    used_ = other.used_;
    entries_ = other.entries_;
    garbage_ = other.garbage_;
    // The old index describes the entries just replaced and would give wrong positions.
    index_.clear();
    scans_ = 0;
    std::copy(std::begin(other.filter_), std::end(other.filter_), std::begin(filter_));
    filterUsed_ = other.filterUsed_;
    filtered_ = other.filtered_;
    std::copy(std::begin(other.decodedTags_), std::end(other.decodedTags_), std::begin(decodedTags_));
    tagged_ = other.tagged_;
  }
  return *this;
}

Dictionary::Dictionary(Dictionary&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      used_(std::exchange(other.used_, 0)),
      entries_(std::move(other.entries_)),
      garbage_(std::exchange(other.garbage_, 0)),
      index_(std::move(other.index_)),
      scans_(other.scans_),
      filterUsed_(other.filterUsed_),
      filtered_(other.filtered_),
      tagged_(other.tagged_) {
  std::copy(std::begin(other.filter_), std::end(other.filter_), std::begin(filter_));
  std::copy(std::begin(other.decodedTags_), std::end(other.decodedTags_), std::begin(decodedTags_));
  // Has to come after the filter is copied, because Clear wipes it. filterUsed_ is copied rather
  // than reset above, so that Clear still knows there are bits to wipe.
  other.Clear();
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
  if (this != &other) {
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
    entries_ = std::move(other.entries_);
    garbage_ = std::exchange(other.garbage_, 0);
    index_ = std::move(other.index_);
    scans_ = other.scans_;
    std::copy(std::begin(other.filter_), std::end(other.filter_), std::begin(filter_));
    filterUsed_ = other.filterUsed_;
    filtered_ = other.filtered_;
    std::copy(std::begin(other.decodedTags_), std::end(other.decodedTags_), std::begin(decodedTags_));
    tagged_ = other.tagged_;
    other.Clear();
  }
  return *this;
}

// The buffer keeps its size for the next use; used_ = 0 marks it as empty, and AppendHead then
// starts again behind the head room.
void Dictionary::Clear() {
  used_ = 0;
  entries_.clear();
  garbage_ = 0;
  index_.clear();
  scans_ = 0;
  // A dictionary that never set a filter bit is spared the wipe.
  if (filterUsed_) std::fill(std::begin(filter_), std::end(filter_), 0);
  filterUsed_ = false;
  filtered_ = true;
  tagged_ = false;
}

void Dictionary::Index(std::uint32_t entry, std::uint64_t hash) const {
  const std::size_t mask = index_.size() - 1;
  // The upper half is the low 32 bits of the hash, the lower half the position plus one, so that 0
  // can stand for a free place. Entry 0 with hash 5 becomes 0x500000001.
  const std::uint64_t tagged = (hash << 32) | (entry + 1u);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (index_[i] == 0) {
      index_[i] = tagged;
      return;
    }
  }
}

void Dictionary::BuildIndex() const {
  // From now on the index answers; the filter no longer follows new keys.
  filtered_ = false;
  // The size leaves at least two places for each entry, counting one about to be added, so that a
  // search always meets a free place and ends. 31 entries give 64 places, 32 give 128.
  std::size_t size = kMinimumIndex;
  while (size < (entries_.size() + 1) * 2) size *= 2;
  // This way is right only while the positions in the old table still hold. BeginEntry empties the
  // index after a removal, which leads to the full rebuild further down.
  if (!index_.empty() && size > index_.size()) {
    // Growing: the stored hash bits place every entry again without hashing its key.
    std::vector<std::uint64_t> old;
    old.swap(index_);
    index_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (const std::uint64_t tagged : old) {
      if (tagged == 0) continue;
      // The wider mask uses one or more further bits of the hash: hash 70 started at place 6 of 64
      // and now starts at place 70 of 128.
      for (std::size_t i = (tagged >> 32) & mask;; i = (i + 1) & mask)
        if (index_[i] == 0) {
          index_[i] = tagged;
          break;
        }
    }
    return;
  }
  index_.assign(size, 0);
  // A key stored twice in damaged data: the first one wins.
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::string_view key = KeyAt(i);
    const std::uint64_t hash = HashKey(key) & 0xFFFFFFFFu;
    const std::size_t mask = size - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (index_[at] == 0) {
        index_[at] = (hash << 32) | (i + 1u);
        break;
      }
      if ((index_[at] >> 32) == hash && IsKeyAt((index_[at] & 0xFFFFFFFFu) - 1, key)) break;
    }
  }
}

// Although const, this can count a miss or build the index, so threads sharing one dictionary need
// a lock even for searching.
std::size_t Dictionary::Lookup(std::string_view key) const {
  if (entries_.empty()) return npos;
  if (!MayHold(key)) return npos;
  if (index_.empty()) {
    // A few absent keys in a small dictionary cost less to scan for than the index.
    if (entries_.size() <= kScanLimit && scans_ < kScanMisses) {
      for (std::size_t i = 0; i < entries_.size(); ++i)
        if (IsKeyAt(i, key)) return i;
      // Only misses count; a scan that finds its key leaves the count as it is. After four misses
      // the next search builds the index.
      ++scans_;
      return npos;
    }
    BuildIndex();
  }
  const std::uint64_t hash = HashKey(key) & 0xFFFFFFFFu;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t tagged = index_[i];
    // A free place ends the search, since the key would have been put there. This holds because
    // single places are never emptied: a removal rebuilds the whole table.
    if (tagged == 0) return npos;
    if ((tagged >> 32) == hash) {
      // Undoes the plus one with which the position was stored. The key itself is still compared,
      // as two keys can share a 32-bit hash.
      const std::size_t entry = (tagged & 0xFFFFFFFFu) - 1;
      if (IsKeyAt(entry, key)) return entry;
    }
  }
}

// Tries the two entries after hint before the full search: with hint 5 these are 6 and 7. The
// entry at hint itself is not tried in this loop.
std::size_t Dictionary::IndexOfElsewhere(std::string_view key, std::size_t hint) const {
  if (!MayHold(key)) return npos;
  // A reader that skips a key or two of the written order.
  const std::size_t end = std::min(entries_.size(), hint + 3);
  for (std::size_t i = hint + 1; i < end; ++i)
    if (IsKeyAt(i, key)) return i;
  return Lookup(key);
}

// The position holds until a key is written again, which moves the later entries down by one.
std::optional<std::size_t> Dictionary::Find(std::string_view key) const {
  const std::size_t i = Lookup(key);
  if (i == npos) return std::nullopt;
  return i;
}

std::optional<std::size_t> Dictionary::Find(std::string_view key, std::size_t hint) const {
  const std::size_t i = IndexOf(key, hint);
  if (i == npos) return std::nullopt;
  return i;
}

// Removes an older entry of the key, appends the new head and answers where the value goes, with
// room for valueSize bytes. The caller must fill in the value and call EndEntry before the next
// write, because used_ still ends before this entry.
char* Dictionary::BeginEntry(std::string_view key, ValueType type, std::size_t valueSize) {
  // The new key is not entered in decodedTags_, so those tags no longer describe all the keys.
  tagged_ = false;
  // While filtered_ holds, each key present has its bit in filter_, so a clear bit proves a key
  // new without a search. A copy of an indexed dictionary has no index but takes over filtered_ as
  // false, and so goes on to build an index below.
  if (index_.empty() && filtered_ && entries_.size() < kFilterLimit) {
    const std::size_t tag = KeyTag(key);
    std::uint64_t& word = filter_[tag >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (tag & 63);
    if (word & bit) {
      // A set bit may belong to another key with the same tag. The loop then finds nothing and the
      // key is simply added.
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!IsKeyAt(i, key)) continue;
        const Slot& old = entries_[i];
        // The whole old entry: key and value, the type byte and the key length. For key "Count"
        // with an Int32 that is 5 + 4 + 1 + 1 = 11 bytes.
        garbage_ += old.valueOffset + old.valueLength - old.keyOffset + 1 +
                    encoding::VarUIntSize(old.keyLength);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    word |= bit;
    filterUsed_ = true;
    return AppendHead(key, type, valueSize);
  }
  // Also true when there is no index yet, its size being 0. The table must have room before the
  // search below, which relies on meeting a free place.
  if ((entries_.size() + 1) * 2 > index_.size()) BuildIndex();
  const std::uint64_t hash = HashKey(key) & 0xFFFFFFFFu;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t tagged = index_[i];
    if (tagged == 0) break;
    if ((tagged >> 32) != hash) continue;
    const std::size_t entry = (tagged & 0xFFFFFFFFu) - 1;
    if (!IsKeyAt(entry, key)) continue;
    // Written again: the old entry goes, the new one comes last.
    const Slot& old = entries_[entry];
    garbage_ += old.valueOffset + old.valueLength - old.keyOffset + 1 +
                encoding::VarUIntSize(old.keyLength);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(entry));
    // Emptied first so that BuildIndex starts from the entries; the old places hold positions from
    // before the erase.
    index_.clear();
    BuildIndex();
    break;
  }
  // Registers the position that AppendHead is about to fill, so nothing may be added to entries_
  // in between.
  Index(static_cast<std::uint32_t>(entries_.size()), hash);
  return AppendHead(key, type, valueSize);
}

// Writes the type byte, the key length and the key, and adds a slot whose value length stays 0
// until EndEntry.
char* Dictionary::AppendHead(std::string_view key, ValueType type, std::size_t valueSize) {
  if (used_ == 0) used_ = kHead;
  // Room for the head, the value and a word of slack for the short copies below.
  const std::size_t need = used_ + 1 + 10 + key.size() + valueSize + 16;
  // Growing may move the buffer, which ends earlier pointers from BeginEntry and views from
  // Encoded. Doubling keeps the number of moves low.
  if (need > buffer_.size()) buffer_.resize(std::max(need, buffer_.size() * 2));
  char* const base = buffer_.data();
  char* p = base + used_;
  *p++ = static_cast<char>(type);
  std::size_t length = key.size();
  // Seven bits at a time, low ones first, with the high bit set while more follow: length 300
  // becomes the bytes AC 02.
  while (length >= 0x80) {
    *p++ = static_cast<char>((length & 0x7f) | 0x80);
    length >>= 7;
  }
  *p++ = static_cast<char>(length);
  const auto keyOffset = static_cast<std::uint32_t>(p - base);
  if (key.size() <= 16) {
    // Two words that may overlap: no call for the short keys of entities.
    std::uint64_t a = 0, b = 0;
    // For an 11-byte key the words cover bytes 0 to 7 and 3 to 10.
    if (key.size() >= 8) {
      std::memcpy(&a, key.data(), 8);
      std::memcpy(&b, key.data() + key.size() - 8, 8);
      std::memcpy(p, &a, 8);
      std::memcpy(p + key.size() - 8, &b, 8);
    } else {
      for (std::size_t i = 0; i < key.size(); ++i) p[i] = key[i];
    }
  } else {
    std::memcpy(p, key.data(), key.size());
  }
  p += key.size();
  entries_.push_back(Slot{keyOffset, static_cast<std::uint32_t>(key.size()),
                          static_cast<std::uint32_t>(p - base), 0, static_cast<std::uint32_t>(type)});
  return p;
}

// Closes the entry begun last. valueLength may be less than the room asked for, as with PutString;
// the unused rest is overwritten by the next entry.
void Dictionary::EndEntry(std::size_t valueLength) {
  Slot& s = entries_.back();
  s.valueLength = static_cast<std::uint32_t>(valueLength);
  used_ = s.valueOffset + valueLength;
  // Compacts once more than half of the used bytes are garbage, so rewriting the same keys over
  // and over does not grow the buffer without end.
  if (garbage_ > 0 && garbage_ * 2 > used_) Compact();
}

// `bytes` is the value as stored; for a string it includes the length in front of the text.
void Dictionary::Put(std::string_view key, ValueType type, std::string_view bytes) {
  char* p = BeginEntry(key, type, bytes.size());
  if (bytes.size() == 8) {
    std::memcpy(p, bytes.data(), 8);
  } else if (bytes.size() <= 4 && !bytes.empty()) {
    for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = bytes[i];
  } else {
    std::memcpy(p, bytes.data(), bytes.size());
  }
  EndEntry(bytes.size());
}

void Dictionary::PutString(std::string_view key, std::string_view text) {
  // The length of the text takes at most 10 bytes, so room for that many is asked for before its
  // real size is known.
  char* const start = BeginEntry(key, ValueType::String, 10 + text.size());
  char* p = start;
  std::size_t length = text.size();
  while (length >= 0x80) {
    *p++ = static_cast<char>((length & 0x7f) | 0x80);
    length >>= 7;
  }
  *p++ = static_cast<char>(length);
  std::memcpy(p, text.data(), text.size());
  // The stored value is the length and the text together: a text of 200 bytes has the length bytes
  // C8 01 and a value of 202 bytes.
  EndEntry(static_cast<std::size_t>(p - start) + text.size());
}

void Dictionary::Compact() {
  // The entries are views into this buffer, so they are copied into a second dictionary rather
  // than moved within the same bytes. The order of the entries is kept.
  Dictionary fresh;
  fresh.buffer_.reserve(used_ - garbage_ + 64);
  for (const Slot& s : entries_) {
    const Entry e = EntryOf(s);
    fresh.Put(e.Key, e.Type, e.Bytes);
  }
  *this = std::move(fresh);
}

namespace {

// The head of the encoding: the format and the entry count.
std::size_t WriteHead(char* out, std::size_t count) {
  // Writes at most 11 bytes, one for the format and up to ten for the count, which is why the head
  // room is that large.
  std::size_t n = 0;
  out[n++] = static_cast<char>(kFormat);
  while (count >= 0x80) {
    out[n++] = static_cast<char>((count & 0x7f) | 0x80);
    count >>= 7;
  }
  out[n++] = static_cast<char>(count);
  return n;
}

}  // namespace

// Answers a view into the buffer without copying the entries, valid until the dictionary is next
// changed. It is not const because it may compact and because it writes the head in place.
std::string_view Dictionary::Encoded() {
  if (garbage_ > 0) Compact();
  if (used_ == 0) {
    if (buffer_.size() < kHead) buffer_.resize(kHead);
    used_ = kHead;
  }
  char head[kHead];
  const std::size_t n = WriteHead(head, entries_.size());
  // The head is set right against the first entry. With 5 entries it has two bytes and starts at
  // offset 9, with 300 it has three and starts at offset 8.
  char* start = buffer_.data() + kHead - n;
  std::memcpy(start, head, n);
  return std::string_view(start, used_ - (kHead - n));
}

// Gives the same bytes as Encoded but, being const, leaves garbage in place and steps over it.
void Dictionary::EncodeTo(std::string& out) const {
  char head[kHead];
  out.assign(head, WriteHead(head, entries_.size()));
  if (used_ == 0) return;
  if (garbage_ == 0) {
    out.append(buffer_.data() + kHead, used_ - kHead);
    return;
  }
  // Each live entry is copied from its type byte, which lies before the key length and the key, to
  // the end of its value.
  for (const Slot& s : entries_)
    out.append(buffer_, s.keyOffset - 1 - encoding::VarUIntSize(s.keyLength),
               s.valueOffset + s.valueLength - s.keyOffset + 1 + encoding::VarUIntSize(s.keyLength));
}

std::string Dictionary::Encode() const {
  std::string out;
  EncodeTo(out);
  return out;
}

bool Dictionary::Decode(std::string_view data, std::string* error) {
  Clear();
  // Clears again because slots and bytes may be partly filled in by the time a check fails.
  auto fail = [&](const char* why) {
    Clear();
    if (error) *error = why;
    return false;
  };
  if (data.empty()) return fail("empty value data");
  if (static_cast<std::uint8_t>(data[0]) != kFormat) return fail("unknown value encoding");
  std::size_t pos = 1;
  std::uint64_t count = 0;
  if (!encoding::ReadVarUInt(data, pos, count)) return fail("truncated entry count");
  // An entry takes more than one byte, so such a count cannot be right. Checking it here also
  // keeps a damaged count from making entries_ huge.
  if (count > data.size()) return fail("entry count larger than the data");
  const std::size_t size = kHead + data.size() - pos;
  if (buffer_.size() < size) buffer_.resize(size);
  // The entries are placed behind the head room whatever the length of the head they came with, so
  // that Encoded can later write a new head in front.
  std::memcpy(buffer_.data() + kHead, data.data() + pos, data.size() - pos);
  used_ = size;
  // The decoded keys have no bits in filter_, so later writes must look for an older entry through
  // the index.
  filtered_ = count == 0;
  entries_.resize(static_cast<std::size_t>(count));
  const char* const body = buffer_.data();
  const std::string_view all(body, size);
  // Collected locally and taken over only after the last check, when tagged_ is set too.
  std::uint64_t tags[4] = {0, 0, 0, 0};
  std::size_t p = kHead;
  for (Slot& s : entries_) {
    if (p >= size) return fail("truncated entry");
    const std::uint8_t type = static_cast<std::uint8_t>(body[p++]);
    const int fixed = kFixedSizes[type];
    if (fixed < 0) return fail("unknown value type");
    std::uint64_t keyLength;
    // Lengths below 128 fit in one byte and are read directly.
    if (p < size && static_cast<std::uint8_t>(body[p]) < 0x80) {
      keyLength = static_cast<std::uint8_t>(body[p++]);
    } else if (!encoding::ReadVarUInt(all, p, keyLength)) {
      return fail("truncated key");
    }
    // Compared with the bytes left instead of being added to p, since a huge length could wrap the
    // sum round.
    if (keyLength > size - p) return fail("truncated key");
    const std::size_t tag = DecodedTag(body + p, static_cast<std::size_t>(keyLength));
    tags[tag >> 6] |= std::uint64_t{1} << (tag & 63);
    s.type = type;
    s.keyOffset = static_cast<std::uint32_t>(p);
    s.keyLength = static_cast<std::uint32_t>(keyLength);
    p += keyLength;
    s.valueOffset = static_cast<std::uint32_t>(p);
    if (fixed == 0) {
      std::uint64_t length = 0;
      if (p < size && static_cast<std::uint8_t>(body[p]) < 0x80) {
        length = static_cast<std::uint8_t>(body[p++]);
      } else if (!encoding::ReadVarUInt(all, p, length)) {
        return fail("truncated string value");
      }
      if (length > size - p) return fail("truncated string value");
      p += length;
    } else {
      if (static_cast<std::size_t>(fixed) > size - p) return fail("truncated value");
      p += static_cast<std::size_t>(fixed);
    }
    // For a string this counts the length bytes too: "X1" has a value length of 3.
    s.valueLength = static_cast<std::uint32_t>(p - s.valueOffset);
  }
  if (p != size) return fail("trailing bytes after the last entry");
  std::copy(std::begin(tags), std::end(tags), std::begin(decodedTags_));
  tagged_ = true;
  return true;
}

// The order of the entries does not matter: with equal counts, each key here must be found in the
// other with the same type and bytes. An Int32 5 and a UInt32 5 differ although their bytes agree.
bool Dictionary::operator==(const Dictionary& other) const {
  if (Count() != other.Count()) return false;
  for (std::size_t i = 0; i < Count(); ++i) {
    const Entry a = At(i);
    // The same position serves as the hint, so dictionaries written in the same order need little
    // searching.
    const std::size_t j = other.IndexOf(a.Key, i);
    if (j == npos) return false;
    const Entry b = other.At(j);
    if (a.Type != b.Type || a.Bytes != b.Bytes) return false;
  }
  return true;
}

// Gives a value as text for display; index must be below Count(). Quotes inside a string are not
// escaped, so the text is not meant to be read back.
std::string Dictionary::ValueText(std::size_t index) const {
  const Entry e = At(index);
  std::size_t p = 0;
  switch (e.Type) {
    case ValueType::Boolean: return e.Bytes[0] ? "True" : "False";
    case ValueType::Byte: return std::to_string(static_cast<std::uint8_t>(e.Bytes[0]));
    case ValueType::Int16: return std::to_string(encoding::Load<std::int16_t>(e.Bytes.data()));
    case ValueType::Int32: return std::to_string(encoding::Load<std::int32_t>(e.Bytes.data()));
    case ValueType::UInt32:
    case ValueType::ID: return std::to_string(encoding::Load<std::uint32_t>(e.Bytes.data()));
    case ValueType::UInt64: return std::to_string(encoding::Load<std::uint64_t>(e.Bytes.data()));
    case ValueType::Enum: return std::to_string(encoding::Load<std::int64_t>(e.Bytes.data()));
    case ValueType::Single: return encoding::FloatText(encoding::Load<float>(e.Bytes.data()));
    case ValueType::Double: return encoding::DoubleText(encoding::Load<double>(e.Bytes.data()));
    case ValueType::Point:
      return "(" + encoding::DoubleText(encoding::Load<double>(e.Bytes.data())) + ", " +
             encoding::DoubleText(encoding::Load<double>(e.Bytes.data() + 8)) + ", " +
             encoding::DoubleText(encoding::Load<double>(e.Bytes.data() + 16)) + ")";
    case ValueType::String: {
      std::uint64_t length = 0;
      // Called to move p past the length; what follows is the text.
      encoding::ReadVarUInt(e.Bytes, p, length);
      return "\"" + std::string(e.Bytes.substr(p)) + "\"";
    }
  }
  return "?";
}

}  // namespace plinth::tools
