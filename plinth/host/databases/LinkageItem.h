#pragma once

#include <cstdint>
#include <string>

namespace plinth::databases {

// A dependency kept on an entity: this entity follows the entity `ID` under the linkage name.
struct LinkageItem {
  std::string Name;
  std::uint32_t ID = 0;  // the linked entity
  std::string Parameter1;
  std::string Parameter2;

  friend bool operator==(const LinkageItem&, const LinkageItem&) = default;
};

}  // namespace plinth::databases
