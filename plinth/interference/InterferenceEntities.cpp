/*
 * Adds four entity classes to the registry passed in, with one Register call for each, so a class
 * joining this group needs its own line here.
 */
#include "plinth/interference/InterferenceEntities.h"

#include "plinth/frame/EntityRegistry.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceExclude.h"
#include "plinth/interference/InterferenceHubs.h"

namespace plinth::entities::drawing {

void RegisterInterferenceEntities(EntityRegistry& registry) {
  registry.Register<Interference>();
  registry.Register<InterferenceExclude>();
  registry.Register<InterferenceSleeve>();
  registry.Register<InterferenceBeamPenetrationArea>();
}

}  // namespace plinth::entities::drawing
