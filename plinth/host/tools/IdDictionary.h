#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plinth::tools {

// A map from old to new IDs (or numbers), iterated in the order the old IDs were added.
template <class T>
class OldToNewMap {
 public:
  using Pair = std::pair<T, T>;  // first = old, second = new
  using const_iterator = typename std::vector<Pair>::const_iterator;

  // Adds a pair; false (and nothing changed) when the old ID is already mapped.
  bool Add(T oldID, T newID) {
    if (!index_.emplace(oldID, pairs_.size()).second) return false;
    pairs_.emplace_back(oldID, newID);
    return true;
  }
  // Adds the pair or replaces the new ID of an old one (which keeps its place).
  void Set(T oldID, T newID) {
    if (!Add(oldID, newID)) pairs_[index_.at(oldID)].second = newID;
  }
  // Fills newID and answers true when the old ID is mapped; else leaves newID alone.
  bool TryGetValue(T oldID, T& newID) const {
    const auto it = index_.find(oldID);
    if (it == index_.end()) return false;
    newID = pairs_[it->second].second;
    return true;
  }
  bool ContainsKey(T oldID) const { return index_.count(oldID) != 0; }
  std::size_t Count() const { return pairs_.size(); }
  bool IsEmpty() const { return pairs_.empty(); }
  void Clear() {
    pairs_.clear();
    index_.clear();
  }
  const_iterator begin() const { return pairs_.begin(); }
  const_iterator end() const { return pairs_.end(); }

  // Same pairs, in any order.
  bool operator==(const OldToNewMap& other) const {
    if (Count() != other.Count()) return false;
    for (const Pair& pair : pairs_) {
      T value{};
      if (!other.TryGetValue(pair.first, value) || value != pair.second) return false;
    }
    return true;
  }

 private:
  std::vector<Pair> pairs_;
  std::unordered_map<T, std::size_t> index_;  // old ID -> position in pairs_
};

// Old-to-new entity IDs, as given when entities of a database were renumbered.
class UInt32Dictionary : public OldToNewMap<std::uint32_t> {};

// Old-to-new line-pattern numbers, as given when the pattern table was renumbered.
class Int16Dictionary : public OldToNewMap<std::int16_t> {};

}  // namespace plinth::tools
