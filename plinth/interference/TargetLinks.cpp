#include "plinth/interference/TargetLinks.h"

#include <string>
#include <vector>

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
  for (const RenumberedTarget* t : {&target1, &target2}) {
    if (!t->Relink) continue;
    holder.RemoveLinkageItem(PrmName::InterferenceTagets(t->OldID));
    // A target that was renumbered before without being found under its new ID kept its
    // item under an older name; the base handling points that item at the new ID too.
    std::vector<std::string> stale;
    for (const databases::LinkageItem& item : holder.GetLinkageItems())
      if (item.ID == t->NewID && item.Name.starts_with(PrmName::InterferenceTagetPrefix) &&
          item.Name != PrmName::InterferenceTagets(t->NewID))
        stale.push_back(item.Name);
    for (const std::string& name : stale) holder.RemoveLinkageItem(name);
  }
  for (const RenumberedTarget* t : {&target1, &target2})
    if (t->Relink) holder.AddLinkageItem(PrmName::InterferenceTagets(t->NewID), t->Entity);
}

}  // namespace plinth::entities::drawing
