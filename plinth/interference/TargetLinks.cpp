#include "plinth/interference/TargetLinks.h"

#include "plinth/host/databases/DbEntity.h"
#include "plinth/host/entities/PrmName.h"

namespace plinth::entities::drawing {

void RelinkRenumberedTargets(databases::DbEntity& holder, const RenumberedTarget& target1,
                             const RenumberedTarget& target2) {
  for (const RenumberedTarget* t : {&target1, &target2})
    if (t->Relink) holder.RemoveLinkageItem(PrmName::InterferenceTagets(t->OldID));
  for (const RenumberedTarget* t : {&target1, &target2})
    if (t->Relink) holder.AddLinkageItem(PrmName::InterferenceTagets(t->NewID), t->Entity);
}

}  // namespace plinth::entities::drawing
