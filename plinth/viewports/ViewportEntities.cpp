/*
 * Registers Viewport with the entity registry, so the registry itself needs no include of
 * Viewport.h.
 */
#include "plinth/viewports/ViewportEntities.h"

#include "plinth/frame/EntityRegistry.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

void RegisterViewportEntities(EntityRegistry& registry) { registry.Register<Viewport>(); }

}  // namespace plinth::entities::drawing
