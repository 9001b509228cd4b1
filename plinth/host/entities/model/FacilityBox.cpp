/*
 * Stores a named, layered box and exposes it in two ways: as dictionary keys for loading and
 * saving, and as text parameters for editing. Each path lets CommonEntity act first and then
 * handles its own fields. Edits made through parameters end in the setters, which record an undo
 * step before changing a value, while Read and Copy assign the name and box directly.
 */
#include "plinth/host/entities/model/FacilityBox.h"

#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities {

std::unique_ptr<databases::DbEntity> FacilityBox::Clone() const {
  auto copy = std::make_unique<FacilityBox>();
  copy->Copy(*this);
  return copy;
}

void FacilityBox::Copy(const databases::DbEntity& source) {
  CommonEntity::Copy(source);
  // A source of another type yields null here, so only the CommonEntity part is taken over.
  if (const auto* s = dynamic_cast<const FacilityBox*>(&source); s && s != this) {
    name_ = s->name_;
    box_ = s->box_;
  }
}

void FacilityBox::Read(tools::DictionaryReader& reader) {
  CommonEntity::Read(reader);
  reader.ReadString("Name", name_);
  std::uint32_t layer = 0;
  if (reader.ReadID("LayerID", layer)) SetLayerID_NoBackup(layer);
  math::Point min, max;
  const bool hasMin = reader.ReadPoint("Min", min);
  const bool hasMax = reader.ReadPoint("Max", max);
  // One corner alone does not define a box, so a missing Min or Max gives the empty box, matching
  // Write, which leaves out both for an empty one.
  box_ = hasMin && hasMax ? math::Box(min, max) : math::Box();
}

void FacilityBox::Write(tools::DictionaryWriter& writer) {
  CommonEntity::Write(writer);
  writer.WriteString("Name", name_);
  writer.WriteID("LayerID", LayerID());
  if (!box_.IsEmpty()) {
    writer.WritePoint("Min", box_.Min);
    writer.WritePoint("Max", box_.Max);
  }
}

bool FacilityBox::GetParameter(const std::string& name, std::optional<std::string>& value) {
  if (CommonEntity::GetParameter(name, value)) return true;
  if (name == "Name") value = name_;
  else if (name == "LayerID") value = math::StringConvert::ToString(LayerID());
  else if (name == "Min" && !box_.IsEmpty()) value = math::StringConvert::ToString(box_.Min);
  else if (name == "Max" && !box_.IsEmpty()) value = math::StringConvert::ToString(box_.Max);
  else if (name == "Min" || name == "Max") value = "";
  else return false;
  return true;
}

bool FacilityBox::SetParameter(const std::string& name, const std::string& value) {
  if (CommonEntity::SetParameter(name, value)) return true;
  if (name == "Name") {
    SetName(value);
    return true;
  }
  if (name == "LayerID") {
    const std::optional<std::uint32_t> id = math::StringConvert::ToUInt32(value);
    if (!id) return false;
    SetLayerID(*id);
    return true;
  }
  const std::optional<math::Point> p = math::StringConvert::ToPoint(value);
  if (!p) return false;
  if (name == "Move") {
    Move(*p);
    return true;
  }
  if (name == "Min" || name == "Max") {
    // On an empty box the first corner given serves as both: Min (1,1,1) makes a point box, and
    // Max (4,4,4) then stretches it to 1..4. The Box constructor sorts the corners again.
    const math::Point other = box_.IsEmpty() ? *p : (name == "Min" ? box_.Max : box_.Min);
    SetExtent(math::Box(*p, other));
    return true;
  }
  return false;
}

void FacilityBox::SetName(const std::string& name) {
  if (name == name_) return;
  // Backup has to come before the assignment so that undo can return to the old name.
  Backup();
  name_ = name;
}

void FacilityBox::SetExtent(const math::Box& box) {
  if (box == box_) return;
  Backup();
  box_ = box;
}

void FacilityBox::Move(const math::Point& vector) {
  if (box_.IsEmpty() || vector == math::Point()) return;
  SetExtent(math::Box(box_.Min + vector, box_.Max + vector));
}

}  // namespace plinth::entities
