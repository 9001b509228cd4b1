#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plinth/host/tools/EntityKey.h"

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// A set of entity keys that keeps the order in which keys were first added: iteration and
// Write follow it, so a set written, read and written again gives the same keys in the
// same order. Add, Contains are constant time; Remove is linear in the size.
//
// Stored keys under a prefix P: P + countKey (int32), then P + i (UInt64, the key's full
// ID) for each key.
class EntityKeySet {
 public:
  using const_iterator = std::vector<EntityKey>::const_iterator;

  EntityKeySet() = default;
  EntityKeySet(std::initializer_list<EntityKey> keys);

  std::size_t Count() const { return keys_.size(); }
  bool IsEmpty() const { return keys_.empty(); }
  const_iterator begin() const { return keys_.begin(); }
  const_iterator end() const { return keys_.end(); }
  const std::vector<EntityKey>& Keys() const { return keys_; }

  // Answers true when the key was not in the set yet.
  bool Add(const EntityKey& key);
  // Answers true when the key was in the set.
  bool Remove(const EntityKey& key);
  void Clear();
  bool Contains(const EntityKey& key) const { return index_.count(key) != 0; }
  // Whether any key names an entity of that external reference.
  bool ContainsExternal(std::uint32_t externalID) const;

  EntityKeySet Clone() const { return *this; }
  // Same keys, in any order.
  bool SetEquals(const EntityKeySet& other) const;
  // SetEquals where an absent set (nullptr) equals an empty one.
  static bool SetEquals(const EntityKeySet* a, const EntityKeySet* b);
  bool operator==(const EntityKeySet& other) const { return SetEquals(other); }

  void Write(DictionaryWriter& writer, std::string_view prefix,
             std::string_view countKey = "Count") const;
  // Replaces the content by the stored keys; a missing element reads as the full ID 0.
  void Read(DictionaryReader& reader, std::string_view prefix,
            std::string_view countKey = "Count");

 private:
  std::vector<EntityKey> keys_;
  std::unordered_map<EntityKey, std::size_t> index_;  // key -> position in keys_
};

}  // namespace plinth::tools
