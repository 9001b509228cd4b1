/*
 * Turns the interference results of a drawing into BCF topics. ExportedClashes picks and orders
 * the results, and ClashTopic builds one topic from a result, with a description, a camera at the
 * crossing point and the two targets as selection. Topic and viewpoint GUIDs are derived from the
 * targets' identities, so exporting the same pair again gives the same GUIDs.
 * IsUntouchedClashTopic tells whether a topic still has the status given here and no comments.
 */
#include "plinth/bcf/ClashTopics.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "plinth/bcf/Guids.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceExclude.h"

namespace plinth::bcf {

namespace {

using entities::drawing::Interference;
using entities::drawing::InterferenceExclude;
using Key = std::pair<std::uint64_t, std::uint64_t>;

constexpr double kMillimetresPerMetre = 1000.0;
// The visible height of a result's view, the same as a marker's: a clash topic that comes
// back as a marker shows the same view again.
constexpr double kViewHeight = 10.0;

// The external ID fills the upper 32 bits: external 1, entity 5 gives 4294967301. It is widened
// before the shift, because shifting a 32-bit value by 32 is undefined.
std::uint64_t FullID(std::uint32_t externalID, std::uint32_t entityID) {
  return (std::uint64_t{externalID} << 32) | entityID;
}

// The target pair, either way round.
Key PairOf(std::uint32_t ext1, std::uint32_t id1, std::uint32_t ext2, std::uint32_t id2) {
  // The smaller ID goes first, so entities 7 and 3 give {3, 7} in either order.
  const std::uint64_t a = FullID(ext1, id1), b = FullID(ext2, id2);
  return a < b ? Key{a, b} : Key{b, a};
}

// Entity 42 gives "42" with external ID 0, and "2:42" with external ID 2.
std::string KeyText(std::uint32_t externalID, std::uint32_t entityID) {
  return externalID == 0 ? std::to_string(entityID) : std::to_string(externalID) + ":" + std::to_string(entityID);
}

// What names a target for good: its GUID, else its key.
std::string Identity(const databases::Database& db, std::uint32_t externalID, std::uint32_t entityID) {
  // An entity that isn't found, or whose GUID NormalGuid turns down, falls through to the key.
  if (const databases::DbEntity* e = db.FindEntity(externalID, entityID))
    if (auto guid = NormalGuid(e->GUID())) return *guid;
  // The external ID is written even when it is 0, as in "key 0:42". This text feeds the topic
  // GUID, so a change of its form would change the GUIDs of such clashes.
  return "key " + std::to_string(externalID) + ":" + std::to_string(entityID);
}

// Without an entity or a convertible GUID, IfcGuid stays empty, and the authoring tool ID alone
// names the target.
BcfComponent Component(const databases::Database& db, std::uint32_t externalID, std::uint32_t entityID) {
  BcfComponent c;
  if (const databases::DbEntity* e = db.FindEntity(externalID, entityID))
    c.IfcGuid = CompressGuid(e->GUID()).value_or("");
  c.AuthoringToolId = KeyText(externalID, entityID);
  return c;
}

// A length in millimetres to 0.1, without a negative zero.
std::string Length(double v) {
  // 12.34 becomes 123.4, then 123, then 12.3. A value such as -0.04 rounds to -0.0, which compares
  // equal to 0.0 and is replaced by the positive zero.
  double r = std::round(v * 10.0) / 10.0;
  if (r == 0.0) r = 0.0;
  return math::StringConvert::ToString(r);
}

std::string TargetLine(int n, const std::string& name, const std::string& layer, double clearance) {
  return "Target " + std::to_string(n) + ": " + (name.empty() ? std::string("?") : name) + " on " +
         (layer.empty() ? std::string("no layer") : "layer \"" + layer + "\"") + ", clearance " +
         Length(clearance);
}

}  // namespace

std::vector<const Interference*> ExportedClashes(const databases::Database& db) {
  // The excluded pairs are gathered first, in normalized order, so an exclusion matches a result
  // whichever target comes first.
  std::set<Key> excluded;
  for (const InterferenceExclude* x : db.FindEntities<InterferenceExclude>())
    excluded.insert(
        PairOf(x->Target1ExternalID(), x->Target1EntityID(), x->Target2ExternalID(), x->Target2EntityID()));
  std::vector<const Interference*> out;
  for (const Interference* i : db.FindEntities<Interference>()) {
    // A result is dropped for missing targets only when both entity IDs are 0; with one of them
    // set it is still exported.
    if (i->IsExternal() || (i->Target1EntityID() == 0 && i->Target2EntityID() == 0)) continue;
    if (excluded.count(PairOf(i->Target1ExternalID(), i->Target1EntityID(), i->Target2ExternalID(),
                              i->Target2EntityID())))
      continue;
    out.push_back(i);
  }
  // std::sort doesn't keep the order of equal elements, so the ID settles ties between results
  // with the same number.
  std::sort(out.begin(), out.end(), [](const Interference* a, const Interference* b) {
    return a->InterferenceNo() != b->InterferenceNo() ? a->InterferenceNo() < b->InterferenceNo()
                                                      : a->ID() < b->ID();
  });
  return out;
}

std::string ClashTopicGuid(const databases::Database& db, const Interference& result) {
  std::string a = Identity(db, result.Target1ExternalID(), result.Target1EntityID());
  std::string b = Identity(db, result.Target2ExternalID(), result.Target2EntityID());
  // Sorting the identities makes the GUID independent of which target is first. The result's
  // number and crossing point don't enter it, so renumbering or a moved crossing keeps the GUID.
  if (b < a) std::swap(a, b);
  return DeriveGuid("clash/" + a + "/" + b);
}

BcfTopic ClashTopic(const databases::Database& db, const Interference& result, const std::string& creationDate,
                    const std::string& author) {
  BcfTopic t;
  t.Guid = ClashTopicGuid(db, result);
  t.Type = kClashTopicType;
  t.Status = kClashTopicStatus;
  const std::string name1 = result.Target1Name(), name2 = result.Target2Name();
  t.Title = "Clash No." + std::to_string(result.InterferenceNo()) + ": " + (name1.empty() ? "?" : name1) +
            " / " + (name2.empty() ? "?" : name2);
  t.Labels = {result.IsLackOfSeparation() ? kSeparationLabel : kCrossingLabel};
  t.CreationDate = creationDate;
  t.CreationAuthor = author;
  const math::Point p = result.CrossPoint();
  // The point and clearances are in millimetres, rounded by Length. The avoidance amounts are
  // given only when AmountEnable holds.
  t.Description = std::string(result.IsLackOfSeparation() ? "Lack of separation" : "Crossing") + " at (" +
                  Length(p.X) + ", " + Length(p.Y) + ", " + Length(p.Z) + ") mm\n" +
                  TargetLine(1, name1, result.Target1Layer(), result.Clearance1()) + "\n" +
                  TargetLine(2, name2, result.Target2Layer(), result.Clearance2()) + "\n" +
                  "Avoidance of target 1: " +
                  (result.AmountEnable() ? "up " + std::to_string(result.AmountPlus()) + ", down " +
                                               std::to_string(result.AmountMinus())
                                         : std::string("not computed"));

  BcfViewpoint v;
  // Derived from the topic's GUID, so it stays the same between exports as well.
  v.Guid = DeriveGuid(t.Guid + "/viewpoint");
  BcfCamera c;
  c.Orthogonal = true;
  // BCF wants metres: a coordinate of 2500 mm becomes 2.5. Direction and up vector keep their
  // defaults, so the view looks straight down with Y upwards.
  c.ViewPoint = {p.X / kMillimetresPerMetre, p.Y / kMillimetresPerMetre, p.Z / kMillimetresPerMetre};
  c.ViewToWorldScale = kViewHeight;
  v.Camera = c;
  v.Selection = {Component(db, result.Target1ExternalID(), result.Target1EntityID()),
                 Component(db, result.Target2ExternalID(), result.Target2EntityID())};
  t.Viewpoints.push_back(std::move(v));
  return t;
}

// Only comments and status count; an edit to the title, description or another field isn't noticed
// here. The status must match exactly, including case.
bool IsUntouchedClashTopic(const BcfTopic& topic) {
  return topic.Comments.empty() && topic.Status == kClashTopicStatus;
}

}  // namespace plinth::bcf
