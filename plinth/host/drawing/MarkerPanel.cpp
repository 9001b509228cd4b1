/*
 * Keeps the listed rows, the work list, the selection with its shown comment and a colour cache,
 * all tied together by entity key. Inserting takes out a listed row of the same key first, while
 * the work list is filled separately. The selection is a key rather than a position, so it
 * survives moved rows. Changed content reaches the colours and the shown comment only when
 * UpdateEntityFixColor and UpdateComment are called.
 */
#include "plinth/host/drawing/MarkerPanel.h"

#include <algorithm>

namespace plinth::drawing {

std::size_t MarkerPanel::IndexOf(tools::EntityKey key) const {
  const auto it = std::find_if(rows_.begin(), rows_.end(),
                               [&](const Row& r) { return r.Item.Key() == key; });
  // A miss leaves the iterator at the end, so the result is rows_.size(), which callers test for.
  return static_cast<std::size_t>(it - rows_.begin());
}

const MarkerPanel::Row* MarkerPanel::FindRow(tools::EntityKey key) const {
  const std::size_t i = IndexOf(key);
  return i < rows_.size() ? &rows_[i] : nullptr;
}

void MarkerPanel::AddList(const MarkerItem& row, std::int32_t markerNo, bool select) {
  InsertList(row, markerNo, select, -1);
}

void MarkerPanel::InsertList(const MarkerItem& row, std::int32_t markerNo, bool select,
                             std::int32_t index) {
  const std::size_t existing = IndexOf(row.Key());
  if (existing < rows_.size()) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(existing));
  // The index counts positions after the removal: moving the first of three rows to index 2 puts
  // it last, and 3 is then out of range and appends too.
  const std::size_t at = index >= 0 && static_cast<std::size_t>(index) <= rows_.size()
                             ? static_cast<std::size_t>(index)
                             : rows_.size();
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), Row{row, markerNo});
  if (select) {
    selected_ = row.Key();
    // The old index belonged to the previously selected content; UpdateComment has to choose a
    // comment again.
    displayedComment_ = -1;
  }
}

void MarkerPanel::RemoveList(const MarkerItem& row) {
  // Copied up front, since row may refer to an entry that the erasures below destroy.
  const tools::EntityKey key = row.Key();
  std::erase_if(rows_, [&](const Row& r) { return r.Item.Key() == key; });
  std::erase_if(workList_, [&](const WorkRow& r) { return r.Item.Key() == key; });
  fixColors_.erase(key);
  if (selected_ == key) {
    selected_.reset();
    displayedComment_ = -1;
  }
}

void MarkerPanel::UpdateList(const MarkerItem& row) {
  const tools::EntityKey key = row.Key();
  for (Row& r : rows_)
    if (r.Item.Key() == key) r.Item = row;
  for (WorkRow& r : workList_)
    if (r.Item.Key() == key) r.Item = row;
}

void MarkerPanel::UpdateComment(std::int32_t dispCommentIndex) {
  // Reset first, so that the early returns leave no comment shown.
  displayedComment_ = -1;
  if (!selected_) return;
  const Row* row = FindRow(*selected_);
  if (!row || row->Item.Comments.IsEmpty()) return;
  const auto count = static_cast<std::int32_t>(row->Item.Comments.Count());
  // With three comments, 1 shows the second, while -1 and 3 both show index 2, the last.
  displayedComment_ = dispCommentIndex >= 0 && dispCommentIndex < count ? dispCommentIndex : count - 1;
}

void MarkerPanel::AddFullList(const std::string& classification, const std::string& tab,
                              const MarkerItem& row, std::int32_t markerNo) {
  const tools::EntityKey key = row.Key();
  for (WorkRow& r : workList_)
    if (r.Item.Key() == key) {
      // Replaced in place, so the row keeps its position even when its classification or tab
      // changes.
      r = WorkRow{classification, tab, row, markerNo};
      return;
    }
  workList_.push_back(WorkRow{classification, tab, row, markerNo});
}

void MarkerPanel::UpdateEntityFixColor() {
  // Starting empty drops the colours of markers no longer listed; markers found only in the work
  // list get none.
  fixColors_.clear();
  for (const Row& r : rows_)
    fixColors_[r.Item.Key()] = tools::MarkerComment::ConditionColor(r.Item.Condition);
}

std::int16_t MarkerPanel::FixColor(tools::EntityKey key) const {
  const auto it = fixColors_.find(key);
  return it == fixColors_.end() ? std::int16_t{-1} : it->second;
}

void MarkerPanel::Clear() {
  rows_.clear();
  workList_.clear();
  selected_.reset();
  displayedComment_ = -1;
  fixColors_.clear();
}

}  // namespace plinth::drawing
