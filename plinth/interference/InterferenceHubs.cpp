/*
 * Implements two hub entities that stand between sleeves or beam penetration areas and the clash
 * results. A changed object notifies its hub through a linkage item, and the hub recomputes the
 * results whose stored cross point lies inside that object. When an object is deleted, the hub
 * searches the database for others of the same kind and deletes itself if none is left.
 * Renumbering rebuilds the linkage items, because their names are made from IDs. The shared steps
 * are free functions, to which each hub passes its own containment test or filter.
 */
#include "plinth/interference/InterferenceHubs.h"

#include <functional>

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/ISleeve.h"
#include "plinth/host/entities/PrmName.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/interference/Interference.h"

namespace plinth::entities::drawing {

namespace {

using entities::PrmName;

// The pen keys serve both as stored keys and as parameter names, so changing one alters the file
// format and the property name together.
constexpr const char* kDesign = "Design";
constexpr const char* kPenColorKey = "PenColor";
constexpr const char* kPenWidthKey = "PenWidth";
constexpr const char* kPenPatternKey = "PenPattern";

// Both hubs use this test to tell their own links from others; a notice under another name that
// the base did not take is answered with false.
bool IsTargetLink(const std::string& name) { return name.starts_with(PrmName::InterferenceTagetPrefix); }

// Recomputes every result of the hub's database whose cross point `contains` holds.
void RecomputeResults(databases::DbEntity& hub, const std::function<bool(const math::Point&)>& contains) {
  databases::Database* db = hub.GetDatabase();
  if (!db) return;
  // Collecting the IDs first means that each result is judged by its cross point from before the
  // recomputation, and that the list is not changed while it is being walked.
  std::vector<std::uint32_t> ids;
  for (const Interference* i : db->FindEntities<Interference>())
    if (contains(i->CrossPoint())) ids.push_back(i->ID());
  // A recomputed result may delete itself: look each one up again.
  for (std::uint32_t id : ids)
    if (auto* i = dynamic_cast<Interference*>(db->FindEntity(id))) i->ReCreate(true);
}

// Re-links the hub's items under the names of their (renumbered) IDs.
void Relink(databases::DbEntity& hub) {
  // This has to be a copy, since the next call empties the hub's own list and the loop rebuilds it
  // from here.
  const std::vector<databases::LinkageItem> items = hub.GetLinkageItems();
  hub.ClearLinkageItem();
  for (const databases::LinkageItem& item : items) {
    // An item whose entity cannot be found is still added, by its ID alone, so the link is not
    // dropped.
    if (const databases::DbEntity* linked = hub.FindEntity(item.ID))
      hub.AddLinkageItem(PrmName::InterferenceTagets(item.ID), linked);
    else
      hub.AddLinkageItem(PrmName::InterferenceTagets(item.ID), item.ID);
  }
}

// Whether any entity of the database other than `leaving` passes the filter.
bool AnyLeft(const databases::DbEntity& hub, const databases::DbEntity* leaving,
             const std::function<bool(const databases::DbEntity&)>& filter) {
  const databases::Database* db = hub.GetDatabase();
  // Without a database nothing counts as left, so the calling hub goes on to delete itself.
  if (!db) return false;
  for (const databases::DbEntity* e : db->FindEntities(filter))
    if (e != leaving) return true;
  return false;
}

}  // namespace

// --- InterferenceSleeve --------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> InterferenceSleeve::Clone() const { return CloneOf(*this); }

// The pen is assigned directly and not through the setters, so copying does not pass through
// ChangeField.
void InterferenceSleeve::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  if (const auto* s = dynamic_cast<const InterferenceSleeve*>(&source); s && s != this) {
    penColor = s->penColor;
    penWidth = s->penWidth;
    penPattern = s->penPattern;
  }
}

void InterferenceSleeve::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  // The return values are ignored because a missing key is normal: Write leaves out each pen value
  // that is 0.
  reader.ReadInt16(kPenColorKey, penColor);
  reader.ReadInt16(kPenWidthKey, penWidth);
  reader.ReadInt16(kPenPatternKey, penPattern);
}

void InterferenceSleeve::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  if (penColor != 0) writer.WriteInt16(kPenColorKey, penColor);
  if (penWidth != 0) writer.WriteInt16(kPenWidthKey, penWidth);
  if (penPattern != 0) writer.WriteInt16(kPenPatternKey, penPattern);
}

// Any pen value is accepted, and the error list is left untouched.
bool InterferenceSleeve::CheckParameters(std::vector<std::string>*) { return true; }

const ParameterTable<InterferenceSleeve>& InterferenceSleeve::Parameters() {
  using S = InterferenceSleeve;
  // The table is built on the first call and shared by all hubs of this class. It holds accessors
  // and not values, so an edit made through it reaches ChangeField by way of the setters.
  static const ParameterTable<S> table{
      MakeParameter<std::int16_t, S>(kPenColorKey, kDesign, &S::PenColor, &S::SetPenColor),
      MakeParameter<std::int16_t, S>(kPenWidthKey, kDesign, &S::PenWidth, &S::SetPenWidth),
      MakeParameter<std::int16_t, S>(kPenPatternKey, kDesign, &S::PenPattern, &S::SetPenPattern),
  };
  return table;
}

void InterferenceSleeve::SetPenColor(std::int16_t value) { ChangeField(*this, penColor, value); }
void InterferenceSleeve::SetPenWidth(std::int16_t value) { ChangeField(*this, penWidth, value); }
void InterferenceSleeve::SetPenPattern(std::int16_t value) { ChangeField(*this, penPattern, value); }

bool InterferenceSleeve::NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                       const std::string& parameter1, const std::string& parameter2) {
  if (SystemEntity::NotifyLinkage(linkageName, sender, parameter1, parameter2)) return true;
  if (!IsTargetLink(linkageName)) return false;
  // A sender that is not a sleeve recomputes nothing, yet the notice still counts as handled
  // because the link name matched. Capturing the raw pointer is fine here, as RecomputeResults
  // uses the test only during the call.
  if (const auto* sleeve = dynamic_cast<const entities::ISleeve*>(sender))
    RecomputeResults(*this, [sleeve](const math::Point& p) { return sleeve->SleeveContains(p); });
  return true;
}

// Decides whether the hub is still needed. With sleeves 4 and 7, deleting 4 still finds 7 and the
// hub stays; deleting 7 later finds only the sender itself, which is not counted, and the hub goes
// too.
bool InterferenceSleeve::NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                              const std::string& parameter1, const std::string& parameter2) {
  if (SystemEntity::NotifyDeletedLinkage(linkageName, sender, parameter1, parameter2)) return true;
  if (!IsTargetLink(linkageName)) return false;
  // The deleted sleeve is still in the database while its dependents hear of it.
  if (!AnyLeft(*this, sender, entities::FindEntitiesBySleeve())) Delete();
  return true;
}

void InterferenceSleeve::ReplacedEntityID(const databases::ReplacedInformation& info) {
  SystemEntity::ReplacedEntityID(info);
  // Relink builds names from the item IDs, so it must follow the base handling, which is expected
  // to have put the new IDs into the items.
  Relink(*this);
}

// --- InterferenceBeamPenetrationArea -------------------------------------------------------------

std::unique_ptr<databases::DbEntity> InterferenceBeamPenetrationArea::Clone() const { return CloneOf(*this); }

bool InterferenceBeamPenetrationArea::CheckParameters(std::vector<std::string>*) { return true; }

bool InterferenceBeamPenetrationArea::NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                                    const std::string& parameter1,
                                                    const std::string& parameter2) {
  if (SystemEntity::NotifyLinkage(linkageName, sender, parameter1, parameter2)) return true;
  if (!IsTargetLink(linkageName)) return false;
  // Works as in the sleeve hub, but the area itself decides through IsContainInterference whether
  // a result's cross point concerns it.
  if (const auto* area = dynamic_cast<const entities::IBeamPenetrationArea*>(sender))
    RecomputeResults(*this, [area](const math::Point& p) { return area->IsContainInterference(p); });
  return true;
}

bool InterferenceBeamPenetrationArea::NotifyDeletedLinkage(const std::string& linkageName,
                                                           databases::DbEntity* sender,
                                                           const std::string& parameter1,
                                                           const std::string& parameter2) {
  if (SystemEntity::NotifyDeletedLinkage(linkageName, sender, parameter1, parameter2)) return true;
  if (!IsTargetLink(linkageName)) return false;
  // The filter goes by interface and not by type key, so an entity of any class that implements
  // IBeamPenetrationArea keeps the hub alive.
  const auto isArea = [](const databases::DbEntity& e) {
    return dynamic_cast<const entities::IBeamPenetrationArea*>(&e) != nullptr;
  };
  // The sender is passed along so that the area being deleted does not count as one that is left.
  if (!AnyLeft(*this, sender, isArea)) Delete();
  return true;
}

void InterferenceBeamPenetrationArea::ReplacedEntityID(const databases::ReplacedInformation& info) {
  SystemEntity::ReplacedEntityID(info);
  // As in the sleeve hub, the names can be rebuilt only after the base handling has dealt with the
  // IDs.
  Relink(*this);
}

}  // namespace plinth::entities::drawing
