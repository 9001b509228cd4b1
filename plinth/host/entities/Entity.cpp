#include "plinth/host/entities/Entity.h"

#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities {

namespace {
constexpr const char* kLayerIDKey = "Entity.LayerID";
}

void Entity::SetLayerID(std::uint32_t value) {
  if (value == layerID_) return;
  Backup();
  layerID_ = value;
}

void Entity::Copy(const databases::DbEntity& source) {
  DbEntity::Copy(source);
  if (const auto* s = dynamic_cast<const Entity*>(&source)) layerID_ = s->layerID_;
}

void Entity::Read(tools::DictionaryReader& reader) {
  DbEntity::Read(reader);
  reader.ReadID(kLayerIDKey, layerID_);
}

void Entity::Write(tools::DictionaryWriter& writer) {
  DbEntity::Write(writer);
  if (layerID_ != 0) writer.WriteID(kLayerIDKey, layerID_);
}

std::unique_ptr<InterferenceItem> Entity::GetInterferenceItem(const std::vector<double>&, bool,
                                                              bool) const {
  return nullptr;
}

bool Entity::IsSkipInterferenceWith(const Entity& other) const { return &other == this; }

bool Entity::IsSkipInterferenceClearanceWith(const Entity& other) const { return &other == this; }

bool Entity::IsNearShapeForOverlapEntity(const Entity&) const { return false; }

}  // namespace plinth::entities
