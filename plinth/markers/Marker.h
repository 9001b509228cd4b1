#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plinth/frame/Parameters.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/host/drawing/MarkerPanel.h"
#include "plinth/host/entities/ILinkExternalEntity.h"
#include "plinth/host/entities/IMarker.h"
#include "plinth/host/entities/ISystemMarker.h"
#include "plinth/host/entities/MarkerPinPropertyItem.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/EntityKeys.h"
#include "plinth/host/tools/MarkerCommentList.h"

namespace plinth::entities::drawing {

// A review marker: one review point of the drawing with its classification and tab in the
// marker management, type, title, content, comments and overall condition. Pins, clouds,
// arrowed lines and texts linked to it show it in the drawing; a row of the marker panel
// lists it. It also remembers target entities that lie inside external references.
class Marker : public WithParameters<entities::SystemEntity, Marker>,
               public entities::ISystemMarker,
               public entities::IMarker,
               public entities::ILinkExternalEntity {
 public:
  using ConditionTypes = tools::MarkerComment::ConditionTypes;
  static constexpr std::string_view TypeKey = TypeKeys::Marker;

  // --- entity protocol -----------------------------------------------------------------------
  std::string EntityType() const override { return std::string(TypeKey); }
  bool EnableGUID() const override { return true; }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  // Notices under "MarkerToPin(...": a snapshot when data-link charts follow the marker.
  bool NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                     const std::string& parameter1, const std::string& parameter2) override;
  bool NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                            const std::string& parameter1, const std::string& parameter2) override;
  // After an undo or redo (code 3) an own marker refreshes its panel row and fix colours.
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;
  static const ParameterTable<Marker>& Parameters();

  // --- properties ----------------------------------------------------------------------------
  const std::string& Classification() const { return classification; }
  void SetClassification(const std::string& value);
  const std::string& Tab() const { return tab; }
  void SetTab(const std::string& value);
  const std::string& Type() const { return type; }
  void SetType(const std::string& value);
  const std::string& Title() const { return title; }
  void SetTitle(const std::string& value);
  const std::string& ContentText() const { return contentText; }
  void SetContentText(const std::string& value);
  const std::string& CGSceneGUID() const { return cgSceneGUID; }
  void SetCGSceneGUID(const std::string& value);
  const std::string& CGSceneTabName() const { return cgSceneTabName; }
  void SetCGSceneTabName(const std::string& value);
  std::uint32_t LayoutID() const { return layoutID; }
  void SetLayoutID(std::uint32_t value);
  ConditionTypes Condition() const { return condition; }
  // On a change, also tells the linked pins (NotifyPinOfConditionChanged).
  void SetCondition(ConditionTypes value);

  // --- marker views --------------------------------------------------------------------------
  const tools::MarkerCommentList& Comments() const override { return comments; }
  std::string ClassName() const override { return classification; }
  std::string TabName() const override { return tab; }
  bool IsMarkerShape() const override { return false; }
  bool IsVisible() const override { return isVisible; }
  // Transient: no snapshot.
  void SetIsVisible(bool value) override { isVisible = value; }
  // The panel's number for the marker; -1 without a panel or when the organisation does not
  // list the marker under its classification and tab.
  std::int32_t MarkerNo() const override;

  // --- marker panel --------------------------------------------------------------------------
  void AddMarkerPanelList(bool select);
  // Inserts the marker's row at `index` (-1: appends).
  void InsertMarkerPanelList(bool select, std::int32_t index);
  void RemoveMarkerPanelList();
  // Refreshes the marker's row and shows comment `dispCommentIndex` (-1: the last).
  void UpdatePanel(std::int32_t dispCommentIndex);
  // Adds the marker to the panel's work list under its classification and tab.
  void AddMakerPanelWorkList();
  // The row the panel shows for the marker.
  plinth::drawing::MarkerPanel::MarkerItem GetMarkerItem() const;

  // --- comments and condition ----------------------------------------------------------------
  // Appends a copy (always one snapshot).
  void AddComment(const tools::MarkerComment& addComment);
  // Takes the values of the comment with the same GUID; nothing when there is none or it is
  // already equal.
  void EditComment(const tools::MarkerComment& updateComment);
  // Replaces the whole list by copies of `commentList`; nothing when equal.
  void EditComment(const tools::MarkerCommentList& commentList);
  // The condition of the latest comment that has one, else None.
  void UpdateCondition();
  // Tells each linked pin the current condition ("MarkerConditionChanged").
  void NotifyPinOfConditionChanged();

  // --- linked entities -----------------------------------------------------------------------
  tools::EntityKeys GetExternalTargetEntities() const;
  void AddExternalTargetEntity(tools::EntityKey key);
  void DeleteExternalTargetEntity(tools::EntityKey key);
  // IDs of the linked data-link charts, in the database's order.
  std::vector<std::uint32_t> GetLinkedListDataLinkChart() const;
  bool IsLinkedDataLinkChart() const;
  // IDs of the linked shapes whose "Marker" item names this marker.
  std::vector<std::uint32_t> GetLinkedListOnlyShape() const;
  // IDs of the linked target entities whose "MarkerTargetEntity(<ID>)" item names it.
  std::vector<std::uint32_t> GetLinkedListOnlyTargetEntity() const;
  // The linkage name that target entities of this marker use.
  std::string TargetLinkageName() const;
  // Deletes the marker from its database together with the shapes that show it, drops the
  // links its target entities hold to it and removes its panel row, all in the open undo
  // step; answers how many shapes went with it. Nothing when the marker is in no database.
  std::size_t DeleteWithShapes();

  // --- external references -------------------------------------------------------------------
  bool IsLinkingExternalEntity() const override;
  bool IsLinkingExternalEntity(std::uint32_t externalID) const override;
  bool UpdateMeInLinkExternal() override;
  bool ReplaceExternalEntityIDs(std::uint32_t externalID,
                                const tools::UInt32Dictionary& replaceIDs) override;

 private:
  plinth::drawing::MarkerPanel* Panel() const;
  std::string GetShapeType() const;
  std::vector<std::uint32_t> GetLinkedListSpecifyLinkageName(const std::string& linkageName) const;
  std::string FirstPinProperty(std::string entities::MarkerPinPropertyItem::*member) const;
  bool HandleNotice(const std::string& linkageName);

  std::string classification;
  std::string tab;
  std::string type;
  std::string title;
  std::string contentText;
  ConditionTypes condition = ConditionTypes::None;
  tools::MarkerCommentList comments;
  std::uint32_t layoutID = 0;
  tools::EntityKeys externalTargetEntities;
  std::string cgSceneGUID;
  std::string cgSceneTabName;
  bool isVisible = false;  // transient
};

}  // namespace plinth::entities::drawing
