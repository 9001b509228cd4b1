/*
 * Runs a whole-model clash check inside one undo step and stores each confirmed clash as an
 * Interference record. Clash shapes are collected from the database's own entities, a broad search
 * over them proposes pairs, and pairs already recorded or excluded are dropped. Each remaining
 * pair is added as a record first and tested exactly afterwards by the record's own ReCreate,
 * which deletes it if there is no clash. Avoidance amounts and the links from the sleeve and
 * beam-penetration hubs follow once the records exist.
 */
#include "plinth/interference/InterferenceCheck.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/ISleeve.h"
#include "plinth/host/entities/PrmName.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceExclude.h"
#include "plinth/interference/InterferenceHubs.h"

namespace plinth::entities::drawing {

namespace {

using entities::PrmName;
using Pair = std::pair<std::uint32_t, std::uint32_t>;

// Gives a pair one key whatever its order: (9, 4) and (4, 9) both become {4, 9}. Lookups depend on
// this because the main loop may swap the two targets.
Pair Ordered(std::uint32_t a, std::uint32_t b) { return a < b ? Pair{a, b} : Pair{b, a}; }

// Makes sure a hub of type Hub exists and links every entity that `filter` keeps.
template <class Hub, class Filter>
void LinkHub(databases::Database& db, Filter filter) {
  // Collected before any hub is made, so a drawing without matching entities gets no empty hub.
  const std::vector<databases::DbEntity*> linked = db.FindEntities(filter);
  if (linked.empty()) return;
  std::vector<Hub*> hubs = db.FindEntities<Hub>();
  Hub* hub = hubs.empty() ? nullptr : hubs.front();
  if (!hub) {
    auto created = std::make_unique<Hub>();
    hub = created.get();
    if (db.Add(std::move(created)) == 0) return;
  }
  for (const databases::DbEntity* e : linked) {
    const std::string name = PrmName::InterferenceTagets(e->ID());
    // The link name is built from the entity's ID, so running the check again finds the existing
    // link and adds no second one.
    if (!hub->GetLinkageItem(name)) hub->AddLinkageItem(name, e);
  }
}

}  // namespace

InterferenceCheckResult RunInterferenceCheck(databases::Database& db, const InterferenceCheckOptions& options) {
  InterferenceCheckResult result;
  db.BeginStep("Interference check");

  // Pairs that already have a result or were excluded.
  std::set<Pair> known;
  std::int32_t lastNo = 0;
  for (const Interference* i : db.FindEntities<Interference>()) {
    // Entity IDs identify an entity only together with its database. Candidates come from this
    // database alone, so results with an external target must not block a pair that happens to
    // have the same numbers.
    if (i->Target1ExternalID() == 0 && i->Target2ExternalID() == 0)
      known.insert(Ordered(i->Target1EntityID(), i->Target2EntityID()));
    // Results with external targets count here too, so new numbers continue after the highest one
    // in use.
    lastNo = std::max(lastNo, i->InterferenceNo());
  }
  for (const InterferenceExclude* x : db.FindEntities<InterferenceExclude>())
    if (x->Target1ExternalID() == 0 && x->Target2ExternalID() == 0)
      known.insert(Ordered(x->Target1EntityID(), x->Target2EntityID()));

  // The targets and their clash shapes, each grown by its own clearance in the broad phase.
  std::vector<entities::Entity*> targets;
  // Runs parallel to targets: candidate indices refer to both, so the two must always be filled
  // together.
  std::vector<std::unique_ptr<entities::InterferenceItem>> items;
  for (databases::DbEntity* e : db.Entities()) {
    auto* entity = dynamic_cast<entities::Entity*>(e);
    if (!entity) continue;
    auto item = entity->GetInterferenceItem({entity->InterferenceClearance()}, options.Insulation,
                                            options.ResistCover);
    // An entity without a shape takes no part and is not reported, while one with an unusable
    // shape is listed in Skipped. Neither counts in Targets.
    if (!item) continue;
    if (!item->IsUsable()) {
      result.Skipped.push_back(entity->ID());
      continue;
    }
    targets.push_back(entity);
    items.push_back(std::move(item));
  }
  result.Targets = targets.size();
  std::vector<const entities::InterferenceItem*> raw;
  raw.reserve(items.size());
  // Borrowed pointers; items keeps ownership and must outlive the search.
  for (const auto& item : items) raw.push_back(item.get());
  const std::vector<entities::ClashCandidate> candidates = entities::FindClashCandidates(raw);
  result.Candidates = candidates.size();

  // The sleeves that can hold a crossing, gathered once for every new result.
  std::vector<const entities::ISleeve*> sleeves;
  if (options.BeamPenetrationArea) {
    // The own database goes first, then each external one that can be resolved. The keys returned
    // carry both IDs, so a sleeve is looked up in the database it belongs to.
    std::vector<databases::Document::EntitySet> sets{{db.ExternalID(), db.Entities()}};
    for (std::uint32_t externalID : db.ExternalIDs())
      if (const databases::Database* ext = db.ExternalDatabase(externalID))
        sets.push_back({externalID, ext->Entities()});
    for (const tools::EntityKey& key : db.Document().GetSleevesForInterferenceBeamPenetrationArea(sets))
      if (const auto* s = dynamic_cast<const entities::ISleeve*>(db.FindEntity(key.ExternalID, key.EntityID)))
        sleeves.push_back(s);
  } else {
    for (const databases::DbEntity* e : db.FindEntities(entities::FindEntitiesBySleeve()))
      if (const auto* s = dynamic_cast<const entities::ISleeve*>(e)) sleeves.push_back(s);
  }

  const plinth::drawing::InterferencePanel* panel = db.InterferencePanel();
  for (const entities::ClashCandidate& c : candidates) {
    entities::Entity* t1 = targets[c.First];
    entities::Entity* t2 = targets[c.Second];
    // Target 1 is the one to move: a building member comes second.
    using Category = entities::InterferenceFilterCategories;
    // Two building members, or two other entities, keep the order the search gave them.
    if (t1->InterferenceFilterCategory() == Category::Building && t2->InterferenceFilterCategory() != Category::Building)
      std::swap(t1, t2);
    if (t1->IsSkipInterferenceWith(*t2) || known.count(Ordered(t1->ID(), t2->ID()))) continue;
    if (panel && panel->IsExcluded({0, t1->ID()}, {0, t2->ID()})) continue;
    auto record = std::make_unique<Interference>();
    record->SetTarget1EntityID(t1->ID());
    record->SetTarget2EntityID(t2->ID());
    record->SetClearance1(t1->InterferenceClearance());
    record->SetClearance2(t2->InterferenceClearance());
    record->SetIsAllModelTarget(true);
    record->SetInsulation(options.Insulation);
    record->SetResistCover(options.ResistCover);
    record->SetBeamPenetrationArea(options.BeamPenetrationArea);
    // The number is only provisional, since lastNo advances after ReCreate succeeds. With 7 as the
    // highest and the second of three pairs rejected, the first gets 8, the second tries 9 and is
    // deleted, and the third gets 9.
    record->SetInterferenceNo(lastNo + 1);
    record->SetPenColor(options.PenColor);
    // The shaded pin's ring takes the pen's colour, as for a record read without one.
    const auto& colors = application::Application::Current().Colors;
    record->SetCGColor(colors.IsEnableIndex(options.PenColor) ? colors.ARGB(options.PenColor) : 0);
    record->AddLinkageItem(PrmName::InterferenceTagets(t1->ID()), t1);
    record->AddLinkageItem(PrmName::InterferenceTagets(t2->ID()), t2);
    // Taken before the move, because the database owns the record afterwards. Once ReCreate
    // returns false the record is gone and this pointer must not be used.
    Interference* added = record.get();
    const std::uint32_t id = db.Add(std::move(record));
    // A failed add ends the loop but not the function: earlier results still get their amounts,
    // the hubs are linked and the step is closed.
    if (id == 0) break;
    // A pair that does not clash after all deletes its record again.
    if (added->ReCreate(false, &sleeves)) {
      ++lastNo;
      result.Created.push_back(id);
    }
  }

  // The amounts belong to the same undo step: one undo takes back the results with them.
  if (options.AvoidanceAmounts)
    for (std::uint32_t id : result.Created)
      if (auto* i = dynamic_cast<Interference*>(db.FindEntity(id))) i->SetAmountProc();

  LinkHub<InterferenceSleeve>(db, entities::FindEntitiesBySleeve());
  LinkHub<InterferenceBeamPenetrationArea>(db, [](const databases::DbEntity& e) {
    return dynamic_cast<const entities::IBeamPenetrationArea*>(&e) != nullptr;
  });
  db.EndStep();
  return result;
}

}  // namespace plinth::entities::drawing
