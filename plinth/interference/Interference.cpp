/*
 * Implements the drawing entity that records one clash or lack of separation between two targets,
 * each named by an external drawing ID and an entity ID. Targets are looked up afresh whenever
 * their name or layer is asked for, so the record holds no pointers to them. Its fields travel
 * through copy, dictionary read and write, and a parameter table that serves the property
 * functions. Database events keep the record's row in the interference panel in step, while
 * linkage notices recreate or delete the record when a target changes or goes. Setters written out
 * here take a backup before they change a value, whereas reading and copying assign directly.
 */
#include "plinth/interference/Interference.h"

#include <cmath>

#include "plinth/frame/Change.h"
#include "plinth/frame/LanguageText.h"
#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/PrmName.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"
#include "plinth/host/tools/PositionText.h"
#include "plinth/interference/TargetLinks.h"
#include "plinth/layers/Layer.h"

namespace plinth::entities::drawing {

namespace {

using entities::InterferenceItem;
using entities::PrmName;
using math::Point;
using math::StringConvert;

// The first three are parameter categories; the last three are dictionary keys shared by Read and
// Write, which have to agree on them.
constexpr const char* kDesign = "Design";
constexpr const char* kInterference = "Interference";
constexpr const char* kSettings = "InterferenceSettings";
constexpr std::string_view kLayerID = "LayerID";
constexpr std::string_view kPolys = "Polys";
constexpr std::string_view kPolysPrefix = "Polys.";
// Makes a table entry with a getter and no setter.
template <class V, class Getter>
Parameter<Interference> ReadOnly(std::string name, std::string category, Getter getter) {
  return MakeReadOnlyParameter<V, Interference>(std::move(name), std::move(category), getter);
}

}  // namespace

// An empty optional means that no outlines are stored, which Read and Write keep distinct from a
// stored list of length zero.
Interference::Interference() {
  pinHide = false;
  polylines.reset();
}

// --- entity protocol ---------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> Interference::Clone() const { return CloneOf(*this); }

void Interference::Copy(const databases::DbEntity& source) {
  // The common copy brings the pens, the shading colour and the cross point (base point).
  CommonEntity::Copy(source);
  // A source of another type gives its common part and nothing more, and copying onto itself stops
  // here.
  const auto* s = dynamic_cast<const Interference*>(&source);
  if (!s || s == this) return;
  target1ExternalID = s->target1ExternalID;
  target1EntityID = s->target1EntityID;
  target2ExternalID = s->target2ExternalID;
  target2EntityID = s->target2EntityID;
  isLackOfSeparation = s->isLackOfSeparation;
  clearance1 = s->clearance1;
  clearance2 = s->clearance2;
  interferenceNo = s->interferenceNo;
  isAllModelTarget = s->isAllModelTarget;
  insulation = s->insulation;
  resistCover = s->resistCover;
  beamPenetrationArea = s->beamPenetrationArea;
  amountEnable = s->amountEnable;
  amountPlus = s->amountPlus;
  amountMinus = s->amountMinus;
  // Copied by value, so the two records can change their outlines independently.
  polylines = s->polylines;
}

// Reads the keys that Write produces. Values go straight into the fields or through CommonEntity's
// setters, since the setters of this class would take a backup for each value loaded.
void Interference::Read(tools::DictionaryReader& reader) {
  CommonEntity::Read(reader);
  // Starts from the layer already set by the common read, because Write leaves the key out for
  // layer 0.
  std::uint32_t layer = LayerID();
  reader.ReadID(kLayerID, layer);
  SetLayerID_NoBackup(layer);
  reader.ReadInt32("InterferenceNo", interferenceNo);
  reader.ReadID("Target1ExternalID", target1ExternalID);
  reader.ReadID("Target1EntityID", target1EntityID);
  reader.ReadID("Target2ExternalID", target2ExternalID);
  reader.ReadID("Target2EntityID", target2EntityID);
  reader.ReadBoolean("IsLackOfSeparation", isLackOfSeparation);
  // A record without Clearance1 may hold the same distance as SeparationDistance1; the second key
  // is tried only when the first is missing. The same goes for the other target below.
  if (!reader.ReadDouble("Clearance1", clearance1)) reader.ReadDouble("SeparationDistance1", clearance1);
  if (!reader.ReadDouble("Clearance2", clearance2)) reader.ReadDouble("SeparationDistance2", clearance2);
  // These three settings count as on when a record does not mention them, whereas
  // BeamPenetrationArea below gets no such default.
  if (!reader.ReadBoolean("IsAllModelTarget", isAllModelTarget)) isAllModelTarget = true;
  if (!reader.ReadBoolean("Insulation", insulation)) insulation = true;
  if (!reader.ReadBoolean("ResistCover", resistCover)) resistCover = true;
  reader.ReadBoolean("BeamPenetrationArea", beamPenetrationArea);
  // The cross point has no field of its own: it is stored as the base point of the common entity.
  Point cross = CrossPoint();
  reader.ReadPoint("CrossPoint", cross);
  CommonEntity::SetBasePoint(cross);
  bool hasPolys = false;
  reader.ReadBoolean(kPolys, hasPolys);
  // Cleared first, so that reading into a record that already has outlines does not keep them when
  // the flag is false.
  polylines.reset();
  if (hasPolys) {
    std::vector<math::PointArray> arrays;
    // The flag is read apart from the count: a true flag with a count of 0 gives an empty list,
    // not an absent one.
    const std::size_t count = tools::ReadCount(reader, kPolysPrefix);
    for (std::size_t i = 0; i < count; ++i)
      arrays.push_back(tools::ReadValues<Point>(
          reader, tools::ElementPrefix(kPolysPrefix, i),
          [](tools::DictionaryReader& r, const std::string& key, Point& p) { r.ReadPoint(key, p); }));
    polylines = std::move(arrays);
  }
  reader.ReadBoolean("AmountEnable", amountEnable);
  reader.ReadInt32("AmountPlus", amountPlus);
  reader.ReadInt32("AmountMinus", amountMinus);
  // The locals start from the present values, which therefore remain in force for keys that are
  // missing.
  std::int16_t pen = CommonEntity::PenColor(), width = CommonEntity::PenWidth(),
               pattern = CommonEntity::PenPattern();
  reader.ReadInt16("PenColor", pen);
  reader.ReadInt16("PenWidth", width);
  reader.ReadInt16("PenPattern", pattern);
  CommonEntity::SetPenColor(pen);
  CommonEntity::SetPenWidth(width);
  CommonEntity::SetPenPattern(pattern);
  std::uint32_t cg = 0;
  if (!reader.ReadUInt32("CGColor", cg)) {
    // An older record: the colour of its pen in the application's colour table.
    const auto& colors = application::Application::Current().Colors;
    // A pen number outside the colour table gives 0. This relies on pen having been read above.
    cg = colors.IsEnableIndex(pen) ? colors.ARGB(pen) : 0;
  }
  CommonEntity::SetCGColor(cg);
}

// The common parameters come first, followed by those of this class's table.
std::vector<databases::DbEntity::ParameterInfo> Interference::ListParameters() {
  std::vector<ParameterInfo> infos = CommonEntity::ListParameters();
  Parameters().AppendParameterInfos(infos);
  return infos;
}

void Interference::Write(tools::DictionaryWriter& writer) {
  CommonEntity::Write(writer);
  // The layer a result was moved to (crossing or separation) must survive a save.
  if (LayerID() != 0) writer.WriteID(kLayerID, LayerID());
  // The keys from here on must match those in Read. Clearances are written under their own names,
  // never under the SeparationDistance ones.
  writer.WriteInt32("InterferenceNo", interferenceNo);
  writer.WriteID("Target1ExternalID", target1ExternalID);
  writer.WriteID("Target1EntityID", target1EntityID);
  writer.WriteID("Target2ExternalID", target2ExternalID);
  writer.WriteID("Target2EntityID", target2EntityID);
  writer.WriteBoolean("IsLackOfSeparation", isLackOfSeparation);
  writer.WriteDouble("Clearance1", clearance1);
  writer.WriteDouble("Clearance2", clearance2);
  writer.WriteBoolean("IsAllModelTarget", isAllModelTarget);
  writer.WriteBoolean("Insulation", insulation);
  writer.WriteBoolean("ResistCover", resistCover);
  writer.WriteBoolean("BeamPenetrationArea", beamPenetrationArea);
  writer.WritePoint("CrossPoint", CrossPoint());
  // Written even when there are no outlines, so that a reader can tell none from an empty list.
  writer.WriteBoolean(kPolys, polylines.has_value());
  if (polylines) {
    tools::WriteCount(writer, kPolysPrefix, polylines->size());
    // Each outline gets a prefix built from its index, under which its points are written; Read
    // rebuilds the same prefixes.
    for (std::size_t i = 0; i < polylines->size(); ++i)
      tools::WriteValues<Point>(
          writer, tools::ElementPrefix(kPolysPrefix, i), (*polylines)[i],
          [](tools::DictionaryWriter& w, const std::string& key, const Point& p) { w.WritePoint(key, p); });
  }
  writer.WriteBoolean("AmountEnable", amountEnable);
  writer.WriteInt32("AmountPlus", amountPlus);
  writer.WriteInt32("AmountMinus", amountMinus);
  writer.WriteInt16("PenColor", PenColor());
  writer.WriteInt16("PenWidth", PenWidth());
  writer.WriteInt16("PenPattern", PenPattern());
  writer.WriteUInt32("CGColor", CGColor());
}

namespace {

// The amounts are listed only while they hold computed values.
Parameter<Interference> AmountParameter(const char* name, std::int32_t (Interference::*get)() const) {
  auto p = ReadOnly<std::int32_t>(name, kInterference, get);
  // Replaces the entry's listing condition with a test on the record itself, so the same shared
  // table lists the amounts for one record and hides them for another.
  p.Listed = [](const Interference& i) { return i.AmountEnable(); };
  return p;
}

}  // namespace

// The one source for listing, reading, writing and the state of this class's properties. A new
// property is added here once and appears in all of them. Only the entries with a setter, the
// three pen values and CGColor, can be changed through SetParameter.
const ParameterTable<Interference>& Interference::Parameters() {
  // Built once, on the first call.
  static const ParameterTable<Interference> table{
      MakeParameter<std::int16_t, Interference>("PenColor", kDesign, &Interference::PenColor,
                                                &Interference::SetPenColor),
      MakeParameter<std::int16_t, Interference>("PenWidth", kDesign, &Interference::PenWidth,
                                                &Interference::SetPenWidth),
      MakeParameter<std::int16_t, Interference>("PenPattern", kDesign, &Interference::PenPattern,
                                                &Interference::SetPenPattern),
      MakeParameter<std::uint32_t, Interference>("CGColor", kDesign, &Interference::CGColor,
                                                 &Interference::SetCGColor),
      ReadOnly<std::int32_t>("InterferenceNo", kInterference, &Interference::InterferenceNo),
      ReadOnly<std::string>("InterferenceTarget1Layer", kInterference, &Interference::Target1Layer),
      ReadOnly<std::string>("InterferenceTarget1Name", kInterference, &Interference::Target1Name),
      ReadOnly<std::string>("InterferenceTarget2Layer", kInterference, &Interference::Target2Layer),
      ReadOnly<std::string>("InterferenceTarget2Name", kInterference, &Interference::Target2Name),
      ReadOnly<std::string>("InterferenceXPoint", kInterference, &Interference::XPoint),
      ReadOnly<std::string>("InterferenceYPoint", kInterference, &Interference::YPoint),
      ReadOnly<std::string>("InterferenceZPoint", kInterference, &Interference::ZPoint),
      AmountParameter("InterferenceAmountPlus", &Interference::AmountPlus),
      AmountParameter("InterferenceAmountMinus", &Interference::AmountMinus),
      ReadOnly<double>("InterferenceTarget1Clearance", kSettings, &Interference::Clearance1),
      ReadOnly<double>("InterferenceTarget2Clearance", kSettings, &Interference::Clearance2),
      ReadOnly<bool>("InterferenceContainsInsulation", kSettings, &Interference::Insulation),
      ReadOnly<bool>("InterferenceContainsResistCover", kSettings, &Interference::ResistCover),
      ReadOnly<bool>("InterferenceEnabledSleeve", kSettings, &Interference::BeamPenetrationArea),
      ReadOnly<Point>("BasePoint", "", &Interference::BasePoint),
  };
  return table;
}

bool Interference::GetParameter(const std::string& name, std::optional<std::string>& value) {
  if (CommonEntity::GetParameter(name, value)) return true;
  // Reached only when the common entity does not know the name. The name is first put through
  // GetParameterName, unlike in SetParameter, which looks it up as given.
  return Parameters().Get(*this, StringConvert::GetParameterName(name), value);
}

bool Interference::SetParameter(const std::string& name, const std::string& value) {
  if (CommonEntity::SetParameter(name, value)) return true;
  // The exact name: all clash data is read-only, only the pens and the shading colour take
  // values.
  return Parameters().Set(*this, name, value);
}

// Appends to the common IDs and passes the record along, because whether an entry is listed may
// depend on its state, as with the amounts.
std::vector<std::string> Interference::GetPropertyIDs(const databases::GetPropertyIDsArg& arg) {
  std::vector<std::string> ids = CommonEntity::GetPropertyIDs(arg);
  Parameters().AppendPropertyIDs(*this, ids);
  return ids;
}

PropertyState Interference::GetPropertyState(const std::string& propertyID) {
  const PropertyState base = CommonEntity::GetPropertyState(propertyID);
  // The common entity's answer stands whenever it has one; NotDecided hands the question to the
  // table.
  if (base != PropertyState::NotDecided) return base;
  return Parameters().State(*this, propertyID);
}

// --- properties --------------------------------------------------------------------------------

void Interference::SetInterferenceNo(std::int32_t value) { ChangeField(*this, interferenceNo, value); }
// The plain setters all go through ChangeField, which gets the entity as well as the field.
// Setting the two entity IDs to 0 is what IsLive regards as a cleared record.
void Interference::SetTarget1ExternalID(std::uint32_t value) { ChangeField(*this, target1ExternalID, value); }
void Interference::SetTarget1EntityID(std::uint32_t value) { ChangeField(*this, target1EntityID, value); }
void Interference::SetTarget2ExternalID(std::uint32_t value) { ChangeField(*this, target2ExternalID, value); }
void Interference::SetTarget2EntityID(std::uint32_t value) { ChangeField(*this, target2EntityID, value); }
void Interference::SetIsAllModelTarget(bool value) { ChangeField(*this, isAllModelTarget, value); }
void Interference::SetIsLackOfSeparation(bool value) { ChangeField(*this, isLackOfSeparation, value); }
void Interference::SetClearance1(double value) { ChangeField(*this, clearance1, value); }
void Interference::SetClearance2(double value) { ChangeField(*this, clearance2, value); }
void Interference::SetInsulation(bool value) { ChangeField(*this, insulation, value); }
void Interference::SetResistCover(bool value) { ChangeField(*this, resistCover, value); }
void Interference::SetBeamPenetrationArea(bool value) { ChangeField(*this, beamPenetrationArea, value); }
// Passing an empty optional removes the outlines. The value is taken by copy and then moved, so a
// caller that gives up its list avoids a second copy.
void Interference::SetPolylines(std::optional<std::vector<math::PointArray>> value) {
  ChangeField(*this, polylines, std::move(value));
}
void Interference::SetAmountEnable(bool value) { ChangeField(*this, amountEnable, value); }
void Interference::SetAmountPlus(std::int32_t value) { ChangeField(*this, amountPlus, value); }
void Interference::SetAmountMinus(std::int32_t value) { ChangeField(*this, amountMinus, value); }

void Interference::SetCrossPoint(const Point& value) {
  // An unchanged value returns before Backup, so it leaves nothing to undo. Where it does differ,
  // the backup must come first, or it would hold the new point.
  if (CrossPoint() == value) return;
  Backup();
  CommonEntity::SetBasePoint(value);
}

void Interference::SetPenColor(std::int16_t value) {
  if (PenColor() == value) return;
  Backup();
  // The qualified call is needed: without it this setter would call itself. The other pen setters
  // and SetCGColor follow the same pattern.
  CommonEntity::SetPenColor(value);
}

void Interference::SetPenWidth(std::int16_t value) {
  if (PenWidth() == value) return;
  Backup();
  CommonEntity::SetPenWidth(value);
}

void Interference::SetPenPattern(std::int16_t value) {
  if (PenPattern() == value) return;
  Backup();
  CommonEntity::SetPenPattern(value);
}

void Interference::SetCGColor(std::uint32_t value) {
  if (CGColor() == value) return;
  Backup();
  CommonEntity::SetCGColor(value);
}

entities::Entity* Interference::TargetEntity1() const {
  // The cast of a null result is null, so a target that is not found and one that is not an
  // entities::Entity look the same to callers, who must check.
  return dynamic_cast<entities::Entity*>(FindEntity(target1ExternalID, target1EntityID));
}

entities::Entity* Interference::TargetEntity2() const {
  return dynamic_cast<entities::Entity*>(FindEntity(target2ExternalID, target2EntityID));
}

// Gives an empty string when the target cannot be resolved, as do the other target texts below.
std::string Interference::Target1Name() const {
  const entities::Entity* t = TargetEntity1();
  return t ? t->GetInterferenceName() : std::string();
}

std::string Interference::Target2Name() const {
  const entities::Entity* t = TargetEntity2();
  return t ? t->GetInterferenceName() : std::string();
}

// The layer is looked up under the same external ID as its target, because a layer ID has meaning
// only within its own drawing.
std::string Interference::GetLayerName(std::uint32_t externalID, std::uint32_t layerID) const {
  const auto* layer = dynamic_cast<const Layer*>(FindEntity(externalID, layerID));
  return layer ? layer->Name() : std::string();
}

// The division key is not shown as text; SetList compares the keys of both targets.
std::string Interference::GetLayerDivision(std::uint32_t externalID, std::uint32_t layerID) const {
  const auto* layer = dynamic_cast<const Layer*>(FindEntity(externalID, layerID));
  return layer ? layer->DivisionKey() : std::string();
}

std::string Interference::Target1Layer() const {
  const entities::Entity* t = TargetEntity1();
  // Uses the IDs that the resolved target reports now, so moving the target to another layer shows
  // without any change to this record.
  return t ? GetLayerName(t->ExternalID(), t->LayerID()) : std::string();
}

std::string Interference::Target2Layer() const {
  const entities::Entity* t = TargetEntity2();
  return t ? GetLayerName(t->ExternalID(), t->LayerID()) : std::string();
}

// Serves SetList, which reports whether both targets lie in the same division.
std::string Interference::Target1LayerDivision() const {
  const entities::Entity* t = TargetEntity1();
  return t ? GetLayerDivision(t->ExternalID(), t->LayerID()) : std::string();
}

std::string Interference::Target2LayerDivision() const {
  const entities::Entity* t = TargetEntity2();
  return t ? GetLayerDivision(t->ExternalID(), t->LayerID()) : std::string();
}

std::string Interference::XPoint() const {
  const databases::Database* db = GetDatabase();
  // Without a building grid there is no position along it.
  if (!db || db->ArchiBaseLineList().empty()) return {};
  // The first base line list of the drawing is the reference; further ones are not considered.
  return tools::GetXPositionText(db->ArchiBaseLineList().front(), CrossPoint());
}

std::string Interference::YPoint() const {
  const databases::Database* db = GetDatabase();
  if (!db || db->ArchiBaseLineList().empty()) return {};
  return tools::GetYPositionText(db->ArchiBaseLineList().front(), CrossPoint());
}

std::string Interference::ZPoint() const {
  // Height is expressed through the floor heights, so unlike X and Y it needs no building grid,
  // just a database.
  const databases::Database* db = GetDatabase();
  return db ? tools::GetZPositionText(db->FloorHeightSetting(), CrossPoint()) : std::string();
}

// --- panel -------------------------------------------------------------------------------------

plinth::drawing::InterferencePanel* Interference::Panel() const {
  // A record outside a database has no panel; callers treat that as nothing to do.
  const databases::Database* db = GetDatabase();
  return db ? db->InterferencePanel() : nullptr;
}

// Sends the row as it stands now, with names and layers freshly looked up. The update flag is
// passed on to the panel: false when the record is added, true when it is restored. Having no
// panel counts as success.
bool Interference::SetList(bool update) {
  plinth::drawing::InterferencePanel* panel = Panel();
  if (!panel) return true;
  const entities::Entity* t1 = TargetEntity1();
  const entities::Entity* t2 = TargetEntity2();
  // A target that cannot be resolved is sent with category 0, so the row can still be made.
  const auto category = [](const entities::Entity* t) {
    return t ? static_cast<std::int32_t>(t->InterferenceFilterCategory()) : 0;
  };
  return panel->SetListInterference(
      update, ID(), interferenceNo, target1ExternalID, target1EntityID, Target1Layer(),
      t1 ? t1->GetInterferenceName() : std::string(), target2ExternalID, target2EntityID,
      Target2Layer(), t2 ? t2->GetInterferenceName() : std::string(), category(t1), category(t2),
      isLackOfSeparation, CrossPoint(), amountEnable, amountPlus, amountMinus,
      Target1LayerDivision() == Target2LayerDivision());
}

void Interference::RemoveFromPanel() {
  plinth::drawing::InterferencePanel* panel = Panel();
  if (!panel) return;
  // Only the record's own row goes: another result of the same pair keeps its row, and a
  // row reported before the targets were renumbered names the old IDs.
  panel->RemoveInterferenceRow(ID());
}

bool Interference::IsLive() const {
  // A record seen through an external drawing is not live, nor is one with both entity IDs at 0.
  // One remaining target is enough to stay live.
  return !IsExternal() && (target1EntityID != 0 || target2EntityID != 0);
}

// --- database events and linkage ----------------------------------------------------------------

void Interference::AddToDatabaseEvent(databases::DatabaseEventArg e) {
  CommonEntity::AddToDatabaseEvent(e);
  // A cleared record or one from an external drawing gets no row.
  if (!IsLive()) return;
  // Other ways of being added do not report a row from here.
  if (e.Code == databases::DatabaseEventArg::AddRestore || e.Code == databases::DatabaseEventArg::AddOpening)
    SetList(false);
}

void Interference::RemoveToDatabaseEvent(databases::DatabaseEventArg e) {
  CommonEntity::RemoveToDatabaseEvent(e);
  // On closing, the rows are left alone. IsLive is not used here, since it would also turn away
  // cleared records, whose rows still have to go.
  if (IsExternal() || e.Code == databases::DatabaseEventArg::RemoveClosing) return;
  // Live or cleared, a row the record reported goes with it.
  RemoveFromPanel();
}

void Interference::RestoreToDatabaseEvent(databases::DatabaseEventArg e) {
  CommonEntity::RestoreToDatabaseEvent(e);
  // Only the restore of a record of this drawing matters; other codes end after the common
  // handling.
  if (IsExternal() || e.Code != databases::DatabaseEventArg::AddRestore) return;
  // Only the panel row is refreshed: a restore never recomputes (nor deletes) the record.
  // Restored to its cleared state (redo of a change that ended it), it withdraws its row.
  if (IsLive())
    SetList(true);
  else
    RemoveFromPanel();
}

bool Interference::NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                 const std::string& parameter1, const std::string& parameter2) {
  // While this flag is set, notices are turned away before even the common handling sees them.
  if (NotifyLinkageThrow) return false;
  if (CommonEntity::NotifyLinkage(linkageName, sender, parameter1, parameter2)) return true;
  // Each target link is named for its target's entity ID, so a notice concerns this record when
  // the name matches either one. ReCreate then brings the record up to date with the changed
  // target.
  if (linkageName == PrmName::InterferenceTagets(target1EntityID) ||
      linkageName == PrmName::InterferenceTagets(target2EntityID)) {
    ReCreate(true);
    return true;
  }
  return false;
}

bool Interference::NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                        const std::string& parameter1, const std::string& parameter2) {
  if (CommonEntity::NotifyDeletedLinkage(linkageName, sender, parameter1, parameter2)) return true;
  // The prefix alone decides here, not the ID behind it: losing either target ends the record, as
  // a clash needs both.
  if (!linkageName.starts_with(PrmName::InterferenceTagetPrefix)) return false;
  Delete();
  return true;
}

void Interference::ReplacedEntityID(const databases::ReplacedInformation& info) {
  // The old IDs are kept because the fields are overwritten below, while the relinking still needs
  // the old link names.
  const std::uint32_t old1 = target1EntityID, old2 = target2EntityID;
  const std::uint32_t new1 = RenumberedTargetID(info, old1, target1ExternalID);
  const std::uint32_t new2 = RenumberedTargetID(info, old2, target2ExternalID);
  // The snapshot is taken before the base handling rewrites the linkage items, so that an
  // undo gives back the links together with the targets they name.
  if (new1 != old1 || new2 != old2) Backup();
  // The base handling points the target links at the new IDs under their old names; each
  // link is named for its target's ID, so the item of the old name gives way to the new one.
  CommonEntity::ReplacedEntityID(info);
  // The common handling has run by now, as other IDs may have changed; with both targets unchanged
  // there are no links to rename.
  if (new1 == old1 && new2 == old2) return;
  SetTarget1EntityID(new1);
  SetTarget2EntityID(new2);
  // Must follow the two setters, because TargetEntity1 and TargetEntity2 look up by the stored IDs
  // and have to find the renumbered entities. Each group states whether that target changed, its
  // old and new ID, and the entity.
  RelinkRenumberedTargets(*this, {new1 != old1, old1, new1, TargetEntity1()},
                          {new2 != old2, old2, new2, TargetEntity2()});
  // Comes last, when fields and links agree again.
  ReCreate(true);
}

void Interference::DeleteRange(entities::DeleteRangeArg& arg) {
  // Modes 0 and 3 exclude the record from the range, modes 1 and 2 include it, and any other mode
  // leaves the caller's choice as it was.
  switch (arg.MovementMode) {
    case 0:
    case 3:
      arg.Target = false;
      break;
    case 1:
    case 2:
      arg.Target = true;
      break;
    default:
      break;
  }
}

bool Interference::IsLinkingExternalEntity() const {
  // An external ID of 0 means the target lies in the record's own drawing.
  return target1ExternalID != 0 || target2ExternalID != 0;
}

bool Interference::IsLinkingExternalEntity(std::uint32_t externalID) const {
  // The first test turns away a record with both targets in its own drawing, which would otherwise
  // match an externalID of 0.
  return IsLinkingExternalEntity() && (target1ExternalID == externalID || target2ExternalID == externalID);
}

bool Interference::ReplaceExternalEntityIDs(std::uint32_t externalID,
                                            const tools::UInt32Dictionary& replaceIDs) {
  // False tells the caller that the record is not concerned: it belongs to an external drawing
  // itself, or has no target in this one.
  if (IsExternal() || !IsLinkingExternalEntity(externalID)) return false;
  const auto vanished = [&](std::uint32_t entityID) {
    std::uint32_t newID = 0;
    // An entity survives only if the table maps it to itself. With 7 to 7 and 8 to 12, entity 7
    // stays, while 8, which was renumbered, and 9, which is not listed, both count as vanished.
    return !replaceIDs.TryGetValue(entityID, newID) || newID != entityID;
  };
  // Only a target in the replaced drawing is tested, as equal IDs in other drawings name other
  // entities. One vanished target is enough, and the combined condition makes sure Delete runs
  // once even if both are gone.
  if ((target1ExternalID == externalID && vanished(target1EntityID)) ||
      (target2ExternalID == externalID && vanished(target2EntityID)))
    Delete();
  // True means the record referred to this drawing, whether it was kept or deleted.
  return true;
}

}  // namespace plinth::entities::drawing
