#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/math/Point.h"

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// The grid lines of the building, in the order they were added.
//
// Stored keys under a prefix P: P + "Count" (int32), then for line i P + i + ".Name"
// (String), P + i + ".Start" and P + i + ".End" (Point).
class ArchitectureBaseLineSetting {
 public:
  struct Item {
    std::string Name;   // grid label, such as "X1"
    math::Point Start;  // start of the line in model coordinates
    math::Point End;
    // Same name and the same bits of every coordinate.
    bool operator==(const Item& other) const;
  };

  std::size_t Count() const { return lines_.size(); }
  // Line `index`, or nullptr when index >= Count().
  const Item* Line(std::size_t index) const;
  const std::vector<Item>& Lines() const { return lines_; }
  void Add(Item line);
  void Add(std::string name, const math::Point& start, const math::Point& end);
  void Clear() { lines_.clear(); }

  bool IsEqual(const ArchitectureBaseLineSetting& other) const { return lines_ == other.lines_; }
  bool operator==(const ArchitectureBaseLineSetting& other) const { return IsEqual(other); }
  void Copy(const ArchitectureBaseLineSetting& from) { lines_ = from.lines_; }
  ArchitectureBaseLineSetting Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the lines by the stored ones; a missing field keeps the Item default.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  std::vector<Item> lines_;
};

}  // namespace plinth::tools
