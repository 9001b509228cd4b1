// The references between entities that the tool can see without knowing their classes:
// linkage items, and the purpose and parts subset that a layer's host record names.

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
    for (const databases::LinkageItem& item : e->GetLinkageItems())
      if (item.ID != 0) visit(e->ID(), "linkage " + QuoteText(item.Name), item.ID);
  for (const drawing::Layer* layer : db.Layers().LayerCollection()) {
    if (layer->PurposeID != 0) visit(layer->ID, std::string("PurposeID"), layer->PurposeID);
    if (layer->PartsSubSetID != 0) visit(layer->ID, std::string("PartsSubSetID"), layer->PartsSubSetID);
  }
}

}  // namespace

std::vector<std::uint32_t> ReferrersOf(const databases::Database& db, std::uint32_t id) {
  std::vector<std::uint32_t> out = db.DependentsOf(id);
  for (const drawing::Layer* layer : db.Layers().LayerCollection())
    if ((layer->PurposeID == id || layer->PartsSubSetID == id) && db.FindEntity(layer->ID))
      out.push_back(layer->ID);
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
