/*
 * Hands each layer entity type to the registry as a template argument, so adding another type here
 * takes an include and one more Register call.
 */
#include "plinth/layers/LayerEntities.h"

#include "plinth/frame/EntityRegistry.h"
#include "plinth/layers/Group.h"
#include "plinth/layers/Layer.h"
#include "plinth/layers/LayerFolder.h"
#include "plinth/layers/LayerMask.h"

namespace plinth::entities::drawing {

void RegisterLayerEntities(EntityRegistry& registry) {
  registry.Register<Layer>();
  registry.Register<LayerFolder>();
  registry.Register<Group>();
  registry.Register<LayerMask>();
}

}  // namespace plinth::entities::drawing
