/*
 * Keeps two independent row lists, results and exclusions, each holding at most one row per
 * reporting record ID. Results are checked against the exclusions only at the moment they are
 * reported. Adding an exclusion therefore leaves result rows already listed in place until their
 * record reports again or they are removed, and removing an exclusion brings no result back.
 */
#include "plinth/host/drawing/InterferencePanel.h"

#include <algorithm>

namespace plinth::drawing {

namespace {

// Replaces in place the row with the same ID, so a refreshed row keeps its position; a new ID goes
// to the end.
template <class Row>
void Put(std::vector<Row>& rows, Row row) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.ID == row.ID; });
  if (it != rows.end())
    *it = std::move(row);
  else
    rows.push_back(std::move(row));
}

// Several records may name the same pair, so all matching rows go. The order counts: removing (A,
// B) leaves a row stored as (B, A).
template <class Row>
void RemovePair(std::vector<Row>& rows, tools::EntityKey a, tools::EntityKey b) {
  std::erase_if(rows, [&](const Row& r) { return r.Target1 == a && r.Target2 == b; });
}

}  // namespace

// The unnamed first argument is ignored; whether a row is added or replaced depends on its ID
// alone.
bool InterferencePanel::SetListInterference(
    bool, std::uint32_t id, std::int32_t interferenceNo, std::uint32_t target1ExternalID,
    std::uint32_t target1EntityID, const std::string& target1Layer, const std::string& target1Name,
    std::uint32_t target2ExternalID, std::uint32_t target2EntityID, const std::string& target2Layer,
    const std::string& target2Name, std::int32_t target1Category, std::int32_t target2Category,
    bool isLackOfSeparation, const math::Point& crossPoint, bool amountEnable,
    std::int32_t amountPlus, std::int32_t amountMinus, bool sameLayerDivision) {
  const tools::EntityKey t1{target1ExternalID, target1EntityID};
  const tools::EntityKey t2{target2ExternalID, target2EntityID};
  if (IsExcluded(t1, t2)) {
    // The record may have been listed before its pair was excluded, or with other targets, so its
    // old row is taken off by ID rather than by pair.
    std::erase_if(rows_, [&](const InterferenceRow& r) { return r.ID == id; });
    return false;
  }
  Put(rows_, InterferenceRow{id, interferenceNo, t1, target1Layer, target1Name, t2, target2Layer,
                             target2Name, target1Category, target2Category, isLackOfSeparation,
                             crossPoint, amountEnable, amountPlus, amountMinus, sameLayerDivision});
  return true;
}

void InterferencePanel::RemoveInterference(std::uint32_t target1ExternalID, std::uint32_t target1EntityID,
                                           std::uint32_t target2ExternalID, std::uint32_t target2EntityID) {
  RemovePair(rows_, {target1ExternalID, target1EntityID}, {target2ExternalID, target2EntityID});
}

// Always answers true, since nothing is checked against the result rows.
bool InterferencePanel::SetListExclude(bool, std::uint32_t id, std::int32_t interferenceNo,
                                       std::uint32_t target1ExternalID, std::uint32_t target1EntityID,
                                       const std::string& target1Layer, const std::string& target1Name,
                                       std::uint32_t target2ExternalID, std::uint32_t target2EntityID,
                                       const std::string& target2Layer, const std::string& target2Name) {
  Put(excludes_, ExcludeRow{id, interferenceNo, {target1ExternalID, target1EntityID}, target1Layer,
                            target1Name, {target2ExternalID, target2EntityID}, target2Layer, target2Name});
  return true;
}

void InterferencePanel::RemoveExclude(std::uint32_t target1ExternalID, std::uint32_t target1EntityID,
                                      std::uint32_t target2ExternalID, std::uint32_t target2EntityID) {
  RemovePair(excludes_, {target1ExternalID, target1EntityID}, {target2ExternalID, target2EntityID});
}

void InterferencePanel::RemoveInterferenceRow(std::uint32_t id) {
  std::erase_if(rows_, [&](const InterferenceRow& r) { return r.ID == id; });
}

void InterferencePanel::RemoveExcludeRow(std::uint32_t id) {
  std::erase_if(excludes_, [&](const ExcludeRow& r) { return r.ID == id; });
}

// An exclusion of (1:10, 0:20) also covers a result reported as (0:20, 1:10), so the outcome does
// not depend on which target a record names first.
bool InterferencePanel::IsExcluded(tools::EntityKey a, tools::EntityKey b) const {
  return std::any_of(excludes_.begin(), excludes_.end(), [&](const ExcludeRow& r) {
    return (r.Target1 == a && r.Target2 == b) || (r.Target1 == b && r.Target2 == a);
  });
}

// The pointer leads into the row vector, so adding or removing rows can invalidate it; use it
// before the panel changes.
const InterferencePanel::InterferenceRow* InterferencePanel::FindRow(std::uint32_t id) const {
  for (const InterferenceRow& r : rows_)
    if (r.ID == id) return &r;
  return nullptr;
}

void InterferencePanel::Clear() {
  rows_.clear();
  excludes_.clear();
}

}  // namespace plinth::drawing
