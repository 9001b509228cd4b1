// Recomputation of a clash result from its targets: validity, cross lines, position, and
// the avoidance amounts.
#include <cmath>
#include <typeinfo>

#include "plinth/frame/LanguageText.h"
#include "plinth/host/databases/Database.h"
#include "plinth/interference/Interference.h"

namespace plinth::entities::drawing {

namespace {

using entities::InterferenceItem;
using math::Point;

// Bounds the search in GetAmount. Floats from 16777216 upwards lie at least 2 apart, so with very
// tall shapes the two ends may never come within 1 of each other.
constexpr int kMaxAmountSteps = 200;

// Cuts towards zero, so 12.7 gives 12 and -12.7 gives -12. The range is tested in double before
// the cast, because casting a value outside the int32 range is undefined; such values are clamped,
// and non-finite ones give 0.
std::int32_t Truncate(float v) {
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(static_cast<double>(v));
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(t);
}

bool AnyContains(const std::vector<const entities::ISleeve*>& sleeves, const Point& p) {
  for (const entities::ISleeve* s : sleeves)
    if (s && s->SleeveContains(p)) return true;
  return false;
}

// The whole list is put to one sleeve at a time, so two sleeves that cover the points only between
// them do not count.
bool AnyContains(const std::vector<const entities::ISleeve*>& sleeves, const math::PointArray& points) {
  for (const entities::ISleeve* s : sleeves)
    if (s && s->SleeveContains(points)) return true;
  return false;
}

InterferenceItem MovedItem(const InterferenceItem& item, const Point& vector) {
  std::vector<entities::ClashSolid> moved;
  for (const entities::ClashSolid& s : item.Primitives()) moved.push_back(s.Moved(vector));
  return InterferenceItem(item.Entity(), std::move(moved), item.Clearance());
}

}  // namespace

// On false the outputs may be empty or only one may be filled, so callers must not use them.
// Without clearance an empty list is passed, which differs from passing a clearance of 0.
bool Interference::GetItems(bool withClearance, std::unique_ptr<InterferenceItem>& item1,
                            std::unique_ptr<InterferenceItem>& item2) const {
  const entities::Entity* t1 = TargetEntity1();
  const entities::Entity* t2 = TargetEntity2();
  if (!t1 || !t2) return false;
  item1 = t1->GetInterferenceItem(withClearance ? std::vector<double>{clearance1} : std::vector<double>{},
                                  insulation, resistCover);
  item2 = t2->GetInterferenceItem(withClearance ? std::vector<double>{clearance2} : std::vector<double>{},
                                  insulation, resistCover);
  return item1 && item2;
}

// With the beam-penetration option, the document picks the sleeves from this database and its
// external ones together. Otherwise only this database is searched. The pointers belong to the
// databases and must not outlive the entities.
std::vector<const entities::ISleeve*> Interference::GatherSleeves() const {
  std::vector<const entities::ISleeve*> sleeves;
  const databases::Database* db = GetDatabase();
  if (!db) return sleeves;
  if (beamPenetrationArea) {
    std::vector<databases::Document::EntitySet> sets;
    sets.push_back({db->ExternalID(), db->Entities()});
    for (std::uint32_t externalID : db->ExternalIDs())
      if (const databases::Database* ext = db->ExternalDatabase(externalID))
        sets.push_back({externalID, ext->Entities()});
    for (const tools::EntityKey& key : db->Document().GetSleevesForInterferenceBeamPenetrationArea(sets))
      if (const auto* s = dynamic_cast<const entities::ISleeve*>(FindEntity(key.ExternalID, key.EntityID)))
        sleeves.push_back(s);
    return sleeves;
  }
  for (const databases::DbEntity* e : db->FindEntities(entities::FindEntitiesBySleeve()))
    if (const auto* s = dynamic_cast<const entities::ISleeve*>(e)) sleeves.push_back(s);
  return sleeves;
}

// Answers false when the pair no longer deserves a result, and ReCreate then deletes it. The tests
// run in order: duplicate, crossing, then lack of clearance; the first that applies sets the
// position. A null sleeve list means the sleeves are gathered here.
bool Interference::ReCreateProc(const std::vector<const entities::ISleeve*>* givenSleeves) {
  std::unique_ptr<InterferenceItem> item1, item2;
  if (!GetItems(true, item1, item2)) return false;
  const entities::Entity& t1 = *item1->Entity();
  const entities::Entity& t2 = *item2->Entity();
  if (t1.IsSkipInterferenceWith(t2)) return false;

  Point p;
  bool overlap = false;
  // Duplicates: two entities of one class with the same base points and shape.
  if (typeid(t1) == typeid(t2)) {
    const std::vector<Point> b1 = t1.GetBasePointForOverlapEntity();
    const std::vector<Point> b2 = t2.GetBasePointForOverlapEntity();
    if (b1.size() == b2.size() && b1.size() == 1) {
      if (b1[0].IsNear(b2[0]) && t1.IsNearShapeForOverlapEntity(t2)) {
        p = b1[0];
        overlap = true;
      }
    } else if (b1.size() == b2.size() && b1.size() >= 2) {
      // Only the first two base points are compared, in either order, so a member drawn from the
      // opposite end still matches. For points at X 0 and 4000 the position is X 2000. Entities
      // without base points fall through to the crossing test.
      const bool same = (b1[0].IsNear(b2[0]) && b1[1].IsNear(b2[1])) ||
                        (b1[1].IsNear(b2[0]) && b1[0].IsNear(b2[1]));
      if (same && t1.IsNearShapeForOverlapEntity(t2)) {
        p = (b1[0] + b1[1]) * 0.5;
        overlap = true;
      }
    }
  }

  std::optional<std::vector<Point>> crossLines;
  bool inSleeve = false;
  bool lack = false;
  // A duplicate skips the sleeve test too, so no sleeve can hold it.
  if (!overlap) {
    if (!InterferenceItem::GetCrossPoint(*item1, *item2, p)) {
      if (t1.IsSkipInterferenceClearanceWith(t2)) return false;
      Point q;
      // Each side is tested with its own clearance, and one failure is enough. The second test
      // runs only if the first passes, so the position comes from the first side that falls short.
      if (!InterferenceItem::ValidateClearance(*item1, *item2, clearance1, q)) {
        lack = true;
        p = q;
      } else if (!InterferenceItem::ValidateClearance(*item2, *item1, clearance2, q)) {
        lack = true;
        p = q;
      } else {
        return false;
      }
    } else if (!(t1.EntityType().starts_with(TypeKeys::FacilityPrefix) &&
                 t2.EntityType().starts_with(TypeKeys::FacilityPrefix))) {
      // Reached only for a real crossing where at least one target is not a facility type, so the
      // sleeves are not gathered for pairs that need none.
      const std::vector<const entities::ISleeve*> sleeves = givenSleeves ? *givenSleeves : GatherSleeves();
      // The single point is a cheap first filter. The cross line is computed only if some sleeve
      // contains the point, and the crossing is held only if one sleeve contains the line as well.
      if (AnyContains(sleeves, p)) {
        crossLines.emplace();
        if (InterferenceItem::GetCrossLine(*item1, *item2, *crossLines) && AnyContains(sleeves, *crossLines))
          inSleeve = true;
      }
    }
  }

  // The layer changes only when the kind of result flips. A result that stays a crossing, or stays
  // a lack of separation, keeps the layer it is on.
  if (lack != isLackOfSeparation) {
    SetIsLackOfSeparation(lack);
    const std::string_view layerName =
        lack ? LanguageText::Interference::Text01 : LanguageText::Interference::Text02;
    if (const databases::Database* db = GetDatabase())
      if (const plinth::drawing::Layer* layer = db->Layers().FindLayer(std::string(layerName)))
        SetLayerID(layer->ID);
  }
  // Amounts from an earlier state no longer fit the new geometry; SetAmountProc enables them
  // again.
  SetAmountEnable(false);
  SetCrossLines(crossLines ? &*crossLines : nullptr);
  SetCrossPoint(polylines ? GetRange().Center : p);
  return !inSleeve;
}

bool Interference::ReCreate(bool update) { return ReCreate(update, nullptr); }

bool Interference::ReCreate(bool update, const std::vector<const entities::ISleeve*>* sleeves) {
  // The panel is asked only if the clash still stands, and its refusal also ends the result. After
  // a false answer the result has been deleted, so callers must not go on working with it.
  if (ReCreateProc(sleeves) && SetList(update)) return true;
  RemoveFromPanel();
  SetTarget1EntityID(0);
  SetTarget2EntityID(0);
  Delete();
  return false;
}

void Interference::SetCrossLines(const std::vector<Point>* points) {
  if (!points) {
    SetPolylines(std::nullopt);
    return;
  }
  // The points are taken in pairs, each a separate segment. An odd last point has no partner and
  // is dropped: 5 points keep 4.
  math::PointArray pairs(points->begin(), points->begin() + static_cast<std::ptrdiff_t>(points->size() / 2 * 2));
  SetPolylines(std::vector<math::PointArray>{std::move(pairs)});
}

InterferenceRange Interference::GetRange() const {
  InterferenceRange range;
  if (!polylines) return range;
  // Starts below zero so that a segment of length 0 still supplies a centre. Of equally long
  // segments the first one wins.
  double best = -1.0;
  for (const math::PointArray& array : *polylines)
    for (std::size_t i = 0; i + 1 < array.size(); i += 2) {
      const double d = array[i].DistanceTo(array[i + 1]);
      if (d > best) {
        best = d;
        range.Center = (array[i] + array[i + 1]) * 0.5;
        range.Radius = d * 0.5;
      }
    }
  return range;
}

float Interference::GetHeight(const std::vector<InterferenceItem::Mesh>& meshes) {
  bool any = false;
  float lo = 0.0f, hi = 0.0f;
  for (const InterferenceItem::Mesh& mesh : meshes)
    for (const Point& v : mesh) {
      const auto z = static_cast<float>(v.Z);
      if (!any || z < lo) lo = z;
      if (!any || z > hi) hi = z;
      any = true;
    }
  return any ? hi - lo : 0.0f;
}

// Halves the interval between a shift that crosses (min) and one that is clear (max) until they
// are within 1. The start ends are taken on trust, not tested. From 0 to 401 this takes 9
// halvings, the last gap being about 0.78. For a downward search max is negative and therefore
// smaller than min.
float Interference::GetAmount(const InterferenceItem& item1, const InterferenceItem& item2, float min,
                              float max) {
  // Non-finite ends never narrow; the step bound ends the search in any case.
  if (!std::isfinite(min) || !std::isfinite(max)) return max;
  const entities::Entity* entity = item1.Entity();
  for (int step = 0; step < kMaxAmountSteps; ++step) {
    if (std::fabs(min - max) <= 1.0f) return max;
    const float mid = (min + max) * 0.5f;
    Point move(0.0, 0.0, mid);
    if (entity && entity->GetDatabase() && entity->ExternalID() != 0) move -= entity->ExternalBasePoint();
    bool crosses = false;
    for (const entities::ClashSolid& s : item1.Primitives()) {
      // Solids are tested one by one so that the first crossing ends the work for this shift.
      const InterferenceItem one(entity, {s.Moved(move)});
      if (InterferenceItem::IsCross(one, item2)) {
        crosses = true;
        break;
      }
    }
    if (crosses)
      min = mid;
    else
      max = mid;
  }
  return max;
}

void Interference::SetAmountProc() {
  std::unique_ptr<InterferenceItem> item1, item2;
  if (!GetItems(false, item1, item2)) return;
  // A lack of separation has no overlap to clear, so both amounts are 0 but still count as
  // computed.
  if (isLackOfSeparation) {
    SetAmountPlus(0);
    SetAmountMinus(0);
    SetAmountEnable(true);
    SetList(true);
    return;
  }
  if (!polylines) {
    // Only a crossing has cross lines; a stale result keeps its position.
    std::vector<Point> points;
    if (InterferenceItem::GetCrossLine(*item1, *item2, points)) {
      SetCrossLines(&points);
      SetCrossPoint(GetRange().Center);
    }
  }
  const float h1 = GetHeight(item1->Meshs());
  const float h2 = GetHeight(item2->Meshs());
  // Written as a negated test so that a NaN height is refused too. A flat or empty shape leaves
  // the amounts and their enable flag untouched.
  if (!(h1 > 0.0f && h2 > 0.0f) || !std::isfinite(h1 + h2)) return;
  // A shift longer than both heights together is the far end of the search: heights 300 and 100
  // give 401.
  const float h = h2 + h1 + 1.0f;
  // The added 1 makes up for the cut fraction. An upward end of 12.4 gives 13, and a downward end
  // of -12.4 gives 1 + 12 = 13, so both amounts are positive.
  SetAmountPlus(Truncate(GetAmount(*item1, *item2, 0.0f, h)) + 1);
  SetAmountMinus(1 - Truncate(GetAmount(*item1, *item2, 0.0f, -h)));
  SetAmountEnable(true);
  SetList(true);
}

// Computes the downward amount afresh and returns it without storing it or touching the enable
// flag. Missing cross lines and the position are still filled in, so the call can change the
// result.
std::int32_t Interference::GetAvoidingInterferenceAmountMinus() {
  std::unique_ptr<InterferenceItem> item1, item2;
  if (!GetItems(false, item1, item2)) return 0;
  if (!polylines) {
    std::vector<Point> points;
    if (InterferenceItem::GetCrossLine(*item1, *item2, points)) {
      SetCrossLines(&points);
      SetCrossPoint(GetRange().Center);
    }
  }
  const float h1 = GetHeight(item1->Meshs());
  const float h2 = GetHeight(item2->Meshs());
  if (!(h1 > 0.0f && h2 > 0.0f) || !std::isfinite(h1 + h2)) return 0;
  const float h = h2 + h1 + 1.0f;
  if (isLackOfSeparation) {
    // Item 1 raised by its clearance: where the raised shape stops crossing item 2, item 1
    // keeps its clearance below item 2, so the clearance is not taken off a second time.
    const InterferenceItem raised = MovedItem(*item1, Point(0.0, 0.0, clearance1));
    // With a gap of 30 and a clearance of 50, the raised shape reaches 20 into item 2. A search
    // ending at -20.6 returns 21.
    return 1 - Truncate(GetAmount(raised, *item2, 0.0f, -h));
  }
  return 1 - Truncate(GetAmount(*item1, *item2, 0.0f, -h));
}

}  // namespace plinth::entities::drawing
