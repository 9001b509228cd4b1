#pragma once

namespace plinth::entities::drawing {

class EntityRegistry;

// Registers the document-setting entity classes.
void RegisterSettingsEntities(EntityRegistry& registry);

}  // namespace plinth::entities::drawing
