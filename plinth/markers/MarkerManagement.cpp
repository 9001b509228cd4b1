/*
 * Holds the organisation of the markers as an entity of the drawing and mirrors it into the record
 * kept by the database. Adding or restoring the entity publishes its record, and removing it
 * clears the database's one. SetInfos replaces both together, so code that changes the order
 * should go through it.
 */
#include "plinth/markers/MarkerManagement.h"

#include <unordered_map>

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/markers/Marker.h"

namespace plinth::entities::drawing {

std::unique_ptr<databases::DbEntity> MarkerManagement::Clone() const { return CloneOf(*this); }

void MarkerManagement::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  const auto* s = dynamic_cast<const MarkerManagement*>(&source);
  if (!s || s == this) return;
  infos.Clear();
  infos.Copy(s->infos);
}

void MarkerManagement::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  infos.Read(reader);
}

void MarkerManagement::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  infos.Write(writer);
}

void MarkerManagement::ReplacedPatternNo(const tools::Int16Dictionary&) {}
void MarkerManagement::ReplacedEntityID(const databases::ReplacedInformation&) {}

void MarkerManagement::Publish() {
  if (databases::Database* db = GetDatabase()) db->MarkerManagementInfos().Copy(infos);
}

void MarkerManagement::AddToDatabaseEvent(databases::DatabaseEventArg) { Publish(); }
void MarkerManagement::RestoreToDatabaseEvent(databases::DatabaseEventArg) { Publish(); }

void MarkerManagement::RemoveToDatabaseEvent(databases::DatabaseEventArg) {
  if (databases::Database* db = GetDatabase()) db->MarkerManagementInfos().Clear();
}

void MarkerManagement::SetInfos(const tools::MarkerManagementInfos& value) {
  // An equal record ends here, without a snapshot and without marking the markers dirty.
  if (infos.Equals(value)) return;
  Backup();
  const tools::MarkerManagementInfos copy = value.Clone();  // `value` may be our own record
  infos.Clear();
  infos.Copy(copy);
  if (databases::Database* db = GetDatabase()) {
    db->MarkerManagementInfos().Clear();
    db->MarkerManagementInfos().Copy(infos);
    db->SetMarkerDirty();
  }
}

std::vector<Marker*> MarkerManagement::GetAllMarkerEntitiesOrderByPanel() const {
  const databases::Database* db = GetDatabase();
  if (!db) return {};
  const std::vector<tools::EntityKey> keys = infos.FlattenedKeys();
  // Positions of each key: a marker is placed at every position that names it.
  std::unordered_map<tools::EntityKey, std::vector<std::size_t>> positions;
  for (std::size_t i = 0; i < keys.size(); ++i) positions[keys[i]].push_back(i);
  // One slot per key puts the markers, which arrive in database order, into panel order. For keys
  // naming markers 5, 9, 5, marker 5 has positions 0 and 2 and is returned twice; if marker 9 no
  // longer exists, slot 1 stays null and is skipped below.
  std::vector<Marker*> placed(keys.size(), nullptr);
  for (Marker* marker : db->FindEntities<Marker>()) {
    const auto it = positions.find(tools::EntityKey(marker->ExternalID(), marker->ID()));
    if (it == positions.end()) continue;
    for (std::size_t i : it->second) placed[i] = marker;
  }
  std::vector<Marker*> ordered;
  for (Marker* m : placed)
    if (m) ordered.push_back(m);
  return ordered;
}

}  // namespace plinth::entities::drawing
