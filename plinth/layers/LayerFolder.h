#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plinth/frame/Parameters.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::entities::drawing {

// A named folder of the layer table; keeps the database's folder record of the same ID.
// Parameter "Name".
class LayerFolder : public WithParameters<entities::SystemEntity, LayerFolder> {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::LayerFolder;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  // Re-creates or renames the folder record; a name that differs asks for the redraws.
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  static const ParameterTable<LayerFolder>& Parameters();

  const std::string& Name() const { return name; }
  // A rename (not the first naming) asks for the layer-dependent redraws.
  void SetName(const std::string& value);

 private:
  std::string name;
};

}  // namespace plinth::entities::drawing
