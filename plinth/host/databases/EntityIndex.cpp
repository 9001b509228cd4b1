/*
 * Keeps entities in a vector indexed by ID, with a hash map for IDs too far out to keep that
 * vector dense. Insert chooses between them and moves map entries across once the vector grows
 * past their IDs. The map's IDs thus stay at or above the vector's size, which lookups rely on:
 * they do not consult the map for an ID below it.
 */
#include "plinth/host/databases/EntityIndex.h"

#include <algorithm>
#include <utility>

namespace plinth::databases {

bool EntityIndex::Reserve(std::uint32_t highest, std::size_t more) {
  if (highest < dense_.capacity()) return true;
  if (!Dense(highest, count_ + more)) return false;
  dense_.reserve(std::size_t{highest} + 1);
  return true;
}

void EntityIndex::Insert(std::uint32_t id, std::unique_ptr<DbEntity> entity) {
  // Counted before the density test, so the new entity counts itself: with no capacity yet, a
  // first entity goes into the table up to ID 66.
  ++count_;
  if (id < dense_.size()) {
    dense_[id] = std::move(entity);
    return;
  }
  if (id < dense_.capacity() || Dense(id, count_)) {
    const std::size_t from = dense_.size();
    if (std::size_t{id} >= dense_.capacity())
      dense_.reserve(std::max<std::size_t>(std::size_t{id} + 1, dense_.capacity() + dense_.capacity() / 2));
    dense_.resize(std::size_t{id} + 1);
    dense_[id] = std::move(entity);
    // IDs kept aside until now that the grown table covers move into it; the table mostly
    // grows by one ID, so the IDs it gained are looked up rather than the map walked.
    if (sparse_.empty()) return;
    const auto move = [this](std::uint32_t kept, std::unique_ptr<DbEntity>& e) { dense_[kept] = std::move(e); };
    // The shorter walk is chosen: growing from size 11 to reach ID 13 with three IDs kept aside,
    // just 11 and 12 are looked up.
    if (id - from < sparse_.size()) {
      for (std::size_t k = from; k < id; ++k)
        if (auto it = sparse_.find(static_cast<std::uint32_t>(k)); it != sparse_.end()) {
          move(it->first, it->second);
          sparse_.erase(it);
        }
    } else {
      for (auto it = sparse_.begin(); it != sparse_.end();) {
        if (it->first < id) {
          move(it->first, it->second);
          it = sparse_.erase(it);
        } else {
          ++it;
        }
      }
    }
    return;
  }
  sparse_.emplace(id, std::move(entity));
}

std::unique_ptr<DbEntity> EntityIndex::Take(std::uint32_t id) {
  std::unique_ptr<DbEntity> taken;
  if (id < dense_.size()) {
    taken = std::move(dense_[id]);
  } else if (auto it = sparse_.find(id); it != sparse_.end()) {
    taken = std::move(it->second);
    sparse_.erase(it);
  }
  if (taken) --count_;
  return taken;
}

void EntityIndex::Clear() {
  // The vector keeps its capacity when cleared, so later IDs below that capacity still go into the
  // table.
  dense_.clear();
  sparse_.clear();
  count_ = 0;
}

}  // namespace plinth::databases
