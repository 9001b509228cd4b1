/*
 * Keeps entries in a vector for their order and a hash map from name to position for lookup. Set,
 * Remove and Clear change both together, and Read goes through Clear and Set, so the positions in
 * index_ keep matching entries_. Comparing and writing use the vector alone.
 */
#include "plinth/host/tools/CustomProperties.h"

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

CustomProperties::CustomProperties(std::initializer_list<Entry> entries) {
  // A name given twice keeps its first place and takes the later value.
  for (const Entry& e : entries) Set(e.first, e.second);
}

const std::string* CustomProperties::Find(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

std::optional<std::string> CustomProperties::Get(std::string_view name) const {
  if (const std::string* value = Find(name)) return *value;
  return std::nullopt;
}

void CustomProperties::Set(std::string_view name, std::string value) {
  // The position is taken before the entry is appended: with three entries a new name gets 3,
  // while a known name leaves the map as it was.
  const auto [it, added] = index_.try_emplace(std::string(name), entries_.size());
  if (added)
    entries_.emplace_back(std::string(name), std::move(value));
  else
    entries_[it->second].second = std::move(value);
}

bool CustomProperties::Remove(std::string_view name) {
  const auto it = index_.find(std::string(name));
  if (it == index_.end()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Entries after the removed one have moved down by one, so their stored positions are out of
  // date.
  Reindex();
  return true;
}

void CustomProperties::Clear() {
  entries_.clear();
  index_.clear();
}

void CustomProperties::Reindex() {
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

void CustomProperties::Write(DictionaryWriter& writer, std::string_view prefix) const {
  WriteList(writer, prefix, entries_,
            [](DictionaryWriter& w, const std::string& p, const Entry& e) {
              w.WriteString(p + "Name", e.first);
              w.WriteString(p + "Value", e.second);
            });
}

void CustomProperties::Read(DictionaryReader& reader, std::string_view prefix) {
  struct Stored {
    bool hasName = false;
    Entry entry;
  };
  const std::vector<Stored> stored =
      ReadList<Stored>(reader, prefix, [](DictionaryReader& r, const std::string& p, Stored& s) {
        s.hasName = r.ReadString(p + "Name", s.entry.first);
        r.ReadString(p + "Value", s.entry.second);
      });
  Clear();
  // Set settles repeated names, so none of them gets two entries.
  for (const Stored& s : stored)
    if (s.hasName) Set(s.entry.first, s.entry.second);
}

}  // namespace plinth::tools
