#pragma once

// Member definitions of OrderedList, for the .cpp files that instantiate it.

#include <algorithm>
#include <utility>

#include "plinth/host/tools/OrderedList.h"

namespace plinth::tools {

template <class T, class Hash>
OrderedList<T, Hash>::OrderedList(std::initializer_list<T> values)
    : OrderedList(std::vector<T>(values)) {}

template <class T, class Hash>
OrderedList<T, Hash>::OrderedList(std::vector<T> values) : values_(std::move(values)) {
  if (!Counted()) return;
  counts_.reserve(values_.size());
  for (const T& value : values_) ++counts_[value];
}

template <class T, class Hash>
void OrderedList<T, Hash>::Add(const T& value) {
  values_.push_back(value);
  CountIn(value);
}

template <class T, class Hash>
bool OrderedList<T, Hash>::Insert(std::size_t index, const T& value) {
  // An index equal to the size is accepted and appends.
  if (index > values_.size()) return false;
  values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(index), value);
  CountIn(value);
  return true;
}

template <class T, class Hash>
bool OrderedList<T, Hash>::Remove(const T& value) {
  // Answers a miss without a scan and makes sure that the find below succeeds, since erasing end()
  // is undefined.
  if (!Contains(value)) return false;
  values_.erase(std::find(values_.begin(), values_.end(), value));
  CountOut(value);
  return true;
}

template <class T, class Hash>
bool OrderedList<T, Hash>::RemoveAt(std::size_t index) {
  if (index >= values_.size()) return false;
  // Copied out because the erase would leave a reference naming the next element, or none.
  const T value = values_[index];
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
  CountOut(value);
  return true;
}

template <class T, class Hash>
void OrderedList<T, Hash>::Clear() {
  values_.clear();
  counts_.clear();
}

template <class T, class Hash>
std::optional<std::size_t> OrderedList<T, Hash>::IndexOf(const T& value) const {
  if (!Contains(value)) return std::nullopt;
  return static_cast<std::size_t>(std::find(values_.begin(), values_.end(), value) -
                                  values_.begin());
}

template <class T, class Hash>
void OrderedList<T, Hash>::CountIn(const T& value) {
  if (!Counted()) return;
  if (counts_.empty()) {
    // The list has just grown past the length searched in place.
    counts_.reserve(values_.size());
    for (const T& v : values_) ++counts_[v];
    return;
  }
  ++counts_[value];
}

template <class T, class Hash>
void OrderedList<T, Hash>::CountOut(const T& value) {
  if (!Counted()) {
    counts_.clear();
    return;
  }
  const auto it = counts_.find(value);
  if (--it->second == 0) counts_.erase(it);
}

}  // namespace plinth::tools
