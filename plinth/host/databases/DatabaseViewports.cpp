// What the database's model entities look like through a viewport's paper-space record.
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/ViewportClipBox.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/Entity.h"

namespace plinth::databases {

namespace {

// Calls fn(entity, paper extent) for each model entity drawn in the record: drawn on it by
// its own test, not hidden by the record's list or layer mask, and, with `applyClip`, inside
// its clip box unless listed as shown.
template <class Fn>
void ForEachDrawn(const Database& db, const drawing::Viewport& record, bool applyClip, Fn fn) {
  const bool clipping = applyClip && record.Clip && record.Clip->Enabled() && !record.Clip->ClipBox().IsEmpty();
  const drawing::ViewportClipBox clipBox(clipping ? record.Clip->ClipBox() : math::Box());
  for (DbEntity* candidate : db.Entities()) {
    auto* e = dynamic_cast<entities::Entity*>(candidate);
    if (!e) continue;
    // Sizes given on the sheet (section marks) are scaled as drawn in this viewport, for
    // the box, the clip test and the range alike.
    const entities::ScopedOwnerDrawingSurface shownIn(*e, record);
    if (!e->IsDraw(record)) continue;
    if (record.HideEntityIDs && record.HideEntityIDs->Contains(e->ID())) continue;
    if (e->LayerID() != 0 && !record.LayerMask.Display(e->LayerID())) continue;
    if (e->GetBoundingBox().IsEmpty()) continue;
    if (clipping && !(record.ShowEntityIDs && record.ShowEntityIDs->Contains(e->ID())) &&
        !e->IntersectsViewportClipBox(clipBox))
      continue;
    fn(*e, e->GetDrawRange(record));
  }
}

// Closed overlap: rectangles that touch meet.
bool Meets(const math::RectangleF& a, const math::RectangleF& b) {
  return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height && b.Y <= a.Y + a.Height;
}

}  // namespace

tools::UInt32Collection Database::GetEntityIDs() const {
  tools::UInt32Collection ids;
  for (DbEntity* e : Entities())
    if (dynamic_cast<entities::Entity*>(e)) ids.Add(e->ID());
  return ids;
}

math::RectangleF Database::GetDrawRange(const drawing::Viewport& record, bool applyClip) const {
  math::RectangleF extent(0.0f, 0.0f, -1.0f, -1.0f);
  ForEachDrawn(*this, record, applyClip, [&](entities::Entity&, const math::RectangleF& r) {
    extent = math::RectangleF::Union(extent, r);
  });
  return extent;
}

tools::UInt32Collection Database::GetDrawEntityIDs(const drawing::Viewport& record,
                                                   const math::RectangleF& range) const {
  tools::UInt32Collection ids;
  ForEachDrawn(*this, record, true, [&](entities::Entity& e, const math::RectangleF& r) {
    if (Meets(r, range)) ids.Add(e.ID());
  });
  return ids;
}

}  // namespace plinth::databases
