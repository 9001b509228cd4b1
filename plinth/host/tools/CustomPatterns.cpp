/*
 * Holds line patterns in a vector sorted by number, which lets Add, Remove and Get work by binary
 * search, while both Find methods walk the items. Add and Read are the two places that have to
 * establish the order: Add inserts at the first free number, and Read sorts what was stored.
 * Pointers from Get last only until the table changes.
 */
#include "plinth/host/tools/CustomPatterns.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "plinth/host/tools/BitEqual.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

namespace {

// Kept as int so that the number after the last, 32768, can be computed and compared before it is
// narrowed.
constexpr int kLastNumber = std::numeric_limits<std::int16_t>::max();

bool ByID(const CustomPatterns::Item& item, std::int16_t id) { return item.ID < id; }

}  // namespace

bool CustomPatterns::Item::operator==(const Item& other) const {
  return ID == other.ID && Name == other.Name && BitEqual(Pattern, other.Pattern);
}

std::int16_t CustomPatterns::Add(std::string name, std::vector<float> pattern) {
  // Numbers from FirstCustomNumber up are distinct and ascending, so the items before the
  // first gap are exactly those whose number is FirstCustomNumber + their offset.
  const auto first = std::lower_bound(items_.begin(), items_.end(), FirstCustomNumber, ByID);
  // With 101, 102 and 104 in the table the differences are 0, 1 and 3 against offsets 0, 1 and 2,
  // so the gap is at offset 2 and the new number is 103.
  const auto gap = std::partition_point(first, items_.end(), [&](const Item& item) {
    return item.ID - FirstCustomNumber == &item - &*first;
  });
  const int number = FirstCustomNumber + static_cast<int>(gap - first);
  if (number > kLastNumber) return -1;
  const auto id = static_cast<std::int16_t>(number);
  // Inserting at the gap keeps the order that the searches need.
  items_.insert(gap, Item{id, std::move(name), std::move(pattern)});
  return id;
}

bool CustomPatterns::Remove(std::int16_t id) {
  const auto it = std::lower_bound(items_.begin(), items_.end(), id, ByID);
  if (it == items_.end() || it->ID != id) return false;
  items_.erase(it);
  return true;
}

const CustomPatterns::Item* CustomPatterns::Get(std::int16_t id) const {
  const auto it = std::lower_bound(items_.begin(), items_.end(), id, ByID);
  return it != items_.end() && it->ID == id ? &*it : nullptr;
}

std::int16_t CustomPatterns::Find(std::string_view name,
                                  const std::vector<float>& pattern) const {
  // Items ascend by number, so the first match is the lowest.
  for (const Item& item : items_) {
    if (item.Name == name && BitEqual(item.Pattern, pattern)) return item.ID;
  }
  return -1;
}

std::int16_t CustomPatterns::Find(std::string_view name) const {
  for (const Item& item : items_) {
    if (item.Name == name) return item.ID;
  }
  return -1;
}

bool CustomPatterns::IsEqualPattern(std::int16_t id, const std::vector<float>& pattern) const {
  const Item* item = Get(id);
  return item != nullptr && BitEqual(item->Pattern, pattern);
}

void CustomPatterns::Write(DictionaryWriter& writer, std::string_view prefix) const {
  WriteList(writer, prefix, items_, [](DictionaryWriter& w, const std::string& p, const Item& item) {
    w.WriteInt16(p + "ID", item.ID);
    w.WriteString(p + "Name", item.Name);
    WriteValues(w, p + "Pattern.", item.Pattern, &DictionaryWriter::WriteSingle);
  });
}

void CustomPatterns::Read(DictionaryReader& reader, std::string_view prefix) {
  struct Stored {
    bool hasID = false;
    Item item;
  };
  std::vector<Stored> stored =
      ReadList<Stored>(reader, prefix, [](DictionaryReader& r, const std::string& p, Stored& s) {
        s.hasID = r.ReadInt16(p + "ID", s.item.ID);
        r.ReadString(p + "Name", s.item.Name);
        s.item.Pattern = ReadValues<float>(r, p + "Pattern.", &DictionaryReader::ReadSingle);
      });
  // Without this step such an item would enter the table as number 0.
  std::erase_if(stored, [](const Stored& s) { return !s.hasID; });
  // The sort has to be stable: items of one number stay in stored order, so the loop below meets
  // the last stored one last.
  std::stable_sort(stored.begin(), stored.end(),
                   [](const Stored& a, const Stored& b) { return a.item.ID < b.item.ID; });
  items_.clear();
  items_.reserve(stored.size());
  for (Stored& s : stored) {
    if (!items_.empty() && items_.back().ID == s.item.ID) {
      items_.back() = std::move(s.item);  // the later of two items of one number wins
    } else {
      items_.push_back(std::move(s.item));
    }
  }
}

}  // namespace plinth::tools
