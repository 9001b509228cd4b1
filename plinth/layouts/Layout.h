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
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Mask.h"
#include "plinth/host/drawing/PrintDesigns.h"
#include "plinth/host/drawing/SearchPoints.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/tools/CustomProperties.h"

namespace plinth::drawing {
class IDrawingSurface;
}

namespace plinth::entities::drawing {

// One paper layout of a drawing: a sheet of a paper size on which viewports are
// placed, shown as one tab of the layout tab panel, with the layer masks and
// print designs of the sheet and the layout's own drawing-information values.
//
// The database keeps the layout's paper-space record (plinth::drawing::Layout)
// under the same ID; drawing, printing and the tab panel work from it. This
// entity is the persistent, undoable owner of that state: each setter compares,
// pulls back the masks and external print designs the host may have changed in
// the record (UpdateMasks), takes the undo snapshot, stores, copies the value
// into the record and asks for the redraw or tab-panel update the change needs.
// Outside a database the setters change the fields only.
//
// Not to be confused with plinth::drawing::Layout, the record: a program creates, edits and
// saves this entity, and reads the record only to see what is drawn.
class Layout : public WithParameters<entities::SystemEntity, Layout> {
public:
  using Record = plinth::drawing::Layout;
  using Mask = plinth::drawing::Mask;
  using ExternalMask = plinth::drawing::ExternalMask;
  using PrintDesigns = plinth::drawing::PrintDesigns;
  using ExternalPrintDesigns = plinth::drawing::ExternalPrintDesigns;

  static constexpr std::string_view TypeKey = TypeKeys::Layout;
  // The largest paper side the setters accept; larger sides are cut to it.
  static constexpr float MaximumPaperSide = 4000.0f;
  static constexpr const char *EmptyNameMessage =
      "Name cannot be specified empty character string";
  // Parameter names "DrawingInfoProperty_<property name>" reach the
  // drawing-information values.
  static constexpr std::string_view DrawingInfoParameterPrefix =
      "DrawingInfoProperty_";

  // --- protocol
  // ---------------------------------------------------------------------------
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  // Takes over every field, without snapshot, pull or record update.
  void Copy(const databases::DbEntity &source) override;
  void Read(tools::DictionaryReader &reader) override;
  // Pulls the record's masks and external print designs first, so that they are
  // saved.
  void Write(tools::DictionaryWriter &writer) override;
  // The host changes masks in the record: a save looks at every layout.
  bool WritesHostState() const override { return true; }
  // False, with a message, for an empty name.
  bool CheckParameters(std::vector<std::string> *errs) override;
  bool GetParameter(const std::string &name,
                    std::optional<std::string> &value) override;
  bool SetParameter(const std::string &name, const std::string &value) override;
  std::vector<std::string>
  GetPropertyIDs(const databases::GetPropertyIDsArg &arg) override;
  PropertyState GetPropertyState(const std::string &propertyID) override;
  // Create or refresh the paper-space record.
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;
  // Removes the paper-space record.
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;

  // --- drawing hooks
  // ------------------------------------------------------------------------
  // Drawn only on its own sheet.
  bool IsDraw(const plinth::drawing::IDrawingSurface &surface) const;
  // The paper rectangle from (0, 0).
  math::RectangleF
  GetDrawRange(const plinth::drawing::IDrawingSurface &surface) const;
  // The paper rectangle as the pickable range (no drawing items); none for a
  // layout of an external reference.
  std::optional<plinth::drawing::DrawEntity>
  CreateDrawEntity(const plinth::drawing::IDrawingSurface &surface) const;
  // The sheet's corners and edges.
  plinth::drawing::SearchPoints
  CreateSearchPoints(const plinth::drawing::IDrawingSurface &surface) const;

  // --- sheet and tab
  // --------------------------------------------------------------------------
  const std::string &Name() const { return name; }
  // Renames the layout; the viewports on it whose name follows the layout take
  // the new name in the same undo step, and the tab panel is updated.
  void SetName(const std::string &value);
  math::SizeF PaperSize() const { return paperSize; }
  // Sides above MaximumPaperSide are cut to it before the comparison.
  void SetPaperSize(math::SizeF value);
  float PaperWidth() const { return paperSize.Width; }
  void SetPaperWidth(float value);
  float PaperHeight() const { return paperSize.Height; }
  void SetPaperHeight(float value);
  // The short paper name of the size ("A3"), "" when it is no paper of the
  // table.
  std::string PaperName() const;
  // The name with the orientation ("A3 Landscape"), or the sides of another
  // size.
  std::string PaperFullName() const;
  // Takes the size of a paper name: one of plinth::drawing::Layout::PaperNames()
  // ("A3": landscape), optionally with " Landscape" or " Portrait". Answers false,
  // changing nothing, for a name of no paper; the current paper name is no change (it keeps the
  // orientation).
  bool SetPaperName(const std::string &value);
  std::int32_t PrintMark() const { return printMark; }
  void SetPrintMark(std::int32_t value);
  std::uint32_t TabColor() const { return tabColor; }
  void SetTabColor(std::uint32_t value);
  const std::string &TabGroup() const { return tabGroup; }
  void SetTabGroup(const std::string &value);
  bool TabHide() const { return tabHide; }
  void SetTabHide(bool value);
  // The tab group, or "Unset" without one.
  std::string TabGroupText() const;
  // TabGroupText() + "-" + Name().
  std::string FullName() const;

  // --- masks and print designs
  // ------------------------------------------------------------------ The mask
  // getters answer a copy of the record's member while the layout is in a
  // database with a record, else a copy of the own record (an empty one when
  // absent).
  Mask LayerMask() const;
  void SetLayerMask(const Mask &value);
  Mask::Flags LayerMaskFlags(std::uint32_t layerID) const;
  void SetLayerMaskFlags(std::uint32_t layerID, Mask::Flags flags);
  ExternalMask ExternalLayerMask() const;
  void SetExternalLayerMask(const ExternalMask &value);
  // A change of the external group mask alone redraws nothing.
  Mask ExternalGroupMask() const;
  void SetExternalGroupMask(const Mask &value);
  // Always the own print designs: the layout is their only writer.
  PrintDesigns LayerPrintDesigns() const;
  // nullptr or an empty record stores none (and clears the record's).
  void SetLayerPrintDesigns(const PrintDesigns *value);
  ExternalPrintDesigns ExternalLayerPrintDesigns() const;
  void SetExternalLayerPrintDesigns(const ExternalPrintDesigns *value);

  // --- drawing-information values
  // -------------------------------------------------------------- The value of
  // a drawing-information property on this layout: a value the external
  // document-property source gives for this layout wins; else, for a defined
  // property, the own value, or the definition's initial text for a text
  // property ("" without one); otherwise none.
  std::optional<std::string>
  DrawingInfoProperty(const std::string &propertyName) const;
  // Stores the value when the property is defined (answers true, also for no
  // change); answers false, storing nothing and taking no snapshot, for an
  // undefined property.
  bool SetDrawingInfoProperty(const std::string &propertyName,
                              const std::string &value);
  void RemoveDrawingInfoProperty(const std::string &propertyName);
  // A copy of the own values, or none.
  std::optional<tools::CustomProperties> GetDrawingInfoProperty() const {
    return drawingInfoProperties;
  }
  // Replaces the own values (nullptr: none), always with a snapshot.
  void SetDrawingInfoProperty(const tools::CustomProperties *properties);
  // Whether the layout holds an own value for the property.
  bool ContainsDrawingInfoProperty(const std::string &propertyName) const;

  // --- synchronisation with the record
  // ------------------------------------------------------- Snapshot, then
  // pull: the host calls it after changing the record's masks or external print
  // designs directly, so that undo returns to the state before its change.
  void UpdateFromDatabase();
  void UpdateFromDatabaseNoBackup() { UpdateMasks(); }
  // Hides, in the layout's masks, every layer (own and of the external
  // references) that is marked to be hidden on new layouts; nothing outside a
  // database.
  void InitializeLayerMaskFromDatabase();
  // The paper-space record, or nullptr outside a database or without one.
  Record *HostRecord() const;

  // The own parameters: Name, PaperName, PaperWidth, PaperHeight, PrintMark
  // (property category "Layout"), and TabColor, TabGroup, TabHide (parameters
  // only).
  static const ParameterTable<Layout> &Parameters();

protected:
  // Pulls the record's masks and external print designs into the own fields;
  // nothing outside a database or without a record.
  void UpdateMasks();
  // Creates or refreshes the record from the fields.
  void ResetDatabaseLayout(databases::DatabaseEventArg e);

private:
  // The common steps of a mask setter after the pull; answers whether it
  // changed.
  template <class R> bool AssignMask(std::optional<R> &own, const R &value);
  // The record's rebuild flag and the redraws after a change of layer display.
  void PublishLayerMask(Record *record);
  void RequestRedraw();
  void NotifyFrame();
  // The record when its tab members differ from the fields, after copying them
  // in.
  void PublishTab(Record *record);

  std::string name;
  math::SizeF paperSize;
  std::optional<Mask> layerMask;
  std::optional<ExternalMask> externalLayerMask;
  std::optional<Mask> externalGroupMask;
  std::optional<PrintDesigns> layerPrintDesigns;
  std::optional<ExternalPrintDesigns> externalLayerPrintDesigns;
  std::int32_t printMark = 0;
  std::uint32_t tabColor = 0;
  std::string tabGroup;
  bool tabHide = false;
  std::optional<tools::CustomProperties> drawingInfoProperties;
};

} // namespace plinth::entities::drawing
