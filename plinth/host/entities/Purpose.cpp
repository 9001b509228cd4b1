/*
 * Implements two named system entities, Purpose and PartsSubSet: copying, dictionary storage,
 * access by parameter name and undoable setters. Overrides that extend SystemEntity call it first
 * and then handle their own fields. Values reach the fields by two routes: Copy and Read assign
 * them directly, while SetParameter goes through the setters, which call Backup before a real
 * change. The category of a Purpose is stored and copied but is not offered as a parameter.
 */
#include "plinth/host/entities/Purpose.h"

#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities {

namespace {
// These strings are both dictionary keys and, for the first two, parameter names. Changing one
// makes data already stored under the old key unreadable.
constexpr const char* kName = "Name";
constexpr const char* kUseSingle = "UseSingle";
constexpr const char* kCategoryName = "PurposeCategory.Name";
constexpr const char* kCategoryGroupName = "PurposeCategory.GroupName";
}  // namespace

std::unique_ptr<databases::DbEntity> Purpose::Clone() const {
  auto copy = std::make_unique<Purpose>();
  copy->Copy(*this);
  return copy;
}

void Purpose::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // A source of another type contributes its SystemEntity part only.
  if (const auto* s = dynamic_cast<const Purpose*>(&source); s && s != this) {
    name = s->name;
    useSingle = s->useSingle;
    purposeCategory = s->purposeCategory;
  }
}

void Purpose::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadString(kName, name);
  reader.ReadBoolean(kUseSingle, useSingle);
  // Read into a local first, so that an absent category is not turned into an empty one. If one of
  // the two keys is found, the category is set and the other text keeps its default.
  tools::PurposeCategory category;
  const bool hasName = reader.ReadString(kCategoryName, category.Name);
  const bool hasGroup = reader.ReadString(kCategoryGroupName, category.GroupName);
  if (hasName || hasGroup) purposeCategory = std::move(category);
}

void Purpose::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteString(kName, name);
  writer.WriteBoolean(kUseSingle, useSingle);
  // Without a category neither key is written, which is how Read tells none from one with empty
  // texts.
  if (purposeCategory) {
    writer.WriteString(kCategoryName, purposeCategory->Name);
    writer.WriteString(kCategoryGroupName, purposeCategory->GroupName);
  }
}

bool Purpose::GetParameter(const std::string& parameter, std::optional<std::string>& value) {
  // The base is asked first, so a name it already handles never reaches the comparisons below.
  if (SystemEntity::GetParameter(parameter, value)) return true;
  if (parameter == kName) {
    value = name;
    return true;
  }
  if (parameter == kUseSingle) {
    value = math::StringConvert::ToString(useSingle);
    return true;
  }
  return false;
}

bool Purpose::SetParameter(const std::string& parameter, const std::string& value) {
  if (SystemEntity::SetParameter(parameter, value)) return true;
  if (parameter == kName) {
    SetName(value);
    return true;
  }
  if (parameter == kUseSingle) {
    const std::optional<bool> v = math::StringConvert::ToBoolean(value);
    // Text that is no boolean is refused before the setter runs, so the field stays as it was and
    // no snapshot is taken.
    if (!v) return false;
    SetUseSingle(*v);
    return true;
  }
  return false;
}

void Purpose::SetName(const std::string& value) {
  if (name == value) return;
  // The snapshot has to come before the assignment, or undo would restore the new value. An equal
  // value has already returned, leaving no empty undo step.
  Backup();
  name = value;
}

void Purpose::SetUseSingle(bool value) {
  if (useSingle == value) return;
  Backup();
  useSingle = value;
}

void Purpose::SetPurposeCategory(const tools::PurposeCategory* value) {
  // The value is copied before anything changes, so passing the pointer from this object's own
  // PurposeCategory() works. Two missing categories compare equal and return early.
  const std::optional<tools::PurposeCategory> next =
      value ? std::optional<tools::PurposeCategory>(*value) : std::nullopt;
  if (purposeCategory == next) return;
  Backup();
  purposeCategory = next;
}

std::unique_ptr<databases::DbEntity> PartsSubSet::Clone() const {
  auto copy = std::make_unique<PartsSubSet>();
  copy->Copy(*this);
  return copy;
}

void PartsSubSet::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  if (const auto* s = dynamic_cast<const PartsSubSet*>(&source); s && s != this) name = s->name;
}

void PartsSubSet::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadString(kName, name);
}

void PartsSubSet::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteString(kName, name);
}

std::vector<databases::DbEntity::ParameterInfo> Purpose::ListParameters() {
  std::vector<ParameterInfo> infos = SystemEntity::ListParameters();
  // Keep this list in step with GetParameter and SetParameter, which compare names separately.
  infos.push_back({kName, true});
  infos.push_back({kUseSingle, true});
  return infos;
}

bool PartsSubSet::GetParameter(const std::string& parameter, std::optional<std::string>& value) {
  if (SystemEntity::GetParameter(parameter, value)) return true;
  if (parameter != kName) return false;
  value = name;
  return true;
}

bool PartsSubSet::SetParameter(const std::string& parameter, const std::string& value) {
  if (SystemEntity::SetParameter(parameter, value)) return true;
  if (parameter != kName) return false;
  SetName(value);
  return true;
}

void PartsSubSet::SetName(const std::string& value) {
  if (name == value) return;
  Backup();
  name = value;
}

std::vector<databases::DbEntity::ParameterInfo> PartsSubSet::ListParameters() {
  std::vector<ParameterInfo> infos = SystemEntity::ListParameters();
  infos.push_back({kName, true});
  return infos;
}

}  // namespace plinth::entities
