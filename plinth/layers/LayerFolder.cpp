/*
 * Keeps a folder entity and the folder record in the database's layer table in step, matched by
 * ID. Adding creates the record, removing deletes it, and a new name or a restore updates it. The
 * entity's name is the one that is stored and copied; the record just receives it.
 */
#include "plinth/layers/LayerFolder.h"

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities::drawing {

namespace {
constexpr const char* kName = "Name";

void RequestLayerRedraw(databases::Database& db) {
  db.SetUpdateShadingEntity();
  db.SetUpdateDrawEntityByLayer();
}
}  // namespace

std::unique_ptr<databases::DbEntity> LayerFolder::Clone() const { return CloneOf(*this); }

void LayerFolder::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  if (const auto* s = dynamic_cast<const LayerFolder*>(&source); s && s != this) name = s->name;
}

void LayerFolder::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadString(kName, name);
}

void LayerFolder::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteString(kName, name);
}

const ParameterTable<LayerFolder>& LayerFolder::Parameters() {
  static const ParameterTable<LayerFolder> table{
      MakeParameter<std::string, LayerFolder>(kName, "", &LayerFolder::Name, &LayerFolder::SetName),
  };
  return table;
}

void LayerFolder::SetName(const std::string& value) {
  if (name == value) return;
  // Taken before the assignment: going from empty to "A" is a first naming without redraws, going
  // from "A" to "B" is a rename with them.
  const bool renamed = !name.empty();
  // The snapshot has to precede the change, or undo would hold the new name.
  Backup();
  name = value;
  databases::Database* db = GetDatabase();
  if (!db) return;
  if (plinth::drawing::LayerFolder* record = db->Layers().FindLayerFolder(ID())) record->Name = name;
  if (renamed) RequestLayerRedraw(*db);
}

void LayerFolder::AddToDatabaseEvent(databases::DatabaseEventArg) {
  if (databases::Database* db = GetDatabase()) db->Layers().AddLayerFolder({ID(), name});
}

void LayerFolder::RemoveToDatabaseEvent(databases::DatabaseEventArg) {
  if (databases::Database* db = GetDatabase()) db->Layers().RemoveLayerFolder(ID());
}

void LayerFolder::RestoreToDatabaseEvent(databases::DatabaseEventArg) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  plinth::drawing::LayerFolder* record = db->Layers().FindLayerFolder(ID());
  // The new record starts with an empty name so that the comparison below finds a difference for a
  // named folder and asks for the redraws.
  if (!record) record = db->Layers().AddLayerFolder({ID(), std::string()});
  if (record->Name == name) return;
  record->Name = name;
  RequestLayerRedraw(*db);
}

}  // namespace plinth::entities::drawing
