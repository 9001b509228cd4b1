#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// The drawing's user-defined line patterns, by 16-bit pattern number, in ascending number.
//
// Add numbers a new pattern with the lowest number not in use at or above
// FirstCustomNumber (101), so numbers freed by Remove are given again. Patterns compare by
// the bits of their values.
//
// Stored keys under a prefix P: P + "Count" (int32), then for item i P + i + ".ID"
// (Int16), P + i + ".Name" (String), P + i + ".Pattern.Count" (int32) and
// P + i + ".Pattern." + j (Single) for each value j of the pattern.
class CustomPatterns {
 public:
  static constexpr std::int16_t FirstCustomNumber = 101;

  struct Item {
    std::int16_t ID = 0;         // pattern number
    std::string Name;
    std::vector<float> Pattern;  // dash and gap lengths
    bool operator==(const Item& other) const;
  };

  // Adds a pattern; answers its number, or -1 (nothing added) when every number from
  // FirstCustomNumber to 32767 is taken.
  std::int16_t Add(std::string name, std::vector<float> pattern);
  // Answers whether a pattern of that number was removed.
  bool Remove(std::int16_t id);
  void Clear() { items_.clear(); }

  bool Contains(std::int16_t id) const { return Get(id) != nullptr; }
  // The pattern of that number, or nullptr.
  const Item* Get(std::int16_t id) const;
  // The lowest number of a pattern with that name and pattern, or -1.
  std::int16_t Find(std::string_view name, const std::vector<float>& pattern) const;
  // The lowest number of a pattern with that name, or -1.
  std::int16_t Find(std::string_view name) const;
  // Whether the pattern of that number exists and has exactly these values.
  bool IsEqualPattern(std::int16_t id, const std::vector<float>& pattern) const;

  // The items in ascending number.
  const std::vector<Item>& Values() const { return items_; }
  std::size_t Count() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }

  bool IsEqual(const CustomPatterns& other) const { return items_ == other.items_; }
  bool operator==(const CustomPatterns& other) const { return IsEqual(other); }
  void Copy(const CustomPatterns& from) { items_ = from.items_; }
  CustomPatterns Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the table by the stored items. An item without its number is dropped; of
  // items stored under the same number the last one is kept.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  std::vector<Item> items_;  // ascending ID, no ID twice
};

}  // namespace plinth::tools
