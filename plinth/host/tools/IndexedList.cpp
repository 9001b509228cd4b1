/*
 * Builds the keys of indexed lists and writes and reads their counts. The list templates call
 * WriteCount or ReadCount first and then SetIndexKey once per element, so the index is spelled the
 * same way in both directions. ReadCount decides how many elements a template reserves and reads,
 * so its limits must be applied before that count is returned.
 */
#include "plinth/host/tools/IndexedList.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <limits>

namespace plinth::tools {

namespace {

// A short list may be stored by its count alone (every element at its initial value).
constexpr std::size_t kMinimumCountLimit = 1024;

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

std::size_t ReadCount(DictionaryReader& reader, std::string_view prefix,
                      std::string_view countKey) {
  std::int32_t stored = 0;
  reader.ReadInt32(CountKeyBuffer(prefix, countKey).Key(), stored);
  if (stored <= 0) return 0;
  const std::size_t count = static_cast<std::size_t>(stored);
  // With 5 dictionary entries a stored count of 5000 is cut to 1024; with 3000 entries it is cut
  // to 3000. GrantListElements then has the last word, as it keeps the allowance shared by the
  // reader's lists.
  const std::size_t limit = std::max(reader.Source().Count(), kMinimumCountLimit);
  return reader.GrantListElements(std::min(count, limit));
}

}  // namespace plinth::tools
