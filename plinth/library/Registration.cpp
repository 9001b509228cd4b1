#include "plinth/library/Registration.h"

#include "plinth/bcf/BcfTopicRecords.h"
#include "plinth/frame/EntityRegistry.h"
#include "plinth/interference/InterferenceEntities.h"
#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/host/entities/Purpose.h"
#include "plinth/host/store/UnknownEntity.h"
#include "plinth/layers/Layer.h"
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

std::optional<std::vector<std::uint32_t>> RowsNeededBy(const databases::DbEntity& entity) {
  // A layer publishes only its own host record; its reading consults the purpose (the
  // single-pen switch, the division) and the parts subset it names (their names).
  if (const auto* layer = dynamic_cast<const Layer*>(&entity))
    return std::vector<std::uint32_t>{layer->PurposeID(), layer->PartsSubSetID()};
  // A row of a type key no class knows is kept as it was stored and refers to nothing; a
  // purpose and a parts subset publish nothing and read nothing else.
  if (dynamic_cast<const store::UnknownEntity*>(&entity) || dynamic_cast<const Purpose*>(&entity) ||
      dynamic_cast<const PartsSubSet*>(&entity))
    return std::vector<std::uint32_t>{};
  // Every other class reads with the whole drawing: folders, groups and masks share the
  // layer table's records; viewports drop IDs of entities the drawing does not hold when
  // they are added; layouts, settings and markers publish into records (tab order, settings,
  // panels) that other entities fill too; clash results and section marks settle against
  // the entities they name and the panel; the host's model entities are not declared here.
  return std::nullopt;
}

store::Result OpenDrawingEntity(const std::string& path, databases::Database& db, std::uint32_t id) {
  return store::OpenDrawingEntity(path, db, Registry().Factory(), id, &RowsNeededBy);
}

}  // namespace plinth::entities::drawing
