/*
 * Registers both layout classes with the registry it is given, so one call makes them known
 * together.
 */
#include "plinth/layouts/LayoutEntities.h"

#include "plinth/frame/EntityRegistry.h"
#include "plinth/layouts/Layout.h"
#include "plinth/layouts/LayoutOrder.h"

namespace plinth::entities::drawing {

void RegisterLayoutEntities(EntityRegistry &registry) {
  registry.Register<Layout>();
  registry.Register<LayoutOrder>();
}

} // namespace plinth::entities::drawing
