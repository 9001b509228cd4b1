#include "library/Registration.h"

#include "settings/SettingsEntities.h"

namespace plinth::entities::drawing {

void RegisterAllEntities(EntityRegistry& registry) { RegisterSettingsEntities(registry); }

const EntityRegistry& Registry() {
  static const EntityRegistry registry = [] {
    EntityRegistry r;
    RegisterAllEntities(r);
    return r;
  }();
  return registry;
}

}  // namespace plinth::entities::drawing
