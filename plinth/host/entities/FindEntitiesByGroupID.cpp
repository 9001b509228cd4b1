/*
 * Matches entities by group and implements Symbol, a named group member. Symbol's overrides run
 * the Entity version first and then handle the name and group ID. Edits through parameters or
 * renumbering go through the setters, which take an undo snapshot on a change, while Copy and Read
 * fill the fields directly without one.
 */
#include "plinth/host/entities/FindEntitiesByGroupID.h"

#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities {

namespace {
constexpr const char* kName = "Name";
constexpr const char* kGroupID = "GroupID";
}  // namespace

bool FindEntitiesByGroupID::operator()(const databases::DbEntity& entity) const {
  if (groupID_ == 0) return false;
  // IGroupMember is unrelated to DbEntity, so this casts across to the entity's other base; an
  // entity without that base gives null and does not match.
  const auto* member = dynamic_cast<const IGroupMember*>(&entity);
  return member && member->GroupID() == groupID_;
}

std::unique_ptr<databases::DbEntity> Symbol::Clone() const {
  auto copy = std::make_unique<Symbol>();
  copy->Copy(*this);
  return copy;
}

void Symbol::Copy(const databases::DbEntity& source) {
  Entity::Copy(source);
  if (const auto* s = dynamic_cast<const Symbol*>(&source); s && s != this) {
    name = s->name;
    groupID = s->groupID;
  }
}

void Symbol::Read(tools::DictionaryReader& reader) {
  Entity::Read(reader);
  reader.ReadString(kName, name);
  reader.ReadID(kGroupID, groupID);
}

void Symbol::Write(tools::DictionaryWriter& writer) {
  Entity::Write(writer);
  writer.WriteString(kName, name);
  writer.WriteID(kGroupID, groupID);
}

bool Symbol::GetParameter(const std::string& parameter, std::optional<std::string>& value) {
  // The base is asked first, so a parameter it already handles never reaches the names below.
  if (Entity::GetParameter(parameter, value)) return true;
  if (parameter == kName) {
    value = name;
    return true;
  }
  if (parameter == kGroupID) {
    value = math::StringConvert::ToString(groupID);
    return true;
  }
  return false;
}

std::vector<databases::DbEntity::ParameterInfo> Symbol::ListParameters() {
  std::vector<ParameterInfo> infos = Entity::ListParameters();
  infos.push_back({kName, true});
  infos.push_back({kGroupID, true});
  return infos;
}

bool Symbol::SetParameter(const std::string& parameter, const std::string& value) {
  if (Entity::SetParameter(parameter, value)) return true;
  if (parameter == kName) {
    SetName(value);
    return true;
  }
  if (parameter == kGroupID) {
    const std::optional<std::uint32_t> v = math::StringConvert::ToUInt32(value);
    // Text that does not parse is refused before the setter runs, leaving the group and the undo
    // state untouched.
    if (!v) return false;
    SetGroupID(*v);
    return true;
  }
  return false;
}

void Symbol::ReplacedEntityID(const databases::ReplacedInformation& info) {
  Entity::ReplacedEntityID(info);
  // When the lookup gives back the same ID, the setter returns early and no snapshot is taken.
  SetGroupID(info.GetNewID(groupID));
}

void Symbol::SetGroupID(std::uint32_t value) {
  if (groupID == value) return;
  // Must precede the assignment so that the snapshot holds the old group.
  Backup();
  groupID = value;
}

void Symbol::SetName(const std::string& value) {
  if (name == value) return;
  Backup();
  name = value;
}

}  // namespace plinth::entities
