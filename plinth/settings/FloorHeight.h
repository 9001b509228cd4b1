#pragma once

#include <string>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/tools/FloorHeightSetting.h"
#include "plinth/settings/OptionalSettingHolder.h"

namespace plinth::entities::drawing {

// Keeps the floor heights of the building with the drawing and publishes them to the
// database's floor-height setting.
class FloorHeight : public OptionalSettingHolder<FloorHeight, tools::FloorHeightSetting> {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::FloorHeight;
  static std::size_t CountOf(const tools::FloorHeightSetting& s) { return s.FloorCount(); }

  std::string EntityType() const override { return std::string(TypeKey); }
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

 protected:
  // Publishes the record and asks for the dependent refreshes.
  void SetupToDatabase() override;

 private:
  void PublishRecord();
  void RequestRefreshes();
};

}  // namespace plinth::entities::drawing
