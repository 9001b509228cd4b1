/*
 * Collects the entity classes of the library's parts in one registry and loads drawings through
 * it. OpenDrawing takes its factory from Registry(), whose first call fills the registry and
 * attaches the host's factory as fallback, while later calls return the same object.
 */
#include "plinth/library/Registration.h"

#include "plinth/bcf/BcfTopicRecords.h"
#include "plinth/frame/EntityRegistry.h"
#include "plinth/interference/InterferenceEntities.h"
#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/layers/LayerEntities.h"
#include "plinth/layouts/LayoutEntities.h"
#include "plinth/markers/MarkerEntities.h"
#include "plinth/section_marks/SectionMarkEntities.h"
#include "plinth/settings/SettingsEntities.h"
#include "plinth/viewports/ViewportEntities.h"

namespace plinth::entities::drawing {

void RegisterAllEntities(EntityRegistry& registry) {
  RegisterSettingsEntities(registry);
  RegisterMarkerEntities(registry);
  RegisterLayerEntities(registry);
  RegisterViewportEntities(registry);
  RegisterLayoutEntities(registry);
  registry.Register<bcf::BcfTopicRecords>();
  RegisterInterferenceEntities(registry);
  RegisterSectionMarkEntities(registry);
}

const EntityRegistry& Registry() {
  // The initialiser of a local static runs once even if several threads arrive together, and const
  // keeps callers from registering further classes.
  static const EntityRegistry registry = [] {
    EntityRegistry r;
    RegisterAllEntities(r);
    r.SetFallback(&entities::CreateHostEntity);
    return r;
  }();
  return registry;
}

store::Result OpenDrawing(const std::string& path, databases::Database& db) {
  return store::OpenDrawing(path, db, Registry().Factory());
}

}  // namespace plinth::entities::drawing
