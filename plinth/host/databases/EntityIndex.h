#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "plinth/host/databases/DbEntity.h"

namespace plinth::databases {

// The entities of a database by ID, owning them. A database gives IDs in turn and a file
// keeps them, so the IDs mostly run densely from 1: those are found in a table indexed by
// the ID itself, one pointer an ID. An ID far beyond the others (one that would leave the
// table more than half empty) is kept in a hash map instead.
class EntityIndex {
 public:
  DbEntity* Find(std::uint32_t id) const {
    if (id < dense_.size()) return dense_[id].get();
    if (sparse_.empty()) return nullptr;
    auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : it->second.get();
  }
  bool Contains(std::uint32_t id) const { return Find(id) != nullptr; }
  std::size_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // Makes room in the table for the IDs up to `highest` when it would hold them densely with
  // `more` entities added; answers whether there is room, and so whether the entities of
  // IDs up to `highest` inserted next all go into the table.
  bool Reserve(std::uint32_t highest, std::size_t more);
  // Stores the entity under an ID that holds none.
  void Insert(std::uint32_t id, std::unique_ptr<DbEntity> entity);
  // Takes the entity of that ID out; nullptr when there is none.
  std::unique_ptr<DbEntity> Take(std::uint32_t id);
  // Destroys every entity.
  void Clear();

  // Calls f(id, entity) for every entity: the densely kept ones in ascending ID order,
  // then the others in no order.
  template <class F>
  void ForEach(F&& f) const {
    for (std::size_t id = 0; id < dense_.size(); ++id)
      if (DbEntity* e = dense_[id].get()) f(static_cast<std::uint32_t>(id), e);
    for (const auto& [id, e] : sparse_) f(id, e.get());
  }

 private:
  // Whether a table reaching `id` would be at least half full with `count` entities, or
  // has room for it already.
  static bool Dense(std::uint64_t id, std::size_t count) { return id <= 2 * std::uint64_t{count} + 64; }

  std::vector<std::unique_ptr<DbEntity>> dense_;  // by ID; null where no entity has the ID
  std::unordered_map<std::uint32_t, std::unique_ptr<DbEntity>> sparse_;
  std::size_t count_ = 0;
};

}  // namespace plinth::databases
