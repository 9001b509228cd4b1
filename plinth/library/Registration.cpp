#include "plinth/library/Registration.h"

#include "plinth/layers/LayerEntities.h"
#include "plinth/markers/MarkerEntities.h"
#include "plinth/section_marks/SectionMarkEntities.h"
#include "plinth/settings/SettingsEntities.h"

namespace plinth::entities::drawing {

void RegisterAllEntities(EntityRegistry& registry) {
  RegisterSettingsEntities(registry);
  RegisterMarkerEntities(registry);
  RegisterLayerEntities(registry);
  RegisterSectionMarkEntities(registry);
}

const EntityRegistry& Registry() {
  static const EntityRegistry registry = [] {
    EntityRegistry r;
    RegisterAllEntities(r);
    return r;
  }();
  return registry;
}

}  // namespace plinth::entities::drawing
