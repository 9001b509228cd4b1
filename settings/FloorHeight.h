#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frame/TypeKeys.h"
#include "host/entities/SystemEntity.h"
#include "host/tools/FloorHeightSetting.h"

namespace plinth::entities::drawing {

// Keeps the floor heights of the building with the drawing and publishes them to the
// database's floor-height setting.
class FloorHeight : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::FloorHeight;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  // A copy of the record, or an empty record when there is none.
  tools::FloorHeightSetting GetSetting() const;
  // An empty record (no floors) or nullptr means none.
  void SetSetting(const tools::FloorHeightSetting* setting);
  void SetSetting(const tools::FloorHeightSetting& setting) { SetSetting(&setting); }
  bool HasSetting() const { return setting.has_value(); }

 protected:
  // Publishes the record and asks for the dependent refreshes.
  void SetupToDatabase();

 private:
  void PublishRecord();
  void RequestRefreshes();

  std::optional<tools::FloorHeightSetting> setting;
};

}  // namespace plinth::entities::drawing
