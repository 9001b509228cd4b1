/*
 * Keeps the viewport order of a sheet and owns the layout records that contain these lists. A
 * ViewportList pairs a vector, which gives the order, with an ID index that rejects duplicates,
 * and the two must change together. A requested sort waits until the list is read by position or
 * through List. LayoutCollection clears the back pointers of listed viewports before it destroys
 * their layout.
 */
#include "plinth/host/drawing/Layout.h"

#include <algorithm>

#include "plinth/host/drawing/Viewport.h"

namespace plinth::drawing {

void ViewportList::Add(Viewport* record) {
  if (!record || !byID_.emplace(record->ID, record).second) return;
  records_.push_back(record);
}

bool ViewportList::Remove(std::uint32_t id) {
  const auto it = byID_.find(id);
  if (it == byID_.end()) return false;
  // Add fills the index and the vector together, so a record found by ID is also in the vector.
  records_.erase(std::find(records_.begin(), records_.end(), it->second));
  byID_.erase(it);
  return true;
}

Viewport* ViewportList::Find(std::uint32_t id) const {
  const auto it = byID_.find(id);
  return it == byID_.end() ? nullptr : it->second;
}

Viewport* ViewportList::operator[](std::size_t index) const {
  SortNow();
  return index < records_.size() ? records_[index] : nullptr;
}

const std::vector<Viewport*>& ViewportList::List() const {
  SortNow();
  return records_;
}

void ViewportList::Clear() {
  records_.clear();
  byID_.clear();
  unsorted_ = false;
}

void ViewportList::SortNow() const {
  if (!unsorted_) return;
  // SortNo values 1, 3, 3 become 3, 3, 1, with the two equal records in their earlier order.
  std::stable_sort(records_.begin(), records_.end(),
                   [](const Viewport* a, const Viewport* b) { return a->SortNo > b->SortNo; });
  unsorted_ = false;
}

Layout* LayoutCollection::operator[](std::uint32_t id) const {
  const auto it = records_.find(id);
  return it == records_.end() ? nullptr : it->second.get();
}

Layout* LayoutCollection::Add(std::unique_ptr<Layout> record) {
  if (!record) return nullptr;
  const std::uint32_t id = record->ID;
  // Removing first detaches the old record's viewports; overwriting the entry alone would destroy
  // the layout while they still pointed to it.
  Remove(id);
  Layout* stored = record.get();
  records_[id] = std::move(record);
  return stored;
}

bool LayoutCollection::Remove(std::uint32_t id) {
  const auto it = records_.find(id);
  if (it == records_.end()) return false;
  // A listed viewport may already point to another layout, and that pointer is kept.
  for (Viewport* v : it->second->ViewportList.List())
    if (v->Layout == it->second.get()) v->Layout = nullptr;
  records_.erase(it);
  return true;
}

std::vector<Layout*> LayoutCollection::Records() const {
  std::vector<Layout*> out;
  out.reserve(records_.size());
  for (const auto& [id, r] : records_) out.push_back(r.get());
  // The hash map has no useful order, so the ascending IDs come from this sort.
  std::sort(out.begin(), out.end(), [](const Layout* a, const Layout* b) { return a->ID < b->ID; });
  return out;
}

std::size_t LayoutCollection::RemoveDrawLayer(std::uint32_t layerID) {
  std::size_t n = 0;
  for (auto& [id, r] : records_) n += r->RemoveDrawLayer(layerID) ? 1 : 0;
  return n;
}

void LayoutCollection::Clear() {
  for (auto& [id, r] : records_)
    for (Viewport* v : r->ViewportList.List())
      if (v->Layout == r.get()) v->Layout = nullptr;
  records_.clear();
}

}  // namespace plinth::drawing
