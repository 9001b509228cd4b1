#include "plinth/host/tools/LayerGroupNames.h"

#include <algorithm>

namespace plinth::tools {

const std::vector<GroupNameDictionary::Entry>& GroupNameDictionary::Empty() {
  static const std::vector<Entry> none;
  return none;
}

void GroupNameDictionary::Clear() { data_.reset(); }

GroupNameDictionary::Data& GroupNameDictionary::Own() {
  if (!data_) {
    data_ = std::make_shared<Data>();
  } else if (data_.use_count() > 1) {
    auto copy = std::make_shared<Data>();
    copy->entries = data_->entries;
    if (data_->index) copy->index = std::make_unique<std::unordered_map<std::string, std::size_t>>(*data_->index);
    data_ = std::move(copy);
  }
  return *data_;
}

std::size_t GroupNameDictionary::Position(const std::string& key) const {
  if (!data_) return kNone;
  if (!data_->index) {
    const std::vector<Entry>& entries = data_->entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].first == key) return i;
    return kNone;
  }
  const auto it = data_->index->find(key);
  return it == data_->index->end() ? kNone : it->second;
}

const std::string* GroupNameDictionary::Find(const std::string& key) const {
  const std::size_t at = Position(key);
  return at == kNone ? nullptr : &data_->entries[at].second;
}

void GroupNameDictionary::Set(const std::string& key, const std::string& name) {
  const std::size_t at = Position(key);
  if (at != kNone && data_->entries[at].second == name) return;
  Data& data = Own();
  if (at != kNone) {
    data.entries[at].second = name;
    return;
  }
  data.entries.emplace_back(key, name);
  if (data.index) {
    data.index->emplace(key, data.entries.size() - 1);
  } else if (data.entries.size() >= kIndexedFrom) {
    data.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
    data.index->reserve(data.entries.size() * 2);
    for (std::size_t i = 0; i < data.entries.size(); ++i) data.index->emplace(data.entries[i].first, i);
  }
}

std::vector<std::string> GroupNameDictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(Count());
  for (const Entry& e : *this) keys.push_back(e.first);
  return keys;
}

bool GroupNameDictionary::operator==(const GroupNameDictionary& other) const {
  if (data_ == other.data_) return true;
  if (Count() != other.Count()) return false;
  return std::equal(begin(), end(), other.begin());
}

}  // namespace plinth::tools
