#pragma once

namespace plinth::entities::drawing {

class EntityRegistry;

// Registers the viewport classes by type key.
void RegisterViewportEntities(EntityRegistry& registry);

}  // namespace plinth::entities::drawing
