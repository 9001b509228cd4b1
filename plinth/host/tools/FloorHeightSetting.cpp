/*
 * Keeps floors in an ordered vector and stores them as an indexed list, where Write and Read each
 * pass a per-floor function whose field names must match in both for stored floors to load again.
 */
#include "plinth/host/tools/FloorHeightSetting.h"

#include <utility>

#include "plinth/host/tools/BitEqual.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

bool FloorHeightSetting::Item::operator==(const Item& other) const {
  return Name == other.Name && BitEqual(Level, other.Level) && BitEqual(Height, other.Height);
}

const FloorHeightSetting::Item* FloorHeightSetting::Floor(std::size_t index) const {
  // The pointer leads into floors_, so a later AddFloor, Clear or Read can leave it dangling.
  return index < floors_.size() ? &floors_[index] : nullptr;
}

void FloorHeightSetting::AddFloor(Item floor) { floors_.push_back(std::move(floor)); }

void FloorHeightSetting::AddFloor(std::string name, double level, double height) {
  floors_.push_back(Item{std::move(name), level, height});
}

void FloorHeightSetting::Write(DictionaryWriter& writer, std::string_view prefix) const {
  WriteList(writer, prefix, floors_, [](DictionaryWriter& w, const std::string& p, const Item& f) {
    w.WriteString(p + "Name", f.Name);
    w.WriteDouble(p + "Level", f.Level);
    w.WriteDouble(p + "Height", f.Height);
  });
}

void FloorHeightSetting::Read(DictionaryReader& reader, std::string_view prefix) {
  // ReadList builds a complete new vector before the assignment, so old floors never mix with
  // stored ones. With prefix "F." floor 1 gets p = "F.1." and its name comes from "F.1.Name".
  floors_ = ReadList<Item>(reader, prefix, [](DictionaryReader& r, const std::string& p, Item& f) {
    r.ReadString(p + "Name", f.Name);
    r.ReadDouble(p + "Level", f.Level);
    r.ReadDouble(p + "Height", f.Height);
  });
}

}  // namespace plinth::tools
