#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// The floors of the building, in the order they were added.
//
// Stored keys under a prefix P: P + "Count" (int32), then for floor i P + i + ".Name"
// (String), P + i + ".Level" and P + i + ".Height" (Double).
class FloorHeightSetting {
 public:
  struct Item {
    std::string Name;
    double Level = 0.0;   // height of the floor's base above the datum
    double Height = 0.0;  // floor-to-floor height
    // Same name and the same bits of both values.
    bool operator==(const Item& other) const;
  };

  std::size_t FloorCount() const { return floors_.size(); }
  // Floor `index`, or nullptr when index >= FloorCount().
  const Item* Floor(std::size_t index) const;
  const std::vector<Item>& Floors() const { return floors_; }
  void AddFloor(Item floor);
  void AddFloor(std::string name, double level, double height);
  // Removes every floor.
  void ClearFloor() { floors_.clear(); }
  void Clear() { ClearFloor(); }

  bool IsEqual(const FloorHeightSetting& other) const { return floors_ == other.floors_; }
  bool operator==(const FloorHeightSetting& other) const { return IsEqual(other); }
  void Copy(const FloorHeightSetting& from) { floors_ = from.floors_; }
  FloorHeightSetting Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the floors by the stored ones; a missing field keeps the Item default.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  std::vector<Item> floors_;
};

}  // namespace plinth::tools
