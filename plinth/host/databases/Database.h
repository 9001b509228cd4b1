#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "plinth/host/databases/DbEntity.h"
#include "plinth/host/databases/Document.h"
#include "plinth/host/databases/EntityIndex.h"
#include "plinth/host/databases/UndoHistory.h"
#include "plinth/host/drawing/InterferencePanel.h"
#include "plinth/host/drawing/MarkerPanel.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/LayerTable.h"
#include "plinth/host/drawing/Mask.h"
#include "plinth/host/drawing/Opacities.h"
#include "plinth/host/drawing/PatternTable.h"
#include "plinth/host/drawing/TabPanel.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/tools/ArchitectureBaseLineSetting.h"
#include "plinth/host/tools/CustomPropertySettings.h"
#include "plinth/host/tools/ExternalDocumentPropertyData.h"
#include "plinth/host/tools/ExternalPropertyData.h"
#include "plinth/host/tools/ExternalPropertySettings.h"
#include "plinth/host/tools/FloorHeightSetting.h"
#include "plinth/host/tools/FrameExternalReferenceSetting.h"
#include "plinth/host/tools/MarkerManagementInfos.h"
#include "plinth/host/tools/SettingsProvider.h"
#include "plinth/host/tools/UInt32Collection.h"

namespace plinth::databases {

// A redraw or refresh that an entity asked for; kept until the next Refresh().
struct RefreshRequest {
  std::string Name;                    // "SetRedrawLayout", "SetUpdateDrawEntity", ...
  std::vector<std::uint32_t> Arguments;  // layout, viewport or layer IDs where the request has one
  friend bool operator==(const RefreshRequest&, const RefreshRequest&) = default;
};

// Which entities were added, changed or removed since the drawing was last saved or opened.
struct ChangeSet {
  std::unordered_set<std::uint32_t> Added;
  std::unordered_set<std::uint32_t> Changed;
  std::unordered_set<std::uint32_t> Removed;
  bool IsEmpty() const { return Added.empty() && Changed.empty() && Removed.empty(); }
};

// A drawing database: owns its entities, gives them IDs, keeps the undo history, the live
// records entities publish into, external references and the pending refresh requests.
//
// A new, empty drawing is a default-constructed Database; store::OpenDrawing fills an empty
// one from a file and store::SaveNewDrawing, SaveDrawing and SaveDrawingChanges write it
// (plinth/host/store/DrawingFile.h says which to take). Entities are made, given their
// values and then added with Add, which needs no undo step of its own; setters called
// after Add take undo snapshots, and the changes between BeginStep and EndStep are taken
// back together by Undo. Add keeps the entity where it is: a reference taken before Add
// stays valid while the entity is in the database (Add answers 0 and drops it only when no
// ID is left). examples/first-drawing shows a whole program.
class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // --- entities --------------------------------------------------------------------------
  // Adds an entity interactively (event code 3, part of the undo step); answers its new ID,
  // or 0 (the entity is dropped) when every ID has been given.
  std::uint32_t Add(std::unique_ptr<DbEntity> entity);
  // Adds an entity read from a drawing under its stored ID (event code 4, not undoable).
  // Answers false, keeping nothing, when the ID is 0 or taken.
  bool AddWhileOpening(std::unique_ptr<DbEntity> entity, std::uint32_t id);
  // An entity read from a drawing with its stored ID.
  using OpenedEntity = std::pair<std::uint32_t, std::unique_ptr<DbEntity>>;
  // Adds the entities read from a drawing under their stored IDs: every one is put in
  // first, then each hears the "add while opening" event in ascending ID order, and the
  // derived record fields are refreshed last, so that what an entity publishes never
  // depends on the order of the rows. Answers false, keeping nothing, when an ID is 0, taken
  // or given twice; `badID` then names it.
  bool AddAllWhileOpening(std::vector<OpenedEntity> entities, std::uint32_t* badID = nullptr);
  // Takes in entity states stored elsewhere (another user's save of a shared drawing) as if
  // the drawing had been read with them: each entity of `incoming` takes the place of the
  // one with its ID (its state copied in when it is of the same class, so that references to
  // it stay valid) or is added, and each ID of `removed` is taken out. None of it is an undo
  // step or a change to save. The entities hear the undo restore, add and delete events in
  // ascending ID order, then the derived records are refreshed. The undo steps that touch
  // these entities stay until History().ForgetStepsTouching is asked. Answers false,
  // changing nothing, when an ID is 0 or given twice; `badID` then names it.
  bool TakeInFromElsewhere(std::vector<OpenedEntity> incoming, const std::vector<std::uint32_t>& removed,
                           std::uint32_t* badID = nullptr);
  // Deletes an entity interactively (undoable); false when there is none with that ID.
  bool Delete(std::uint32_t id);
  // Removes every entity with event code 5 and forgets the undo history.
  void Close();

  DbEntity* FindEntity(std::uint32_t id) const;
  DbEntity* FindEntity(std::uint32_t externalID, std::uint32_t id) const;
  std::vector<DbEntity*> FindEntities(const std::function<bool(const DbEntity&)>& filter) const;
  template <class T>
  std::vector<T*> FindEntities() const {
    std::vector<T*> out;
    for (DbEntity* e : Entities())
      if (auto* t = dynamic_cast<T*>(e)) out.push_back(t);
    return out;
  }
  // Asks every entity to recompute the fields of its host records that derive from other
  // entities (done after opening and after each undo or redo).
  void RefreshDerivedRecords();
  // Every entity, in ascending ID order.
  std::vector<DbEntity*> Entities() const;
  std::size_t Count() const { return entities_.Count(); }
  // Calls CopyViewportInfo(source, copy) on every entity, in ascending ID order: each copies
  // the per-viewport data it keeps for a copied viewport.
  void CopyViewportInfoOfEntity(std::uint32_t sourceViewportID, std::uint32_t copyViewportID);
  // IDs of the entities holding a linkage item to the entity `id`.
  std::vector<std::uint32_t> DependentsOf(std::uint32_t id) const;
  // The next ID that Add will give.
  std::uint64_t NextID() const { return nextID_; }
  // Raises the next ID that Add will give to `next` (at most one past the last ID), so that
  // the IDs a drawing once gave are not given again; a lower value changes nothing, and the
  // next ID always stays above every ID held.
  void RaiseNextID(std::uint64_t next);
  // Where Add takes further IDs once those it may give are used up: reserves a range
  // [first, end) for this database alone and answers it, or answers nullopt with `why`
  // set. A drawing shared with others gives only IDs reserved for it.
  using IDRange = std::pair<std::uint64_t, std::uint64_t>;
  using IDRangeSource = std::function<std::optional<IDRange>(std::string& why)>;
  // From now on Add gives IDs below `end` and then asks `source` for a further range; it
  // gives no ID (0) when the source has none. Without a limit (the default) Add gives
  // every ID up to the largest.
  void LimitIDs(std::uint64_t end, IDRangeSource source);
  // Why the last Add that gave no ID could not reserve one ("" when that was not the cause).
  const std::string& IDRangeFailure() const { return idRangeFailure_; }

  // --- what viewports show ---------------------------------------------------------------
  // The IDs of the model entities (entities::Entity) of the drawing, ascending.
  tools::UInt32Collection GetEntityIDs() const;
  // The paper extent of the model entities drawn in the viewport record at its view, scale
  // and offset, leaving out those it hides; with `applyClip`, also those outside its clip
  // box. (0, 0, -1, -1) when none is drawn.
  math::RectangleF GetDrawRange(const drawing::Viewport& record, bool applyClip) const;
  // The IDs of the model entities drawn in the record whose paper extent meets `range`.
  tools::UInt32Collection GetDrawEntityIDs(const drawing::Viewport& record,
                                           const math::RectangleF& range) const;

  // --- undo ------------------------------------------------------------------------------
  UndoHistory& History() { return history_; }
  const UndoHistory& History() const { return history_; }
  void BeginStep(const std::string& name) { history_.BeginStep(name); }
  void EndStep() { history_.EndStep(); }
  bool Undo() { return history_.Undo(); }
  bool Redo() { return history_.Redo(); }
  // Every Backup() call made on an entity of this database, snapshot taken or not.
  std::size_t BackupCount() const { return history_.BackupCount(); }

  // --- changes since the last save ---------------------------------------------------------
  const ChangeSet& Changes() const { return changes_; }
  void MarkSaved() { changes_ = {}; }
  // Records that the entity `id` changed without an undo snapshot (host code that edits a
  // record directly, or a class that changes state outside undo); the next save writes it.
  void MarkChanged(std::uint32_t id) { if (entities_.Contains(id)) OnChanged(id); }
  // IDs of the entities whose Write pulls state the host edits in place
  // (DbEntity::WritesHostState): the changed-rows save looks at them every time.
  const std::unordered_set<std::uint32_t>& HostStateWriters() const { return hostStateWriters_; }

  // --- external references ------------------------------------------------------------------
  // Attaches a referenced drawing under an external ID (not 0) with a reference status.
  void AddExternalReference(std::uint32_t externalID, std::unique_ptr<Database> database,
                            int status = 2);
  void SetExternalReferenceStatus(std::uint32_t externalID, int status);
  // 0 when the reference is unknown or gone.
  int GetExternalReferenceStatus(std::uint32_t externalID) const;
  // How many times GetExternalReferenceStatus was asked.
  std::size_t ExternalReferenceStatusQueries() const { return statusQueries_; }
  Database* ExternalDatabase(std::uint32_t externalID) const;
  std::vector<std::uint32_t> ExternalIDs() const;
  // The external IDs of the references attached now (status not 0), ascending.
  std::vector<std::uint32_t> AttachedExternalIDs() const;
  // The external ID under which this database is referenced, 0 for the own drawing.
  std::uint32_t ExternalID() const { return externalID_; }

  // --- shared state ------------------------------------------------------------------------
  databases::Document& Document() { return document_; }
  const databases::Document& Document() const { return document_; }
  // Tells the entities that listen to the document's file (DbEntity::ListensToDocumentFile),
  // in ascending ID order, that it was opened or saved (DbEntity::DocumentFileChangedEvent):
  // its name or last write time may be new.
  void DocumentFileChanged();
  // The document's settings as the entities published them.
  tools::SettingsProvider& DocumentSettings() { return documentSettings_; }
  const tools::SettingsProvider& DocumentSettings() const { return documentSettings_; }
  // The floor heights the drawing uses now.
  tools::FloorHeightSetting& FloorHeightSetting() { return floorHeightSetting_; }
  const tools::FloorHeightSetting& FloorHeightSetting() const { return floorHeightSetting_; }
  drawing::PatternTable& Patterns() { return patterns_; }
  const drawing::PatternTable& Patterns() const { return patterns_; }
  // The layer and layer-folder records.
  drawing::LayerTable& Layers() { return layers_; }
  const drawing::LayerTable& Layers() const { return layers_; }
  // The paper-space records of the layouts and of the viewports, by entity ID.
  drawing::LayoutCollection& Layouts() { return layouts_; }
  const drawing::LayoutCollection& Layouts() const { return layouts_; }
  drawing::ViewportCollection& Viewports() { return viewports_; }
  const drawing::ViewportCollection& Viewports() const { return viewports_; }
  // The drawing-wide layer display state: masks and opacities of the own layers and of
  // the layers of external references, and the external group mask.
  drawing::Mask& LayerMask() { return layerMask_; }
  const drawing::Mask& LayerMask() const { return layerMask_; }
  drawing::ExternalMask& ExternalLayerMask() { return externalLayerMask_; }
  const drawing::ExternalMask& ExternalLayerMask() const { return externalLayerMask_; }
  drawing::Mask& ExternalGroupMask() { return externalGroupMask_; }
  const drawing::Mask& ExternalGroupMask() const { return externalGroupMask_; }
  drawing::Opacities& LayerOpacities() { return layerOpacities_; }
  const drawing::Opacities& LayerOpacities() const { return layerOpacities_; }
  drawing::ExternalOpacities& ExternalLayerOpacities() { return externalLayerOpacities_; }
  const drawing::ExternalOpacities& ExternalLayerOpacities() const { return externalLayerOpacities_; }
  // How the review markers are organised now.
  tools::MarkerManagementInfos& MarkerManagementInfos() { return markerManagementInfos_; }
  const tools::MarkerManagementInfos& MarkerManagementInfos() const { return markerManagementInfos_; }
  // The marker panel, or nullptr while the host shows none.
  drawing::MarkerPanel* MarkerPanel() const { return markerPanel_.get(); }
  // Shows the marker panel (an empty one when none was shown), numbering from
  // MarkerManagementInfos().
  drawing::MarkerPanel& OpenMarkerPanel();
  void CloseMarkerPanel() { markerPanel_.reset(); }
  // The interference panel, or nullptr while the host shows none.
  drawing::InterferencePanel* InterferencePanel() const { return interferencePanel_.get(); }
  // Shows the interference panel (an empty one when none was shown).
  drawing::InterferencePanel& OpenInterferencePanel();
  void CloseInterferencePanel() { interferencePanel_.reset(); }
  // The building grids the drawing uses now (the first one positions clash results);
  // empty while the drawing has none.
  std::vector<tools::ArchitectureBaseLineSetting>& ArchiBaseLineList() { return archiBaseLineList_; }
  const std::vector<tools::ArchitectureBaseLineSetting>& ArchiBaseLineList() const {
    return archiBaseLineList_;
  }
  // The definitions of the user-defined properties of entities, of the document information
  // properties and of the drawing information properties.
  tools::CustomPropertySettings& CustomPropertySettings() { return customPropertySettings_; }
  const tools::CustomPropertySettings& CustomPropertySettings() const { return customPropertySettings_; }
  tools::CustomPropertySettings& DocumentInfoPropertySettings() { return documentInfoPropertySettings_; }
  const tools::CustomPropertySettings& DocumentInfoPropertySettings() const { return documentInfoPropertySettings_; }
  tools::CustomPropertySettings& DrawingInfoPropertySettings() { return drawingInfoPropertySettings_; }
  const tools::CustomPropertySettings& DrawingInfoPropertySettings() const { return drawingInfoPropertySettings_; }
  // The external property sources and the values taken from them.
  tools::ExternalPropertySettings& ExternalPropertySettings() { return externalPropertySettings_; }
  const tools::ExternalPropertySettings& ExternalPropertySettings() const { return externalPropertySettings_; }
  tools::ExternalPropertyData& ExternalPropertyData() { return externalPropertyData_; }
  const tools::ExternalPropertyData& ExternalPropertyData() const { return externalPropertyData_; }
  // The values taken from the document's external document-property source.
  tools::ExternalDocumentPropertyData& ExternalDocumentPropertyData() { return externalDocumentPropertyData_; }
  const tools::ExternalDocumentPropertyData& ExternalDocumentPropertyData() const { return externalDocumentPropertyData_; }
  std::uint32_t CurrentLayoutID() const { return currentLayoutID_; }
  void SetCurrentLayoutID(std::uint32_t id) { currentLayoutID_ = id; }

  // --- layout tabs ---------------------------------------------------------------------------
  // The layout IDs in tab order, and the tab-group names in the order of the groups.
  std::vector<std::uint32_t>& LayoutOrder() { return layoutOrder_; }
  const std::vector<std::uint32_t>& LayoutOrder() const { return layoutOrder_; }
  std::vector<std::string>& LayoutGroupOrder() { return layoutGroupOrder_; }
  const std::vector<std::string>& LayoutGroupOrder() const { return layoutGroupOrder_; }
  // The layout tab panel, rebuilt first when it was invalidated.
  const drawing::TabPanel& TabPanel() const;
  // The layouts whose frame is drawn from an external reference.
  tools::FrameExternalReferenceSetting& FrameExternalReferenceSetting() { return frameExternalReferenceSetting_; }
  const tools::FrameExternalReferenceSetting& FrameExternalReferenceSetting() const {
    return frameExternalReferenceSetting_;
  }

  // --- refresh requests --------------------------------------------------------------------
  void Request(std::string name, std::vector<std::uint32_t> arguments = {});
  const std::vector<RefreshRequest>& PendingRequests() const { return pending_; }
  std::size_t RequestCount(const std::string& name) const;
  // Carries out (here: forgets) the pending requests.
  void Refresh() { pending_.clear(); }
  // Every layout must be redrawn.
  void SetRedrawLayout() { Request("SetRedrawLayout"); }
  // The layout sheet must be redrawn (0: the current one).
  void SetRedrawLayout(std::uint32_t layoutID) { Request("SetRedrawLayout", {layoutID}); }
  void SetRedrawWindow(std::uint32_t layoutID) { Request("SetRedrawWindow", {layoutID}); }
  void SetUpdateDrawEntity() { Request("SetUpdateDrawEntity"); }
  void SetUpdateShadingEntity() { Request("SetUpdateShadingEntity"); }
  // Draw entities whose look depends on layer settings must be rebuilt.
  void SetUpdateDrawEntityByLayer() { Request("SetUpdateDrawEntityByLayer"); }
  // Shaded entities whose look depends on layer settings must be rebuilt.
  void SetUpdateShadingEntityByLayer() { Request("SetUpdateShadingEntityByLayer"); }
  void SetUpdateShadingEntityByLayout(std::uint32_t layoutID) {
    Request("SetUpdateShadingEntityByLayout", {layoutID});
  }
  void SetUpdateShadingEntityByViewport(std::uint32_t viewportID) {
    Request("SetUpdateShadingEntityByViewport", {viewportID});
  }
  // The section and elevation bars derived from the viewport must be redrawn.
  void SetUpdateDrawEntityOfViewportBarsByBaseViewportID(std::uint32_t viewportID) {
    Request("SetUpdateDrawEntityOfViewportBarsByBaseViewportID", {viewportID});
  }
  // The viewport's drawn content moved as a whole: shift it instead of rebuilding it.
  void UpdateDrawEntityByScroll(const drawing::Viewport& record) {
    Request("UpdateDrawEntityByScroll", {record.ID});
  }
  // The viewport's scale changed: scale-dependent content must be rebuilt.
  void ChangeViewportScale(std::uint32_t viewportID) { Request("ChangeViewportScale", {viewportID}); }
  // The host starts (or, with `keep`, continues) scrolling the viewport.
  void StartViewportScroll(const drawing::Viewport& record, bool keep) {
    Request("StartViewportScroll", {record.ID, keep ? 1u : 0u});
  }
  // The tab panel must re-read the layouts now / must be redrawn (rebuilt when next read).
  void UpdateTabPanel();
  void InvalidateTabPanel();
  void UpdateExternalFloorHeightSetting() { Request("UpdateExternalFloorHeightSetting"); }
  // The markers must be renumbered and their panel rebuilt from the organisation.
  void SetMarkerDirty() { Request("SetMarkerDirty"); }

 private:
  friend class DbEntity;
  friend class UndoHistory;
  void Attach(DbEntity& entity, std::uint32_t id);
  // Takes an entity out of the database without events; the caller owns it.
  std::unique_ptr<DbEntity> Detach(std::uint32_t id);
  void Insert(std::unique_ptr<DbEntity> entity, std::uint32_t id);
  void IndexLinks(const DbEntity& holder);
  void OnBackup(DbEntity& entity);
  void OnChanged(std::uint32_t id);
  void OnRemoved(std::uint32_t id);
  void OnReinserted(std::uint32_t id);
  // Tells the entities that follow `sender` that it changed or was deleted.
  void NotifyDependents(DbEntity& sender, bool deleted);
  std::string NewGUID();

  EntityIndex entities_;
  // The entities in ID order while `orderedValid_`: entities mostly come with rising IDs,
  // so the order is kept as they come and rebuilt only after one came out of turn.
  mutable std::vector<DbEntity*> ordered_;
  mutable bool orderedValid_ = true;
  std::uint64_t nextID_ = 1;  // wider than an ID, so that it cannot wrap round to 0
  // Add gives IDs below idEnd_, then asks idSource_ for more.
  std::uint64_t idEnd_ = std::uint64_t{UINT32_MAX} + 1;
  IDRangeSource idSource_;
  std::string idRangeFailure_;
  // linked entity ID -> IDs of entities holding a linkage item to it (may hold stale IDs)
  std::unordered_map<std::uint32_t, std::unordered_set<std::uint32_t>> dependents_;
  UndoHistory history_;
  ChangeSet changes_;
  std::unordered_set<std::uint32_t> hostStateWriters_;
  std::set<std::uint32_t> documentFileListeners_;
  struct ExternalReference {
    std::unique_ptr<Database> database;
    int status = 2;
  };
  std::unordered_map<std::uint32_t, ExternalReference> externals_;
  std::uint32_t externalID_ = 0;
  databases::Document document_;
  tools::FloorHeightSetting floorHeightSetting_;
  drawing::PatternTable patterns_;
  drawing::LayerTable layers_;
  drawing::ViewportCollection viewports_{this};
  drawing::LayoutCollection layouts_{&viewports_};
  drawing::Mask layerMask_;
  drawing::ExternalMask externalLayerMask_;
  drawing::Mask externalGroupMask_;
  drawing::Opacities layerOpacities_;
  drawing::ExternalOpacities externalLayerOpacities_;
  tools::MarkerManagementInfos markerManagementInfos_;
  std::unique_ptr<drawing::MarkerPanel> markerPanel_;
  std::unique_ptr<drawing::InterferencePanel> interferencePanel_;
  std::vector<tools::ArchitectureBaseLineSetting> archiBaseLineList_;
  tools::CustomPropertySettings customPropertySettings_;
  tools::CustomPropertySettings documentInfoPropertySettings_;
  tools::CustomPropertySettings drawingInfoPropertySettings_;
  tools::ExternalPropertySettings externalPropertySettings_;
  tools::ExternalPropertyData externalPropertyData_;
  tools::ExternalDocumentPropertyData externalDocumentPropertyData_;
  tools::SettingsProvider documentSettings_;
  mutable std::size_t statusQueries_ = 0;
  std::uint32_t currentLayoutID_ = 0;
  std::vector<std::uint32_t> layoutOrder_;
  std::vector<std::string> layoutGroupOrder_;
  mutable drawing::TabPanel tabPanel_;
  tools::FrameExternalReferenceSetting frameExternalReferenceSetting_;
  std::vector<RefreshRequest> pending_;
  std::uint64_t guidState_;
  std::unordered_map<std::string, std::uint32_t> guids_;  // GUID -> the entity that holds it
};

}  // namespace plinth::databases
