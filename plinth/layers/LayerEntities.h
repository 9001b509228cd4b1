#pragma once

namespace plinth::entities::drawing {

class EntityRegistry;

// Registers the layer entity classes: layer, layer folder, group and layer mask.
void RegisterLayerEntities(EntityRegistry& registry);

}  // namespace plinth::entities::drawing
