/*
 * Implements the editable state of the marker shapes and the chart: storing, copying, undoable
 * changes, linkage notices and access to values by name as text. Each shape class has a small
 * table pairing a parameter name with a getter and a setter function, and shared templates search
 * it once the base class has not handled the name. Text writes end in the same setters that code
 * calls directly, so both take an undo snapshot before a changed value is stored. Reading and
 * copying bypass those setters and take no snapshot here. Base class steps run first throughout,
 * which keeps the state held there in step with a shape's own fields.
 */
#include "plinth/host/entities/MarkerShapes.h"

#include <span>

#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/MarkerComment.h"

namespace plinth::entities {

namespace {

// Compare, snapshot, store: the change protocol of the shapes' setters.
template <class T>
void Change(databases::DbEntity& self, T& field, const T& value) {
  // An equal value returns before the snapshot, so setting the same value twice leaves no empty
  // undo step.
  if (field == value) return;
  // Must come before the assignment, since the snapshot has to hold the old value for undo to
  // bring it back.
  self.Backup();
  field = value;
}

// One parameter of a shape: its value as text, and how a text is applied (false when it
// does not convert; the setter takes the snapshot).
template <class T>
struct ShapeParameter {
  const char* name;
  // Plain function pointers suffice because the table lambdas capture nothing; that also lets the
  // tables be constexpr.
  std::string (*get)(const T&);
  bool (*set)(T&, const std::string&);
};

// Linear search by exact, case-sensitive name. The result points into the caller's table, so that
// table has to outlive it; the tables here are constants at namespace scope. An unknown name gives
// nullptr.
template <class T>
const ShapeParameter<T>* FindParameter(std::span<const ShapeParameter<T>> table, const std::string& name) {
  for (const ShapeParameter<T>& p : table)
    if (name == p.name) return &p;
  return nullptr;
}

// Returns whether the table knows the name. For an unknown name `value` stays as the caller passed
// it.
template <class T>
bool GetOwn(const T& self, std::span<const ShapeParameter<T>> table, const std::string& name,
            std::optional<std::string>& value) {
  const ShapeParameter<T>* p = FindParameter(table, name);
  if (!p) return false;
  value = p->get(self);
  return true;
}

// False has two causes the caller cannot tell apart: the name is not in the table, or its text did
// not convert. True does not mean the entity changed, as the setter may have found the value
// equal.
template <class T>
bool SetOwn(T& self, std::span<const ShapeParameter<T>> table, const std::string& name,
            const std::string& value) {
  const ShapeParameter<T>* p = FindParameter(table, name);
  return p && p->set(self, value);
}

// Appends behind what is already in `infos`, in table order, so a class lists its inherited
// parameters before its own.
template <class T>
void AppendOwn(std::span<const ShapeParameter<T>> table, std::vector<databases::DbEntity::ParameterInfo>& infos) {
  for (const ShapeParameter<T>& p : table) infos.push_back({p.name, true});
}

// Applies a converted text through a setter; false when the text did not convert.
template <class V, class F>
bool Apply(const std::optional<V>& value, F apply) {
  // Leaving before the setter runs means a text that does not convert costs neither a snapshot nor
  // the current value.
  if (!value) return false;
  apply(*value);
  return true;
}

// T must be the concrete class: a default-constructed T is filled by its own Copy, which also
// brings over the base class state. A new field therefore has to be added to Copy, or clones lose
// it.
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

// The ID comes from the linkage item on each call and is not cached, so it follows the item when
// that is removed or restored.
std::uint32_t MarkerShape::MarkerID() const {
  const databases::LinkageItem* item = GetLinkageItem(std::string(MarkerLinkageName));
  return item ? item->ID : 0;
}

// The base class gets the notice first and ends the matter if it handles it. For the marker
// linkage the result is true even when the sender is null or is not this shape's marker; the link
// is then kept.
bool MarkerShape::NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                       const std::string& parameter1, const std::string& parameter2) {
  if (CommonEntity::NotifyDeletedLinkage(linkageName, sender, parameter1, parameter2)) return true;
  if (linkageName != MarkerLinkageName) return false;
  if (sender && MarkerID() == sender->ID()) {
    // The snapshot is taken while the linkage item still exists, so it contains the link that undo
    // restores.
    Backup();
    RemoveLinkageItem(std::string(MarkerLinkageName));
  }
  return true;
}

// Does the same compare, snapshot, store sequence as Change, written out because the colour is
// reached through accessors and not as a field.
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
  // Starts from the current colour and stores only when the reader reports success, so a failed
  // read keeps the present value. SetPenColor is used here since loading is not an undoable edit.
  std::int16_t color = PenColor();
  if (reader.ReadInt16("PenColor", color)) SetPenColor(color);
  math::Point point = BasePoint();
  if (reader.ReadPoint("BasePoint", point)) SetBasePoint(point);
}

// Keys and value types must match those in Read, or stored drawings lose the values on loading.
void MarkerShape::Write(tools::DictionaryWriter& writer) {
  CommonEntity::Write(writer);
  writer.WriteInt16("PenColor", PenColor());
  writer.WritePoint("BasePoint", BasePoint());
}

// The setters go through ChangePenColor and ChangeBasePoint, not the plain base setters, so that
// edits by text can be undone.
constexpr ShapeParameter<MarkerShape> kShapeParameters[] = {
    {"PenColor", [](const MarkerShape& e) { return math::StringConvert::ToString(e.PenColor()); },
     [](MarkerShape& e, const std::string& t) {
       return Apply(math::StringConvert::ToInt16(t), [&e](const std::int16_t& v) { e.ChangePenColor(v); });
     }},
    {"BasePoint", [](const MarkerShape& e) { return math::StringConvert::ToString(e.BasePoint()); },
     [](MarkerShape& e, const std::string& t) {
       return Apply(math::StringConvert::ToPoint(t), [&e](const math::Point& v) { e.ChangeBasePoint(v); });
     }},
};

bool MarkerShape::GetParameter(const std::string& name, std::optional<std::string>& value) {
  if (CommonEntity::GetParameter(name, value)) return true;
  // The template argument is spelled out because T cannot be deduced through the conversion from
  // an array to a span.
  return GetOwn<MarkerShape>(*this, kShapeParameters, name, value);
}

// A false from the base class may also mean a known name with an unusable text; the search then
// goes on here and ends in false if this table lacks the name.
bool MarkerShape::SetParameter(const std::string& name, const std::string& value) {
  if (CommonEntity::SetParameter(name, value)) return true;
  return SetOwn<MarkerShape>(*this, kShapeParameters, name, value);
}

std::vector<databases::DbEntity::ParameterInfo> MarkerShape::ListParameters() {
  std::vector<ParameterInfo> infos = CommonEntity::ListParameters();
  AppendOwn<MarkerShape>(kShapeParameters, infos);
  return infos;
}

// Overrides of a shape class's parameter operations over its table, asking MarkerShape first.
#define PLINTH_SHAPE_PARAMETERS(Class, table)                                                    \
  bool Class::GetParameter(const std::string& name, std::optional<std::string>& value) {         \
    if (MarkerShape::GetParameter(name, value)) return true;                                     \
    return GetOwn<Class>(*this, table, name, value);                                             \
  }                                                                                              \
  bool Class::SetParameter(const std::string& name, const std::string& value) {                  \
    if (MarkerShape::SetParameter(name, value)) return true;                                     \
    return SetOwn<Class>(*this, table, name, value);                                             \
  }                                                                                              \
  std::vector<databases::DbEntity::ParameterInfo> Class::ListParameters() {                      \
    std::vector<ParameterInfo> infos = MarkerShape::ListParameters();                            \
    AppendOwn<Class>(table, infos);                                                              \
    return infos;                                                                                \
  }

// --- Pin -----------------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> Pin::Clone() const { return CloneOf(*this); }

// A source of another class passes on its base part alone: the cast gives null and the pin's own
// fields stay as they are.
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

// Turns the condition named in parameter 1 into a pen colour. A name that does not parse returns
// false and leaves the colour alone; a parsed one returns true even if the pen already has that
// colour, in which case ChangePenColor takes no snapshot.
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

namespace {
// BaseFloor accepts every text, including an empty one, so its setter reports true without a
// conversion step.
constexpr ShapeParameter<Pin> kPinParameters[] = {
    {"BaseFloor", [](const Pin& e) { return e.BaseFloor(); },
     [](Pin& e, const std::string& t) {
       e.SetBaseFloor(t);
       return true;
     }},
    {"Height", [](const Pin& e) { return math::StringConvert::ToString(e.Height()); },
     [](Pin& e, const std::string& t) {
       return Apply(math::StringConvert::ToDouble(t), [&e](const double& v) { e.SetHeight(v); });
     }},
};
}  // namespace

// Expands to the three parameter overrides, so the table has to be defined above this line.
PLINTH_SHAPE_PARAMETERS(Pin, kPinParameters)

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

// Both sizes change under one snapshot, so a single undo step restores the whole rectangle.
void CloudMark::SetSize(double width, double height) {
  if (width_ == width && height_ == height) return;
  Backup();
  width_ = width;
  height_ = height;
}

namespace {
// Each entry sets one side and passes the other side's current value along. With a size of 400 by
// 300, setting Width to 500 calls SetSize(500, 300), and the height stays 300.
constexpr ShapeParameter<CloudMark> kCloudParameters[] = {
    {"Width", [](const CloudMark& e) { return math::StringConvert::ToString(e.Width()); },
     [](CloudMark& e, const std::string& t) {
       return Apply(math::StringConvert::ToDouble(t), [&e](const double& v) { e.SetSize(v, e.Height()); });
     }},
    {"Height", [](const CloudMark& e) { return math::StringConvert::ToString(e.Height()); },
     [](CloudMark& e, const std::string& t) {
       return Apply(math::StringConvert::ToDouble(t), [&e](const double& v) { e.SetSize(e.Width(), v); });
     }},
};
}  // namespace

PLINTH_SHAPE_PARAMETERS(CloudMark, kCloudParameters)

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

// Stores an absolute point, not an offset: changing the base point through ChangeBasePoint leaves
// this end where it is.
void LineArrowed::SetEndPoint(const math::Point& value) { Change(*this, endPoint_, value); }

namespace {
constexpr ShapeParameter<LineArrowed> kLineParameters[] = {
    {"EndPoint", [](const LineArrowed& e) { return math::StringConvert::ToString(e.EndPoint()); },
     [](LineArrowed& e, const std::string& t) {
       return Apply(math::StringConvert::ToPoint(t), [&e](const math::Point& v) { e.SetEndPoint(v); });
     }},
};
}  // namespace

PLINTH_SHAPE_PARAMETERS(LineArrowed, kLineParameters)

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

namespace {
// The content is passed through unconverted in both directions, so a text read here can be set
// again unchanged.
constexpr ShapeParameter<Text> kTextParameters[] = {
    {"Content", [](const Text& e) { return e.Content(); },
     [](Text& e, const std::string& t) {
       e.SetContent(t);
       return true;
     }},
};
}  // namespace

PLINTH_SHAPE_PARAMETERS(Text, kTextParameters)

#undef PLINTH_SHAPE_PARAMETERS

// --- Chart ---------------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> Chart::Clone() const { return CloneOf(*this); }

// The chart derives directly from CommonEntity, so it has no marker link handling and, unlike the
// shapes, no parameter table; its flag changes through SetDataLink.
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
  // Keys are compared exactly. A new shape class needs a line here, otherwise its key yields
  // nullptr, which callers have to check for.
  if (typeKey == Pin::TypeKey) return std::make_unique<Pin>();
  if (typeKey == CloudMark::TypeKey) return std::make_unique<CloudMark>();
  if (typeKey == LineArrowed::TypeKey) return std::make_unique<LineArrowed>();
  if (typeKey == Text::TypeKey) return std::make_unique<Text>();
  if (typeKey == Chart::TypeKey) return std::make_unique<Chart>();
  return nullptr;
}

}  // namespace plinth::entities
