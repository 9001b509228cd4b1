/*
 * Counts a group's members by querying the database for entities that carry its ID, so each call
 * runs a new search and no count is stored here.
 */
#include "plinth/layers/Group.h"

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/FindEntitiesByGroupID.h"

namespace plinth::entities::drawing {

std::unique_ptr<databases::DbEntity> Group::Clone() const { return CloneOf(*this); }

std::int32_t Group::EntityCount() const {
  const databases::Database* db = GetDatabase();
  if (!db) return 0;
  return static_cast<std::int32_t>(db->FindEntities(entities::FindEntitiesByGroupID(ID())).size());
}

}  // namespace plinth::entities::drawing
