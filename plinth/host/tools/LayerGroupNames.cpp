/*
 * Keeps key and name pairs in insertion order, with Position choosing between a scan of the
 * entries and the hash index on behalf of Find, Set and ContainsKey.
 */
#include "plinth/host/tools/LayerGroupNames.h"

namespace plinth::tools {

void GroupNameDictionary::Clear() {
  entries_.clear();
  index_.clear();
}

std::size_t GroupNameDictionary::Position(const std::string& key) const {
  // An empty index_ means that none has been built, so it must cover either no entry or every
  // entry; a partial index would hide keys from the lookup.
  if (index_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == key) return i;
    return kNone;
  }
  const auto it = index_.find(key);
  return it == index_.end() ? kNone : it->second;
}

const std::string* GroupNameDictionary::Find(const std::string& key) const {
  const std::size_t at = Position(key);
  return at == kNone ? nullptr : &entries_[at].second;
}

void GroupNameDictionary::Set(const std::string& key, const std::string& name) {
  if (const std::size_t at = Position(key); at != kNone) {
    entries_[at].second = name;
    return;
  }
  entries_.emplace_back(key, name);
  if (!index_.empty()) {
    index_.emplace(key, entries_.size() - 1);
  } else if (entries_.size() >= kIndexedFrom) {
    // The 16th key indexes all 16 entries at once; from the 17th on, the branch above adds each
    // new key singly.
    index_.reserve(entries_.size() * 2);
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
  }
}

std::vector<std::string> GroupNameDictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const Entry& e : entries_) keys.push_back(e.first);
  return keys;
}

}  // namespace plinth::tools
