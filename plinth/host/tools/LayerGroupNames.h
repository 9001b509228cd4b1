#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plinth::tools {

// A layer's group names: group key to group name, enumerated in the order the keys were
// first set. Setting a key again replaces its name and keeps its place.
//
// Copies share their entries until one of them changes (the layer entity, its record and
// its undo snapshots mostly hold the same names); an empty dictionary holds no memory.
class GroupNameDictionary {
 public:
  using Entry = std::pair<std::string, std::string>;  // group key, group name
  using const_iterator = std::vector<Entry>::const_iterator;

  std::size_t Count() const { return data_ ? data_->entries.size() : 0; }
  bool IsEmpty() const { return Count() == 0; }
  void Clear();

  // The name under the key, or nullptr when the key has no entry.
  const std::string* Find(const std::string& key) const;
  bool ContainsKey(const std::string& key) const { return Position(key) != kNone; }
  void Set(const std::string& key, const std::string& name);
  // The keys in their order.
  std::vector<std::string> Keys() const;

  const_iterator begin() const { return data_ ? data_->entries.begin() : Empty().begin(); }
  const_iterator end() const { return data_ ? data_->entries.end() : Empty().end(); }

  // Same entries in the same order.
  bool operator==(const GroupNameDictionary& other) const;

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // A layer has a few group names, found fastest by looking at each; the index is built
  // only once there are this many.
  static constexpr std::size_t kIndexedFrom = 16;
  struct Data {
    std::vector<Entry> entries;
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;  // key -> position, for many entries
  };
  static const std::vector<Entry>& Empty();
  std::size_t Position(const std::string& key) const;
  // The entries for a change: made when there are none, copied first while shared.
  Data& Own();

  std::shared_ptr<Data> data_;  // null while empty
};

}  // namespace plinth::tools
