/*
 * Holds each record to its smallest form. In KeyedTable, Set is the gate for single entries: it
 * refuses invalid values and erases defaults, and Read passes stored entries through it, so loaded
 * data obeys the same rules. ExternalTable cannot keep its map that strict, because its non-const
 * Get creates an empty table and hands it out for editing; Count, Find and ExternalIDs therefore
 * filter empty tables out. The maps have no order of their own, so Write goes through a sorted
 * view to give the same output for equal records.
 */
#pragma once

// Member definitions of KeyedTable and ExternalTable, for the .cpp files of the records
// that instantiate them.

#include <algorithm>
#include <string>

#include "plinth/host/drawing/KeyedTable.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::drawing {

template <class Derived, class Traits>
auto KeyedTable<Derived, Traits>::Get(const Key& key) const -> Value {
  const auto it = entries_.find(key);
  return it != entries_.end() ? it->second : Traits::Default();
}

template <class Derived, class Traits>
auto KeyedTable<Derived, Traits>::Find(const Key& key) const -> const Value* {
  const auto it = entries_.find(key);
  return it != entries_.end() ? &it->second : nullptr;
}

template <class Derived, class Traits>
bool KeyedTable<Derived, Traits>::Set(const Key& key, Value value) {
  // Validity comes first, so a refused value leaves an existing entry as it was.
  if (!Traits::IsValid(value)) return false;
  // Storing a default would break Count and Equals, which look only at the entries. Resetting a
  // key therefore erases it, and succeeds even when the key had no entry.
  if (value == Traits::Default()) {
    entries_.erase(key);
  } else {
    entries_.insert_or_assign(key, std::move(value));
  }
  return true;
}

template <class Derived, class Traits>
auto KeyedTable<Derived, Traits>::Sorted() const -> std::vector<const Slot*> {
  std::vector<const Slot*> sorted;
  sorted.reserve(entries_.size());
  // Slot must match the map's element type exactly, const Key included. With pair<Key, Value> the
  // loop would bind to a temporary copy and the stored pointer would dangle.
  for (const Slot& entry : entries_) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(),
            [](const Slot* a, const Slot* b) { return a->first < b->first; });
  return sorted;
}

template <class Derived, class Traits>
auto KeyedTable<Derived, Traits>::Keys() const -> std::vector<Key> {
  std::vector<Key> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

template <class Derived, class Traits>
auto KeyedTable<Derived, Traits>::Entries() const -> std::vector<Entry> {
  // The copy also drops the const from the key, which sorting needs in order to move the pairs.
  std::vector<Entry> entries(entries_.begin(), entries_.end());
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.first < b.first; });
  return entries;
}

template <class Derived, class Traits>
bool KeyedTable<Derived, Traits>::Equals(const Derived* a, const Derived* b) {
  if (a == nullptr || b == nullptr) {
    // With both pointers null, present is null and the answer is true; with one null, the other
    // record must be empty.
    const Derived* present = a != nullptr ? a : b;
    return present == nullptr || present->IsEmpty();
  }
  return a->Equals(*b);
}

template <class Derived, class Traits>
void KeyedTable<Derived, Traits>::Write(tools::DictionaryWriter& writer,
                                        std::string_view prefix) const {
  // Sorted yields pointers into entries_, so no value is copied; they are used up before this call
  // ends.
  tools::WriteList(writer, prefix, Sorted(),
                   [](tools::DictionaryWriter& w, const std::string& p, const Slot* entry) {
                     Traits::WriteEntry(w, p, entry->first, entry->second);
                   });
}

template <class Derived, class Traits>
void KeyedTable<Derived, Traits>::Read(tools::DictionaryReader& reader, std::string_view prefix) {
  // The list of WriteList read element by element straight into the table: each entry is
  // set as it is read, so that of two entries of one key the later stays.
  const std::size_t count = tools::ReadCount(reader, prefix);
  entries_.clear();
  if (count == 0) return;
  entries_.reserve(count);
  std::string elementPrefix;
  for (std::size_t i = 0; i < count; ++i) {
    tools::SetIndexKey(elementPrefix, prefix, i, ".");
    Key key{};
    // Starting from the default means that a value ReadEntry leaves untouched makes no entry.
    Value value = Traits::Default();
    // The result of Set is ignored, so an invalid stored value is skipped and an earlier entry of
    // that key stays. A later default value erases the earlier entry.
    if (Traits::ReadEntry(reader, elementPrefix, key, value)) Set(key, std::move(value));
  }
}

template <class Derived, class Inner>
std::size_t ExternalTable<Derived, Inner>::Count() const {
  return static_cast<std::size_t>(std::count_if(
      tables_.begin(), tables_.end(), [](const auto& table) { return !table.second.IsEmpty(); }));
}

template <class Derived, class Inner>
const Inner* ExternalTable<Derived, Inner>::Find(std::uint32_t externalID) const {
  const auto it = tables_.find(externalID);
  // An empty table left by the non-const Get is reported like a missing one.
  return it != tables_.end() && !it->second.IsEmpty() ? &it->second : nullptr;
}

template <class Derived, class Inner>
Inner ExternalTable<Derived, Inner>::TableOf(std::uint32_t externalID) const {
  const Inner* table = Find(externalID);
  return table != nullptr ? *table : Inner();
}

template <class Derived, class Inner>
void ExternalTable<Derived, Inner>::Set(std::uint32_t externalID, const Inner& table) {
  if (table.IsEmpty()) {
    tables_.erase(externalID);
  } else {
    tables_.insert_or_assign(externalID, table);
  }
}

template <class Derived, class Inner>
bool ExternalTable<Derived, Inner>::Remove(std::uint32_t externalID) {
  const auto it = tables_.find(externalID);
  if (it == tables_.end()) return false;
  // The empty table is erased too, but the answer is false because callers never saw it as
  // present.
  const bool present = !it->second.IsEmpty();
  tables_.erase(it);
  return present;
}

template <class Derived, class Inner>
std::vector<std::uint32_t> ExternalTable<Derived, Inner>::ExternalIDs() const {
  std::vector<std::uint32_t> ids;
  ids.reserve(tables_.size());
  for (const auto& table : tables_) {
    if (!table.second.IsEmpty()) ids.push_back(table.first);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

template <class Derived, class Inner>
auto ExternalTable<Derived, Inner>::Get(std::uint32_t externalID, const Key& key) const
    -> typename Inner::Value {
  const auto it = tables_.find(externalID);
  // A fresh Inner supplies the default, so a look-up adds no table to the map.
  return it != tables_.end() ? it->second.Get(key) : Inner().Get(key);
}

template <class Derived, class Inner>
bool ExternalTable<Derived, Inner>::Set(std::uint32_t externalID, const Key& key,
                                        typename Inner::Value value) {
  const auto it = tables_.find(externalID);
  // If this sets the last entry back to its default, the emptied table stays in the map and counts
  // as absent. References obtained from Get thus remain usable.
  if (it != tables_.end()) return it->second.Set(key, std::move(value));
  // The value is tried in a table built aside, so a refused or default value leaves no new
  // external reference behind.
  Inner table;
  if (!table.Set(key, std::move(value))) return false;
  if (!table.IsEmpty()) tables_.emplace(externalID, std::move(table));
  return true;
}

template <class Derived, class Inner>
bool ExternalTable<Derived, Inner>::Equals(const Derived* a, const Derived* b) {
  if (a == nullptr || b == nullptr) {
    const Derived* present = a != nullptr ? a : b;
    return present == nullptr || present->IsEmpty();
  }
  return a->Equals(*b);
}

template <class Derived, class Inner>
bool ExternalTable<Derived, Inner>::SameTables(const ExternalTable& other) const {
  // Equal counts make the one-way check below sufficient. For IDs {1, 2} against {1, 3} both
  // counts are 2, and looking up 2 in the other fails.
  if (Count() != other.Count()) return false;
  for (const auto& [externalID, table] : tables_) {
    // Comparing the maps directly would call two records different over an empty table.
    if (table.IsEmpty()) continue;
    const Inner* theirs = other.Find(externalID);
    if (theirs == nullptr || !table.Equals(*theirs)) return false;
  }
  return true;
}

template <class Derived, class Inner>
void ExternalTable<Derived, Inner>::Write(tools::DictionaryWriter& writer,
                                          std::string_view prefix) const {
  std::vector<std::pair<std::uint32_t, const Inner*>> sorted;
  for (std::uint32_t externalID : ExternalIDs()) {
    // ExternalIDs lists only IDs found in tables_, so at() finds each of them.
    sorted.emplace_back(externalID, &tables_.at(externalID));
  }
  tools::WriteList(writer, prefix, sorted,
                   [](tools::DictionaryWriter& w, const std::string& p, const auto& entry) {
                     w.WriteID(p + "ExternalID", entry.first);
                     // Under the prefix "X." the first entry writes "X.0.ExternalID", and its
                     // inner count goes to "X.0.Items.Count".
                     entry.second->Write(w, p + "Items.");
                   });
}

template <class Derived, class Inner>
void ExternalTable<Derived, Inner>::Read(tools::DictionaryReader& reader,
                                         std::string_view prefix) {
  // One list element as read; hasID records whether its ID was found, since 0 alone could not
  // tell.
  struct Stored {
    bool hasID = false;
    std::uint32_t externalID = 0;
    Inner table;
  };
  std::vector<Stored> stored = tools::ReadList<Stored>(
      reader, prefix, [](tools::DictionaryReader& r, const std::string& p, Stored& s) {
        s.hasID = r.ReadID(p + "ExternalID", s.externalID);
        s.table.Read(r, p + "Items.");
      });
  tables_.clear();
  for (Stored& s : stored) {
    // Set overwrites, so the later of two entries of one ID wins; if the later table is empty, it
    // removes the earlier one.
    if (s.hasID) Set(s.externalID, s.table);
  }
}

}  // namespace plinth::drawing
