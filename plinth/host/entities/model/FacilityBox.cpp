/*
 * Carries a named box on a layer through storage, text parameters and undoable edits. Parameter
 * text is parsed in SetParameter and handed to the setters, where Move in turn goes through
 * SetExtent, so range check and backup sit in one place. Read fills the fields without those
 * checks, which leaves CheckParameters to report stored corners out of range. An empty box is a
 * legal state throughout and skips the range tests.
 */
#include "plinth/host/entities/model/FacilityBox.h"

#include <utility>

#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities {

std::unique_ptr<databases::DbEntity> FacilityBox::Clone() const {
  // Copy does all the transfer, so a new field must be added there or clones lose it.
  auto copy = std::make_unique<FacilityBox>();
  copy->Copy(*this);
  return copy;
}

void FacilityBox::Copy(const databases::DbEntity& source) {
  CommonEntity::Copy(source);
  // A source of another type passes on only its CommonEntity part.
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
  // One corner alone defines no box, so a row lacking either reads as empty.
  box_ = hasMin && hasMax ? math::Box(min, max) : math::Box();
}

void FacilityBox::Write(tools::DictionaryWriter& writer) {
  CommonEntity::Write(writer);
  writer.WriteString("Name", name_);
  writer.WriteID("LayerID", LayerID());
  // An empty box has infinite corners; leaving both keys out makes Read restore it as empty.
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
  else if (name == "Move") value = math::StringConvert::ToString(math::Point());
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
  if (name == "Move") return Move(*p);
  if (name == "Min" || name == "Max") {
    if (!IsModelExtent(*p)) return false;
    // The corner not being set stays, or an empty box collapses to the single point given. Corners
    // may cross: with Max (10,10,10), setting Min to (20,0,0) yields Min (10,0,0) and Max
    // (20,10,10).
    const math::Point other = box_.IsEmpty() ? *p : (name == "Min" ? box_.Max : box_.Min);
    return SetExtent(math::Box(*p, other));
  }
  return false;
}

std::vector<databases::DbEntity::ParameterInfo> FacilityBox::ListParameters() {
  std::vector<ParameterInfo> infos = CommonEntity::ListParameters();
  for (const char* name : {"Name", "LayerID", "Min", "Max", "Move"}) infos.push_back({name, true});
  return infos;
}

bool FacilityBox::CheckParameters(std::vector<std::string>* errs) {
  bool valid = CommonEntity::CheckParameters(errs);
  if (box_.IsEmpty()) return valid;
  for (const auto& [name, corner] : {std::pair{"Min", box_.Min}, std::pair{"Max", box_.Max}})
    if (!IsModelExtent(corner)) {
      valid = false;
      if (errs) errs->push_back(std::string(name) + " is not a point within 10^7 m of the origin");
    }
  return valid;
}

void FacilityBox::SetName(const std::string& name) {
  if (name == name_) return;
  Backup();
  name_ = name;
}

bool FacilityBox::SetExtent(const math::Box& box) {
  if (!box.IsEmpty() && (!IsModelExtent(box.Min) || !IsModelExtent(box.Max))) return false;
  // An equal box counts as success but makes no backup.
  if (box == box_) return true;
  // Must precede the assignment, so that the old box is what gets backed up.
  Backup();
  box_ = box;
  return true;
}

bool FacilityBox::Move(const math::Point& vector) {
  if (!IsModelExtent(vector)) return false;
  if (box_.IsEmpty() || vector == math::Point()) return true;
  // A vector in range can still push a corner out: X at 9,000,000 m moved by 2,000,000 m is
  // refused by SetExtent, leaving the box unmoved.
  return SetExtent(math::Box(box_.Min + vector, box_.Max + vector));
}

}  // namespace plinth::entities
