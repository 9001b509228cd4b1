/*
 * Moves five optional records of masks and opacities between this entity, its stored form and the
 * database. Reading fills the own records, and adding or restoring pushes them into the database.
 * From then on the database's records lead: the getters read those, while setters and writing pull
 * them back first. An absent own record stands for an empty one. A changed layer mask asks for
 * drawing by layer, changed opacities for shading by layer.
 */
#include "plinth/layers/LayerMask.h"

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities::drawing {

namespace {

constexpr const char* kLayerMaskPrefix = "LM.";
constexpr const char* kExternalLayerMaskPrefix = "ELM.";
constexpr const char* kExternalGroupMaskPrefix = "EGLM.";
constexpr const char* kLayerOpacitiesPrefix = "LO.";
constexpr const char* kExternalLayerOpacitiesPrefix = "ELO.";

// Makes target match source, absence included. The content goes through CopyTo into target's own
// object, which is created if needed.
template <class R>
void CopyRecord(std::optional<R>& target, const std::optional<R>& source) {
  if (!source) {
    target.reset();
    return;
  }
  if (!target) target.emplace();
  source->CopyTo(*target);
}

template <class R>
void ReadRecord(tools::DictionaryReader& reader, const char* prefix, std::optional<R>& record) {
  if (!record) record.emplace();
  record->Read(reader, prefix);
}

// Turns a record that read no entries into an absent one, since ReadRecord has to create an object
// to read into.
template <class R>
void DropIfEmpty(std::optional<R>& record) {
  if (record && record->Count() == 0) record.reset();
}

template <class R>
void WriteRecord(tools::DictionaryWriter& writer, const char* prefix, const std::optional<R>& record) {
  if (record) record->Write(writer, prefix);
}

template <class R>
void Pull(const R& databaseRecord, std::optional<R>& own) {
  if (!own) own.emplace();
  databaseRecord.CopyTo(*own);
}

// An absent record has to clear the database's one; skipping it would leave old entries in force,
// for instance when undo returns to a state without a mask.
template <class R>
void Push(const std::optional<R>& own, R& databaseRecord) {
  if (own)
    own->CopyTo(databaseRecord);
  else
    databaseRecord.Clear();
}

// Prefers the database's record, because the own one may be behind after a direct change by the
// host.
template <class R>
R Current(const std::optional<R>& own, const R* databaseRecord) {
  if (databaseRecord) return databaseRecord->Clone();
  return own ? own->Clone() : R();
}

template <class R>
const R* AsPointer(const std::optional<R>& own) {
  return own ? &*own : nullptr;
}

}  // namespace

std::unique_ptr<databases::DbEntity> LayerMask::Clone() const { return CloneOf(*this); }

void LayerMask::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  const auto* s = dynamic_cast<const LayerMask*>(&source);
  if (!s || s == this) return;
  CopyRecord(layerMask, s->layerMask);
  CopyRecord(externalLayerMask, s->externalLayerMask);
  CopyRecord(externalGroupMask, s->externalGroupMask);
  CopyRecord(layerOpacities, s->layerOpacities);
  CopyRecord(externalLayerOpacities, s->externalLayerOpacities);
}

void LayerMask::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  ReadRecord(reader, kLayerMaskPrefix, layerMask);
  ReadRecord(reader, kExternalLayerMaskPrefix, externalLayerMask);
  ReadRecord(reader, kExternalGroupMaskPrefix, externalGroupMask);
  ReadRecord(reader, kLayerOpacitiesPrefix, layerOpacities);
  ReadRecord(reader, kExternalLayerOpacitiesPrefix, externalLayerOpacities);
  DropIfEmpty(layerMask);
  DropIfEmpty(externalLayerMask);
  DropIfEmpty(externalGroupMask);
  DropIfEmpty(layerOpacities);
  DropIfEmpty(externalLayerOpacities);
}

void LayerMask::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  // This pull takes no snapshot, unlike UpdateFromDatabase; outside a database the own records are
  // written as they are.
  UpdateMasks();
  WriteRecord(writer, kLayerMaskPrefix, layerMask);
  WriteRecord(writer, kExternalLayerMaskPrefix, externalLayerMask);
  WriteRecord(writer, kExternalGroupMaskPrefix, externalGroupMask);
  WriteRecord(writer, kLayerOpacitiesPrefix, layerOpacities);
  WriteRecord(writer, kExternalLayerOpacitiesPrefix, externalLayerOpacities);
}

void LayerMask::UpdateMasks() {
  databases::Database* db = GetDatabase();
  if (!db) return;
  Pull(db->LayerMask(), layerMask);
  Pull(db->ExternalLayerMask(), externalLayerMask);
  Pull(db->ExternalGroupMask(), externalGroupMask);
  Pull(db->LayerOpacities(), layerOpacities);
  Pull(db->ExternalLayerOpacities(), externalLayerOpacities);
}

void LayerMask::UpdateFromDatabase() {
  // Here the snapshot precedes the pull, the reverse of Assign: the own records still hold the
  // state before the host's change, and the pull overwrites it.
  Backup();
  UpdateMasks();
}

void LayerMask::PushToDatabase() {
  databases::Database* db = GetDatabase();
  if (!db) return;
  Push(layerMask, db->LayerMask());
  Push(externalLayerMask, db->ExternalLayerMask());
  Push(externalGroupMask, db->ExternalGroupMask());
  Push(layerOpacities, db->LayerOpacities());
  Push(externalLayerOpacities, db->ExternalLayerOpacities());
}

void LayerMask::AddToDatabaseEvent(databases::DatabaseEventArg) { PushToDatabase(); }

void LayerMask::RestoreToDatabaseEvent(databases::DatabaseEventArg) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  using plinth::drawing::Mask;
  using plinth::drawing::Opacities;
  // The comparisons have to come before PushToDatabase, which makes both sides alike and would
  // hide the differences.
  if (!Mask::Equals(&db->LayerMask(), AsPointer(layerMask)) ||
      !plinth::drawing::ExternalMask::Equals(&db->ExternalLayerMask(), AsPointer(externalLayerMask)))
    db->SetUpdateDrawEntityByLayer();
  if (!Opacities::Equals(&db->LayerOpacities(), AsPointer(layerOpacities)) ||
      !plinth::drawing::ExternalOpacities::Equals(&db->ExternalLayerOpacities(),
                                                  AsPointer(externalLayerOpacities)))
    db->SetUpdateShadingEntityByLayer();
  PushToDatabase();
}

// Shared body of the setters; own has to be the member that belongs to databaseRecord, which is
// null outside a database. Say own holds A and the host has changed the database to B: setting C
// first pulls B, then takes the snapshot and stores C, so undo returns to B and not to A. Setting
// B instead ends at the comparison.
template <class R>
bool LayerMask::Assign(std::optional<R>& own, const R& value, R* databaseRecord) {
  UpdateMasks();
  // Outside a database own may be absent, which counts as empty: setting an empty value then
  // returns false and takes no snapshot.
  const bool unchanged = own ? own->Equals(value) : value.IsEmpty();
  if (unchanged) return false;
  Backup();
  if (!own) own.emplace();
  value.CopyTo(*own);
  // One record is enough here; the other four were just pulled and already match.
  if (databaseRecord) own->CopyTo(*databaseRecord);
  return true;
}

plinth::drawing::Mask LayerMask::Mask() const {
  const databases::Database* db = GetDatabase();
  return Current(layerMask, db ? &db->LayerMask() : nullptr);
}

void LayerMask::SetMask(const plinth::drawing::Mask& value) {
  databases::Database* db = GetDatabase();
  // Assign stands first so that it also runs outside a database; db is tested afterwards, just for
  // the redraw request.
  if (Assign(layerMask, value, db ? &db->LayerMask() : nullptr) && db)
    db->SetUpdateDrawEntityByLayer();
}

plinth::drawing::ExternalMask LayerMask::ExternalMask() const {
  const databases::Database* db = GetDatabase();
  return Current(externalLayerMask, db ? &db->ExternalLayerMask() : nullptr);
}

void LayerMask::SetExternalMask(const plinth::drawing::ExternalMask& value) {
  databases::Database* db = GetDatabase();
  if (Assign(externalLayerMask, value, db ? &db->ExternalLayerMask() : nullptr) && db)
    db->SetUpdateDrawEntityByLayer();
}

plinth::drawing::Mask LayerMask::ExternalGroupMask() const {
  const databases::Database* db = GetDatabase();
  return Current(externalGroupMask, db ? &db->ExternalGroupMask() : nullptr);
}

void LayerMask::SetExternalGroupMask(const plinth::drawing::Mask& value) {
  databases::Database* db = GetDatabase();
  Assign(externalGroupMask, value, db ? &db->ExternalGroupMask() : nullptr);
}

plinth::drawing::Opacities LayerMask::Opacities() const {
  const databases::Database* db = GetDatabase();
  return Current(layerOpacities, db ? &db->LayerOpacities() : nullptr);
}

void LayerMask::SetOpacities(const plinth::drawing::Opacities& value) {
  databases::Database* db = GetDatabase();
  if (Assign(layerOpacities, value, db ? &db->LayerOpacities() : nullptr) && db)
    db->SetUpdateShadingEntityByLayer();
}

plinth::drawing::ExternalOpacities LayerMask::ExternalOpacities() const {
  const databases::Database* db = GetDatabase();
  return Current(externalLayerOpacities, db ? &db->ExternalLayerOpacities() : nullptr);
}

void LayerMask::SetExternalOpacities(const plinth::drawing::ExternalOpacities& value) {
  databases::Database* db = GetDatabase();
  if (Assign(externalLayerOpacities, value, db ? &db->ExternalLayerOpacities() : nullptr) && db)
    db->SetUpdateShadingEntityByLayer();
}

}  // namespace plinth::entities::drawing
