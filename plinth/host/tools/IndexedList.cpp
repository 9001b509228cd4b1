#include "plinth/host/tools/IndexedList.h"

#include "plinth/host/tools/Encoding.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <limits>

namespace plinth::tools {

namespace {

void AppendIndex(std::string& out, std::size_t index) {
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
  const Dictionary& dict = reader.Source();
  for (const std::uint32_t entry : reader.EntriesWithPrefix(prefix)) {
    const std::optional<std::uint64_t> index = IndexOfKey(dict.At(entry).Key, prefix.size());
    if (index && *index < stored) extent = std::max<std::size_t>(extent, static_cast<std::size_t>(*index) + 1);
  }
  return extent;
}

}  // namespace

std::size_t ReadCount(DictionaryReader& reader, std::string_view prefix, std::string_view countKey,
                      std::initializer_list<std::string_view> elementPrefixes) {
  const CountKeyBuffer key(prefix, countKey);
  // Looked at without reading it: a count that no element backs stays with the row as it is.
  const Dictionary& dict = reader.Source();
  const std::optional<std::size_t> at = dict.Find(key.Key());
  if (!at) return 0;
  const Dictionary::Entry entry = dict.At(*at);
  if (entry.Type != ValueType::Int32) return 0;
  const std::int32_t stored = encoding::Load<std::int32_t>(entry.Bytes.data());
  if (stored <= 0) return 0;
  std::size_t extent = 0;
  for (const std::string_view elementPrefix : elementPrefixes)
    extent = std::max(extent, BackedExtent(reader, elementPrefix, static_cast<std::size_t>(stored)));
  if (extent == 0) return 0;
  std::int32_t read = 0;
  reader.ReadInt32(key.Key(), read);
  return reader.GrantListElements(extent);
}

std::size_t ReadCount(DictionaryReader& reader, std::string_view prefix, std::string_view countKey) {
  return ReadCount(reader, prefix, countKey, {prefix});
}

bool HasElement(const DictionaryReader& reader, std::string_view prefix, std::size_t index) {
  std::string key;
  SetIndexKey(key, prefix, index);
  if (reader.Contains(key)) return true;
  key.push_back('.');
  return reader.ContainsPrefix(key);
}

}  // namespace plinth::tools
