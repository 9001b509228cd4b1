#pragma once

#include "plinth/frame/EntityRegistry.h"

namespace plinth::entities::drawing {

// Registers every entity class of the library.
void RegisterAllEntities(EntityRegistry& registry);

// The registry of every entity class of the library, made on first use.
const EntityRegistry& Registry();

}  // namespace plinth::entities::drawing
