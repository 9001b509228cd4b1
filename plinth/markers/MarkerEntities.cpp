/*
 * Registers the marker and its organisation, so that the registry can create both when a drawing
 * is loaded.
 */
#include "plinth/markers/MarkerEntities.h"

#include "plinth/frame/EntityRegistry.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"

namespace plinth::entities::drawing {

void RegisterMarkerEntities(EntityRegistry& registry) {
  registry.Register<Marker>();
  registry.Register<MarkerManagement>();
}

}  // namespace plinth::entities::drawing
