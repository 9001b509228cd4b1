#pragma once

namespace plinth::entities::drawing {

class EntityRegistry;

// Registers the section view mark entity class.
void RegisterSectionMarkEntities(EntityRegistry& registry);

}  // namespace plinth::entities::drawing
