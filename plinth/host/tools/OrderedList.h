#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace plinth::tools {

// An ordered list of values that may repeat, with a constant-time membership test.
// The shared core of the host's ID lists; use UInt32Collection or EntityKeys. A short list
// (most of them: a viewport's hidden entities, a section's marks) is searched in place, and
// only a longer one keeps a count of each value, so that a short list costs one block of
// memory and copies as one.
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

  bool Contains(const T& value) const {
    if (!Counted()) return std::find(values_.begin(), values_.end(), value) != values_.end();
    return counts_.find(value) != counts_.end();
  }
  // Position of the first occurrence, or nullopt.
  std::optional<std::size_t> IndexOf(const T& value) const;

  // Same elements in the same order.
  bool operator==(const OrderedList& other) const { return values_ == other.values_; }

 private:
  // Lists longer than this keep counts_.
  static constexpr std::size_t kSearchedInPlace = 16;
  bool Counted() const { return values_.size() > kSearchedInPlace; }
  // Keeps counts_ in step after `value` was added to values_.
  void CountIn(const T& value);
  // Keeps counts_ in step after `value` was taken out of values_.
  void CountOut(const T& value);

  std::vector<T> values_;
  std::unordered_map<T, std::size_t, Hash> counts_;  // occurrences of each value, once Counted()
};

}  // namespace plinth::tools
