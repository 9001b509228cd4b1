#pragma once

// Indexed lists in a dictionary.
//
// A list is stored under a key prefix as a count and one entry per element, the index
// counting from 0 in decimal:
//
//   <prefix>Count          int32, the number of elements (the count key may be another)
//   <prefix>0, <prefix>1   one key per element, for single-valued elements (WriteValues)
//   <prefix>0.<field> ...  one key per field, for elements with several fields (WriteList)
//
// Every element written here has at least one key, so the keys in the dictionary bound what
// a stored count can mean. Reading takes the count only as far as the keys back it: up to
// the highest index below the count that has a key, so that a count of two thousand million
// over no elements reads as an empty list and a gap in the middle does not end the list.
// Indexes 0 to that extent are read; every element starts from its initial value before its
// keys are read, so an element without keys reads as the initial value, or as absent for a
// list of std::optional elements (which the writers leave out again). An absent or negative
// count reads as an empty list. So does a positive count that no element backs, and its key
// is then not taken as read: it stays with the row as stored (DictionaryReader::
// UnreadEntries), so that reading and writing such a list back neither adds keys nor drops
// any.
//
// The lists read through one reader also share one allowance of elements (about twice the
// dictionary's entries), so that counts nested in the elements of other lists cannot
// multiply the work.

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::tools {

// prefix + i ("Item.3").
std::string IndexKey(std::string_view prefix, std::size_t index);

// A key made of a prefix and a field name ("Item.3." + "Name"), or of a prefix and an index
// ("GroupNames.Key" + 3), held on the stack when it is short: for reading and writing the
// keys of list elements without making a string of each.
class ShortKey {
 public:
  ShortKey(std::string_view prefix, std::string_view field) : size_(prefix.size() + field.size()) {
    if (size_ <= sizeof small_) {
      // A field name known where this is inlined copies without a call.
      std::memcpy(small_, prefix.data(), prefix.size());
      std::memcpy(small_ + prefix.size(), field.data(), field.size());
      data_ = small_;
    } else {
      MakeLarge(prefix, field);
    }
  }
  ShortKey(std::string_view prefix, std::size_t index);
  ShortKey(const ShortKey&) = delete;
  ShortKey& operator=(const ShortKey&) = delete;
  operator std::string_view() const { return {data_, size_}; }

 private:
  void MakeLarge(std::string_view prefix, std::string_view tail);

  char small_[88];
  std::string large_;  // a longer key
  const char* data_;
  std::size_t size_;
};

// The key prefix of one list element ("Item.3."), as ReadList and WriteList hand it to the
// element's reader or writer: `prefix + "Name"` makes the field's key as a ShortKey. It also
// stands for the prefix as a std::string, for element functions that take one.
class ElementKeys {
 public:
  const std::string& Prefix() const { return prefix_; }
  operator const std::string&() const { return prefix_; }
  operator std::string_view() const { return prefix_; }
  // Makes the prefix prefix + i + ".".
  void Set(std::string_view prefix, std::size_t index);

 private:
  std::string prefix_;
};
inline ShortKey operator+(const ElementKeys& element, std::string_view field) {
  return ShortKey(element.Prefix(), field);
}
// prefix + i + "." + field ("Item.3.Name").
std::string FieldKey(std::string_view prefix, std::size_t index, std::string_view field);
// prefix + i + "." ("Item.3."), the prefix of element i's fields or of a record nested in it.
std::string ElementPrefix(std::string_view prefix, std::size_t index);
// prefix + countKey ("Item.Count").
std::string CountKey(std::string_view prefix, std::string_view countKey = "Count");
// Makes `key` prefix + i + suffix ("Item.3." for suffix "."), reusing its memory.
void SetIndexKey(std::string& key, std::string_view prefix, std::size_t index,
                 std::string_view suffix = {});

// Writes the count (int32) under prefix + countKey. Lists longer than INT32_MAX elements
// cannot be stored.
void WriteCount(DictionaryWriter& writer, std::string_view prefix, std::size_t count,
                std::string_view countKey = "Count");
// The stored count under prefix + countKey as far as keys back it (see above): one past the
// highest index i below the stored count for which a key prefix + i, or one beginning with
// prefix + i + ".", is in the dictionary; 0 when the count is absent, not positive or backed
// by no element, and in the last case the count key is left unread.
std::size_t ReadCount(DictionaryReader& reader, std::string_view prefix,
                      std::string_view countKey = "Count");
// The same for a list whose elements are stored under other prefixes than its count
// ("Comment." + i + ".Text" counted by "CommentCount"; "Names.Key" + i and "Names.Value" + i
// counted by "Names.Count").
std::size_t ReadCount(DictionaryReader& reader, std::string_view prefix, std::string_view countKey,
                      std::initializer_list<std::string_view> elementPrefixes);

namespace detail {
template <class T>
struct OptionalElement : std::false_type {
  using Value = T;
};
template <class U>
struct OptionalElement<std::optional<U>> : std::true_type {
  using Value = U;
};
}  // namespace detail

// Writes a list of elements with several fields. writeElement(writer, elementPrefix, item)
// is called for each element in order, with elementPrefix = prefix + i + "." (ElementKeys,
// which also binds to a const std::string&); it writes
// the element's fields as elementPrefix + field and must write at least one key. For a
// list of std::optional elements it is given the value, and an absent element writes no
// key (its index is counted).
template <class T, class WriteFn>
void WriteList(DictionaryWriter& writer, std::string_view prefix, const std::vector<T>& items,
               WriteFn writeElement, std::string_view countKey = "Count") {
  WriteCount(writer, prefix, items.size(), countKey);
  ElementKeys elementPrefix;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if constexpr (detail::OptionalElement<T>::value) {
      if (!items[i]) continue;
      elementPrefix.Set(prefix, i);
      std::invoke(writeElement, writer, std::as_const(elementPrefix), *items[i]);
    } else {
      elementPrefix.Set(prefix, i);
      std::invoke(writeElement, writer, std::as_const(elementPrefix), items[i]);
    }
  }
}

// Reads a list written by WriteList. readElement(reader, elementPrefix, item) is called for
// each element in order on an item that starts as `initial`. For a list of std::optional
// elements an element without keys is absent (readElement is not called) and the others
// start as the value of `initial`, or a default value when `initial` is absent.
template <class T, class ReadFn>
std::vector<T> ReadList(DictionaryReader& reader, std::string_view prefix, ReadFn readElement,
                        std::string_view countKey = "Count", const T& initial = T{}) {
  const std::size_t count = ReadCount(reader, prefix, countKey);
  std::vector<T> items;
  items.reserve(count);
  ElementKeys elementPrefix;
  for (std::size_t i = 0; i < count; ++i) {
    elementPrefix.Set(prefix, i);
    if constexpr (detail::OptionalElement<T>::value) {
      using Value = typename detail::OptionalElement<T>::Value;
      if (!reader.ContainsPrefix(elementPrefix.Prefix())) {
        items.emplace_back();
        continue;
      }
      Value item = initial ? *initial : Value{};
      std::invoke(readElement, reader, std::as_const(elementPrefix), item);
      items.emplace_back(std::move(item));
    } else {
      T item = initial;
      std::invoke(readElement, reader, std::as_const(elementPrefix), item);
      items.push_back(std::move(item));
    }
  }
  return items;
}

// Writes a list of single values. writeValue(writer, key, value) is called for each
// element in order with key = prefix + i; a writer member such as
// &DictionaryWriter::WriteString serves directly. An absent element of a list of
// std::optional values writes no key.
template <class T, class WriteFn>
void WriteValues(DictionaryWriter& writer, std::string_view prefix, const std::vector<T>& items,
                 WriteFn writeValue, std::string_view countKey = "Count") {
  WriteCount(writer, prefix, items.size(), countKey);
  std::string key;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if constexpr (detail::OptionalElement<T>::value) {
      if (!items[i]) continue;
      SetIndexKey(key, prefix, i);
      std::invoke(writeValue, writer, std::as_const(key), *items[i]);
    } else {
      SetIndexKey(key, prefix, i);
      std::invoke(writeValue, writer, std::as_const(key), items[i]);
    }
  }
}

// Reads a list written by WriteValues. readValue(reader, key, value) is called for each
// element on a value that starts as `initial`; &DictionaryReader::ReadString serves. For a
// list of std::optional values an element whose key is absent is absent, and readValue is
// given the value type.
template <class T, class ReadFn>
std::vector<T> ReadValues(DictionaryReader& reader, std::string_view prefix, ReadFn readValue,
                          std::string_view countKey = "Count", const T& initial = T{}) {
  const std::size_t count = ReadCount(reader, prefix, countKey);
  std::vector<T> items;
  items.reserve(count);
  std::string key;
  for (std::size_t i = 0; i < count; ++i) {
    SetIndexKey(key, prefix, i);
    if constexpr (detail::OptionalElement<T>::value) {
      using Value = typename detail::OptionalElement<T>::Value;
      Value item = initial ? *initial : Value{};
      if (std::invoke(readValue, reader, std::as_const(key), item))
        items.emplace_back(std::move(item));
      else
        items.emplace_back();
    } else {
      T item = initial;
      std::invoke(readValue, reader, std::as_const(key), item);
      items.push_back(std::move(item));
    }
  }
  return items;
}

}  // namespace plinth::tools
