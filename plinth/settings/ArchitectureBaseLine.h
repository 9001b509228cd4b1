/*
 * Ties the generic optional setting holder to the base line setting by handing it this class,
 * whose type key and count function it can then use at compile time. The database events are
 * overridden as empty, so adding, removing or restoring the entity touches no shared state.
 */
#pragma once

#include <string>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/tools/ArchitectureBaseLineSetting.h"
#include "plinth/settings/OptionalSettingHolder.h"

namespace plinth::entities::drawing {

// Keeps the building grid lines with the drawing. It publishes nothing.
class ArchitectureBaseLine
    : public OptionalSettingHolder<ArchitectureBaseLine, tools::ArchitectureBaseLineSetting> {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::ArchitectureBaseLine;
  static std::size_t CountOf(const tools::ArchitectureBaseLineSetting& s) { return s.Count(); }

  std::string EntityType() const override { return std::string(TypeKey); }
  void AddToDatabaseEvent(databases::DatabaseEventArg) override {}
  void RemoveToDatabaseEvent(databases::DatabaseEventArg) override {}
  void RestoreToDatabaseEvent(databases::DatabaseEventArg) override {}
};

}  // namespace plinth::entities::drawing
