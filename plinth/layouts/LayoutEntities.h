#pragma once

namespace plinth::entities::drawing {

class EntityRegistry;

// Registers the layout classes by type key.
void RegisterLayoutEntities(EntityRegistry &registry);

} // namespace plinth::entities::drawing
