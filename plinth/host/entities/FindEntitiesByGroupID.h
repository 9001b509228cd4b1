#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/databases/DbEntity.h"
#include "plinth/host/entities/Entity.h"

namespace plinth::entities {

// An entity that can belong to a group (the group entity's ID; 0 = no group).
class IGroupMember {
 public:
  virtual ~IGroupMember() = default;
  virtual std::uint32_t GroupID() const = 0;
};

// The search filter for the members of one group: entities that carry a group ID equal to
// `groupID`. Group ID 0 matches nothing.
class FindEntitiesByGroupID {
 public:
  explicit FindEntitiesByGroupID(std::uint32_t groupID) : groupID_(groupID) {}
  bool operator()(const databases::DbEntity& entity) const;

 private:
  std::uint32_t groupID_;
};

// A named symbol placed in the model, the simplest entity that belongs to a group.
// Parameters "Name" and "GroupID".
class Symbol : public Entity, public IGroupMember {
 public:
  static constexpr std::string_view TypeKey = "General.Symbol.Symbol";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;
  // Follows the renumbering of the group entity.
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;

  std::uint32_t GroupID() const override { return groupID; }
  // The setters take an undo snapshot on a change.
  void SetGroupID(std::uint32_t value);
  const std::string& Name() const { return name; }
  void SetName(const std::string& value);

 private:
  std::string name;
  std::uint32_t groupID = 0;
};

}  // namespace plinth::entities
