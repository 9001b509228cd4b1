#pragma once

namespace plinth::entities::drawing {

class EntityRegistry;

// Registers the clash results, exclusions and the sleeve and beam-penetration-area hubs.
void RegisterInterferenceEntities(EntityRegistry& registry);

}  // namespace plinth::entities::drawing
