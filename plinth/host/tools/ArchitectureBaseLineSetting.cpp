/*
 * Keeps named lines in a vector in insertion order and stores them as an indexed list, where Write
 * and Read must use the same field names and types because each value is found by its key.
 */
#include "plinth/host/tools/ArchitectureBaseLineSetting.h"

#include <utility>

#include "plinth/host/tools/BitEqual.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

bool ArchitectureBaseLineSetting::Item::operator==(const Item& other) const {
  return Name == other.Name && BitEqual(Start, other.Start) && BitEqual(End, other.End);
}

// The pointer leads into lines_, so a later Add, Clear or Read can leave it dangling.
const ArchitectureBaseLineSetting::Item* ArchitectureBaseLineSetting::Line(
    std::size_t index) const {
  return index < lines_.size() ? &lines_[index] : nullptr;
}

void ArchitectureBaseLineSetting::Add(Item line) { lines_.push_back(std::move(line)); }

void ArchitectureBaseLineSetting::Add(std::string name, const math::Point& start,
                                      const math::Point& end) {
  lines_.push_back(Item{std::move(name), start, end});
}

void ArchitectureBaseLineSetting::Write(DictionaryWriter& writer, std::string_view prefix) const {
  // With the prefix "Grid." the first line is stored as Grid.0.Name, Grid.0.Start and Grid.0.End,
  // p being "Grid.0." here.
  WriteList(writer, prefix, lines_, [](DictionaryWriter& w, const std::string& p, const Item& l) {
    w.WriteString(p + "Name", l.Name);
    w.WritePoint(p + "Start", l.Start);
    w.WritePoint(p + "End", l.End);
  });
}

void ArchitectureBaseLineSetting::Read(DictionaryReader& reader, std::string_view prefix) {
  lines_ = ReadList<Item>(reader, prefix, [](DictionaryReader& r, const std::string& p, Item& l) {
    r.ReadString(p + "Name", l.Name);
    r.ReadPoint(p + "Start", l.Start);
    r.ReadPoint(p + "End", l.End);
  });
}

}  // namespace plinth::tools
