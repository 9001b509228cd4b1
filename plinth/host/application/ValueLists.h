#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plinth::application {

// A named list of choices the application offers (views, scale denominators ...): each
// entry pairs the name shown with its value text, in the order shown.
class ValueList {
 public:
  struct Entry {
    std::string Name;
    std::string Value;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  ValueList() = default;
  explicit ValueList(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  void Add(std::string name, std::string value) {
    entries_.push_back({std::move(name), std::move(value)});
  }
  std::size_t Count() const { return entries_.size(); }
  const Entry& operator[](std::size_t i) const { return entries_[i]; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  // The name of the first entry whose value is `value` exactly; nullopt when none.
  std::optional<std::string> FindName(std::string_view value) const;
  // The value of the first entry of that name; nullopt when none.
  std::optional<std::string> FindValue(std::string_view name) const;

  friend bool operator==(const ValueList&, const ValueList&) = default;

 private:
  std::vector<Entry> entries_;
};

// The application's value lists by name.
class ValueLists {
 public:
  // The standard lists: "View" (the plan and the four elevations, values "[Direction,
  // Elevation]" in the host's number-array text) and "ScaleDenominator" (names "1/N",
  // values N, ascending).
  static ValueLists Standard();

  void Set(std::string name, ValueList list) { lists_[std::move(name)] = std::move(list); }
  bool Remove(std::string_view name);
  // The list of that name, or nullptr.
  const ValueList* Find(std::string_view name) const;
  std::size_t Count() const { return lists_.size(); }

 private:
  std::map<std::string, ValueList, std::less<>> lists_;
};

}  // namespace plinth::application
