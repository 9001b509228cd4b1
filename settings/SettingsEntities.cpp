/*
 * Registers the settings entity types with the registry the caller passes in; a further settings
 * type needs its own line here to be registered by this call.
 */
#include "settings/SettingsEntities.h"

#include "frame/EntityRegistry.h"
#include "settings/ArchitectureBaseLine.h"
#include "settings/CustomPatterns.h"
#include "settings/FloorHeight.h"
#include "settings/SystematicOrder.h"

namespace plinth::entities::drawing {

void RegisterSettingsEntities(EntityRegistry& registry) {
  registry.Register<ArchitectureBaseLine>();
  registry.Register<CustomPatterns>();
  registry.Register<FloorHeight>();
  registry.Register<SystematicOrder>();
}

}  // namespace plinth::entities::drawing
