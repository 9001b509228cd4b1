/*
 * Decides which model entities a viewport shows and, for the others, which rule removed them. The
 * record itself serves as the drawing surface, so its draw mode is switched for the whole query
 * and each entity is tied to it while being tested. The rules run from layer and floor masks
 * through the hide list and clip box to the visible paper region, and the first that applies is
 * the one reported.
 */
#include "plinth/host/render/ViewportShows.h"

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/drawing/ViewportClipBox.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/entities/MarkerShapes.h"

namespace plinth::render {

namespace {

// Draws the record in the given mode for the span of a query, then puts its mode back.
class ScopedDrawMode {
 public:
  ScopedDrawMode(drawing::Viewport& record, drawing::CreateDrawEntityMode mode)
      : record_(record), before_(record.CreateDrawEntityMode()) {
    record_.SetCreateDrawEntityMode(mode);
  }
  // Running in the destructor, this puts the mode back on an exception too.
  ~ScopedDrawMode() { record_.SetCreateDrawEntityMode(before_); }
  ScopedDrawMode(const ScopedDrawMode&) = delete;
  ScopedDrawMode& operator=(const ScopedDrawMode&) = delete;

 private:
  drawing::Viewport& record_;
  drawing::CreateDrawEntityMode before_;
};

// Layer 0 is never masked. Display masks count in each mode, print flags only when printing, and a
// missing layout masks nothing.
bool LayerMasked(std::uint32_t layerID, const drawing::Viewport& record, bool printing) {
  if (layerID == 0) return false;
  const drawing::Layout* layout = record.Layout;
  if (!record.LayerMask.Display(layerID) || (layout && !layout->LayerMask.Display(layerID))) return true;
  if (!printing) return false;
  if (!record.LayerMask.Print(layerID) || (layout && !layout->LayerMask.Print(layerID))) return true;
  // A print design in the viewport settles the matter: the layout's design for the same layer is
  // then not consulted, even if it says not to print.
  if (record.LayerPrintDesigns.Contains(layerID)) return !record.LayerPrintDesigns.Get(layerID).Print;
  return layout && layout->LayerPrintDesigns.Contains(layerID) && !layout->LayerPrintDesigns.Get(layerID).Print;
}

// An entity whose floor cannot be told stays visible, as does one whose layer has no floors listed
// in the mask.
bool FloorMasked(entities::Entity& e, const drawing::Viewport& record, const databases::Database& db) {
  if (e.LayerID() == 0 || !record.FloorMask.Contains(e.LayerID())) return false;
  const std::vector<std::string> floors = record.FloorMask.Get(e.LayerID());
  if (floors.empty()) return false;
  const std::string floor = FloorOf(e, db);
  if (floor.empty()) return false;
  for (const std::string& f : floors)
    if (f == floor) return true;
  return false;
}

}  // namespace

std::string_view ReasonText(LeftOutReason reason) {
  switch (reason) {
    case LeftOutReason::LayerMasked: return "layer masked";
    case LeftOutReason::FloorMasked: return "floor masked";
    case LeftOutReason::HiddenByList: return "hidden by list";
    case LeftOutReason::OutsideClipBox: return "outside the clip box";
    case LeftOutReason::OutsideFrame: return "outside the frame";
  }
  return "left out";
}

PaperRegion VisibleRegion(const drawing::Viewport& record) {
  PaperRegion region = record.HollowEdgeOutlines().empty()
                           ? PaperRegion::FromRectangle(record.Range)
                           : PaperRegion::FromOutlines(record.HollowEdgeOutlines(), record.HollowEdgeHoles());
  if (record.PolygonClip && !record.PolygonClip->empty()) {
    // The clip polygon is stored relative to the frame: (0, 0) its lower left, (1, 1) its
    // upper right corner.
    const math::RectangleF& r = record.Range;
    // With a frame at X 10 and width 200, a stored x of 0.25 lands at 60 on paper.
    std::vector<math::PointF> onPaper;
    for (const math::PointF& p : *record.PolygonClip)
      onPaper.emplace_back(static_cast<float>(r.X + double{p.X} * r.Width),
                           static_cast<float>(r.Y + double{p.Y} * r.Height));
    region = region.Intersect(PaperRegion::FromPolygon(onPaper));
  }
  return region;
}

std::string FloorOf(entities::Entity& entity, const databases::Database& db) {
  if (const auto* pin = dynamic_cast<const entities::Pin*>(&entity)) return pin->BaseFloor();
  const math::Box box = entity.GetBoundingBox();
  if (box.IsEmpty()) return {};
  const double z = box.Min.Z;
  // Storeys include their lower level but not their upper one: with levels 0 and 3000, each 3000
  // high, a z of 3000 belongs to the second. Where storeys overlap, the first in the list wins.
  for (const tools::FloorHeightSetting::Item& f : db.FloorHeightSetting().Floors())
    if (z >= f.Level && z < f.Level + f.Height) return f.Name;
  return {};
}

ViewportShows GetViewportShows(databases::Database& db, drawing::Viewport& record,
                               drawing::CreateDrawEntityMode mode) {
  const ScopedDrawMode drawn(record, mode);
  const bool printing = mode == drawing::CreateDrawEntityMode::Print;
  // A clip that is missing, switched off or empty removes nothing.
  const bool clipping = record.Clip && record.Clip->Enabled() && !record.Clip->ClipBox().IsEmpty();
  const drawing::ViewportClipBox clipBox(clipping ? record.Clip->ClipBox() : math::Box());
  const PaperRegion region = VisibleRegion(record);

  ViewportShows shows;
  for (databases::DbEntity* candidate : db.Entities()) {
    auto* e = dynamic_cast<entities::Entity*>(candidate);
    if (!e) continue;
    // Must come before the draw test and the extent below, which are asked while the entity is
    // tied to this record.
    const entities::ScopedOwnerDrawingSurface shownIn(*e, record);  // tested as drawn there
    if (!e->IsDraw(record) || e->GetBoundingBox().IsEmpty()) continue;
    const std::uint32_t id = e->ID();
    std::optional<LeftOutReason> reason;
    // The order decides the reported reason. The show list only spares an entity the clip box
    // test; it can still be masked, hidden by the list or, as it then goes on to the last test,
    // found outside the frame.
    if (LayerMasked(e->LayerID(), record, printing))
      reason = LeftOutReason::LayerMasked;
    else if (FloorMasked(*e, record, db))
      reason = LeftOutReason::FloorMasked;
    else if (record.HideEntityIDs && record.HideEntityIDs->Contains(id))
      reason = LeftOutReason::HiddenByList;
    else if (clipping && !(record.ShowEntityIDs && record.ShowEntityIDs->Contains(id)) &&
             !e->IntersectsViewportClipBox(clipBox))
      reason = LeftOutReason::OutsideClipBox;
    else if (!region.Meets(e->GetDrawRange(record)))
      reason = LeftOutReason::OutsideFrame;
    if (reason)
      shows.LeftOut.push_back({id, *reason});
    else
      shows.Shown.push_back(id);
  }
  return shows;
}

}  // namespace plinth::render
