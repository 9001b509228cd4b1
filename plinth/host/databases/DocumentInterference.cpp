/*
 * Collects the external ID and entity ID of sleeves whose centre lies in a beam penetration area
 * of the same entity set.
 */
#include "plinth/host/databases/Document.h"
#include "plinth/host/databases/DbEntity.h"
#include "plinth/host/entities/ISleeve.h"

namespace plinth::databases {

tools::EntityKeys Document::GetSleevesForInterferenceBeamPenetrationArea(
    const std::vector<EntitySet>& sets) const {
  tools::EntityKeys keys;
  for (const EntitySet& set : sets) {
    // The areas are gathered in a pass of their own, since a sleeve may stand before the area that
    // contains it.
    std::vector<const entities::IBeamPenetrationArea*> areas;
    for (const DbEntity* e : set.Entities)
      if (const auto* area = dynamic_cast<const entities::IBeamPenetrationArea*>(e)) areas.push_back(area);
    if (areas.empty()) continue;
    for (const DbEntity* e : set.Entities) {
      const auto* sleeve = dynamic_cast<const entities::ISleeve*>(e);
      if (!sleeve) continue;
      const math::Point centre = sleeve->SleeveCenter();
      for (const entities::IBeamPenetrationArea* area : areas)
        if (area->IsContainInterference(centre)) {
          keys.Add({set.ExternalID, e->ID()});
          // One hit is enough, so overlapping areas add a sleeve once.
          break;
        }
    }
  }
  return keys;
}

}  // namespace plinth::databases
