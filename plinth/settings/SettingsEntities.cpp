/*
 * Enters each settings entity class in the registry it is given, by type alone and without
 * creating an entity here. A further settings class needs both its include and its own Register
 * call in this function.
 */
#include "plinth/settings/SettingsEntities.h"

#include "plinth/frame/EntityRegistry.h"
#include "plinth/settings/ArchitectureBaseLine.h"
#include "plinth/settings/CustomPatterns.h"
#include "plinth/settings/CustomPropertySettings.h"
#include "plinth/settings/DocumentSettings.h"
#include "plinth/settings/ExternalPropertySettings.h"
#include "plinth/settings/FloorHeight.h"
#include "plinth/settings/SystematicOrder.h"

namespace plinth::entities::drawing {

void RegisterSettingsEntities(EntityRegistry& registry) {
  registry.Register<ArchitectureBaseLine>();
  registry.Register<CustomPatterns>();
  registry.Register<CustomPropertySettings>();
  registry.Register<DocumentSettings>();
  registry.Register<ExternalPropertySettings>();
  registry.Register<FloorHeight>();
  registry.Register<SystematicOrder>();
}

}  // namespace plinth::entities::drawing
