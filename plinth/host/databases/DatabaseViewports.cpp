#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/Entity.h"

namespace plinth::databases {

tools::UInt32Collection Database::GetEntityIDs() const {
  tools::UInt32Collection ids;
  for (DbEntity* e : Entities())
    if (dynamic_cast<entities::Entity*>(e)) ids.Add(e->ID());
  return ids;
}

math::RectangleF Database::GetDrawRange(const drawing::Viewport&, bool) const {
  return {0.0f, 0.0f, -1.0f, -1.0f};  // PRE-MERGE: replaced once entities have extents
}

tools::UInt32Collection Database::GetDrawEntityIDs(const drawing::Viewport&,
                                                   const math::RectangleF&) const {
  return {};
}

}  // namespace plinth::databases
