#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/frame/Parameters.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/primitives/Primitives.h"
#include "plinth/host/entities/ILinkExternalEntity.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/IdDictionary.h"
#include "plinth/viewports/ViewportData.h"

namespace plinth::entities::drawing {

template <>
struct EnumNames<primitives::TextAlignment> {
  static constexpr const auto& Table = primitives::TextAlignmentNames;
};
template <>
struct EnumNames<primitives::TextDecoration> {
  static constexpr const auto& Table = primitives::TextDecorationNames;
};
template <>
struct EnumNames<ViewportAlignment> {
  static constexpr std::pair<std::string_view, ViewportAlignment> Table[] = {
      {"LeftBottom", ViewportAlignment::LeftBottom}, {"Bottom", ViewportAlignment::Bottom},
      {"RightBottom", ViewportAlignment::RightBottom}, {"Left", ViewportAlignment::Left},
      {"Center", ViewportAlignment::Center}, {"Right", ViewportAlignment::Right},
      {"LeftTop", ViewportAlignment::LeftTop}, {"Top", ViewportAlignment::Top},
      {"RightTop", ViewportAlignment::RightTop}};
};
template <>
struct EnumNames<ViewportNamePrintType> {
  static constexpr std::pair<std::string_view, ViewportNamePrintType> Table[] = {
      {"ViewportNameAndScale", ViewportNamePrintType::ViewportNameAndScale},
      {"ViewportName", ViewportNamePrintType::ViewportName}};
};

// A window placed on a paper layout through which the model is shown at a view and a
// scale, with what is hidden in it and how its frame and name are printed. It is the
// persistent, undoable owner of these settings and keeps the database's paper-space
// record of the same ID (plinth::drawing::Viewport) in step: every setter compares, pulls
// back what the host changed in the record, takes the undo snapshot, stores, copies the
// value into the record and asks for the redraws the change needs.
//
// The methods are defined by concern: ViewportData.cpp (fields, persistence, copies),
// ViewportRecord.cpp (record synchronisation, events, drawing hooks), ViewportVisibility.cpp
// (masks, lists, clip box, switches, external keys), ViewportGeometry.cpp (frame, view,
// scale, offset, fit, stacking) and ViewportHollow.cpp (clip polygon, hollow ranges).
//
// Not to be confused with plinth::drawing::Viewport, the record this entity fills. A new
// viewport has scale 0 (it shows nothing) and prints no frame: give it a layout
// (SetLayoutID), a frame on the paper (SetRange), a scale (SetScaleDenominator(100) for
// 1:100, or SetScale(0.01)) and, to print its frame, SetEnablePrint(true); once it is in the
// database, Fit(true) makes what it shows fill the frame.
class Viewport : public WithParameters<entities::SystemEntity, Viewport>, public entities::ILinkExternalEntity {
 public:
  using Alignment = ViewportAlignment;
  using Record = plinth::drawing::Viewport;

  static constexpr std::string_view TypeKey = TypeKeys::Viewport;
  // The smallest scale that validation accepts.
  static constexpr double MinimumScale = 1e-06;
  // Whether CheckParameters accepts the scale: a finite number not below MinimumScale. The
  // named parameters "Scale" and "ScaleDenominator" refuse a value that gives another.
  static bool IsUsableScale(double scale);
  // Shown when a fit would need a scale finer than 1/10000.
  static constexpr const char* FitErrorMessage = "Can not fit drawings scaled less than 1/10000.";
  static constexpr const char* EmptyNameMessage = "Name cannot be specified empty character string";
  static constexpr const char* CommaInNameMessage = "Cannot use ',' for name";
  static constexpr const char* BarInNameMessage = "Cannot use '|' for name";
  static constexpr const char* ScaleMessage = "Scale cannot be specified numerical value less than 0";

  Viewport() = default;

  // --- protocol: data and persistence -------------------------------------------------------
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  // Every field but the point-correction base-angle switch, deeply, without snapshot,
  // record update or notification.
  void Copy(const databases::DbEntity& source) override;
  std::unique_ptr<databases::DbEntity> CloneByCopyPaste() const override;
  // Only the name, the view and the scale; every other field keeps its initial value.
  void CopyByCopyPaste(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  // Pulls the host's live values first, so that they are saved.
  void Write(tools::DictionaryWriter& writer) override;
  // The host scrolls and masks in the record: a save looks at every viewport.
  bool WritesHostState() const override { return true; }
  // The linkage items, then the layout the viewport lies on.
  std::vector<Reference> References() const override;
  // Takes over another viewport's settings through the setters (each change backed up and
  // notified), leaving the frame, origin offset, layout, sort number and hollow ranges.
  void CopyBasicData(Viewport& source);
  // All fields, for comparisons of whole states.
  const ViewportData& Data() const { return d; }

  // --- parameters (one declaration per parameter, in ViewportParameters.cpp) ---------------
  static const ParameterTable<Viewport>& Parameters();
  // Validates the name (unless it follows the layout) and the scale, a NaN scale included.
  bool CheckParameters(std::vector<std::string>* errs) override;

  // --- record synchronisation and drawing hooks -------------------------------------------
  void UpdateFromDatabase();
  void UpdateFromDatabaseNoBackup();
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;
  std::uint32_t LayoutID() const { return d.layoutID; }
  void SetLayoutID(std::uint32_t layoutID);
  // The paper-space record, or nullptr outside a database or before the add event.
  Record* HostRecord() const;
  // 3 when the frame or the name label is printed, else -1.
  std::int32_t SortNoForExport2D() const;
  // Drawn only on its own layout's sheet.
  bool IsDraw(const plinth::drawing::IDrawingSurface& surface) const;
  math::RectangleF GetDrawRange(const plinth::drawing::IDrawingSurface&) const { return d.range; }
  // None for a viewport of an external reference; when printing a printed frame or label,
  // their drawing items; else the frame as search range.
  std::optional<plinth::drawing::DrawEntity> CreateDrawEntity(const plinth::drawing::IDrawingSurface& surface);
  // The frame's corners and edges, or the outlines of the frame cut by its hollow ranges.
  plinth::drawing::SearchPoints CreateSearchPoints(const plinth::drawing::IDrawingSurface& surface) const;
  // The printed frame (its outlines when hollow ranges cut it) and the name label.
  primitives::PrimitiveList GetFramePrimitives();

  // --- naming ------------------------------------------------------------------------------
  std::string Name() const { return d.name.value_or(std::string()); }
  // An empty name makes the name follow the layout's; another name ends that.
  void SetName(const std::string& name);
  bool DependOnLayout() const { return d.dependOnLayout; }
  // Takes the name of the layout record and passes it to the section view marks; called by
  // the layout after a rename.
  void UpdateNameDependOnLayout();
  // "Name 1/d [ViewName]", d the scale denominator rounded to 3 decimal places (0 at scale 0).
  std::string Title() const;
  // The referenced viewport names as one CSV text.
  std::string ReferenceViewportNames() const;
  void SetReferenceViewportNames(const std::string& names);

  // --- frame and name-label printing ------------------------------------------------------
  bool EnablePrint() const { return d.enablePrint; }
  void SetEnablePrint(bool value);
  // A stored 0 (not set) reads as 7, 22 and 1; reading leaves the stored value as it is, and
  // setting 0 or the default to an unset pen changes nothing.
  std::int16_t FramePenColor() const;
  void SetFramePenColor(std::int16_t value);
  std::int16_t FramePenWidth() const;
  void SetFramePenWidth(std::int16_t value);
  std::int16_t FramePenPattern() const;
  void SetFramePenPattern(std::int16_t value);
  bool EnableViewportNamePrint() const { return Label().Enable; }
  void SetEnableViewportNamePrint(bool value);
  ViewportNamePrintType ViewportNamePrint() const { return Label().PrintType; }
  void SetViewportNamePrint(ViewportNamePrintType value);
  primitives::TextAlignment ViewportNamePosition() const { return Label().Position; }
  void SetViewportNamePosition(primitives::TextAlignment value);
  std::int16_t ViewportNameColor() const { return Label().Color; }
  void SetViewportNameColor(std::int16_t value);
  std::string ViewportNameFontName() const { return Label().FontName; }
  void SetViewportNameFontName(const std::string& value);
  double ViewportNameSize() const { return Label().Size; }
  void SetViewportNameSize(double value);
  double ViewportNameFontRatio() const { return Label().FontRatio; }
  void SetViewportNameFontRatio(double value);
  bool ViewportNameBold() const { return Label().Bold; }
  void SetViewportNameBold(bool value);
  bool ViewportNameItalic() const { return Label().Italic; }
  void SetViewportNameItalic(bool value);
  primitives::TextDecoration ViewportNameDecoration() const { return Label().Decoration; }
  void SetViewportNameDecoration(primitives::TextDecoration value);
  double ViewportNameMargin() const { return Label().Margin; }
  void SetViewportNameMargin(double value);

  // --- visibility: masks and print designs (read through the record) ----------------------
  plinth::drawing::Mask::Flags LayerMaskFlags(std::uint32_t layerID) const;
  void SetLayerMaskFlags(std::uint32_t layerID, plinth::drawing::Mask::Flags flags);
  plinth::drawing::Mask LayerMask() const;
  void SetLayerMask(const plinth::drawing::Mask& mask);
  plinth::drawing::ExternalMask ExternalLayerMask() const;
  void SetExternalLayerMask(const plinth::drawing::ExternalMask& mask);
  plinth::drawing::Mask ExternalGroupMask() const;
  void SetExternalGroupMask(const plinth::drawing::Mask& mask);
  plinth::drawing::PrintDesigns LayerPrintDesigns() const;  // the own value, not the record's
  void SetLayerPrintDesigns(const plinth::drawing::PrintDesigns& designs);
  plinth::drawing::ExternalPrintDesigns ExternalLayerPrintDesigns() const;
  void SetExternalLayerPrintDesigns(const plinth::drawing::ExternalPrintDesigns& designs);
  // The masked floors of the layer; nullopt without floor mask.
  std::optional<std::vector<std::string>> MaskedFloors(std::uint32_t layerID) const;
  void SetMaskedFloors(std::uint32_t layerID, const std::vector<std::string>& floors);
  plinth::drawing::FloorMask FloorMask() const;
  void SetFloorMask(const plinth::drawing::FloorMask& mask);
  plinth::drawing::ExternalFloorMask ExternalFloorMask() const;
  void SetExternalFloorMask(const plinth::drawing::ExternalFloorMask& mask);
  plinth::drawing::FloorMask ExternalGroupFloorMask() const;
  void SetExternalGroupFloorMask(const plinth::drawing::FloorMask& mask);
  plinth::drawing::ExternalDoubleSingleStatus ExternalDoubleSingleStatus() const;
  void SetExternalDoubleSingleStatus(const plinth::drawing::ExternalDoubleSingleStatus& status);

  // --- visibility: entity lists and the clip box -------------------------------------------
  tools::UInt32Collection HideEntityIDs() const;
  void SetHideEntityIDs(const tools::UInt32Collection* ids);
  tools::UInt32Collection ShowEntityIDs() const;
  void SetShowEntityIDs(const tools::UInt32Collection* ids);
  tools::EntityKeySet HideExternalEntityIDs() const;
  void SetHideExternalEntityIDs(const tools::EntityKeySet* keys);
  tools::EntityKeySet ShowExternalEntityIDs() const;
  void SetShowExternalEntityIDs(const tools::EntityKeySet* keys);
  std::int32_t HideEntityCount() const;
  std::int32_t ShowEntityCount() const;
  tools::UInt32Collection SectionViewMarkIDs() const;
  void SetSectionViewMarkIDs(const tools::UInt32Collection* ids);
  std::optional<plinth::drawing::ViewportClip> Clip() const { return d.clip; }
  void SetClip(const plinth::drawing::ViewportClip* clip);
  bool Cliping() const { return d.clip.has_value(); }
  // Hides the drawn entities among `ids` (and stops showing them).
  void AddHideEntities(const tools::UInt32Collection* ids);
  // Replaces both lists, keeping the hidden IDs drawn here and the shown IDs outside the
  // clip box; each hidden ID is taken out of `showIDs` itself.
  void SetHideShowEntities(const tools::UInt32Collection* hideIDs, tools::UInt32Collection* showIDs);
  // Maps the hidden, shown and section-view-mark IDs old to new (new 0: no successor).
  void ReplaceEntityIDs(const tools::UInt32Dictionary& replaceIDs, bool keepMissingID);

  // --- visibility: hidden lines and display switches --------------------------------------
  bool AutoHiddenLine() const;
  void SetAutoHiddenLine(bool value);
  tools::AutoHiddenLineSettings AutoHiddenLineSettings() const;
  void SetAutoHiddenLineSettings(const tools::AutoHiddenLineSettings* settings);
  void SetAutoHiddenLineFromSettings();
  bool EnabledGrid() const { return d.enabledGrid; }
  void SetEnabledGrid(bool value);
  bool GridPitchPaperMode() const { return d.gridPitchPaperMode; }
  void SetGridPitchPaperMode(bool paperMode);
  // Paper units in paper mode, else model units.
  double GridPitch() const { return d.gridPitch; }
  void SetGridPitch(double value);
  math::Point GridOrigin() const { return d.gridOrigin; }
  void SetGridOrigin(const math::Point& value);
  bool EnabledPlanBasePoint() const { return d.enabledPlanBasePoint; }
  void SetEnabledPlanBasePoint(bool value);
  bool EnabledArchitectureBaseLine() const { return d.enabledArchitectureBaseLine; }
  bool EnabledFloorHeightLine() const { return d.enabledFloorHeightLine; }
  void SetEnabledFloorHeightLine(bool value);
  bool NonBackground() const { return d.nonBackground; }
  void SetNonBackground(bool value);
  bool PointReviseOnPaper() const;
  void SetPointReviseOnPaper(bool value);
  bool EnabledPointReviseBaseAngle() const;
  void SetEnabledPointReviseBaseAngle(bool value);
  double PointReviseBaseAngle() const;
  void SetPointReviseBaseAngle(double value);
  std::uint32_t HiddenLineNo() const { return d.hiddenLineNo; }

  // --- links to entities of external references --------------------------------------------
  bool IsLinkingExternalEntity() const override;
  bool IsLinkingExternalEntity(std::uint32_t externalID) const override;
  bool UpdateMeInLinkExternal() override;
  bool ReplaceExternalEntityIDs(std::uint32_t externalID, const tools::UInt32Dictionary& replaceIDs) override;

  // --- geometry: frame, margins and placement ---------------------------------------------
  math::RectangleF Range() const { return d.range; }
  // A width or height below 5 becomes 5.
  void SetRange(math::RectangleF range);
  float RangeX() const { return d.range.X; }
  void SetRangeX(float value);
  float RangeY() const { return d.range.Y; }
  void SetRangeY(float value);
  float RangeWidth() const { return d.range.Width; }
  void SetRangeWidth(float value);
  float RangeHeight() const { return d.range.Height; }
  void SetRangeHeight(float value);
  math::PointF RangeCenter() const;
  void SetRangeCenter(math::PointF center);
  float MarginLeft() const { return d.marginLeft; }
  void SetMarginLeft(float value);
  float MarginTop() const { return d.marginTop; }
  void SetMarginTop(float value);
  float MarginRight() const { return d.marginRight; }
  void SetMarginRight(float value);
  float MarginBottom() const { return d.marginBottom; }
  void SetMarginBottom(float value);
  // The frame less the margins (negative margins count as 0).
  math::RectangleF MarginRange() const;
  // The frame less the stored margins, in offset-free coordinates.
  math::RectangleF MarginFixRange() const;
  void SetMarginFixRange(const math::RectangleF& fixRange);
  // Shrinks margins that together exceed the frame.
  void ResetMarginRange();
  Alignment BaseAlignment() const { return d.baseAlignment; }
  void SetBaseAlignment(Alignment value);
  // The anchor point; moving it moves the frame and the drawing with it.
  float LocationX() const;
  void SetLocationX(float value);
  float LocationY() const;
  void SetLocationY(float value);
  // The frame's size, changed about the anchor; the drawing stays where it is.
  float SizeWidth() const { return d.range.Width; }
  void SetSizeWidth(float value);
  float SizeHeight() const { return d.range.Height; }
  void SetSizeHeight(float value);

  // --- geometry: view, scale and offset ---------------------------------------------------
  math::View View() const { return d.view; }
  void SetView(math::View view);
  double Direction() const { return d.view.Direction; }
  void SetDirection(double value);
  double Elevation() const { return d.view.Elevation; }
  void SetElevation(double value);
  double Rotate() const { return d.view.Rotate; }
  void SetRotate(double value);
  // The "View" value list's name of the direction and elevation, or "Custom".
  std::string ViewName() const;
  void SetViewName(const std::string& viewName);
  // "YZ side", "XZ side", "XY side", or nullopt for an oblique view.
  std::optional<std::string> BasePlaneName() const;
  // The scale as a fraction: paper length over model length (0.01 for 1:100).
  double Scale() const { return d.scale; }
  // Zooms about the frame centre.
  void SetScale(double scale);
  // 1 / scale rounded to 3 decimal places; 0 at scale 0.
  double ScaleDenominator() const;
  void SetScaleDenominator(double value);
  // The model point at the frame centre (unchanged at scale 0).
  math::Point Center() const;
  // Moves the offset so that `center` shows at the frame centre; nothing at scale 0.
  void SetCenter(const math::Point& center);
  // The live offset: the record's while it exists.
  math::Point Offset() const;
  void SetOffset(const math::Point& offset);
  math::Point SavedOffset() const { return d.savedOffset; }
  void SetSavedOffset(const math::Point& value);
  bool HasSavedOffset() const { return d.hasSavedOffset; }
  void SaveOffsetByCurrentScrollPosition();
  void ResetOffset();
  // Folds the host's scroll into the offset, without snapshot or redraw.
  void UpdateOffset();

  // --- geometry: lock and stacking --------------------------------------------------------
  bool Lock() const { return d.lock; }
  void SetLock(bool value);
  std::int32_t SortNo() const { return d.sortNo; }
  void SetSortNo(std::int32_t value);
  bool IsFront() const;
  bool IsBack() const;
  void ToFront();
  void ToBack();

  // --- geometry: clip polygon and hollow ranges -------------------------------------------
  // In paper coordinates; empty when there is none.
  std::vector<math::PointF> PolygonClip() const;
  // Paper points, stored relative to the frame; nullptr or empty removes the polygon.
  void SetPolygonClip(const std::vector<math::PointF>* points);
  std::vector<math::RectangleF> HollowRangeList() const;
  // Normalises the list in place (drops ranges off the frame, inside or near others, or
  // covered by others) and stores it.
  void SetHollowRangeList(std::vector<math::RectangleF>* list);
  void OffsetViewportHollowEdges(float offsetX, float offsetY);
  // Turns the hollow ranges by 90, -90 or 180 degrees about the frame centre.
  void Rotate90ViewportHollowEdges(double angle);

  // --- geometry: content queries and fitting ----------------------------------------------
  // The offset-free extent the entities would have at that view and scale.
  math::RectangleF GetRange(const math::View& view, double scale, const tools::UInt32Collection& entityIDs);
  // The entities drawn inside an offset-free range with the view turned by `rotate` more.
  std::optional<tools::UInt32Collection> GetDrawEntityIDs(double rotate, const math::RectangleF& range);
  // Makes the offset-free extent fill the frame; `revise` snaps to a standard scale.
  void Fit(const math::RectangleF& range, double maxScale, bool revise);
  void Fit(const math::RectangleF& range, bool revise) { Fit(range, 0.0, revise); }
  // Fits the content drawn in the viewport; needs a scale (at scale 0 it reports
  // FitErrorMessage and changes nothing).
  void Fit(bool revise);

 protected:
  // Pulls the values the host edits in the record into the fields.
  void UpdateMember();
  // Creates or rebuilds the record and decides which redraws the rebuild needs.
  void ResetDatabaseViewport();

 private:
  databases::Database* Db() const { return GetDatabase(); }
  // The label settings, or the defaults.
  const PrintViewportNameData& Label() const;
  PrintViewportNameData& OwnLabel();
  // Change of a label field: compare, snapshot, store.
  template <class T>
  void SetLabelField(T PrintViewportNameData::*field, const T& value);
  // A frame pen: a stored 0 stands for `fallback`; a change takes its snapshot of the stored
  // value first.
  std::int16_t FramePen(std::int16_t ViewportData::*field, std::int16_t fallback) const;
  void SetFramePen(std::int16_t ViewportData::*field, std::int16_t fallback, std::int16_t value);
  void RequestRedrawLayout() const;
  void RequestShading() const;
  // The record's GridPitch for the own pitch (model units).
  double RecordGridPitch() const;
  // Range change with step 6 (hollow edges, draw flag or scroll, layout redraw).
  void StoreRange(const math::RectangleF& range, bool moveOffset);
  // The section marks made for this viewport take their cutting line again from its record,
  // after a change of its clip box or frame.
  void RefreshSectionMarks();
  // A rebuild of the drawn content while the record's content is clipped (ClipCreateDrawEntity);
  // an unclipped one needs none.
  void DrawFlag(Record& record) const;
  // The same rebuild, or else an update by scroll.
  void DrawFlagOrScroll(Record& record) const;
  // A margin change with its record member.
  void SetMargin(float& field, float Record::*member, float value);
  void NormalizeHollowRangeList(std::vector<math::RectangleF>& list) const;
  bool IsSameHollowRangeList(const std::vector<math::RectangleF>* list) const;
  // The record's Layout, or the layout record of LayoutID.
  plinth::drawing::Layout* LayoutRecord() const;
  // Copies every value the record mirrors from the fields into `record` (not its layout).
  void FillRecord(Record& record) const;
  // Whether `record` holds what FillRecord would copy into it now.
  bool RecordHoldsFields(const Record& record) const;

  ViewportData d;
  // The record filled by Read, on the thread that read the row, for the add event of an
  // open to take instead of filling one on the database's thread; dropped by the first
  // rebuild, and taken only while it still holds what the fields give.
  std::unique_ptr<Record> readRecord_;
};

}  // namespace plinth::entities::drawing
