#include "plinth/host/tools/IndexedList.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <limits>

namespace plinth::tools {

namespace {

void AppendIndex(std::string& out, std::size_t index) {
  // A 64-bit index has at most 20 decimal digits, so the buffer always suffices and the error code
  // of to_chars needs no test.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, index);
  out.append(digits, result.ptr);
}

}  // namespace

std::string IndexKey(std::string_view prefix, std::size_t index) {
  std::string key;
  key.reserve(prefix.size() + 8);
  key.append(prefix);
  AppendIndex(key, index);
  return key;
}

std::string FieldKey(std::string_view prefix, std::size_t index, std::string_view field) {
  std::string key;
  key.reserve(prefix.size() + field.size() + 9);
  key.append(prefix);
  AppendIndex(key, index);
  key.push_back('.');
  key.append(field);
  return key;
}

void SetIndexKey(std::string& key, std::string_view prefix, std::size_t index,
                 std::string_view suffix) {
  key.assign(prefix);
  AppendIndex(key, index);
  key.append(suffix);
}

std::string ElementPrefix(std::string_view prefix, std::size_t index) {
  return FieldKey(prefix, index, {});
}

std::string CountKey(std::string_view prefix, std::string_view countKey) {
  std::string key;
  key.reserve(prefix.size() + countKey.size());
  key.append(prefix);
  key.append(countKey);
  return key;
}

// prefix + countKey in a buffer on the stack when it fits: no allocation for a count key.
class CountKeyBuffer {
 public:
  // key_ views either small_ or large_ of this same object, so a copied buffer could view the
  // memory of its source.
  CountKeyBuffer(std::string_view prefix, std::string_view countKey) {
    const std::size_t n = prefix.size() + countKey.size();
    if (n <= sizeof small_) {
      std::copy(prefix.begin(), prefix.end(), small_);
      std::copy(countKey.begin(), countKey.end(), small_ + prefix.size());
      key_ = std::string_view(small_, n);
    } else {
      large_ = CountKey(prefix, countKey);
      key_ = large_;
    }
  }
  std::string_view Key() const { return key_; }

 private:
  char small_[96];
  std::string large_;
  std::string_view key_;
};

void WriteCount(DictionaryWriter& writer, std::string_view prefix, std::size_t count,
                std::string_view countKey) {
  // Past this limit the cast could give a negative count, which ReadCount would take for an empty
  // list.
  assert(count <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
  writer.WriteInt32(CountKeyBuffer(prefix, countKey).Key(), static_cast<std::int32_t>(count));
}

namespace {

// The index that a key under `prefix` names: the decimal digits right after the prefix (no
// leading zero), ending the key or followed by "."; nullopt for any other key.
std::optional<std::uint64_t> IndexOfKey(std::string_view key, std::size_t prefixLength) {
  const std::string_view rest = key.substr(prefixLength);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > 10 || (digits > 1 && rest[0] == '0')) return std::nullopt;
  if (digits < rest.size() && rest[digits] != '.') return std::nullopt;
  std::uint64_t index = 0;
  for (std::size_t i = 0; i < digits; ++i) index = index * 10 + static_cast<std::uint64_t>(rest[i] - '0');
  return index;
}

// One past the highest index below `stored` that has a key under `prefix`; 0 when none has.
std::size_t BackedExtent(const DictionaryReader& reader, std::string_view prefix, std::size_t stored) {
  std::size_t extent = 0;
  reader.ForEachKeyWithPrefix(prefix, [&](std::string_view key) {
    const std::optional<std::uint64_t> index = IndexOfKey(key, prefix.size());
    if (index && *index < stored) extent = std::max<std::size_t>(extent, static_cast<std::size_t>(*index) + 1);
  });
  return extent;
}

// Whether the keys written right after the count (at `countIndex`) end with one of element
// stored - 1: in the order a list is written its elements follow its count, index by index,
// so that a count read back from a list written here is found backed at once.
bool BackedRightAfter(const DictionaryReader& reader, std::size_t countIndex, std::string_view prefix,
                      std::size_t stored) {
  const Dictionary& dict = reader.Source();
  std::size_t last = Dictionary::npos;
  for (std::size_t i = countIndex + 1; i < dict.Count() && dict.Key(i).starts_with(prefix); ++i) last = i;
  if (last == Dictionary::npos) return false;
  const std::optional<std::uint64_t> index = IndexOfKey(dict.Key(last), prefix.size());
  return index && *index + 1 == stored;
}

}  // namespace

std::size_t ReadCount(DictionaryReader& reader, std::string_view prefix, std::string_view countKey,
                      std::initializer_list<std::string_view> elementPrefixes) {
  const CountKeyBuffer key(prefix, countKey);
  // Looked at without reading it: a count that no element backs stays with the row as it is.
  std::int32_t stored = 0;
  std::size_t at = Dictionary::npos;
  if (!reader.PeekInt32(key.Key(), stored, at)) {
    if (at != Dictionary::npos) reader.MarkRead(at);  // present with another type
    return 0;
  }
  if (stored <= 0) {
    reader.MarkRead(at);
    return 0;
  }
  const std::size_t count = static_cast<std::size_t>(stored);
  std::size_t extent = 0;
  for (const std::string_view elementPrefix : elementPrefixes)
    if (BackedRightAfter(reader, at, elementPrefix, count)) extent = count;
  if (extent == 0)
    for (const std::string_view elementPrefix : elementPrefixes)
      extent = std::max(extent, BackedExtent(reader, elementPrefix, count));
  if (extent == 0) return 0;
  reader.MarkRead(at);
  return reader.GrantListElements(extent);
}

std::size_t ReadCount(DictionaryReader& reader, std::string_view prefix, std::string_view countKey) {
  return ReadCount(reader, prefix, countKey, {prefix});
}

}  // namespace plinth::tools
