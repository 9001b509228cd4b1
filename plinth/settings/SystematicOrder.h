#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::entities::drawing {

// Keeps the order of the systems and of the duct systems with the drawing.
class SystematicOrder : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::SystematicOrder;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;

  // A copy of the system order; empty when there is none.
  std::vector<std::string> Order() const { return order.value_or(std::vector<std::string>{}); }
  // Takes a snapshot (always) and stores a copy.
  void SetOrder(const std::vector<std::string>& value);
  std::vector<std::string> DuctOrder() const { return ductOrder.value_or(std::vector<std::string>{}); }
  void SetDuctOrder(const std::vector<std::string>& value);

 private:
  std::optional<std::vector<std::string>> order;
  std::optional<std::vector<std::string>> ductOrder;
};

}  // namespace plinth::entities::drawing
