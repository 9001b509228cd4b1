// Viewport: what it shows of the model. Masks, print designs, entity lists, the clip box,
// automatic hidden lines, display switches and the keys of external entities.
#include <unordered_map>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/application/Application.h"
#include "plinth/host/drawing/ViewportClipBox.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

namespace {

namespace pd = plinth::drawing;

// Gives the stored value, or a default-built T where nothing is stored. Getters built on it need
// no test for a missing value, but their callers cannot tell "none stored" from "stored but
// empty".
template <class T>
T CopyOr(const std::optional<T>& own) {
  return own ? *own : T();
}

// Turns an optional into the pointer form that the static Equals and SetEquals functions take,
// with nullptr for "none". The pointer leads into the optional itself, so it must not be kept past
// a reset of that optional; the setters use it only for the comparison.
template <class T>
const T* Ptr(const std::optional<T>& v) {
  return v ? &*v : nullptr;
}

// Unchanged for the whole-record setters: no own record and an empty new one, or equal.
template <class T>
bool SameWholeRecord(const std::optional<T>& own, const T& value) {
  // With nothing stored, an empty value counts as unchanged, so handing an empty mask to a fresh
  // viewport makes no backup and creates no member.
  return own ? own->Equals(value) : value.IsEmpty();
}

// Creates the member first because CopyTo needs an object to write into. An empty value is stored
// as an existing but empty record, not turned back into "none"; from then on SameWholeRecord
// compares with Equals instead of IsEmpty.
template <class T>
void Store(std::optional<T>& own, const T& value) {
  if (!own) own.emplace();
  value.CopyTo(*own);
}

// The drawable model entity of that ID, or nullptr.
entities::Entity* DrawableEntity(databases::Database& db, std::uint32_t id) {
  // The cast gives nullptr both for an unknown ID and for a database object that is not a drawable
  // entity, so callers need just one null test.
  return dynamic_cast<entities::Entity*>(db.FindEntity(id));
}

// Whether the entity is drawn in the viewport: the record serves as the drawing surface.
bool IsDrawnIn(entities::Entity& e, const pd::Viewport& record) { return e.IsDraw(record); }

bool IntersectsClipBox(entities::Entity& e, const pd::Viewport& record) {
  // Has to stay a named local: it must live until the intersection test in the return statement
  // has finished.
  const entities::ScopedOwnerDrawingSurface shownIn(e, record);  // tested as drawn there
  return e.IntersectsViewportClipBox(pd::ViewportClipBox(record.Clip ? record.Clip->ClipBox() : math::Box()));
}

}  // namespace

// --- masks and print designs ----------------------------------------------------------------

pd::Mask::Flags Viewport::LayerMaskFlags(std::uint32_t layerID) const {
  // The host record wins while there is one, and the member answers only without it. A viewport
  // with neither record nor stored mask reports None for every layer.
  if (const Record* r = HostRecord()) return r->LayerMask[layerID];
  return d.layerMask ? d.layerMask->Get(layerID) : pd::Mask::Flags::None;
}

// The getter used in the comparison reads the record when there is one, so "unchanged" is judged
// against the value a caller would see. Setting None on a layer of a viewport with neither record
// nor mask therefore returns before a mask is created.
void Viewport::SetLayerMaskFlags(std::uint32_t layerID, pd::Mask::Flags flags) {
  UpdateMember();
  if (LayerMaskFlags(layerID) == flags) return;
  // Comes after the unchanged test and before the first write to a member. Called earlier it would
  // also run for calls that change nothing; called later it would see the new state instead of the
  // old one. The other setters keep the same order.
  Backup();
  if (!d.layerMask) d.layerMask.emplace();
  d.layerMask->Set(layerID, flags);
  if (Record* r = HostRecord()) {
    // The whole member mask goes to the record, not just the entry of this layer, so the member
    // has to hold the other layers' flags as well by this point.
    d.layerMask->CopyTo(r->LayerMask);
    r->UpdateDrawEntityByLayer = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

pd::Mask Viewport::LayerMask() const {
  if (const Record* r = HostRecord()) return r->LayerMask.Clone();
  return CopyOr(d.layerMask);
}

// Replaces the flags of all layers in one change, where SetLayerMaskFlags edits one layer. The
// member is written first and the record is then filled from it, so both end up with the same
// content.
void Viewport::SetLayerMask(const pd::Mask& mask) {
  UpdateMember();
  if (SameWholeRecord(d.layerMask, mask)) return;
  Backup();
  Store(d.layerMask, mask);
  if (Record* r = HostRecord()) {
    d.layerMask->CopyTo(r->LayerMask);
    r->UpdateDrawEntityByLayer = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

pd::ExternalMask Viewport::ExternalLayerMask() const {
  if (const Record* r = HostRecord()) return r->ExternalLayerMask.Clone();
  return CopyOr(d.externalLayerMask);
}

void Viewport::SetExternalLayerMask(const pd::ExternalMask& mask) {
  UpdateMember();
  if (SameWholeRecord(d.externalLayerMask, mask)) return;
  Backup();
  Store(d.externalLayerMask, mask);
  if (Record* r = HostRecord()) {
    d.externalLayerMask->CopyTo(r->ExternalLayerMask);
    r->UpdateDrawEntityByLayer = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

pd::Mask Viewport::ExternalGroupMask() const {
  if (const Record* r = HostRecord()) return r->ExternalGroupMask.Clone();
  return CopyOr(d.externalGroupMask);
}

void Viewport::SetExternalGroupMask(const pd::Mask& mask) {
  UpdateMember();
  if (SameWholeRecord(d.externalGroupMask, mask)) return;
  Backup();
  Store(d.externalGroupMask, mask);
  // The group masks, this one and the group floor mask, only refresh the record's copy: they set
  // no update flag and request neither redraw nor shading.
  if (Record* r = HostRecord()) d.externalGroupMask->CopyTo(r->ExternalGroupMask);
}

pd::PrintDesigns Viewport::LayerPrintDesigns() const { return CopyOr(d.layerPrintDesigns); }

void Viewport::SetLayerPrintDesigns(const pd::PrintDesigns& designs) {
  if (pd::PrintDesigns::Equals(Ptr(d.layerPrintDesigns), &designs)) return;
  UpdateMember();
  Backup();
  // Print designs treat empty differently from the masks: an empty set removes the member instead
  // of being stored as an empty record.
  if (designs.IsEmpty())
    d.layerPrintDesigns.reset();
  else
    d.layerPrintDesigns = designs.Clone();
  // A removed member has nothing to copy from, so the record's own designs are cleared instead.
  // Without that branch the record would keep the old designs after an empty set was given.
  if (Record* r = HostRecord()) {
    if (d.layerPrintDesigns)
      d.layerPrintDesigns->CopyTo(r->LayerPrintDesigns);
    else
      r->LayerPrintDesigns.Clear();
    r->UpdateDrawEntityByLayer = true;
    RequestRedrawLayout();
  }
}

pd::ExternalPrintDesigns Viewport::ExternalLayerPrintDesigns() const {
  if (const Record* r = HostRecord()) return r->ExternalLayerPrintDesigns.Clone();
  return CopyOr(d.externalLayerPrintDesigns);
}

void Viewport::SetExternalLayerPrintDesigns(const pd::ExternalPrintDesigns& designs) {
  UpdateMember();
  if (pd::ExternalPrintDesigns::Equals(Ptr(d.externalLayerPrintDesigns), &designs)) return;
  Backup();
  if (designs.IsEmpty())
    d.externalLayerPrintDesigns.reset();
  else
    d.externalLayerPrintDesigns = designs.Clone();
  // Same two cases as for the viewport's own layers: copy the designs that are there, or clear the
  // record when the member has just been removed.
  if (Record* r = HostRecord()) {
    if (d.externalLayerPrintDesigns)
      d.externalLayerPrintDesigns->CopyTo(r->ExternalLayerPrintDesigns);
    else
      r->ExternalLayerPrintDesigns.Clear();
    r->UpdateDrawEntityByLayer = true;
    RequestRedrawLayout();
  }
}

// Without a host record, nullopt means that no floor mask is stored at all, which differs from a
// list with no floors in it.
std::optional<std::vector<std::string>> Viewport::MaskedFloors(std::uint32_t layerID) const {
  if (const Record* r = HostRecord()) return r->FloorMask[layerID];
  if (d.floorMask) return d.floorMask->Get(layerID);
  return std::nullopt;
}

void Viewport::SetMaskedFloors(std::uint32_t layerID, const std::vector<std::string>& floors) {
  // A list handed in is always a new list: even the same names count as a change.
  UpdateMember();
  Backup();
  if (!d.floorMask) d.floorMask.emplace();
  d.floorMask->Set(layerID, floors);
  if (Record* r = HostRecord()) {
    d.floorMask->CopyTo(r->FloorMask);
    // Floor masks set UpdateDrawEntity, while the layer masks and print designs set
    // UpdateDrawEntityByLayer. A new setter has to pick the flag that fits what it changes.
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

pd::FloorMask Viewport::FloorMask() const {
  if (const Record* r = HostRecord()) return r->FloorMask.Clone();
  return CopyOr(d.floorMask);
}

void Viewport::SetFloorMask(const pd::FloorMask& mask) {
  UpdateMember();
  if (SameWholeRecord(d.floorMask, mask)) return;
  Backup();
  Store(d.floorMask, mask);
  if (Record* r = HostRecord()) {
    d.floorMask->CopyTo(r->FloorMask);
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

pd::ExternalFloorMask Viewport::ExternalFloorMask() const {
  if (const Record* r = HostRecord()) return r->ExternalFloorMask.Clone();
  return CopyOr(d.externalFloorMask);
}

void Viewport::SetExternalFloorMask(const pd::ExternalFloorMask& mask) {
  UpdateMember();
  if (SameWholeRecord(d.externalFloorMask, mask)) return;
  Backup();
  Store(d.externalFloorMask, mask);
  if (Record* r = HostRecord()) {
    d.externalFloorMask->CopyTo(r->ExternalFloorMask);
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

pd::FloorMask Viewport::ExternalGroupFloorMask() const {
  if (const Record* r = HostRecord()) return r->ExternalGroupFloorMask.Clone();
  return CopyOr(d.externalGroupFloorMask);
}

void Viewport::SetExternalGroupFloorMask(const pd::FloorMask& mask) {
  UpdateMember();
  if (SameWholeRecord(d.externalGroupFloorMask, mask)) return;
  Backup();
  Store(d.externalGroupFloorMask, mask);
  if (Record* r = HostRecord()) d.externalGroupFloorMask->CopyTo(r->ExternalGroupFloorMask);
}

pd::ExternalDoubleSingleStatus Viewport::ExternalDoubleSingleStatus() const {
  if (const Record* r = HostRecord()) return r->ExternalDoubleSingleStatus.Clone();
  return CopyOr(d.externalDoubleSingleStatus);
}

void Viewport::SetExternalDoubleSingleStatus(const pd::ExternalDoubleSingleStatus& status) {
  UpdateMember();
  if (SameWholeRecord(d.externalDoubleSingleStatus, status)) return;
  Backup();
  Store(d.externalDoubleSingleStatus, status);
  if (Record* r = HostRecord()) {
    d.externalDoubleSingleStatus->CopyTo(r->ExternalDoubleSingleStatus);
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    // The change also concerns bars in viewports that have this one as their base, so the database
    // is told with this viewport's ID. This happens only with a host record, and the database
    // pointer is still tested on its own.
    if (databases::Database* db = Db()) db->SetUpdateDrawEntityOfViewportBarsByBaseViewportID(ID());
  }
}

// --- entity lists ------------------------------------------------------------------------------

namespace {

// The change of an ID list or key set: none for an empty value, else a copy.
template <class T>
std::optional<T> Normalised(const T* value) {
  // Null and empty both become "none", so the list setters below never store an empty list.
  // Passing nullptr or an empty collection is thus the way to clear a list.
  if (!value || value->IsEmpty()) return std::nullopt;
  return value->Clone();
}

}  // namespace

// These getters read the members even when there is a host record, unlike the mask getters.
// SetHideShowEntities can therefore empty the record's lists for a while without changing what
// they return.
tools::UInt32Collection Viewport::HideEntityIDs() const { return CopyOr(d.hideEntityIDs); }
tools::UInt32Collection Viewport::ShowEntityIDs() const { return CopyOr(d.showEntityIDs); }
tools::EntityKeySet Viewport::HideExternalEntityIDs() const { return CopyOr(d.hideExternalEntityIDs); }
tools::EntityKeySet Viewport::ShowExternalEntityIDs() const { return CopyOr(d.showExternalEntityIDs); }
tools::UInt32Collection Viewport::SectionViewMarkIDs() const { return CopyOr(d.sectionViewMarkIDs); }

void Viewport::SetHideEntityIDs(const tools::UInt32Collection* ids) {
  if (tools::UInt32Collection::Equals(ids, Ptr(d.hideEntityIDs))) return;
  UpdateMember();
  Backup();
  d.hideEntityIDs = Normalised(ids);
  if (Record* r = HostRecord()) {
    // The optional is assigned as a whole, so a cleared list reaches the record as "none" and not
    // as an empty collection.
    r->HideEntityIDs = d.hideEntityIDs;
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

void Viewport::SetShowEntityIDs(const tools::UInt32Collection* ids) {
  if (tools::UInt32Collection::Equals(ids, Ptr(d.showEntityIDs))) return;
  UpdateMember();
  Backup();
  d.showEntityIDs = Normalised(ids);
  if (Record* r = HostRecord()) {
    r->ShowEntityIDs = d.showEntityIDs;
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

void Viewport::SetHideExternalEntityIDs(const tools::EntityKeySet* keys) {
  // SetEquals compares the keys as sets, so the order in which they were collected does not make a
  // change.
  if (tools::EntityKeySet::SetEquals(keys, Ptr(d.hideExternalEntityIDs))) return;
  UpdateMember();
  Backup();
  d.hideExternalEntityIDs = Normalised(keys);
  if (Record* r = HostRecord()) {
    r->HideExternalEntityIDs = d.hideExternalEntityIDs;
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

void Viewport::SetShowExternalEntityIDs(const tools::EntityKeySet* keys) {
  if (tools::EntityKeySet::SetEquals(keys, Ptr(d.showExternalEntityIDs))) return;
  UpdateMember();
  Backup();
  d.showExternalEntityIDs = Normalised(keys);
  if (Record* r = HostRecord()) {
    r->ShowExternalEntityIDs = d.showExternalEntityIDs;
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    RequestShading();
  }
}

// Adds the viewport's own entities and those of external references: 3 own IDs and 2 external keys
// give 5. A list that is not stored counts as 0.
std::int32_t Viewport::HideEntityCount() const {
  const std::size_t n = (d.hideEntityIDs ? d.hideEntityIDs->Count() : 0) +
                        (d.hideExternalEntityIDs ? d.hideExternalEntityIDs->Count() : 0);
  return static_cast<std::int32_t>(n);
}

std::int32_t Viewport::ShowEntityCount() const {
  const std::size_t n = (d.showEntityIDs ? d.showEntityIDs->Count() : 0) +
                        (d.showExternalEntityIDs ? d.showExternalEntityIDs->Count() : 0);
  return static_cast<std::int32_t>(n);
}

// The marks stay in the member: nothing is copied to the host record and no redraw is requested
// here.
void Viewport::SetSectionViewMarkIDs(const tools::UInt32Collection* ids) {
  if (tools::UInt32Collection::Equals(ids, Ptr(d.sectionViewMarkIDs))) return;
  UpdateMember();
  Backup();
  d.sectionViewMarkIDs = Normalised(ids);
}

void Viewport::SetClip(const pd::ViewportClip* clip) {
  // An empty clip box given where there is none equals it and changes nothing; removing a
  // stored one (empty or not) is a change all the same.
  if (clip ? pd::ViewportClip::Equals(clip, d.clip ? &*d.clip : nullptr) : !d.clip) return;
  UpdateMember();
  Backup();
  d.clip = clip ? std::optional<pd::ViewportClip>(clip->Clone()) : std::nullopt;
  // The number moves on with each clip change, as it does in SetAutoHiddenLine, and is copied to
  // the record together with the clip so that both hold the same value.
  ++d.hiddenLineNo;
  if (Record* r = HostRecord()) {
    r->Clip = d.clip;
    r->HiddenLineNo = d.hiddenLineNo;
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
    RequestShading();
  }
  // Outside the record branch on purpose of order: it runs after the member and any record hold
  // the new clip, and also when the viewport has no record.
  RefreshSectionMarks();
}

// Adds to the hide list the given entities that the viewport draws at present. It needs the host
// record as the surface for that test, so without one nothing happens. Both lists are edited as
// copies and handed to the setters at the end. With hide {5}, show {7, 8} and ids {5, 7}, where 7
// is drawn, the result is hide {5, 7} and show {8}.
void Viewport::AddHideEntities(const tools::UInt32Collection* ids) {
  Record* r = HostRecord();
  if (!r || !ids) return;
  tools::UInt32Collection hide = HideEntityIDs();
  tools::UInt32Collection show = ShowEntityIDs();
  for (std::uint32_t id : *ids) {
    if (hide.Contains(id)) continue;
    entities::Entity* e = DrawableEntity(*Db(), id);
    if (!e || !IsDrawnIn(*e, *r)) continue;
    hide.Add(id);
    // Remove takes out one occurrence per call, so the loop goes on until the ID is gone, even if
    // it was listed twice.
    while (show.Remove(id)) {
    }
  }
  SetHideEntityIDs(&hide);
  SetShowEntityIDs(&show);
}

// Rebuilds both lists from the arguments instead of adding to them; a null hideIDs leaves the hide
// list empty. The caller's show list is changed too: IDs that are also to be hidden are removed
// from it. With hide {1, 2} and show {2, 3} the caller's list becomes {3}, and 1 and 2 are hidden
// if they are drawn here.
void Viewport::SetHideShowEntities(const tools::UInt32Collection* hideIDs, tools::UInt32Collection* showIDs) {
  Record* r = HostRecord();
  if (!r) return;
  tools::UInt32Collection emptyShow;
  tools::UInt32Collection& show = showIDs ? *showIDs : emptyShow;
  // The drawing tests below must not see this viewport's current lists.
  std::optional<tools::UInt32Collection> savedHide = std::move(r->HideEntityIDs);
  std::optional<tools::UInt32Collection> savedShow = std::move(r->ShowEntityIDs);
  // Moving from an optional leaves it holding a moved-from value, so the reset is what really
  // makes the record's lists "none" for the tests.
  r->HideEntityIDs.reset();
  r->ShowEntityIDs.reset();
  databases::Database& db = *Db();
  tools::UInt32Collection newHide;
  tools::UInt32Collection newShow;
  // The hide list is walked as it came: it may be the show list itself.
  const tools::UInt32Collection hide = hideIDs ? *hideIDs : tools::UInt32Collection{};
  if (hideIDs)
    for (std::uint32_t id : hide) {
      while (show.Remove(id)) {
      }
      entities::Entity* e = DrawableEntity(db, id);
      if (e && IsDrawnIn(*e, *r)) newHide.Add(id);
    }
  // Only IDs whose entity lies clear of the clip box go into the new show list. Without a clip the
  // loop is skipped, and the viewport ends up with no show list.
  if (r->Clip)
    for (std::uint32_t id : show) {
      entities::Entity* e = DrawableEntity(db, id);
      if (e && !IntersectsClipBox(*e, *r)) newShow.Add(id);
    }
  // The old lists go back before the setters run. A setter that finds its list unchanged returns
  // without touching the record, which would otherwise be left with no list.
  r->HideEntityIDs = std::move(savedHide);
  r->ShowEntityIDs = std::move(savedShow);
  SetHideEntityIDs(&newHide);
  SetShowEntityIDs(&newShow);
}

// Renames IDs in the hide, show and mark lists. With hide {4, 9} and the pair 4 to 12, the result
// is {12, 9} if keepMissingID is true and {12} if not. Replaced IDs come first, in the order of
// the dictionary, followed by the kept ones.
void Viewport::ReplaceEntityIDs(const tools::UInt32Dictionary& replaceIDs, bool keepMissingID) {
  const tools::UInt32Collection oldHide = HideEntityIDs();
  const tools::UInt32Collection oldShow = ShowEntityIDs();
  const tools::UInt32Collection oldMarks = SectionViewMarkIDs();
  tools::UInt32Collection hide, show, marks;
  for (const auto& [from, to] : replaceIDs) {
    // A target of 0 drops the ID. It is dropped with keepMissingID as well, because the ID is
    // still a key of the dictionary and so does not count as missing.
    if (to == 0) continue;
    // The old list is asked, not the one being built, so pairs are not chained: with 4 to 5 and 5
    // to 6, an old {4} gives {5}. Two IDs mapped to the same target enter it once.
    if (oldHide.Contains(from) && !hide.Contains(to)) hide.Add(to);
    if (oldShow.Contains(from) && !show.Contains(to)) show.Add(to);
    if (oldMarks.Contains(from) && !marks.Contains(to)) marks.Add(to);
  }
  if (keepMissingID) {
    const auto keep = [&](const tools::UInt32Collection& old, tools::UInt32Collection& result) {
      for (std::uint32_t id : old)
        if (!replaceIDs.ContainsKey(id)) result.Add(id);
    };
    keep(oldHide, hide);
    keep(oldShow, show);
    keep(oldMarks, marks);
  }
  SetHideEntityIDs(&hide);
  SetShowEntityIDs(&show);
  SetSectionViewMarkIDs(&marks);
}

// --- automatic hidden lines --------------------------------------------------------------------

bool Viewport::AutoHiddenLine() const {
  if (const Record* r = HostRecord()) return r->AutoHiddenLine;
  return d.autoHiddenLine;
}

void Viewport::SetAutoHiddenLine(bool value) {
  UpdateMember();
  if (d.autoHiddenLine == value) return;
  Backup();
  d.autoHiddenLine = value;
  ++d.hiddenLineNo;
  if (Record* r = HostRecord()) {
    r->AutoHiddenLine = value;
    r->HiddenLineNo = d.hiddenLineNo;
    // The entities hidden under the former setting are dropped before the redraw is requested,
    // whichever way the switch goes.
    r->ClearAutoHiddenEntities();
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
}

tools::AutoHiddenLineSettings Viewport::AutoHiddenLineSettings() const {
  return d.autoHiddenLineSettings ? d.autoHiddenLineSettings->Clone() : tools::AutoHiddenLineSettings();
}

void Viewport::SetAutoHiddenLineSettings(const tools::AutoHiddenLineSettings* settings) {
  // With no settings stored the getter returns defaults, so handing in default settings changes
  // nothing and leaves autoHiddenLineSettingsStored as it was.
  if (!settings || AutoHiddenLineSettings().IsEqual(*settings)) return;
  UpdateMember();
  Backup();
  if (!d.autoHiddenLineSettings) d.autoHiddenLineSettings.emplace();
  d.autoHiddenLineSettings->Copy(*settings);
  d.autoHiddenLineSettingsStored = true;
  if (Record* r = HostRecord()) {
    r->AutoHiddenLineSettings.Copy(*d.autoHiddenLineSettings);
    // The record receives the settings in either case, but the hidden entities are dropped and
    // redrawn only while automatic hidden lines are on.
    if (d.autoHiddenLine) {
      r->ClearAutoHiddenEntities();
      r->UpdateDrawEntity = true;
      RequestRedrawLayout();
    }
  }
}

void Viewport::SetAutoHiddenLineFromSettings() {
  const application::DrawingSettings& settings = application::Application::Current().DrawingSettings;
  // The switch is set before the settings because SetAutoHiddenLineSettings looks at it to decide
  // whether to drop the hidden entities. Each of the two calls compares and backs up on its own.
  SetAutoHiddenLine(settings.GetBoolean("AutoHiddenLine.Default", true));
  tools::AutoHiddenLineSettings loaded;
  tools::DictionaryReader reader(settings.Values());
  loaded.Read(reader, "AutoHiddenLine.Settings.");
  SetAutoHiddenLineSettings(&loaded);
}

// --- display switches ------------------------------------------------------------------------

void Viewport::SetEnabledGrid(bool value) {
  if (d.enabledGrid == value) return;
  UpdateMember();
  Backup();
  d.enabledGrid = value;
  if (Record* r = HostRecord()) r->EnabledGrid = value;
  RequestRedrawLayout();
}

// Switches the unit of the pitch and converts the number so that the grid keeps its size. At scale
// 0.02 a model pitch of 500 becomes 0.02 * 500 = 10 on paper, and switching back gives 10 / 0.02 =
// 500.
void Viewport::SetGridPitchPaperMode(bool paperMode) {
  if (d.gridPitchPaperMode == paperMode) return;
  UpdateMember();
  Backup();
  d.gridPitchPaperMode = paperMode;
  // At scale 0 there is no conversion between paper and model units: the pitch stays.
  if (d.scale != 0.0) d.gridPitch = paperMode ? d.scale * d.gridPitch : d.gridPitch / d.scale;
  // RecordGridPitch takes no argument and works from the viewport's own state, so it has to be
  // called after the mode and the pitch have been assigned.
  if (Record* r = HostRecord()) r->GridPitch = RecordGridPitch();
  RequestRedrawLayout();
}

void Viewport::SetGridPitch(double value) {
  if (d.gridPitch == value) return;
  UpdateMember();
  Backup();
  // The value is taken as it stands, in the unit of the current mode; only SetGridPitchPaperMode
  // converts.
  d.gridPitch = value;
  if (Record* r = HostRecord()) r->GridPitch = RecordGridPitch();
  RequestRedrawLayout();
}

void Viewport::SetGridOrigin(const math::Point& value) {
  if (d.gridOrigin == value) return;
  UpdateMember();
  Backup();
  d.gridOrigin = value;
  if (Record* r = HostRecord()) r->GridOrigin = value;
  RequestRedrawLayout();
}

void Viewport::SetEnabledPlanBasePoint(bool value) {
  if (d.enabledPlanBasePoint == value) return;
  UpdateMember();
  Backup();
  d.enabledPlanBasePoint = value;
  if (Record* r = HostRecord()) r->EnabledPlanBasePoint = value;
  RequestRedrawLayout();
}

void Viewport::SetEnabledFloorHeightLine(bool value) {
  if (d.enabledFloorHeightLine == value) return;
  UpdateMember();
  Backup();
  d.enabledFloorHeightLine = value;
  if (Record* r = HostRecord()) r->EnabledFloorHeightLine = value;
  RequestRedrawLayout();
}

void Viewport::SetNonBackground(bool value) {
  if (d.nonBackground == value) return;
  UpdateMember();
  Backup();
  d.nonBackground = value;
  if (Record* r = HostRecord()) {
    r->NonBackground = value;
    RequestRedrawLayout();
  }
}

bool Viewport::PointReviseOnPaper() const {
  if (const Record* r = HostRecord()) return r->PointReviseOnPaper;
  return d.pointReviseOnPaper;
}

void Viewport::SetPointReviseOnPaper(bool value) {
  UpdateMember();
  if (d.pointReviseOnPaper == value) return;
  Backup();
  d.pointReviseOnPaper = value;
  if (Record* r = HostRecord()) r->PointReviseOnPaper = value;
  // The point revise setters ask the database to redraw the window of this layout instead of
  // calling RequestRedrawLayout. It depends on the database alone, so it also happens without a
  // host record.
  if (databases::Database* db = Db()) db->SetRedrawWindow(d.layoutID);
}

bool Viewport::EnabledPointReviseBaseAngle() const {
  if (const Record* r = HostRecord()) return r->EnabledPointReviseBaseAngle;
  return d.enabledPointReviseBaseAngle;
}

void Viewport::SetEnabledPointReviseBaseAngle(bool value) {
  UpdateMember();
  if (EnabledPointReviseBaseAngle() == value) return;
  Backup();
  d.enabledPointReviseBaseAngle = value;
  if (Record* r = HostRecord()) r->EnabledPointReviseBaseAngle = value;
  if (databases::Database* db = Db()) db->SetRedrawWindow(d.layoutID);
}

double Viewport::PointReviseBaseAngle() const {
  if (const Record* r = HostRecord()) return r->PointReviseBaseAngle;
  return d.pointReviseBaseAngle;
}

void Viewport::SetPointReviseBaseAngle(double value) {
  UpdateMember();
  if (d.pointReviseBaseAngle == value) return;
  Backup();
  d.pointReviseBaseAngle = value;
  if (Record* r = HostRecord()) r->PointReviseBaseAngle = value;
  if (databases::Database* db = Db()) db->SetRedrawWindow(d.layoutID);
}

// --- keys of external entities ---------------------------------------------------------------

bool Viewport::IsLinkingExternalEntity() const {
  // Links come from three places: the external hide keys, the external show keys and the
  // double/single statuses. One entry in any of them is enough.
  const pd::ExternalDoubleSingleStatus status = ExternalDoubleSingleStatus();
  return HideExternalEntityIDs().Count() > 0 || ShowExternalEntityIDs().Count() > 0 || status.Count() > 0;
}

bool Viewport::IsLinkingExternalEntity(std::uint32_t externalID) const {
  if (!IsLinkingExternalEntity()) return false;
  return HideExternalEntityIDs().ContainsExternal(externalID) ||
         ShowExternalEntityIDs().ContainsExternal(externalID) ||
         ExternalDoubleSingleStatus().ContainsExternal(externalID);
}

// Drops keys of external entities that can no longer be resolved from all three places. Returning
// true means that the viewport was processed, not that a key was removed; false means that it is
// external itself or has no links.
bool Viewport::UpdateMeInLinkExternal() {
  if (IsExternal() || !IsLinkingExternalEntity()) return false;
  std::unordered_map<std::uint32_t, int> statuses;
  const auto keep = [&](const tools::EntityKey& key) {
    auto it = statuses.find(key.ExternalID);
    // The status is looked up once per external reference and remembered, as many keys can share
    // one ExternalID.
    if (it == statuses.end()) it = statuses.emplace(key.ExternalID, GetExternalReferenceStatus(key.ExternalID)).first;
    // Status 2 keeps a key only if its entity is found, status 0 drops it, and other values keep
    // it without a look at the entity.
    if (it->second == 2) return FindEntity(key.ExternalID, key.EntityID) != nullptr;
    return it->second != 0;
  };
  const auto filtered = [&](const tools::EntityKeySet& keys) {
    tools::EntityKeySet out;
    for (const tools::EntityKey& key : keys)
      if (keep(key)) out.Add(key);
    return out;
  };
  const tools::EntityKeySet hide = filtered(HideExternalEntityIDs());
  // Called even if nothing was filtered out: the setter compares the sets and returns early when
  // they are equal. If no key is left, it stores "none".
  SetHideExternalEntityIDs(&hide);
  const tools::EntityKeySet show = filtered(ShowExternalEntityIDs());
  SetShowExternalEntityIDs(&show);
  pd::ExternalDoubleSingleStatus status = ExternalDoubleSingleStatus();
  for (const tools::EntityKey& key : status.Keys())
    if (!keep(key)) status.Remove(key);
  SetExternalDoubleSingleStatus(status);
  return true;
}

// Renames entities of one external reference. For external 3 and the pair 10 to 20, key (3, 10)
// becomes (3, 20), (3, 11) is dropped because it has no pair, and (4, 10) stays since it belongs
// to another reference. There is no option to keep missing IDs as in ReplaceEntityIDs.
bool Viewport::ReplaceExternalEntityIDs(std::uint32_t externalID, const tools::UInt32Dictionary& replaceIDs) {
  if (IsExternal() || !IsLinkingExternalEntity(externalID)) return false;
  const auto mapped = [&](const tools::EntityKeySet& keys) {
    tools::EntityKeySet out;
    for (const tools::EntityKey& key : keys) {
      if (key.ExternalID != externalID) {
        out.Add(key);
        continue;
      }
      std::uint32_t to = 0;
      if (replaceIDs.TryGetValue(key.EntityID, to)) out.Add({externalID, to});
    }
    return out;
  };
  const tools::EntityKeySet hide = mapped(HideExternalEntityIDs());
  SetHideExternalEntityIDs(&hide);
  const tools::EntityKeySet show = mapped(ShowExternalEntityIDs());
  SetShowExternalEntityIDs(&show);
  pd::ExternalDoubleSingleStatus status = ExternalDoubleSingleStatus();
  // The statuses carry more than keys, so they do their own renaming on the local copy; the
  // viewport changes only when that copy is handed to the setter.
  status.ReplaceExternalEntityIDs(externalID, replaceIDs);
  SetExternalDoubleSingleStatus(status);
  return true;
}

}  // namespace plinth::entities::drawing
