/*
 * Implements searching of the ordered choice lists and builds the two standard ones, views and
 * scale denominators.
 */
#include "plinth/host/application/ValueLists.h"

#include "plinth/host/math/StringConvert.h"

namespace plinth::application {

std::optional<std::string> ValueList::FindName(std::string_view value) const {
  for (const Entry& e : entries_)
    if (e.Value == value) return e.Name;
  return std::nullopt;
}

std::optional<std::string> ValueList::FindValue(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.Name == name) return e.Value;
  return std::nullopt;
}

bool ValueLists::Remove(std::string_view name) {
  // Erased through the iterator because the map's transparent comparison lets find take a
  // string_view without building a std::string.
  auto it = lists_.find(name);
  if (it == lists_.end()) return false;
  lists_.erase(it);
  return true;
}

const ValueList* ValueLists::Find(std::string_view name) const {
  auto it = lists_.find(name);
  return it == lists_.end() ? nullptr : &it->second;
}

ValueLists ValueLists::Standard() {
  using math::StringConvert;
  ValueList views;
  // Formats both angles as one number array, so "Right" stores the text of {90, 90}. Elevation 0
  // looks at the plan, 90 at a side and 180 at the bottom.
  const auto add = [&](const char* name, double direction, double elevation) {
    views.Add(name, StringConvert::ToString(std::vector<double>{direction, elevation}));
  };
  add("Plan", 0, 0);
  add("Front", 0, 90);
  add("Right", 90, 90);
  add("Back", 180, 90);
  add("Left", 270, 90);
  add("Bottom", 0, 180);

  // Denominator 50 gives the name "1/50" and the value "50".
  ValueList scales;
  for (int d : {1,   2,   5,   10,  20,   25,   30,   50,   100,  150,  200,  250,
                300, 400, 500, 600, 1000, 1500, 2000, 2500, 3000, 5000, 10000})
    scales.Add("1/" + std::to_string(d), std::to_string(d));

  ValueLists lists;
  lists.Set("View", std::move(views));
  lists.Set("ScaleDenominator", std::move(scales));
  return lists;
}

}  // namespace plinth::application
