/*
 * Translates clash target IDs after a host renumbering and moves their link items on the holder
 * from old names to new ones.
 */
#include "plinth/interference/TargetLinks.h"

#include "plinth/host/databases/DbEntity.h"
#include "plinth/host/databases/ReplacedInformation.h"
#include "plinth/host/entities/PrmName.h"

namespace plinth::entities::drawing {

std::uint32_t RenumberedTargetID(const databases::ReplacedInformation& info, std::uint32_t id,
                                 std::uint32_t externalID) {
  return externalID == 0 ? info.GetNewID(id) : id;
}

void RelinkRenumberedTargets(databases::DbEntity& holder, const RenumberedTarget& target1,
                             const RenumberedTarget& target2) {
  // Suppose target1 goes 5 to 8 and target2 goes 8 to 5: in one combined loop, target2's removal
  // would drop the link just added under 8.
  for (const RenumberedTarget* t : {&target1, &target2})
    if (t->Relink) holder.RemoveLinkageItem(PrmName::InterferenceTagets(t->OldID));
  for (const RenumberedTarget* t : {&target1, &target2})
    if (t->Relink) holder.AddLinkageItem(PrmName::InterferenceTagets(t->NewID), t->Entity);
}

}  // namespace plinth::entities::drawing
