#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plinth::tools {

// A layer's group names: group key to group name, enumerated in the order the keys were
// first set. Setting a key again replaces its name and keeps its place.
class GroupNameDictionary {
 public:
  using Entry = std::pair<std::string, std::string>;  // group key, group name
  using const_iterator = std::vector<Entry>::const_iterator;

  std::size_t Count() const { return entries_.size(); }
  bool IsEmpty() const { return entries_.empty(); }
  void Clear();

  // The name under the key, or nullptr when the key has no entry.
  const std::string* Find(const std::string& key) const;
  bool ContainsKey(const std::string& key) const { return Position(key) != kNone; }
  void Set(const std::string& key, const std::string& name);
  // The keys in their order.
  std::vector<std::string> Keys() const;

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Same entries in the same order.
  bool operator==(const GroupNameDictionary& other) const { return entries_ == other.entries_; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // A layer has a few group names, found fastest by looking at each; the index is built
  // only once there are this many.
  static constexpr std::size_t kIndexedFrom = 16;
  std::size_t Position(const std::string& key) const;

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // key -> position, for many entries
};

}  // namespace plinth::tools
