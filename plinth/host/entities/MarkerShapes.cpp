#include "plinth/host/entities/MarkerShapes.h"

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/MarkerComment.h"

namespace plinth::entities {

namespace {

// Compare, snapshot, store: the change protocol of the shapes' setters.
template <class T>
void Change(databases::DbEntity& self, T& field, const T& value) {
  if (field == value) return;
  self.Backup();
  field = value;
}

template <class T>
std::unique_ptr<databases::DbEntity> CloneOf(const T& source) {
  auto copy = std::make_unique<T>();
  copy->Copy(source);
  return copy;
}

}  // namespace

// --- MarkerShape ---------------------------------------------------------------------------

void MarkerShape::LinkToMarker(const databases::DbEntity& marker) {
  AddLinkageItem(std::string(MarkerLinkageName), &marker);
}

std::uint32_t MarkerShape::MarkerID() const {
  const databases::LinkageItem* item = GetLinkageItem(std::string(MarkerLinkageName));
  return item ? item->ID : 0;
}

void MarkerShape::ChangePenColor(std::int16_t value) {
  if (PenColor() == value) return;
  Backup();
  SetPenColor(value);
}

void MarkerShape::ChangeBasePoint(const math::Point& value) {
  if (BasePoint() == value) return;
  Backup();
  SetBasePoint(value);
}

void MarkerShape::Read(tools::DictionaryReader& reader) {
  CommonEntity::Read(reader);
  std::int16_t color = PenColor();
  if (reader.ReadInt16("PenColor", color)) SetPenColor(color);
  math::Point point = BasePoint();
  if (reader.ReadPoint("BasePoint", point)) SetBasePoint(point);
}

void MarkerShape::Write(tools::DictionaryWriter& writer) {
  CommonEntity::Write(writer);
  writer.WriteInt16("PenColor", PenColor());
  writer.WritePoint("BasePoint", BasePoint());
}

// --- Pin -----------------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> Pin::Clone() const { return CloneOf(*this); }

void Pin::Copy(const databases::DbEntity& source) {
  MarkerShape::Copy(source);
  if (const auto* s = dynamic_cast<const Pin*>(&source)) {
    baseFloor_ = s->baseFloor_;
    height_ = s->height_;
  }
}

void Pin::Read(tools::DictionaryReader& reader) {
  MarkerShape::Read(reader);
  reader.ReadString("BaseFloor", baseFloor_);
  reader.ReadDouble("Height", height_);
}

void Pin::Write(tools::DictionaryWriter& writer) {
  MarkerShape::Write(writer);
  writer.WriteString("BaseFloor", baseFloor_);
  writer.WriteDouble("Height", height_);
}

bool Pin::NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                        const std::string& parameter1, const std::string& parameter2) {
  if (MarkerShape::NotifyLinkage(linkageName, sender, parameter1, parameter2)) return true;
  if (linkageName != ConditionChangedNotice) return false;
  const auto condition = tools::MarkerComment::ParseCondition(parameter1);
  if (!condition) return false;
  ChangePenColor(tools::MarkerComment::ConditionColor(*condition));
  return true;
}

void Pin::SetBaseFloor(const std::string& value) { Change(*this, baseFloor_, value); }
void Pin::SetHeight(double value) { Change(*this, height_, value); }

// --- CloudMark -----------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> CloudMark::Clone() const { return CloneOf(*this); }

void CloudMark::Copy(const databases::DbEntity& source) {
  MarkerShape::Copy(source);
  if (const auto* s = dynamic_cast<const CloudMark*>(&source)) {
    width_ = s->width_;
    height_ = s->height_;
  }
}

void CloudMark::Read(tools::DictionaryReader& reader) {
  MarkerShape::Read(reader);
  reader.ReadDouble("Width", width_);
  reader.ReadDouble("Height", height_);
}

void CloudMark::Write(tools::DictionaryWriter& writer) {
  MarkerShape::Write(writer);
  writer.WriteDouble("Width", width_);
  writer.WriteDouble("Height", height_);
}

void CloudMark::SetSize(double width, double height) {
  if (width_ == width && height_ == height) return;
  Backup();
  width_ = width;
  height_ = height;
}

// --- LineArrowed ---------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> LineArrowed::Clone() const { return CloneOf(*this); }

void LineArrowed::Copy(const databases::DbEntity& source) {
  MarkerShape::Copy(source);
  if (const auto* s = dynamic_cast<const LineArrowed*>(&source)) endPoint_ = s->endPoint_;
}

void LineArrowed::Read(tools::DictionaryReader& reader) {
  MarkerShape::Read(reader);
  reader.ReadPoint("EndPoint", endPoint_);
}

void LineArrowed::Write(tools::DictionaryWriter& writer) {
  MarkerShape::Write(writer);
  writer.WritePoint("EndPoint", endPoint_);
}

void LineArrowed::SetEndPoint(const math::Point& value) { Change(*this, endPoint_, value); }

// --- Text ----------------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> Text::Clone() const { return CloneOf(*this); }

void Text::Copy(const databases::DbEntity& source) {
  MarkerShape::Copy(source);
  if (const auto* s = dynamic_cast<const Text*>(&source)) content_ = s->content_;
}

void Text::Read(tools::DictionaryReader& reader) {
  MarkerShape::Read(reader);
  reader.ReadString("Content", content_);
}

void Text::Write(tools::DictionaryWriter& writer) {
  MarkerShape::Write(writer);
  writer.WriteString("Content", content_);
}

void Text::SetContent(const std::string& value) { Change(*this, content_, value); }

// --- Chart ---------------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> Chart::Clone() const { return CloneOf(*this); }

void Chart::Copy(const databases::DbEntity& source) {
  CommonEntity::Copy(source);
  if (const auto* s = dynamic_cast<const Chart*>(&source)) dataLink_ = s->dataLink_;
}

void Chart::Read(tools::DictionaryReader& reader) {
  CommonEntity::Read(reader);
  reader.ReadBoolean("DataLink", dataLink_);
}

void Chart::Write(tools::DictionaryWriter& writer) {
  CommonEntity::Write(writer);
  writer.WriteBoolean("DataLink", dataLink_);
}

void Chart::SetDataLink(bool value) { Change(*this, dataLink_, value); }

// --- factory -------------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> CreateMarkerShapeEntity(std::string_view typeKey) {
  if (typeKey == Pin::TypeKey) return std::make_unique<Pin>();
  if (typeKey == CloudMark::TypeKey) return std::make_unique<CloudMark>();
  if (typeKey == LineArrowed::TypeKey) return std::make_unique<LineArrowed>();
  if (typeKey == Text::TypeKey) return std::make_unique<Text>();
  if (typeKey == Chart::TypeKey) return std::make_unique<Chart>();
  return nullptr;
}

}  // namespace plinth::entities
