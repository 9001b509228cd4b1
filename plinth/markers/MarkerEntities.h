#pragma once

namespace plinth::entities::drawing {

class EntityRegistry;

// Registers the review-marker entity classes.
void RegisterMarkerEntities(EntityRegistry& registry);

}  // namespace plinth::entities::drawing
