#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/math/DateTime.h"
#include "plinth/host/tools/CustomProperties.h"
#include "plinth/host/tools/EntityKey.h"
#include "plinth/host/tools/ExternalDocumentPropertyData.h"
#include "plinth/host/tools/ExternalDocumentPropertySetting.h"
#include "plinth/host/tools/SettingsProvider.h"

namespace plinth::entities::drawing {

class Layout;

// The document-wide settings of a drawing: a free store of settings (with the confirmations
// made in the search panel for beam and fire-compartment penetrations), the values of the
// document information properties, the link to an external document-property source with
// the values taken from it, and the system information shown in drawing frames (current
// date and time, last write time, file name and folder).
//
// It also serves the drawing information values of the layouts as one set of parameters:
// a read or write goes to the current layout, to the layouts of its tab group or to all
// layouts (DrawingInfoTarget). Changes that alter a text shown by the frames drawn from an
// external reference mark the layouts showing such a frame for redrawing.
//
// The settings and the external values are published to the database (DocumentSettings,
// ExternalDocumentPropertyData) on add and restore and after each change through a setter.
class DocumentSettings : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::DocumentSettings;

  // Which layouts a drawing information read or write applies to.
  enum class DrawingInfoTargets : std::int32_t { Current = 0, Group = 1, All = 2 };

  // Keys of the confirmation lists in the settings, followed by an external ID in decimal;
  // each holds entity IDs in decimal joined by "|".
  static constexpr std::string_view BeamComfirmedKey = "SearchPanelBeamComfirmed.";
  static constexpr std::string_view FirePenetrationComfirmedKey =
      "SearchPanelFirePenetrationComfirmed.";
  // The fire compartments paired position by position with the penetrations.
  static constexpr std::string_view FireCompartmentComfirmedKey =
      "SearchPanelFirePenetrationComfirmed2.";

  // Parameter names: these prefixes followed by a property name, and the system information.
  static constexpr std::string_view DocumentInfoParameterPrefix = "DocumentInfoProperty_";
  static constexpr std::string_view DrawingInfoParameterPrefix = "DrawingInfoProperty_";
  static constexpr std::string_view CurrentDateTimeParameter = "CurrentDateTime";
  static constexpr std::string_view LastFileWriteDateTimeParameter = "LastFileWriteDateTime";
  static constexpr std::string_view DocumentFilenameParameter = "DocumentFilename";
  static constexpr std::string_view DocumentFilepathParameter = "DocumentFilepath";

  // Both date-times start at the moment of construction.
  DocumentSettings();

  // --- protocol ------------------------------------------------------------------------
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  // Takes over the settings, the document information values, both date-times and the
  // external setting and data; not DrawingInfoTarget.
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  // In a database, the beam confirmations of external references no longer attached are
  // left out of what is written (the entity keeps them).
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<std::string> GetPropertyIDs(const databases::GetPropertyIDsArg& arg) override;
  std::vector<ParameterInfo> ListParameters() override;
  PropertyState GetPropertyState(const std::string& propertyID) override;
  // Publish the settings and the external values to the database; no redraw.
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;
  // Clears both database records.
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  bool ListensToDocumentFile() const override { return true; }
  // Takes the current date and time and the file's last write time (no snapshot: they are
  // not stored); frames are redrawn when either changed.
  void DocumentFileChangedEvent() override;

  // --- settings store ------------------------------------------------------------------
  tools::SettingsProvider Settings() const { return settings; }
  // No change for equal settings; otherwise a snapshot, the new settings and their copy in
  // the database.
  void SetSettings(const tools::SettingsProvider& value);

  // --- document information --------------------------------------------------------------
  // A value the external source gives wins; else, for a defined property, the own value,
  // or the definition's initial text for a text property ("" without one); otherwise none.
  std::optional<std::string> DocumentInfoProperty(const std::string& name) const;
  // No change when the value equals what the getter answers. Otherwise a snapshot; for a
  // defined property the value is stored and frames are redrawn; an undefined one stores
  // nothing.
  void SetDocumentInfoProperty(const std::string& name, const std::string& value);
  // Removes an own value (snapshot), without a frame redraw.
  void RemoveDocumentInfoProperty(const std::string& name);
  std::optional<tools::CustomProperties> GetDocumentInfoProperty() const {
    return documentInfoProperties;
  }
  // Replaces the own values (nullptr: none), always with a snapshot; no frame redraw.
  void SetDocumentInfoProperty(const tools::CustomProperties* properties);

  // --- drawing information of the layouts ----------------------------------------------------
  // The value common to the target layouts: "" without a current layout or when they
  // disagree (under Group, also when the tab order names an ID that is no layout).
  std::optional<std::string> DrawingInfoProperty(const std::string& name) const;
  // Sets the value on each target layout through the layout's own setter (each takes its own
  // snapshot). Under Group and All the layouts are those of the tab order.
  void SetDrawingInfoProperty(const std::string& name, const std::string& value);
  DrawingInfoTargets DrawingInfoTarget = DrawingInfoTargets::Current;  // not stored

  // --- system information ------------------------------------------------------------------
  math::DateTime CurrentDateTime() const { return currentDateTime; }
  void SetCurrentDateTime(const math::DateTime& value);
  math::DateTime LastFileWriteDateTime() const { return lastFileWriteDateTime; }
  void SetLastFileWriteDateTime(const math::DateTime& value);
  // The file-name part and the folder part of the document's file name; "" without one.
  std::string DocumentFilename() const;
  std::string DocumentFilepath() const;

  // --- external document-property source -----------------------------------------------------
  tools::ExternalDocumentPropertySetting GetExternalDocumentPropertySetting() const {
    return extDocPropertySetting;
  }
  // No change for an equal setting. Otherwise a snapshot and the new setting (nullptr: the
  // current one initialised); a setting without a source, or with a missing one, drops the
  // external values.
  void SetExternalDocumentPropertySetting(const tools::ExternalDocumentPropertySetting* setting);
  tools::ExternalDocumentPropertyData GetExternalDocumentPropertyData() const {
    return extDocPropertyData;
  }
  // Always a snapshot; stores the data (nullptr: cleared), publishes it and redraws frames.
  void SetExternalDocumentPropertyData(const tools::ExternalDocumentPropertyData* data);

  // --- search-panel confirmations --------------------------------------------------------------
  bool IsBeamComfirmed(const tools::EntityKey& id) const { return IsBeamComfirmed(settings, id); }
  static bool IsBeamComfirmed(const tools::SettingsProvider& settingsProvider,
                              const tools::EntityKey& id);
  // Appends the ID (also when listed already).
  void AddBeamComfirmed(const tools::EntityKey& id);
  // Removes every occurrence of the ID (and empty parts); the key stays, possibly empty.
  void RemoveBeamComfirmed(const tools::EntityKey& id);
  // Removes the lists of the external IDs; nullptr or an empty list does nothing.
  void RemoveExternalBeamComfirmed(const std::vector<std::uint32_t>* removeExternalIDs);

  bool IsFirePenetrationComfirmed(const tools::EntityKey& id,
                                  const tools::EntityKey& fireCompartmentID) const {
    return IsFirePenetrationComfirmed(settings, id, fireCompartmentID);
  }
  static bool IsFirePenetrationComfirmed(const tools::SettingsProvider& settingsProvider,
                                         const tools::EntityKey& id,
                                         const tools::EntityKey& fireCompartmentID);
  // Appends the pair (also when listed already).
  void AddFirePenetrationComfirmed(const tools::EntityKey& id,
                                   const tools::EntityKey& fireCompartmentID);
  // Removes every pair of the penetration, whatever its compartment.
  void RemoveFirePenetrationComfirmed(const tools::EntityKey& id,
                                      const tools::EntityKey& fireCompartmentID);
  // For each listed external ID with a penetration list, removes that list and the
  // compartment list of the same external ID; nullptr or an empty list does nothing.
  void RemoveExternalFirePenetrationComfirmed(const std::vector<std::uint32_t>* removeExternalIDs);

 private:
  // Marks the layouts whose frame is drawn from an external reference for redrawing.
  void UpdateFrameExternalDrawEntityInLayouts() const;
  void PublishSettings() const;
  void PublishExternalData() const;
  // The settings to write: beam confirmations kept only for the drawing itself and the
  // listed (attached) external references.
  tools::SettingsProvider CloneByUnusedRemoveBeamComfirmed(
      const std::vector<std::uint32_t>& externalIDs) const;
  // The current layout, or nullptr.
  Layout* CurrentLayout() const;
  // The file's last write time, when the document has a file that can be examined.
  void PullFileWriteTime();

  tools::SettingsProvider settings;
  std::optional<tools::CustomProperties> documentInfoProperties;
  tools::ExternalDocumentPropertySetting extDocPropertySetting;
  tools::ExternalDocumentPropertyData extDocPropertyData;
  math::DateTime currentDateTime;
  math::DateTime lastFileWriteDateTime;
};

}  // namespace plinth::entities::drawing
