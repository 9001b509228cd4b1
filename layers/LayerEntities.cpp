/*
 * Adds the layer, layer folder, group and layer mask types to a registry that the caller owns and
 * passes in.
 */
#include "layers/LayerEntities.h"

#include "frame/EntityRegistry.h"
#include "layers/Group.h"
#include "layers/Layer.h"
#include "layers/LayerFolder.h"
#include "layers/LayerMask.h"

namespace plinth::entities::drawing {

void RegisterLayerEntities(EntityRegistry& registry) {
  registry.Register<Layer>();
  registry.Register<LayerFolder>();
  registry.Register<Group>();
  registry.Register<LayerMask>();
}

}  // namespace plinth::entities::drawing
