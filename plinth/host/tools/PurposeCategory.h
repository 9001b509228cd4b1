#pragma once

#include <string>

namespace plinth::tools {

// The category of an equipment purpose (air conditioning, plumbing ...): the division its
// layers are reported under.
struct PurposeCategory {
  std::string Name;
  std::string GroupName;  // the division name
  friend bool operator==(const PurposeCategory&, const PurposeCategory&) = default;
};

}  // namespace plinth::tools
