/*
 * Decides which model entities a viewport shows, and gives a reason for the ones it leaves out.
 * The own drawing and then each attached external reference run through the same sorting: layer
 * masks, floor masks, the hide list, the clip box and last the frame, where the first match gives
 * the reason. Survivors carry their finished draw entities, so hidden-line removal can work on all
 * drawings together and may move more entities to the left-out list. The record's draw mode is
 * switched for the whole query and restored at the end.
 */
#include "plinth/host/render/ViewportShows.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <variant>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/drawing/ViewportClipBox.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/render/HiddenLines.h"
#include "plinth/host/render/PrintSurface.h"

namespace plinth::render {

namespace {

// Draws the record in the given mode for the span of a query, then puts its mode back.
class ScopedDrawMode {
 public:
  ScopedDrawMode(drawing::Viewport& record, drawing::CreateDrawEntityMode mode)
      : record_(record), before_(record.CreateDrawEntityMode()) {
    // The old mode has been read in the initialiser list by now, so it is not lost.
    record_.SetCreateDrawEntityMode(mode);
  }
  // Runs on every way out of the scope, exceptions included.
  ~ScopedDrawMode() { record_.SetCreateDrawEntityMode(before_); }
  ScopedDrawMode(const ScopedDrawMode&) = delete;
  ScopedDrawMode& operator=(const ScopedDrawMode&) = delete;

 private:
  drawing::Viewport& record_;
  drawing::CreateDrawEntityMode before_;
};

// The masks, floor masks and print designs that apply to the layers of one drawing (the
// own one, or an external reference) in a viewport and its layout.
struct LayerRules {
  // Null in any of these fields means that no such rule applies.
  const drawing::Mask* viewportMask = nullptr;
  const drawing::Mask* layoutMask = nullptr;
  const drawing::FloorMask* floorMask = nullptr;
  const drawing::PrintDesigns* viewportDesigns = nullptr;
  const drawing::PrintDesigns* layoutDesigns = nullptr;
};

// The pointers lead into the record and its layout, so the rules must not outlive either.
LayerRules RulesOf(const drawing::Viewport& record, std::uint32_t externalID) {
  // A record may have no layout; the layout's rules then stay null.
  const drawing::Layout* layout = record.Layout;
  LayerRules rules;
  if (externalID == 0) {
    rules.viewportMask = &record.LayerMask;
    rules.layoutMask = layout ? &layout->LayerMask : nullptr;
    rules.floorMask = &record.FloorMask;
    rules.viewportDesigns = &record.LayerPrintDesigns;
    rules.layoutDesigns = layout ? &layout->LayerPrintDesigns : nullptr;
  } else {
    // Find may give null for a reference without settings of its own, and the own drawing's rules
    // are not used in its place.
    rules.viewportMask = record.ExternalLayerMask.Find(externalID);
    rules.layoutMask = layout ? layout->ExternalLayerMask.Find(externalID) : nullptr;
    rules.floorMask = record.ExternalFloorMask.Find(externalID);
    rules.viewportDesigns = record.ExternalLayerPrintDesigns.Find(externalID);
    rules.layoutDesigns = layout ? layout->ExternalLayerPrintDesigns.Find(externalID) : nullptr;
  }
  return rules;
}

// The print design of the layer: the viewport's, else the layout's; none when neither has one.
std::optional<drawing::PrintDesign> DesignOf(std::uint32_t layerID, const LayerRules& rules) {
  // Layer ID 0 stands for no layer, so neither designs nor masks apply to it.
  if (layerID == 0) return std::nullopt;
  // A viewport design replaces the layout's as a whole; the two are not merged.
  if (rules.viewportDesigns && rules.viewportDesigns->Contains(layerID)) return rules.viewportDesigns->Get(layerID);
  if (rules.layoutDesigns && rules.layoutDesigns->Contains(layerID)) return rules.layoutDesigns->Get(layerID);
  return std::nullopt;
}

// A layer that is displayed but not printed is masked in Print mode only.
bool LayerMasked(std::uint32_t layerID, const LayerRules& rules, bool printing) {
  if (layerID == 0) return false;
  const auto hides = [&](const drawing::Mask* mask) {
    return mask && (!mask->Display(layerID) || (printing && !mask->Print(layerID)));
  };
  // One mask is enough to hide the layer, whereas of the designs only the first one found counts.
  if (hides(rules.viewportMask) || hides(rules.layoutMask)) return true;
  if (!printing) return false;
  const std::optional<drawing::PrintDesign> design = DesignOf(layerID, rules);
  // If the viewport's design prints and the layout's does not, the layer prints, as the viewport's
  // is the one found.
  return design && !design->Print;
}

// Uses the database the entity comes from, as floor heights belong to each drawing.
bool FloorMasked(entities::Entity& e, const LayerRules& rules, const databases::Database& db) {
  if (e.LayerID() == 0 || !rules.floorMask || !rules.floorMask->Contains(e.LayerID())) return false;
  const std::vector<std::string> floors = rules.floorMask->Get(e.LayerID());
  // An empty list of floors masks nothing.
  if (floors.empty()) return false;
  const std::string floor = FloorOf(e, db);
  // An entity that lies on no known floor cannot be masked by floor.
  if (floor.empty()) return false;
  for (const std::string& f : floors)
    if (f == floor) return true;
  return false;
}

// The viewport as a surface for the entities of an external reference whose model stands
// at `basePoint` in the own drawing: the same surface, its offset moved by the base point.
class PlacedSurface : public ShownSurface {
 public:
  // The base point passes through the view's matrix and scale as a direction. With an offset of
  // (50, 50), an unturned view and scale 0.01, a base point of (1000, 0, 0) gives the offset (60,
  // 50).
  PlacedSurface(const drawing::IDrawingSurface& shown, const math::Point& basePoint)
      : ShownSurface(shown),
        offset_(shown.TransformOffset() + shown.TransformMatrix().TransformVector(basePoint) * shown.TransformScale()) {}

  math::Point TransformOffset() const override { return offset_; }

 private:
  math::Point offset_;
};

PaperRegion::Ring Ring2D(const math::PointArray& points) {
  PaperRegion::Ring ring;
  for (const math::Point& p : points) ring.push_back({p.X, p.Y});
  return ring;
}

// Whether anything the draw entity draws falls in the region: a line, the area of a filled
// polygon, the box of a text, or the point of a clash mark (moved by the surface's offset).
bool DrawsIn(const drawing::DrawEntity& drawn, const PaperRegion& region, const math::Point& markOffset) {
  for (const primitives::Primitive& item : drawn.DrawItems()) {
    const bool meets = std::visit(
        [&](const auto& p) -> bool {
          using T = std::decay_t<decltype(p)>;
          if constexpr (std::is_same_v<T, primitives::Polyline>) {
            PaperRegion::Ring line = Ring2D(p.Points);
            // The region tests only the segments it is given, so a closed line A, B, C is passed
            // as A, B, C, A.
            if (p.Closed && !line.empty()) line.push_back(line.front());
            return region.MeetsLine(line);
          } else if constexpr (std::is_same_v<T, primitives::Polygon>) {
            // Tested as an area: a filled polygon that surrounds the whole region shows in it
            // although none of its edges do.
            return region.MeetsArea(Ring2D(p.Points));
          } else if constexpr (std::is_same_v<T, primitives::Rectangle>) {
            const auto c = p.Corners();
            // Only the outline is drawn, so a rectangle that surrounds the region without touching
            // it does not count.
            return region.MeetsLine({{c[0].X, c[0].Y}, {c[1].X, c[1].Y}, {c[2].X, c[2].Y}, {c[3].X, c[3].Y},
                                     {c[0].X, c[0].Y}});
          } else if constexpr (std::is_same_v<T, primitives::Cube>) {
            const auto c = p.Corners();
            for (const auto& e : primitives::Cube::Edges)
              if (region.MeetsLine({{c[e[0]].X, c[e[0]].Y}, {c[e[1]].X, c[e[1]].Y}})) return true;
            return false;
          } else {
            // This branch takes the remaining kind, text. An empty string draws nothing, so its
            // box must not count.
            if (p.Setting.String.empty()) return false;
            const auto c = p.Corners();
            return region.MeetsArea({{c[0].X, c[0].Y}, {c[1].X, c[1].Y}, {c[2].X, c[2].Y}, {c[3].X, c[3].Y}});
          }
        },
        item);
    if (meets) return true;
  }
  for (const drawing::InterferenceMarkItem& m : drawn.MarkItems()) {
    // A rectangle of no size tests the clash point alone, without the circle drawn around it.
    const float x = static_cast<float>(m.Point.X + markOffset.X), y = static_cast<float>(m.Point.Y + markOffset.Y);
    if (region.Meets({x, y, 0.0f, 0.0f})) return true;
  }
  return false;
}

// Sorts the model entities of one drawing (the own one: externalID 0) into `shows`.
void SortEntities(const databases::Database& source, std::uint32_t externalID, drawing::Viewport& record,
                  bool printing, const PaperRegion& region, ViewportShows& shows) {
  const LayerRules rules = RulesOf(record, externalID);
  // An empty clip box counts as no clipping; otherwise it would remove everything.
  const bool clipping = record.Clip && record.Clip->Enabled() && !record.Clip->ClipBox().IsEmpty();
  for (databases::DbEntity* candidate : source.Entities()) {
    auto* e = dynamic_cast<entities::Entity*>(candidate);
    if (!e) continue;
    const math::Point base = externalID ? e->ExternalBasePoint() : math::Point();
    // Declared before the scoped owner below, which refers to this surface and so has to end
    // first.
    std::optional<PlacedSurface> placed;
    if (externalID) placed.emplace(record, base);
    const drawing::IDrawingSurface& surface = placed ? static_cast<const drawing::IDrawingSurface&>(*placed)
                                                     : static_cast<const drawing::IDrawingSurface&>(record);
    const entities::ScopedOwnerDrawingSurface shownIn(*e, surface);  // tested as drawn there
    // These entities do not belong to the view at all, so they appear in neither list.
    if (!e->IsDraw(surface) || e->GetBoundingBox().IsEmpty()) continue;
    const std::uint32_t id = e->ID();
    // Entity IDs are unique only within one drawing, so external lists are searched by the pair of
    // reference and entity.
    const tools::EntityKey key{externalID, id};
    const bool hidden = externalID ? record.HideExternalEntityIDs && record.HideExternalEntityIDs->Contains(key)
                                   : record.HideEntityIDs && record.HideEntityIDs->Contains(id);
    // Being on the show list exempts an entity from the clip box only, not from masks, the hide
    // list or the frame.
    const bool shownByList = externalID ? record.ShowExternalEntityIDs && record.ShowExternalEntityIDs->Contains(key)
                                        : record.ShowEntityIDs && record.ShowEntityIDs->Contains(id);
    std::optional<LeftOutReason> reason;
    std::optional<drawing::DrawEntity> drawn;
    // The order of the branches settles the reason: an entity on a masked layer that is also on
    // the hide list is reported as layer masked.
    if (LayerMasked(e->LayerID(), rules, printing)) {
      reason = LeftOutReason::LayerMasked;
    } else if (FloorMasked(*e, rules, source)) {
      reason = LeftOutReason::FloorMasked;
    } else if (hidden) {
      reason = LeftOutReason::HiddenByList;
    } else if (clipping && !shownByList) {
      // The clip box is in the own drawing's model space; the entity in its drawing's.
      math::Box box = record.Clip->ClipBox();
      // With a base point at X = 150, a clip box from 100 to 200 becomes -50 to 50 in the external
      // drawing's coordinates. For the own drawing the base leaves the box as it is.
      box.Min = box.Min - base;
      box.Max = box.Max - base;
      if (!e->IntersectsViewportClipBox(drawing::ViewportClipBox(box))) reason = LeftOutReason::OutsideClipBox;
    }
    if (!reason) {
      // The range is compared first because it can settle most of the question without making the
      // draw entity: off the region means left out, fully inside means shown, and only a partial
      // overlap needs a look at the items.
      const math::RectangleF range = e->GetDrawRange(surface);
      const bool inside = region.Holds(range);  // then whatever it draws falls on the frame
      if (!inside && !region.Meets(range)) {
        reason = LeftOutReason::OutsideFrame;
      } else {
        drawn = e->CreateDrawEntity(surface);
        // An entity that draws nothing on this sheet is in neither list.
        if (!drawn || (drawn->DrawItems().empty() && drawn->MarkItems().empty())) continue;
        // The range is only a bounding rectangle: an L-shaped line can have its empty corner on
        // the frame while no part of the line is there.
        if (!inside && !DrawsIn(*drawn, region, surface.TransformOffset())) reason = LeftOutReason::OutsideFrame;
      }
    }
    if (reason) {
      shows.LeftOut.push_back({id, *reason, externalID});
      continue;
    }
    DrawnEntity out;
    out.Key = key;
    out.SortNo = e->SortNoForExport2D();
    // Having no reason means that the block above ran to its end, so `drawn` holds a value here.
    out.Drawn = std::move(*drawn);
    // The offset is copied because the placed surface of an external entity ends with this pass of
    // the loop.
    out.MarkOffset = surface.TransformOffset();
    out.Layer = e->LayerID() ? source.Layers().FindLayer(e->LayerID()) : nullptr;
    out.Design = DesignOf(e->LayerID(), rules);
    // Hidden-line removal is told this flag for each entity.
    out.Architecture = out.Layer && out.Layer->Category == drawing::Layer::LayerCategory::Architecture;
    shows.Drawn.push_back(std::move(out));
  }
}

}  // namespace

std::string_view ReasonText(LeftOutReason reason) {
  switch (reason) {
    case LeftOutReason::LayerMasked: return "layer masked";
    case LeftOutReason::FloorMasked: return "floor masked";
    case LeftOutReason::HiddenByList: return "hidden by list";
    case LeftOutReason::OutsideClipBox: return "outside the clip box";
    case LeftOutReason::OutsideFrame: return "outside the frame";
    case LeftOutReason::HiddenBehind: return "hidden behind others";
  }
  // Reached only by a value outside the enumeration. With no default case, compilers can warn when
  // a new reason lacks its text.
  return "left out";
}

// Hollow-edge outlines, where present, replace the frame's rectangle; the clip polygon can then
// only narrow the result.
PaperRegion VisibleRegion(const drawing::Viewport& record) {
  PaperRegion region = record.HollowEdgeOutlines().empty()
                           ? PaperRegion::FromRectangle(record.Range)
                           : PaperRegion::FromOutlines(record.HollowEdgeOutlines(), record.HollowEdgeHoles());
  if (record.PolygonClip && !record.PolygonClip->empty()) {
    // The clip polygon is stored relative to the frame: (0, 0) its lower left, (1, 1) its
    // upper right corner.
    const math::RectangleF& r = record.Range;
    std::vector<math::PointF> onPaper;
    // On a frame with X = 20 and Width = 100, a stored 0.25 lands at 45. The sum is done in double
    // and rounded to float once.
    for (const math::PointF& p : *record.PolygonClip)
      onPaper.emplace_back(static_cast<float>(r.X + double{p.X} * r.Width),
                           static_cast<float>(r.Y + double{p.Y} * r.Height));
    region = region.Intersect(PaperRegion::FromPolygon(onPaper));
  }
  return region;
}

std::string FloorOf(entities::Entity& entity, const databases::Database& db) {
  // A pin names its floor itself, so its height is not looked at.
  if (const auto* pin = dynamic_cast<const entities::Pin*>(&entity)) return pin->BaseFloor();
  const math::Box box = entity.GetBoundingBox();
  if (box.IsEmpty()) return {};
  // The lowest point decides, so a column through several floors belongs to the one it starts on.
  // Floors include their lower level and not their upper: with floors from 0 to 3000 and from 3000
  // up, 3000 is on the second. Below the first floor or above the last, the name is empty.
  const double z = box.Min.Z;
  for (const tools::FloorHeightSetting::Item& f : db.FloorHeightSetting().Floors())
    if (z >= f.Level && z < f.Level + f.Height) return f.Name;
  return {};
}

ViewportShows GetViewportShows(databases::Database& db, drawing::Viewport& record,
                               drawing::CreateDrawEntityMode mode) {
  // Stays in force until the function returns, so all draw entities below are made in this mode.
  // It changes the record itself, which is why the record is not const.
  const ScopedDrawMode drawn(record, mode);
  const bool printing = mode == drawing::CreateDrawEntityMode::Print;
  const PaperRegion region = VisibleRegion(record);
  ViewportShows shows;
  SortEntities(db, 0, record, printing, region, shows);
  // External entities follow the own ones in the order of the attached IDs; a reference whose
  // database is not available is skipped.
  for (std::uint32_t externalID : db.AttachedExternalIDs())
    if (const databases::Database* external = db.ExternalDatabase(externalID))
      SortEntities(*external, externalID, record, printing, region, shows);
  if (record.AutoHiddenLine && !shows.Drawn.empty()) {
    std::vector<HiddenLineEntity> solids;
    // These are pointers into shows.Drawn, so that vector must not grow or be reordered until the
    // removal is done.
    for (DrawnEntity& d : shows.Drawn) solids.push_back({&d.Drawn, d.Architecture});
    // Edits the draw entities in place, and the checks below read what is left of them.
    RemoveHiddenLines(solids, record.AutoHiddenLineSettings, record.Scale);
    // What nearer boxes cover entirely is left out, as the sheet draws nothing of it; so is
    // an entity whose lines left are all off the frame.
    std::vector<DrawnEntity> kept;
    bool covered = false;
    for (DrawnEntity& d : shows.Drawn) {
      std::optional<LeftOutReason> reason;
      // Entities that drew nothing were dropped while sorting, so one that is empty now lost its
      // lines to the removal.
      if (d.Drawn.DrawItems().empty() && d.Drawn.MarkItems().empty()) {
        reason = LeftOutReason::HiddenBehind;
      } else if (const math::Box extent = d.Drawn.DrawItemsExtent(); !extent.IsEmpty()) {
        const math::RectangleF range = math::RectangleF::FromEdges(
            static_cast<float>(extent.Min.X), static_cast<float>(extent.Min.Y), static_cast<float>(extent.Max.X),
            static_cast<float>(extent.Max.Y));
        // Repeats the frame test on the remaining lines, because the part that reached into the
        // frame may be just what was covered. When the extent is empty the test is skipped and the
        // entity, which still has marks, is kept.
        if (!region.Holds(range) && !DrawsIn(d.Drawn, region, d.MarkOffset)) reason = LeftOutReason::HiddenBehind;
      }
      if (reason) {
        covered = true;
        shows.LeftOut.push_back({d.Key.EntityID, *reason, d.Key.ExternalID});
      } else {
        // Moving in sequence keeps the order of the entities.
        kept.push_back(std::move(d));
      }
    }
    shows.Drawn = std::move(kept);
    // The newly left-out entities were appended after those of all drawings, so the list is put in
    // order again only when there are some.
    if (covered) {
      std::sort(shows.LeftOut.begin(), shows.LeftOut.end(), [](const LeftOutEntity& a, const LeftOutEntity& b) {
        // Own entities have external ID 0 and come first: (0, 7), (0, 12), (3, 2).
        return a.ExternalID != b.ExternalID ? a.ExternalID < b.ExternalID : a.ID < b.ID;
      });
    }
  }
  // The lists of what is shown name exactly what is drawn, in the same order.
  for (const DrawnEntity& d : shows.Drawn) {
    // Filled only now, after the removal, so that no covered entity is named as shown.
    if (d.Key.ExternalID)
      shows.ShownExternal.push_back(d.Key);
    else
      shows.Shown.push_back(d.Key.EntityID);
  }
  return shows;
}

}  // namespace plinth::render
