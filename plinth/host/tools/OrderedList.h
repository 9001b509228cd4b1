#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace plinth::tools {

// An ordered list of values that may repeat, with a constant-time membership test.
// The shared core of the host's ID lists; use UInt32Collection or EntityKeys.
template <class T, class Hash = std::hash<T>>
class OrderedList {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  OrderedList() = default;
  OrderedList(std::initializer_list<T> values);
  explicit OrderedList(std::vector<T> values);

  std::size_t Count() const { return values_.size(); }
  bool IsEmpty() const { return values_.empty(); }
  // The element at `index`; the index must be below Count().
  const T& operator[](std::size_t index) const { return values_[index]; }
  const std::vector<T>& Values() const { return values_; }
  const_iterator begin() const { return values_.begin(); }
  const_iterator end() const { return values_.end(); }

  void Add(const T& value);
  // Inserts before position `index`; false (and nothing inserted) when index > Count().
  bool Insert(std::size_t index, const T& value);
  // Removes the first occurrence; false when the value is not in the list.
  bool Remove(const T& value);
  // False when index >= Count().
  bool RemoveAt(std::size_t index);
  void Clear();

  bool Contains(const T& value) const { return counts_.find(value) != counts_.end(); }
  // Position of the first occurrence, or nullopt.
  std::optional<std::size_t> IndexOf(const T& value) const;

  // Same elements in the same order.
  bool operator==(const OrderedList& other) const { return values_ == other.values_; }

 private:
  void CountIn(const T& value) { ++counts_[value]; }
  void CountOut(const T& value);

  std::vector<T> values_;
  std::unordered_map<T, std::size_t, Hash> counts_;  // occurrences of each value
};

}  // namespace plinth::tools
