#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frame/TypeKeys.h"
#include "host/entities/SystemEntity.h"
#include "host/tools/ArchitectureBaseLineSetting.h"

namespace plinth::entities::drawing {

// Keeps the building grid lines with the drawing. It publishes nothing.
class ArchitectureBaseLine : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::ArchitectureBaseLine;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg) override {}
  void RemoveToDatabaseEvent(databases::DatabaseEventArg) override {}
  void RestoreToDatabaseEvent(databases::DatabaseEventArg) override {}

  // A copy of the record, or an empty record when there is none.
  tools::ArchitectureBaseLineSetting GetSetting() const;
  // An empty record (no lines) or nullptr means none.
  void SetSetting(const tools::ArchitectureBaseLineSetting* setting);
  void SetSetting(const tools::ArchitectureBaseLineSetting& setting) { SetSetting(&setting); }
  bool HasSetting() const { return setting.has_value(); }

 protected:
  void SetupToDatabase() {}

 private:
  std::optional<tools::ArchitectureBaseLineSetting> setting;
};

}  // namespace plinth::entities::drawing
