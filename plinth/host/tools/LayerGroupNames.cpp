#include "plinth/host/tools/LayerGroupNames.h"

namespace plinth::tools {

void GroupNameDictionary::Clear() {
  entries_.clear();
  index_.clear();
}

const std::string* GroupNameDictionary::Find(const std::string& key) const {
  const auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void GroupNameDictionary::Set(const std::string& key, const std::string& name) {
  const auto [it, added] = index_.emplace(key, entries_.size());
  if (added)
    entries_.emplace_back(key, name);
  else
    entries_[it->second].second = name;
}

std::vector<std::string> GroupNameDictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const Entry& e : entries_) keys.push_back(e.first);
  return keys;
}

}  // namespace plinth::tools
