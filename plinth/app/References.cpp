// The references between entities that the tool can see, as each entity lists them: linkage
// items, a layer's purpose and parts subset, the layout a viewport sits on and the viewport a
// section mark cuts.

#include <algorithm>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/host/databases/Database.h"

namespace plinth::app {

namespace {

// Calls `visit(holderID, what, targetID)` for every reference that names an entity.
template <class Visit>
void ForEachReference(const databases::Database& db, Visit&& visit) {
  for (const databases::DbEntity* e : db.Entities())
    for (databases::DbEntity::Reference& r : e->References()) visit(e->ID(), std::move(r.What), r.Target);
}

}  // namespace

std::vector<std::uint32_t> ReferrersOf(const databases::Database& db, std::uint32_t id) {
  std::vector<std::uint32_t> out;
  ForEachReference(db, [&](std::uint32_t holder, const std::string&, std::uint32_t target) {
    if (target == id) out.push_back(holder);
  });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  out.erase(std::remove(out.begin(), out.end(), id), out.end());
  return out;
}

std::vector<BrokenReference> BrokenReferences(const databases::Database& db) {
  std::vector<BrokenReference> out;
  ForEachReference(db, [&](std::uint32_t holder, std::string what, std::uint32_t target) {
    if (!db.FindEntity(target)) out.push_back({holder, std::move(what), target});
  });
  std::stable_sort(out.begin(), out.end(),
                   [](const BrokenReference& a, const BrokenReference& b) { return a.Holder < b.Holder; });
  return out;
}

}  // namespace plinth::app
