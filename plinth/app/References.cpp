// The references between entities that the tool can see: linkage items, the purpose and
// parts subset that a layer's host record names, the layout a viewport sits on and the
// viewport a section mark cuts.

#include <algorithm>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/host/databases/Database.h"
#include "plinth/section_marks/SectionViewMark.h"
#include "plinth/viewports/Viewport.h"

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
  // References kept as ID fields of entities.
  for (const entities::drawing::Viewport* v : db.FindEntities<entities::drawing::Viewport>())
    if (v->LayoutID() != 0) visit(v->ID(), std::string("LayoutID"), v->LayoutID());
  for (const auto* m : db.FindEntities<entities::drawing::SectionViewMark>())
    if (m->TargetViewportID() != 0) visit(m->ID(), std::string("TargetViewportID"), m->TargetViewportID());
}

}  // namespace

std::vector<std::uint32_t> ReferrersOf(const databases::Database& db, std::uint32_t id) {
  std::vector<std::uint32_t> out = db.DependentsOf(id);
  for (const drawing::Layer* layer : db.Layers().LayerCollection())
    if ((layer->PurposeID == id || layer->PartsSubSetID == id) && db.FindEntity(layer->ID))
      out.push_back(layer->ID);
  for (const entities::drawing::Viewport* v : db.FindEntities<entities::drawing::Viewport>())
    if (v->LayoutID() == id) out.push_back(v->ID());
  for (const auto* m : db.FindEntities<entities::drawing::SectionViewMark>())
    if (m->TargetViewportID() == id) out.push_back(m->ID());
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
