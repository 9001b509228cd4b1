#pragma once

#include <cstdint>

namespace plinth::databases {
class DbEntity;
class ReplacedInformation;
}

namespace plinth::entities::drawing {

// One target of a clash result or exclusion after the host renumbered entities.
struct RenumberedTarget {
  bool Relink = false;                        // whether its link moves to the new name
  std::uint32_t OldID = 0;
  std::uint32_t NewID = 0;
  const databases::DbEntity* Entity = nullptr;  // linked under the new name
};

// A target's ID after the host renumbered entities: a target in an external reference
// (`externalID` not 0) is not one of them and keeps its ID.
std::uint32_t RenumberedTargetID(const databases::ReplacedInformation& info, std::uint32_t id,
                                 std::uint32_t externalID);

// Target links are named for the target's ID, so after a renumbering the item under each
// old name gives way to one under the new name. Every old name goes before any new one is
// added, as two targets may trade IDs.
void RelinkRenumberedTargets(databases::DbEntity& holder, const RenumberedTarget& target1,
                             const RenumberedTarget& target2);

}  // namespace plinth::entities::drawing
