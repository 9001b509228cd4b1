/*
 * Keeps one excluded pair of clash targets as a database record and mirrors it as a row in the
 * interference panel. Read, Write and Copy carry the two target keys and the check settings. The
 * database events decide when the row appears or goes, and SetList builds the row from the two
 * targets found by their stored IDs. The linkage and renumbering handlers follow the targets: a
 * deleted target takes the record with it, and a renumbered one has its stored ID, links and row
 * brought up to date, in that order.
 */
#include "plinth/interference/InterferenceExclude.h"

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/PrmName.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/interference/TargetLinks.h"
#include "plinth/layers/Layer.h"

namespace plinth::entities::drawing {

using entities::PrmName;

std::unique_ptr<databases::DbEntity> InterferenceExclude::Clone() const { return CloneOf(*this); }

// The base part is copied from whatever source is given; the fields below need a source of this
// type. Another type, or the record itself, leaves them as they are.
void InterferenceExclude::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  const auto* s = dynamic_cast<const InterferenceExclude*>(&source);
  if (!s || s == this) return;
  interferenceNo = s->interferenceNo;
  target1ExternalID = s->target1ExternalID;
  target1EntityID = s->target1EntityID;
  target2ExternalID = s->target2ExternalID;
  target2EntityID = s->target2EntityID;
  isAllModelTarget = s->isAllModelTarget;
  isLackOfSeparation = s->isLackOfSeparation;
  clearance1 = s->clearance1;
  clearance2 = s->clearance2;
  insulation = s->insulation;
  resistCover = s->resistCover;
  beamPenetrationArea = s->beamPenetrationArea;
}

void InterferenceExclude::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadInt32("InterferenceNo", interferenceNo);
  reader.ReadID("Target1ExternalID", target1ExternalID);
  reader.ReadID("Target1EntityID", target1EntityID);
  reader.ReadID("Target2ExternalID", target2ExternalID);
  reader.ReadID("Target2EntityID", target2EntityID);
  reader.ReadBoolean("IsLackOfSeparation", isLackOfSeparation);
  // Clearance1 is the key that Write produces. SeparationDistance1 is tried only when the first
  // read answers false, so Clearance1 wins if both are present, and with neither the member keeps
  // its value.
  if (!reader.ReadDouble("Clearance1", clearance1)) reader.ReadDouble("SeparationDistance1", clearance1);
  if (!reader.ReadDouble("Clearance2", clearance2)) reader.ReadDouble("SeparationDistance2", clearance2);
  // These flags fall back to true here although the members start as false, so a record read
  // without the keys differs from a freshly constructed one. BeamPenetrationArea has no such
  // fallback and stays false on a new object.
  if (!reader.ReadBoolean("IsAllModelTarget", isAllModelTarget)) isAllModelTarget = true;
  if (!reader.ReadBoolean("Insulation", insulation)) insulation = true;
  if (!reader.ReadBoolean("ResistCover", resistCover)) resistCover = true;
  reader.ReadBoolean("BeamPenetrationArea", beamPenetrationArea);
}

void InterferenceExclude::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteInt32("InterferenceNo", interferenceNo);
  writer.WriteID("Target1ExternalID", target1ExternalID);
  writer.WriteID("Target1EntityID", target1EntityID);
  writer.WriteID("Target2ExternalID", target2ExternalID);
  writer.WriteID("Target2EntityID", target2EntityID);
  writer.WriteBoolean("IsLackOfSeparation", isLackOfSeparation);
  writer.WriteDouble("Clearance1", clearance1);
  writer.WriteDouble("Clearance2", clearance2);
  // The flags are written even when false. Leaving out a false value would turn it into true on
  // the next read, because Read takes a missing key as true for this flag and the two after it.
  writer.WriteBoolean("IsAllModelTarget", isAllModelTarget);
  writer.WriteBoolean("Insulation", insulation);
  writer.WriteBoolean("ResistCover", resistCover);
  writer.WriteBoolean("BeamPenetrationArea", beamPenetrationArea);
}

void InterferenceExclude::SetInterferenceNo(std::int32_t value) { ChangeField(*this, interferenceNo, value); }
void InterferenceExclude::SetTarget1ExternalID(std::uint32_t value) { ChangeField(*this, target1ExternalID, value); }
void InterferenceExclude::SetTarget1EntityID(std::uint32_t value) { ChangeField(*this, target1EntityID, value); }
void InterferenceExclude::SetTarget2ExternalID(std::uint32_t value) { ChangeField(*this, target2ExternalID, value); }
void InterferenceExclude::SetTarget2EntityID(std::uint32_t value) { ChangeField(*this, target2EntityID, value); }
void InterferenceExclude::SetIsAllModelTarget(bool value) { ChangeField(*this, isAllModelTarget, value); }
void InterferenceExclude::SetIsLackOfSeparation(bool value) { ChangeField(*this, isLackOfSeparation, value); }
void InterferenceExclude::SetClearance1(double value) { ChangeField(*this, clearance1, value); }
void InterferenceExclude::SetClearance2(double value) { ChangeField(*this, clearance2, value); }
void InterferenceExclude::SetInsulation(bool value) { ChangeField(*this, insulation, value); }
void InterferenceExclude::SetResistCover(bool value) { ChangeField(*this, resistCover, value); }
void InterferenceExclude::SetBeamPenetrationArea(bool value) { ChangeField(*this, beamPenetrationArea, value); }

// Assigns the field directly instead of going through ChangeField as SetInterferenceNo does. A
// number that is already 0 returns early, so an untouched record is not marked as changed.
void InterferenceExclude::ClearInterferenceNoNotBackup() {
  if (interferenceNo == 0) return;
  interferenceNo = 0;
  // No snapshot by design, but the reset must still be saved.
  MarkChanged();
}

// The cast also gives nullptr for a record that exists but is not an Entity, so callers have to
// test the result even when the ID is in use.
entities::Entity* InterferenceExclude::FindEntity(std::uint32_t externalID, std::uint32_t entityID) const {
  return dynamic_cast<entities::Entity*>(DbEntity::FindEntity(externalID, entityID));
}

// An ID that is not found, or that names something other than a layer, gives an empty name; the
// row is still reported.
std::string InterferenceExclude::GetLayerName(std::uint32_t externalID, std::uint32_t layerID) const {
  const auto* layer = dynamic_cast<const Layer*>(DbEntity::FindEntity(externalID, layerID));
  return layer ? layer->Name() : std::string();
}

bool InterferenceExclude::SetList(bool update) {
  const databases::Database* db = GetDatabase();
  plinth::drawing::InterferencePanel* panel = db ? db->InterferencePanel() : nullptr;
  const entities::Entity* t1 = TargetEntity1();
  const entities::Entity* t2 = TargetEntity2();
  // Having nothing to report to, or a target that cannot be found, counts as success. Only the
  // panel itself can make this answer false.
  if (!panel || !t1 || !t2) return true;
  // The record's own ID is passed along with the pair because RemoveExcludeRow later finds the row
  // by that ID. Each layer is looked up in the database its target belongs to, through the
  // target's ExternalID.
  return panel->SetListExclude(update, ID(), interferenceNo, target1ExternalID, target1EntityID,
                               GetLayerName(t1->ExternalID(), t1->LayerID()), t1->GetInterferenceName(),
                               target2ExternalID, target2EntityID,
                               GetLayerName(t2->ExternalID(), t2->LayerID()), t2->GetInterferenceName());
}

void InterferenceExclude::AddToDatabaseEvent(databases::DatabaseEventArg e) {
  SystemEntity::AddToDatabaseEvent(e);
  if (IsExternal()) return;
  // Only restoring and opening list the row from here. A record added with any other code gets no
  // row from this handler, so the code that adds it has to call SetList itself if a row is wanted.
  if (e.Code == databases::DatabaseEventArg::AddRestore || e.Code == databases::DatabaseEventArg::AddOpening)
    SetList(false);
}

void InterferenceExclude::RemoveToDatabaseEvent(databases::DatabaseEventArg e) {
  SystemEntity::RemoveToDatabaseEvent(e);
  // On closing, the rows are left alone rather than taken off one record at a time. Records of an
  // external database are not listed by the add handler, so they have no row to remove here.
  if (IsExternal() || e.Code == databases::DatabaseEventArg::RemoveClosing) return;
  const databases::Database* db = GetDatabase();
  // Only the record's own row goes: another exclusion of the same pair keeps its row, and
  // a row reported before the targets were renumbered names the old IDs.
  if (plinth::drawing::InterferencePanel* panel = db ? db->InterferencePanel() : nullptr)
    panel->RemoveExcludeRow(ID());
}

void InterferenceExclude::RestoreToDatabaseEvent(databases::DatabaseEventArg e) {
  SystemEntity::RestoreToDatabaseEvent(e);
  if (IsExternal() || e.Code != databases::DatabaseEventArg::AddRestore) return;
  // The restored targets are listed again; a state whose targets are not found is not.
  const databases::Database* db = GetDatabase();
  plinth::drawing::InterferencePanel* panel = db ? db->InterferencePanel() : nullptr;
  if (!panel) return;
  if (TargetEntity1() && TargetEntity2())
    SetList(true);
  else
    panel->RemoveExcludeRow(ID());
}

bool InterferenceExclude::NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                        const std::string& parameter1, const std::string& parameter2) {
  // A change to a target does not alter the exclusion: nothing is recomputed, and the notice is
  // left to the base class.
  return SystemEntity::NotifyLinkage(linkageName, sender, parameter1, parameter2);
}

bool InterferenceExclude::NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                               const std::string& parameter1, const std::string& parameter2) {
  if (SystemEntity::NotifyDeletedLinkage(linkageName, sender, parameter1, parameter2)) return true;
  // Other linkages may also report a deletion. Without this test, the loss of any linked entity
  // would delete the exclusion, not just the loss of a target.
  if (!linkageName.starts_with(PrmName::InterferenceTagetPrefix)) return false;
  // The exclusion goes with its target; unlike a result it answers false (the host does not
  // act on the answer).
  Delete();
  return false;
}

void InterferenceExclude::ReplacedEntityID(const databases::ReplacedInformation& info) {
  // Both new IDs are worked out from the old values before either field is set, since the old ones
  // are needed again for the comparison and for relinking.
  const std::uint32_t old1 = target1EntityID, old2 = target2EntityID;
  const std::uint32_t new1 = RenumberedTargetID(info, old1, target1ExternalID);
  const std::uint32_t new2 = RenumberedTargetID(info, old2, target2ExternalID);
  // The snapshot is taken before the base handling rewrites the linkage items, so that an
  // undo gives back the links together with the targets they name.
  if (new1 != old1 || new2 != old2) Backup();
  SystemEntity::ReplacedEntityID(info);
  if (new1 == old1 && new2 == old2) return;
  // The IDs have to be stored before the lookups below, because TargetEntity1 and TargetEntity2
  // search by the stored fields.
  SetTarget1EntityID(new1);
  SetTarget2EntityID(new2);
  // Only a target found under its new ID is linked anew (the base handling pointed the item
  // of its old name at the new ID).
  const entities::Entity* t1 = new1 != old1 ? TargetEntity1() : nullptr;
  const entities::Entity* t2 = new2 != old2 ? TargetEntity2() : nullptr;
  // If target 1 goes from 12 to 40 and target 2 stays 15, only target 1 is looked up. Its entry
  // carries true, 12 and 40, the second carries false, and the row is then reported again with the
  // new ID.
  RelinkRenumberedTargets(*this, {t1 != nullptr, old1, new1, t1}, {t2 != nullptr, old2, new2, t2});
  if (t1 || t2) SetList(false);
}

}  // namespace plinth::entities::drawing
