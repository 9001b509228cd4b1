#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::entities::drawing {

// A group of drawing entities. It holds nothing of its own: its members are the entities
// that name its ID as their group.
class Group : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::Group;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;

  // The number of entities of the database that belong to this group; 0 outside a database.
  std::int32_t EntityCount() const;
};

}  // namespace plinth::entities::drawing
