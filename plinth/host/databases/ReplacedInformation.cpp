/*
 * Looks up renumbered IDs, with the old ID itself as the fallback answer.
 */
#include "plinth/host/databases/ReplacedInformation.h"

namespace plinth::databases {

std::uint32_t ReplacedInformation::GetNewID(std::uint32_t oldID) const {
  std::uint32_t newID = oldID;
  map_.TryGetValue(oldID, newID);
  return newID;
}

}  // namespace plinth::databases
