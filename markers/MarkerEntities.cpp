/*
 * Adds the marker types to the caller's registry, so that it can create them by type key.
 */
#include "markers/MarkerEntities.h"

#include "frame/EntityRegistry.h"
#include "markers/Marker.h"
#include "markers/MarkerManagement.h"

namespace plinth::entities::drawing {

void RegisterMarkerEntities(EntityRegistry& registry) {
  registry.Register<Marker>();
  registry.Register<MarkerManagement>();
}

}  // namespace plinth::entities::drawing
