/*
 * Keeps entity keys in a vector, in the order they were first added, beside a hash map from each
 * key to its place in that vector. The two must always change together: Add and Remove update
 * both, while Contains asks only the map. Write stores each key as one packed 64-bit full ID, and
 * Read feeds those back through Add, so a repeated ID keeps only its first place.
 */
#include "plinth/host/tools/EntityKeySet.h"

#include <algorithm>

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

EntityKeySet::EntityKeySet(std::initializer_list<EntityKey> keys) {
  for (const EntityKey& key : keys) Add(key);
}

bool EntityKeySet::Add(const EntityKey& key) {
  // The size before the push is the position the key is about to take, 0 for the first one; a key
  // already present changes neither container.
  if (!index_.emplace(key, keys_.size()).second) return false;
  keys_.push_back(key);
  return true;
}

bool EntityKeySet::Remove(const EntityKey& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return false;
  // Copied out first, because erasing the map entry invalidates the iterator.
  const std::size_t position = it->second;
  index_.erase(it);
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(position));
  // Keys behind the gap have moved down one place: after removing position 1 of A, B, C, the entry
  // of C must go from 2 to 1.
  for (std::size_t i = position; i < keys_.size(); ++i) index_[keys_[i]] = i;
  return true;
}

void EntityKeySet::Clear() {
  keys_.clear();
  index_.clear();
}

bool EntityKeySet::ContainsExternal(std::uint32_t externalID) const {
  return std::any_of(keys_.begin(), keys_.end(),
                     [externalID](const EntityKey& key) { return key.ExternalID == externalID; });
}

bool EntityKeySet::SetEquals(const EntityKeySet& other) const {
  // Neither side holds duplicates, so with equal counts it is enough to look in one direction.
  if (Count() != other.Count()) return false;
  return std::all_of(keys_.begin(), keys_.end(),
                     [&other](const EntityKey& key) { return other.Contains(key); });
}

bool EntityKeySet::SetEquals(const EntityKeySet* a, const EntityKeySet* b) {
  if (a == nullptr || b == nullptr) {
    const EntityKeySet* present = a != nullptr ? a : b;
    return present == nullptr || present->IsEmpty();
  }
  return a->SetEquals(*b);
}

void EntityKeySet::Write(DictionaryWriter& writer, std::string_view prefix,
                         std::string_view countKey) const {
  WriteValues(
      writer, prefix, keys_,
      [](DictionaryWriter& w, const std::string& key, const EntityKey& value) {
        w.WriteUInt64(key, value.FullID());
      },
      countKey);
}

void EntityKeySet::Read(DictionaryReader& reader, std::string_view prefix,
                        std::string_view countKey) {
  Clear();
  const std::vector<std::uint64_t> fullIDs =
      ReadValues<std::uint64_t>(reader, prefix, &DictionaryReader::ReadUInt64, countKey);
  for (std::uint64_t fullID : fullIDs) Add(EntityKey::FromFullID(fullID));
}

}  // namespace plinth::tools
