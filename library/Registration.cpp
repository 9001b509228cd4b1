/*
 * Combines the settings, marker and layer registrations into one registry.
 */
#include "library/Registration.h"

#include "layers/LayerEntities.h"
#include "markers/MarkerEntities.h"
#include "settings/SettingsEntities.h"

namespace plinth::entities::drawing {

void RegisterAllEntities(EntityRegistry& registry) {
  RegisterSettingsEntities(registry);
  RegisterMarkerEntities(registry);
  RegisterLayerEntities(registry);
}

const EntityRegistry& Registry() {
  // Built on the first call and shared afterwards; C++ runs this initialization once even with
  // several threads.
  static const EntityRegistry registry = [] {
    EntityRegistry r;
    RegisterAllEntities(r);
    return r;
  }();
  return registry;
}

}  // namespace plinth::entities::drawing
