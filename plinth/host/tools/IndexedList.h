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
// Reading makes a new list of the stored count. Every element starts from its initial
// value before its keys are read, so a missing element key leaves that element at the
// initial value. An absent or negative count reads as an empty list.
//
// A count is trusted only as far as the dictionary can back it: every element of a list
// written here has at least one key, so a count above the dictionary's number of entries
// comes from damaged data. Such a count is limited to the larger of that number and 1024,
// so that it never drives an allocation out of proportion to the input. The lists read
// through one reader also share one allowance of elements (about twice the dictionary's
// entries), so that counts nested in the elements of other lists cannot multiply the work.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::tools {

// prefix + i ("Item.3").
std::string IndexKey(std::string_view prefix, std::size_t index);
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
// The stored count under prefix + countKey: 0 when absent or negative, and never more than
// the larger of the dictionary's number of entries and 1024 (see above).
std::size_t ReadCount(DictionaryReader& reader, std::string_view prefix,
                      std::string_view countKey = "Count");

// Writes a list of elements with several fields. writeElement(writer, elementPrefix, item)
// is called for each element in order, with elementPrefix = prefix + i + "."; it writes
// the element's fields as elementPrefix + field and must write at least one key.
template <class T, class WriteFn>
void WriteList(DictionaryWriter& writer, std::string_view prefix, const std::vector<T>& items,
               WriteFn writeElement, std::string_view countKey = "Count") {
  WriteCount(writer, prefix, items.size(), countKey);
  std::string elementPrefix;
  for (std::size_t i = 0; i < items.size(); ++i) {
    SetIndexKey(elementPrefix, prefix, i, ".");
    std::invoke(writeElement, writer, std::as_const(elementPrefix), items[i]);
  }
}

// Reads a list written by WriteList. readElement(reader, elementPrefix, item) is called for
// each element in order on an item that starts as `initial`.
template <class T, class ReadFn>
std::vector<T> ReadList(DictionaryReader& reader, std::string_view prefix, ReadFn readElement,
                        std::string_view countKey = "Count", const T& initial = T{}) {
  const std::size_t count = ReadCount(reader, prefix, countKey);
  std::vector<T> items;
  items.reserve(count);
  std::string elementPrefix;
  for (std::size_t i = 0; i < count; ++i) {
    T item = initial;
    SetIndexKey(elementPrefix, prefix, i, ".");
    std::invoke(readElement, reader, std::as_const(elementPrefix), item);
    items.push_back(std::move(item));
  }
  return items;
}

// Writes a list of single values. writeValue(writer, key, value) is called for each
// element in order with key = prefix + i; a writer member such as
// &DictionaryWriter::WriteString serves directly.
template <class T, class WriteFn>
void WriteValues(DictionaryWriter& writer, std::string_view prefix, const std::vector<T>& items,
                 WriteFn writeValue, std::string_view countKey = "Count") {
  WriteCount(writer, prefix, items.size(), countKey);
  std::string key;
  for (std::size_t i = 0; i < items.size(); ++i) {
    SetIndexKey(key, prefix, i);
    std::invoke(writeValue, writer, std::as_const(key), items[i]);
  }
}

// Reads a list written by WriteValues. readValue(reader, key, value) is called for each
// element on a value that starts as `initial`; &DictionaryReader::ReadString serves.
template <class T, class ReadFn>
std::vector<T> ReadValues(DictionaryReader& reader, std::string_view prefix, ReadFn readValue,
                          std::string_view countKey = "Count", const T& initial = T{}) {
  const std::size_t count = ReadCount(reader, prefix, countKey);
  std::vector<T> items;
  items.reserve(count);
  std::string key;
  for (std::size_t i = 0; i < count; ++i) {
    T item = initial;
    SetIndexKey(key, prefix, i);
    std::invoke(readValue, reader, std::as_const(key), item);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace plinth::tools
