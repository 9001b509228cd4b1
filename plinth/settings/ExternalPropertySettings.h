#pragma once

#include <memory>
#include <string>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/ExternalPropertyData.h"
#include "plinth/host/tools/ExternalPropertySettings.h"

namespace plinth::entities::drawing {

// Keeps the settings of the external property sources of a drawing and the values taken
// from them, and publishes both to the database.
class ExternalPropertySettings : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::ExternalPropertySettings;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  tools::ExternalPropertySettings GetExternalPropertySettings() const {
    return externalPropertySettings.Clone();
  }
  tools::ExternalPropertyData GetExternalPropertyData() const {
    return externalPropertyData.Clone();
  }
  // Each takes a snapshot (also for an equal record), stores a copy and publishes it.
  void SetExternalPropertySettings(const tools::ExternalPropertySettings& setting);
  void SetExternalPropertyData(const tools::ExternalPropertyData& data);

  // Brings settings stored before version 2 up to date (the name GUID becomes the first
  // key of each). Does nothing for current settings or an empty list; otherwise takes a
  // snapshot, converts and publishes the converted settings.
  void ConvertExternalPropertySettings08010000();

 private:
  void PublishSettings();
  void PublishData();

  tools::ExternalPropertySettings externalPropertySettings;
  tools::ExternalPropertyData externalPropertyData;
};

}  // namespace plinth::entities::drawing
