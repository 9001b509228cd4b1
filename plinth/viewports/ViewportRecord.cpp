// Viewport: the paper-space record kept in step, the database events and the drawing hooks.
#include <algorithm>
#include <cmath>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/section_marks/SectionViewMark.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

namespace {

using plinth::drawing::Layout;

// An unset own field is handed over as null, so the Equals of each record type decides whether
// "not set" equals what the host's record holds.
template <class T>
bool SameRecord(const std::optional<T>& own, const T& record) {
  return T::Equals(own ? &*own : nullptr, &record);
}

// The host's record always contains an object, so an unset own field has to clear it. Skipping the
// copy would leave the previous mask in force.
template <class T>
void CopyRecordInto(const std::optional<T>& own, T& record) {
  if (own)
    own->CopyTo(record);
  else
    record.Clear();
}

// Pulls one record of the host into the own field, creating it when absent.
template <class T>
void Pull(std::optional<T>& own, const T& record) {
  // After a pull the own field is set even if the host's record is empty, so "not set" does not
  // survive UpdateMember.
  if (!own) own.emplace();
  record.CopyTo(*own);
}

// Text that cannot be split and an empty list both become "no list", the same form that
// SetReferenceViewportNames writes to the record.
std::optional<std::vector<std::string>> SplitNames(const std::string& csv) {
  std::optional<std::vector<std::string>> names = math::StringConvert::SplitCsvString(csv);
  if (!names || names->empty()) return std::nullopt;
  return names;
}

}  // namespace

// Null while the viewport is in no database or its record has not been added yet. Setters called
// at that stage change only the fields, and ResetDatabaseViewport carries them over later.
Viewport::Record* Viewport::HostRecord() const {
  databases::Database* db = Db();
  return db ? db->Viewports()[ID()] : nullptr;
}

// A layout ID of 0 means that the viewport is on no layout, so it is not looked up.
Layout* Viewport::LayoutRecord() const {
  databases::Database* db = Db();
  return db && d.layoutID != 0 ? db->Layouts()[d.layoutID] : nullptr;
}

void Viewport::RequestRedrawLayout() const {
  if (databases::Database* db = Db()) db->SetRedrawLayout(d.layoutID);
}

void Viewport::RequestShading() const {
  if (databases::Database* db = Db()) db->SetUpdateShadingEntityByViewport(ID());
}

// Copies from the record to the fields, the reverse of FillRecord, for the values the host may
// change on its own: offset, masks and a few switches. It has to run before a setter's Backup and
// before the record is filled again, or those changes would be overwritten by older field values.
// Without a record the fields stay as they are.
void Viewport::UpdateMember() {
  Record* r = HostRecord();
  if (!r) return;
  d.autoHiddenLine = r->AutoHiddenLine;
  d.pointReviseOnPaper = r->PointReviseOnPaper;
  d.pointReviseBaseAngle = r->PointReviseBaseAngle;
  // The offset is read before its parts are rewritten. Afterwards the origin carries all of it and
  // the scroll is zero, which is also the form FillRecord writes.
  d.offset = r->Offset();
  r->OriginOffset = d.offset;
  r->ScrollOffset = {};
  Pull(d.layerMask, r->LayerMask);
  Pull(d.externalLayerMask, r->ExternalLayerMask);
  Pull(d.externalGroupMask, r->ExternalGroupMask);
  Pull(d.externalLayerPrintDesigns, r->ExternalLayerPrintDesigns);
  Pull(d.floorMask, r->FloorMask);
  Pull(d.externalFloorMask, r->ExternalFloorMask);
  Pull(d.externalGroupFloorMask, r->ExternalGroupFloorMask);
  Pull(d.externalDoubleSingleStatus, r->ExternalDoubleSingleStatus);
}

// The order is the opposite of the setters': the snapshot is taken first, so an undo returns to
// the state before the host's changes were pulled in.
void Viewport::UpdateFromDatabase() {
  Backup();
  UpdateMember();
}

void Viewport::UpdateFromDatabaseNoBackup() {
  // What the host changed in the record becomes stored state here: the next save writes it.
  UpdateMember();
  MarkChanged();
}

// In paper mode the pitch is a length on the sheet and is enlarged by the denominator: 10 at 1/50
// becomes 500. The record gets the resulting pitch, so it has to be written again when the scale
// changes.
double Viewport::RecordGridPitch() const {
  return d.gridPitchPaperMode ? ScaleDenominator() * d.gridPitch : d.gridPitch;
}

// Brings the host's record in line with the fields, creating it if needed. The order matters: an
// existing record is compared with the fields first, since FillRecord wipes out the differences
// that decide what must be redrawn. Then the record is filled and placed in its layout's list, and
// last comes the choice between a redraw and a plain scroll.
void Viewport::ResetDatabaseViewport() {
  databases::Database* db = Db();
  if (!db) return;
  bool scroll = false;
  bool filled = false;
  // Moving the record out means it serves once at most. If the database already has a record for
  // this ID, the one from Read is dropped when the function returns.
  std::unique_ptr<Record> read = std::move(readRecord_);
  Record* r = db->Viewports()[ID()];
  if (!r) {
    // The record that Read filled serves while the fields are still what it was filled from.
    filled = read && RecordHoldsFields(*read);
    if (!read) read = std::make_unique<Record>();
    // The ID is set before Add, for a record that was read as well as for a new one.
    read->ID = ID();
    r = db->Viewports().Add(std::move(read));
    db->SetUpdateShadingEntityByViewport(ID());
  } else {
    // Names are compared as CSV text, so a missing list equals an empty text.
    const std::string recordNames =
        r->ViewportNames ? math::StringConvert::GetCsvString(*r->ViewportNames) : std::string();
    const tools::AutoHiddenLineSettings settings = AutoHiddenLineSettings();
    const auto sameList = [](const std::optional<tools::UInt32Collection>& a,
                             const std::optional<tools::UInt32Collection>& b) {
      return tools::UInt32Collection::Equals(a ? &*a : nullptr, b ? &*b : nullptr);
    };
    // Compares without regard to order, so the same keys in another order cause no redraw.
    const auto sameKeys = [](const std::optional<tools::EntityKeySet>& a, const std::optional<tools::EntityKeySet>& b) {
      return tools::EntityKeySet::SetEquals(a ? &*a : nullptr, b ? &*b : nullptr);
    };
    const auto sameClip = [](const std::optional<plinth::drawing::ViewportClip>& a,
                             const std::optional<plinth::drawing::ViewportClip>& b) {
      return plinth::drawing::ViewportClip::Equals(a ? &*a : nullptr, b ? &*b : nullptr);
    };
    // The first branch that matches decides. The last one covers a viewport that was only moved,
    // resized or scrolled, where the existing drawing can often be kept.
    if (!(r->View == d.view) || r->Scale != d.scale || r->Lock != d.lock || r->Name != Name() ||
        recordNames != ReferenceViewportNames() || r->AutoHiddenLine != d.autoHiddenLine ||
        !r->AutoHiddenLineSettings.IsEqual(settings)) {
      r->UpdateDrawEntity = true;
    } else if (!sameClip(r->Clip, d.clip) || !sameList(r->HideEntityIDs, d.hideEntityIDs) ||
               !sameList(r->ShowEntityIDs, d.showEntityIDs) ||
               !sameKeys(r->HideExternalEntityIDs, d.hideExternalEntityIDs) ||
               !sameKeys(r->ShowExternalEntityIDs, d.showExternalEntityIDs)) {
      r->UpdateDrawEntity = true;
      db->SetUpdateShadingEntityByViewport(ID());
    } else if (!(r->Range == d.range) || !(r->Offset() == d.offset)) {
      // If the clip takes part in creating the drawing, a new range or offset needs a full redraw;
      // otherwise scrolling is enough.
      if (r->ClipCreateDrawEntity())
        r->UpdateDrawEntity = true;
      else
        scroll = true;
    }
    // The mask tests stand outside the chain above, so a changed mask is noticed even when another
    // difference has already asked for a redraw. Layer masks ask for the update by layer, floor
    // masks below for the full one.
    if (!SameRecord(d.layerMask, r->LayerMask) || !SameRecord(d.externalLayerMask, r->ExternalLayerMask)) {
      r->UpdateDrawEntityByLayer = true;
      db->SetUpdateShadingEntityByViewport(ID());
    }
    if (!SameRecord(d.floorMask, r->FloorMask) || !SameRecord(d.externalFloorMask, r->ExternalFloorMask)) {
      r->UpdateDrawEntity = true;
      db->SetUpdateShadingEntityByViewport(ID());
    }
    // Bars based on this viewport depend on the status too, so they are redrawn with it.
    if (!SameRecord(d.externalDoubleSingleStatus, r->ExternalDoubleSingleStatus)) {
      r->UpdateDrawEntity = true;
      db->SetUpdateDrawEntityOfViewportBarsByBaseViewportID(ID());
    }
    // Print designs need only the update by layer, and are not compared when a full redraw is
    // already due.
    if (!r->UpdateDrawEntity && (!SameRecord(d.layerPrintDesigns, r->LayerPrintDesigns) ||
                                 !SameRecord(d.externalLayerPrintDesigns, r->ExternalLayerPrintDesigns)))
      r->UpdateDrawEntityByLayer = true;
  }

  // Skipped only for a record from Read that was found to match the fields exactly.
  if (!filled) FillRecord(*r);

  if (d.layoutID != 0) {
    Layout* layout = db->Layouts()[d.layoutID];
    // A layout not yet in the database is added with just its ID, so a viewport can be placed even
    // if it arrives before its layout.
    if (!layout) layout = db->Layouts().Add(std::make_unique<Layout>(d.layoutID));
    // After an undo of a move the record may still sit in the other layout's list.
    if (r->Layout && r->Layout != layout) {
      const std::uint32_t previous = r->Layout->ID;
      r->Layout->ViewportList.Remove(ID());
      db->SetRedrawLayout(previous);
    }
    r->Layout = layout;
    // Testing for this very record keeps the viewport from being listed twice when it is saved
    // again on the same layout.
    if (layout->ViewportList.Find(ID()) != r) {
      layout->ViewportList.Add(r);
      r->UpdateDrawEntity = true;
    }
    // Sorted even when nothing was added, because the values just filled in may have changed the
    // order.
    layout->ViewportList.Sort();
    db->SetRedrawLayout(d.layoutID);
  } else {
    if (r->Layout) r->Layout->ViewportList.Remove(ID());
    r->Layout = nullptr;
  }
  if (d.hollowRangeList) r->UpdateHollowEdgePoints(*d.hollowRangeList);
  // Runs last because the masks or joining a layout may have asked for a full redraw in the
  // meantime, which makes the scroll update needless.
  if (!r->UpdateDrawEntity && scroll) db->UpdateDrawEntityByScroll(*r);
}

// Writes the fields to the record but leaves its ID, its layout and its update flags to the
// caller. A value added here needs its comparison in RecordHoldsFields as well, or a record from
// Read could be kept with an outdated value.
void Viewport::FillRecord(Record& record) const {
  record.Name = Name();
  record.Range = d.range;
  record.MarginLeft = d.marginLeft;
  record.MarginTop = d.marginTop;
  record.MarginRight = d.marginRight;
  record.MarginBottom = d.marginBottom;
  record.View = d.view;
  record.OriginOffset = d.offset;
  record.ScrollOffset = {};
  record.Scale = d.scale;
  record.EnabledGrid = d.enabledGrid;
  record.GridPitch = RecordGridPitch();
  record.GridOrigin = d.gridOrigin;
  record.EnabledPlanBasePoint = d.enabledPlanBasePoint;
  record.EnabledFloorHeightLine = d.enabledFloorHeightLine;
  record.PointReviseOnPaper = d.pointReviseOnPaper;
  record.PointReviseBaseAngle = d.pointReviseBaseAngle;
  record.Lock = d.lock;
  record.NonBackground = d.nonBackground;
  record.AutoHiddenLine = d.autoHiddenLine;
  record.AutoHiddenLineSettings.Copy(AutoHiddenLineSettings());
  record.HiddenLineNo = d.hiddenLineNo;
  record.SortNo = d.sortNo;
  record.Title = Title();
  record.PolygonClip = d.polygonClip;
  record.ViewportNames = SplitNames(ReferenceViewportNames());
  CopyRecordInto(d.layerMask, record.LayerMask);
  CopyRecordInto(d.externalLayerMask, record.ExternalLayerMask);
  CopyRecordInto(d.externalGroupMask, record.ExternalGroupMask);
  CopyRecordInto(d.floorMask, record.FloorMask);
  CopyRecordInto(d.externalFloorMask, record.ExternalFloorMask);
  CopyRecordInto(d.externalGroupFloorMask, record.ExternalGroupFloorMask);
  CopyRecordInto(d.externalDoubleSingleStatus, record.ExternalDoubleSingleStatus);
  CopyRecordInto(d.layerPrintDesigns, record.LayerPrintDesigns);
  CopyRecordInto(d.externalLayerPrintDesigns, record.ExternalLayerPrintDesigns);
  record.Clip = d.clip;
  record.HideEntityIDs = d.hideEntityIDs;
  record.ShowEntityIDs = d.showEntityIDs;
  record.HideExternalEntityIDs = d.hideExternalEntityIDs;
  record.ShowExternalEntityIDs = d.showExternalEntityIDs;
}

// Tells whether filling would change nothing. The comparison is exact, also for numbers, and may
// err only towards false: that costs one more fill, while a wrong true would leave the record out
// of step.
bool Viewport::RecordHoldsFields(const Record& record) const {
  const std::string recordNames =
      record.ViewportNames ? math::StringConvert::GetCsvString(*record.ViewportNames) : std::string();
  // The title follows from the name, the scale and the view, compared here.
  return record.Name == Name() && record.Range == d.range && record.MarginLeft == d.marginLeft &&
         record.MarginTop == d.marginTop && record.MarginRight == d.marginRight &&
         record.MarginBottom == d.marginBottom && record.View == d.view && record.OriginOffset == d.offset &&
         record.ScrollOffset == math::Point{} && record.Scale == d.scale && record.EnabledGrid == d.enabledGrid &&
         record.GridPitch == RecordGridPitch() && record.GridOrigin == d.gridOrigin &&
         record.EnabledPlanBasePoint == d.enabledPlanBasePoint &&
         record.EnabledFloorHeightLine == d.enabledFloorHeightLine &&
         record.PointReviseOnPaper == d.pointReviseOnPaper && record.PointReviseBaseAngle == d.pointReviseBaseAngle &&
         record.Lock == d.lock && record.NonBackground == d.nonBackground && record.AutoHiddenLine == d.autoHiddenLine &&
         record.AutoHiddenLineSettings.IsEqual(AutoHiddenLineSettings()) && record.HiddenLineNo == d.hiddenLineNo &&
         record.SortNo == d.sortNo && record.PolygonClip == d.polygonClip &&
         recordNames == ReferenceViewportNames() && SameRecord(d.layerMask, record.LayerMask) &&
         SameRecord(d.externalLayerMask, record.ExternalLayerMask) &&
         SameRecord(d.externalGroupMask, record.ExternalGroupMask) && SameRecord(d.floorMask, record.FloorMask) &&
         SameRecord(d.externalFloorMask, record.ExternalFloorMask) &&
         SameRecord(d.externalGroupFloorMask, record.ExternalGroupFloorMask) &&
         SameRecord(d.externalDoubleSingleStatus, record.ExternalDoubleSingleStatus) &&
         SameRecord(d.layerPrintDesigns, record.LayerPrintDesigns) &&
         SameRecord(d.externalLayerPrintDesigns, record.ExternalLayerPrintDesigns) && record.Clip == d.clip &&
         record.HideEntityIDs == d.hideEntityIDs && record.ShowEntityIDs == d.showEntityIDs &&
         // Key sets compare without their order, which the record keeps: a set is filled again.
         !d.hideExternalEntityIDs && !record.HideExternalEntityIDs && !d.showExternalEntityIDs &&
         !record.ShowExternalEntityIDs;
}

// Corrects the fields first, by dropping dead IDs on opening or taking the layout's name
// otherwise, and only then builds the record, so that the record starts with the corrected values.
void Viewport::AddToDatabaseEvent(databases::DatabaseEventArg e) {
  databases::Database* db = Db();
  if (!db) return;
  if (e.Code == databases::DatabaseEventArg::AddOpening) {
    // IDs of entities gone from the drawing are dropped without a snapshot; the next save
    // writes the shorter lists.
    const auto keepFound = [this, db](std::optional<tools::UInt32Collection>& list) {
      // A list that was never set stays unset. A list {3, 7, 9} whose entity 7 is gone becomes {3,
      // 9}; if all are gone, an empty list remains.
      if (!list) return;
      const auto found = [db](std::uint32_t id) { return db->FindEntity(id) != nullptr; };
      if (std::all_of(list->begin(), list->end(), found)) return;
      tools::UInt32Collection kept;
      for (std::uint32_t id : *list)
        if (db->FindEntity(id)) kept.Add(id);
      if (kept.Count() != list->Count()) MarkChanged();
      list = std::move(kept);
    };
    keepFound(d.hideEntityIDs);
    keepFound(d.showEntityIDs);
  } else if (d.dependOnLayout) {
    // A name made to follow the layout before the viewport joined it (an empty name given
    // to a new viewport) takes the layout's name now. A drawing being opened keeps the
    // names it stored.
    if (const Layout* layout = LayoutRecord(); layout && !layout->Name.empty() && d.name != layout->Name)
      d.name = layout->Name;
  }
  ResetDatabaseViewport();
}

// Undoes what ResetDatabaseViewport set up. The fields are pulled first, because once the record
// is removed there is nothing left to read them from.
void Viewport::RemoveToDatabaseEvent(databases::DatabaseEventArg e) {
  databases::Database* db = Db();
  if (!db) return;
  // The offsets that section marks keep for a deleted viewport would name a viewport the
  // drawing no longer has; closing the drawing keeps them.
  if (e.Code == databases::DatabaseEventArg::Delete)
    for (SectionViewMark* mark : db->FindEntities<SectionViewMark>()) mark->RemoveViewportInfo(ID());
  // What the host changed in the record (scroll, masks) is kept with the entity, so that an
  // undo of the delete brings it back.
  UpdateMember();
  if (Record* r = db->Viewports()[ID()]) {
    // The database owns the record and the layout's list holds only a pointer to it, so the list
    // must let go before Viewports().Remove destroys the record.
    if (Layout* layout = LayoutRecord()) layout->ViewportList.Remove(ID());
    r->ClearDrawEntity();
  }
  db->SetUpdateShadingEntityByViewport(ID());
  db->Viewports().Remove(ID());
}

// Builds the record again from the fields kept at removal. Unlike the add event, it neither drops
// IDs nor takes over the layout's name.
void Viewport::RestoreToDatabaseEvent(databases::DatabaseEventArg) { ResetDatabaseViewport(); }

void Viewport::RefreshSectionMarks() {
  databases::Database* db = Db();
  // Without a record in the database there is nothing for the marks to follow yet.
  if (!db || !d.sectionViewMarkIDs || !HostRecord()) return;
  for (const std::uint32_t id : *d.sectionViewMarkIDs)
    if (auto* mark = dynamic_cast<SectionViewMark*>(db->FindEntity(id)); mark && mark->TargetViewportID() == ID())
      mark->UpdateForViewportClip();
}

// Moves the viewport to another sheet, or to none with 0. The fields are pulled and backed up
// before anything changes.
void Viewport::SetLayoutID(std::uint32_t layoutID) {
  if (layoutID == d.layoutID) return;
  UpdateMember();
  Backup();
  databases::Database* db = Db();
  const std::uint32_t old = d.layoutID;
  // Must come before d.layoutID is assigned, because LayoutRecord looks up the current ID;
  // afterwards it would find the new layout and leave the viewport in the old list.
  if (Layout* oldLayout = LayoutRecord()) oldLayout->ViewportList.Remove(ID());
  d.layoutID = layoutID;
  // A record is found only through a database, so db is not null inside this block.
  if (Record* r = HostRecord()) {
    if (layoutID != 0) {
      // A layout that does not exist is not created here: the record is left without one until
      // ResetDatabaseViewport adds it.
      r->Layout = db->Layouts()[layoutID];
      if (r->Layout) {
        r->Layout->ViewportList.Add(r);
        r->Layout->ViewportList.Sort();
      }
    } else {
      r->Layout = nullptr;
    }
  }
  // Both sheets show the change: the one the viewport left and the one it joined.
  if (db) {
    if (old != 0) db->SetRedrawLayout(old);
    if (layoutID != 0) db->SetRedrawLayout(layoutID);
  }
}

// The viewport is drawn only on its own sheet; model surfaces and other layouts are turned down.
bool Viewport::IsDraw(const plinth::drawing::IDrawingSurface& surface) const {
  return surface.Type() == plinth::drawing::DrawingSurfaceType::Layout && surface.LayoutID() == d.layoutID;
}

// Frame and label become drawing items only for printing. In every other case, including a print
// with both switched off, the entity gets just a search range, so that it can still be found by
// its rectangle.
std::optional<plinth::drawing::DrawEntity> Viewport::CreateDrawEntity(const plinth::drawing::IDrawingSurface& surface) {
  if (IsExternal()) return std::nullopt;
  plinth::drawing::DrawEntity drawEntity(ID(), this, plinth::drawing::DrawLayers::DefaultDrawLayer);
  if (surface.CreateDrawEntityMode() == plinth::drawing::CreateDrawEntityMode::Print &&
      (d.enablePrint || EnableViewportNamePrint())) {
    for (const primitives::Primitive& p : GetFramePrimitives())
      primitives::AddDrawItemsToDrawEntity(p, drawEntity, &surface);
  } else {
    drawEntity.AddSearchRange(d.range);
  }
  return drawEntity;
}

// Offers the edges of the hollow shape as snap points. If there are no outlines, the four corners
// and four sides of the plain range take their place.
plinth::drawing::SearchPoints Viewport::CreateSearchPoints(const plinth::drawing::IDrawingSurface& surface) const {
  plinth::drawing::SearchPoints points;
  std::vector<math::PointArray> outlines;
  std::vector<math::PointArray> holes;
  if (d.hollowRangeList) Record::CreateHollowEdgePoints(d.range, *d.hollowRangeList, outlines, holes);
  // Outlines and holes go into one list, because both are edges to snap to and are handled by a
  // single call.
  holes.insert(holes.end(), outlines.begin(), outlines.end());
  // Each element is set to zero, so the matrix does not depend on what its default constructor
  // puts in.
  math::Matrix zero;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) zero(r, c) = 0.0;
  points.Add(Record::CreateSearchPointsForHollowEdge(&surface, holes, {}, 0.0, zero, "PassPoint", "OnLine", false));
  if (outlines.empty()) {
    const double x0 = d.range.X, y0 = d.range.Y;
    // Widening X and Y first makes the sum in double. In float, 16777216 + 1 would stay 16777216
    // and put the corner off the true edge.
    const double x1 = double{d.range.X} + d.range.Width, y1 = double{d.range.Y} + d.range.Height;
    const math::Point lb(x0, y0, 0), rb(x1, y0, 0), lt(x0, y1, 0), rt(x1, y1, 0);
    points.Add("LeftBottomPoint", lb, &surface);
    points.Add("RightBottomPoint", rb, &surface);
    points.Add("LeftTopPoint", lt, &surface);
    points.Add("RightTopPoint", rt, &surface);
    points.Add("OnLineTop", math::Line(lt, rt), &surface);
    points.Add("OnLineLeft", math::Line(lb, lt), &surface);
    points.Add("OnLineBottom", math::Line(lb, rb), &surface);
    points.Add("OnLineRight", math::Line(rb, rt), &surface);
  }
  return points;
}

// The whole "or" is the condition of the choice. It is the same test that CreateDrawEntity uses
// for printing, so the two should change together.
std::int32_t Viewport::SortNoForExport2D() const {
  return d.enablePrint || EnableViewportNamePrint() ? 3 : -1;
}

}  // namespace plinth::entities::drawing
