/*
 * Models straight runs, each a section swept from a base point to an end point, and turns them
 * into shapes for clash checks. The undoable setters refuse values out of range and call Backup
 * before they write, while Read and Copy store what they are given and leave range errors to
 * CheckParameters. One table of the five sizes drives getting, setting, listing and checking them
 * by name. Solid builds the bare shape from the fields; GetInterferenceItem thickens it by the
 * coverings, and the containment tests of sleeves, openings and penetration areas use it bare.
 */
#include "plinth/host/entities/model/ClashModel.h"

#include <algorithm>
#include <cmath>

#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities {

namespace {

using math::Point;
using math::StringConvert;

// Containment of sleeves and areas is tested with this tolerance (model units): points on
// their faces, such as the ends of cross lines, count as inside.
constexpr double kContainTolerance = 0.5;
// Prefix of the property IDs, joined to the name by a dot, as in "Model.Width".
constexpr const char* kCategory = "Model";
// CheckParameters puts the parameter name and a space before these texts, so they start with a
// verb.
constexpr const char* kPointOutOfRange = "is not a point within 10^7 m of the origin";
constexpr const char* kSizeOutOfRange = "is not a size from 0 to 10^7 m";

std::string Number(double v) { return StringConvert::ToString(v); }

// T must be the concrete class, since the new object is created as a T and Copy only fills in its
// fields.
template <class T>
std::unique_ptr<databases::DbEntity> CloneRun(const T& source) {
  auto copy = std::make_unique<T>();
  copy->Copy(source);
  return copy;
}

// The names of the run's double parameters with their members.
struct DoubleParameter {
  const char* Name;
  double (StraightRun::*Get)() const;
  bool (StraightRun::*Set)(double);
};
// A size added here is at once readable, settable, listed and range-checked by name, but Copy,
// Read and Write name their fields one by one and need their own line.
constexpr DoubleParameter kDoubles[] = {
    {"Width", &StraightRun::Width, &StraightRun::SetWidth},
    {"Height", &StraightRun::Height, &StraightRun::SetHeight},
    {"Insulation", &StraightRun::Insulation, &StraightRun::SetInsulation},
    {"ResistCover", &StraightRun::ResistCover, &StraightRun::SetResistCover},
    {"Clearance", &StraightRun::Clearance, &StraightRun::SetClearance},
};

}  // namespace

// Shared by the setters that have no range to check. Backup has to run before the assignment, or
// the snapshot would already hold the new value.
template <class V>
void StraightRun::Change(V& field, const V& value) {
  // An equal value ends here, so setting the same thing twice adds no undo step.
  if (field == value) return;
  Backup();
  field = value;
}

// Common path of the five size setters. False means refused and unchanged; true also covers a
// value that was already there, for which no snapshot is made.
bool StraightRun::ChangeSize(double& field, double value) {
  if (!IsModelExtent(value) || value < 0.0) return false;
  value += 0.0;  // a size of -0 is stored as 0
  if (field == value) return true;
  Backup();
  field = value;
  return true;
}

// The undoable way to set the base point. It calls the base class setter directly because the
// range has already been checked here.
bool StraightRun::ChangeBasePoint(const Point& value) {
  if (!IsModelExtent(value)) return false;
  if (BasePoint() == value) return true;
  Backup();
  CommonEntity::SetBasePoint(value);
  return true;
}

// Stores only the direction: (0, 0, 2) becomes (0, 0, 1). The negated test also turns away a NaN
// length, for which a plain "length <= 0" would be false and let it through.
void StraightRun::SetUp(const Point& value) {
  const double length = value.Length();
  if (!(length > 0.0) || !std::isfinite(length)) return;
  Change(up_, value / length);
}
void StraightRun::SetName(const std::string& value) { Change(name_, value); }
void StraightRun::SetSourceClass(const std::string& value) { Change(sourceClass_, value); }
void StraightRun::SetNominalDiameter(const std::string& value) { Change(nominalDiameter_, value); }
void StraightRun::SetFireRating(const std::string& value) { Change(fireRating_, value); }
void StraightRun::SetSourceModel(const std::string& value) { Change(sourceModel_, value); }
// IsSkipInterferenceWith searches this list with binary_search, which needs sorted order. Sorting
// before the comparison in Change also means that the same GUIDs in another order count as no
// change: {B, A, B} is stored as {A, B}.
void StraightRun::SetConnected(std::vector<std::string> guids) {
  std::sort(guids.begin(), guids.end());
  guids.erase(std::unique(guids.begin(), guids.end()), guids.end());
  Change(connected_, guids);
}

// Gives the caller no sign of a refused point; ChangeBasePoint is the one that answers.
void StraightRun::SetBasePoint(const Point& value) {
  if (IsModelExtent(value)) CommonEntity::SetBasePoint(value);
}

bool StraightRun::SetEndPoint(const Point& value) {
  if (!IsModelExtent(value)) return false;
  if (endPoint_ == value) return true;
  Backup();
  endPoint_ = value;
  return true;
}

bool StraightRun::SetWidth(double value) { return ChangeSize(width_, value); }
bool StraightRun::SetHeight(double value) { return ChangeSize(height_, value); }
bool StraightRun::SetInsulation(double value) { return ChangeSize(insulation_, value); }
bool StraightRun::SetResistCover(double value) { return ChangeSize(resistCover_, value); }
bool StraightRun::SetClearance(double value) { return ChangeSize(clearance_, value); }

// Both new ends are worked out and checked before anything is written, so a run is never left with
// one end moved. One Backup covers both ends, so a single undo brings the whole run back.
bool StraightRun::Move(const Point& vector) {
  const Point base = BasePoint() + vector, end = endPoint_ + vector;
  if (!IsModelExtent(vector) || !IsModelExtent(base) || !IsModelExtent(end)) return false;
  if (vector == Point()) return true;
  Backup();
  CommonEntity::SetBasePoint(base);
  endPoint_ = end;
  return true;
}

// Assigns the fields directly, without the setters, so values out of range are carried over as
// they are and this class takes no snapshot.
void StraightRun::Copy(const databases::DbEntity& source) {
  CommonEntity::Copy(source);
  const auto* s = dynamic_cast<const StraightRun*>(&source);
  // A source of another kind gives only what CommonEntity::Copy takes from it.
  if (!s || s == this) return;
  endPoint_ = s->endPoint_;
  width_ = s->width_;
  height_ = s->height_;
  insulation_ = s->insulation_;
  resistCover_ = s->resistCover_;
  clearance_ = s->clearance_;
  up_ = s->up_;
  name_ = s->name_;
  sourceClass_ = s->sourceClass_;
  sourceModel_ = s->sourceModel_;
  nominalDiameter_ = s->nominalDiameter_;
  fireRating_ = s->fireRating_;
  connected_ = s->connected_;
}

void StraightRun::Read(tools::DictionaryReader& reader) {
  CommonEntity::Read(reader);
  // A stored row is kept as it is, also out of range (CheckParameters reports it).
  Point base = BasePoint();
  reader.ReadPoint("BasePoint", base);
  // Calls the base class version on purpose: the override in this class would drop a point out of
  // range, and CheckParameters could then not report it.
  CommonEntity::SetBasePoint(base);
  reader.ReadPoint("EndPoint", endPoint_);
  reader.ReadDouble("Width", width_);
  reader.ReadDouble("Height", height_);
  reader.ReadDouble("Insulation", insulation_);
  reader.ReadDouble("ResistCover", resistCover_);
  reader.ReadDouble("Clearance", clearance_);
  Point up = up_;
  // A zero or infinite direction cannot be made unit length, so up_ then keeps the value it had.
  if (reader.ReadPoint("Up", up) && up.Length() > 0.0 && std::isfinite(up.Length())) up_ = up.Normalized();
  reader.ReadString("Name", name_);
  reader.ReadString("SourceClass", sourceClass_);
  reader.ReadString("SourceModel", sourceModel_);
  reader.ReadString("NominalDiameter", nominalDiameter_);
  reader.ReadString("FireRating", fireRating_);
  std::string connected;
  // The list is replaced only when the key was read; otherwise the present one stays.
  if (reader.ReadString("Connected", connected)) {
    connected_.clear();
    for (std::size_t start = 0; start < connected.size();) {
      // When no ';' is left, find gives npos and min cuts it to the size, so the last piece ends
      // with the text. For "A;;B" the pieces are A (0 to 1), an empty one (2 to 2), which is
      // skipped, and B (3 to 4).
      const std::size_t end = std::min(connected.find(';', start), connected.size());
      if (end > start) connected_.push_back(connected.substr(start, end - start));
      start = end + 1;
    }
    // A stored row may list the GUIDs in any order or twice, so the order that the binary search
    // relies on is set up again here.
    std::sort(connected_.begin(), connected_.end());
    connected_.erase(std::unique(connected_.begin(), connected_.end()), connected_.end());
  }
  std::uint32_t layer = LayerID();
  reader.ReadID("LayerID", layer);
  SetLayerID_NoBackup(layer);
}

void StraightRun::Write(tools::DictionaryWriter& writer) {
  CommonEntity::Write(writer);
  writer.WritePoint("BasePoint", BasePoint());
  writer.WritePoint("EndPoint", endPoint_);
  writer.WriteDouble("Width", width_);
  writer.WriteDouble("Height", height_);
  writer.WriteDouble("Insulation", insulation_);
  writer.WriteDouble("ResistCover", resistCover_);
  writer.WriteDouble("Clearance", clearance_);
  writer.WriteID("LayerID", LayerID());
  // Written only when set, so that runs drawn by hand keep their rows as they were.
  if (up_ != Point(0.0, 0.0, 1.0)) writer.WritePoint("Up", up_);
  if (!name_.empty()) writer.WriteString("Name", name_);
  if (!sourceClass_.empty()) writer.WriteString("SourceClass", sourceClass_);
  if (!sourceModel_.empty()) writer.WriteString("SourceModel", sourceModel_);
  if (!nominalDiameter_.empty()) writer.WriteString("NominalDiameter", nominalDiameter_);
  if (!fireRating_.empty()) writer.WriteString("FireRating", fireRating_);
  if (!connected_.empty()) {
    std::string joined;
    // The separator goes before each GUID but the first, giving "A;B", the form that Read splits.
    for (const std::string& g : connected_) joined += (joined.empty() ? "" : ";") + g;
    writer.WriteString("Connected", joined);
  }
}

bool StraightRun::GetParameter(const std::string& name, std::optional<std::string>& value) {
  // The base class is asked first, so a name it answers never reaches the tests below.
  if (CommonEntity::GetParameter(name, value)) return true;
  if (name == "BasePoint") {
    value = StringConvert::ToString(BasePoint());
    return true;
  }
  if (name == "EndPoint") {
    value = StringConvert::ToString(endPoint_);
    return true;
  }
  if (name == "Name") {
    value = name_;
    return true;
  }
  if (name == "SourceClass") {  // read only: where the run came from
    value = sourceClass_;
    return true;
  }
  if (name == "NominalDiameter") {
    value = nominalDiameter_;
    return true;
  }
  if (name == "FireRating") {
    value = fireRating_;
    return true;
  }
  if (name == "Move") {  // a move by the zero vector changes nothing
    value = StringConvert::ToString(Point());
    return true;
  }
  if (name == "LayerID") {
    value = StringConvert::ToString(LayerID());
    return true;
  }
  for (const DoubleParameter& p : kDoubles)
    if (name == p.Name) {
      value = Number((this->*p.Get)());
      return true;
    }
  return false;
}

bool StraightRun::SetParameter(const std::string& name, const std::string& value) {
  // A false from the base class does not end the call; the name is then tried against this class's
  // own parameters.
  if (CommonEntity::SetParameter(name, value)) return true;
  if (name == "Name") {
    SetName(value);
    return true;
  }
  if (name == "NominalDiameter") {
    SetNominalDiameter(value);
    return true;
  }
  if (name == "FireRating") {
    SetFireRating(value);
    return true;
  }
  if (name == "BasePoint" || name == "EndPoint" || name == "Move") {
    const std::optional<Point> p = StringConvert::ToPoint(value);
    // Text that does not parse as a point is refused before any setter runs, so the run stays as
    // it was.
    if (!p) return false;
    if (name == "BasePoint") return ChangeBasePoint(*p);
    if (name == "EndPoint") return SetEndPoint(*p);
    return Move(*p);
  }
  if (name == "LayerID") {
    const std::optional<std::uint32_t> id = StringConvert::ToUInt32(value);
    if (!id) return false;
    SetLayerID(*id);
    return true;
  }
  for (const DoubleParameter& p : kDoubles)
    if (name == p.Name) {
      const std::optional<double> v = StringConvert::ToDouble(value);
      // The test of v comes first, so an empty result is never dereferenced. After that the setter
      // decides: "-5" for Width gives false.
      return v && (this->*p.Set)(*v);
    }
  return false;
}

std::vector<databases::DbEntity::ParameterInfo> StraightRun::ListParameters() {
  std::vector<ParameterInfo> infos = CommonEntity::ListParameters();
  infos.push_back({"Name", true});
  infos.push_back({"SourceClass", false});
  infos.push_back({"NominalDiameter", true});
  infos.push_back({"FireRating", true});
  for (const char* name : {"BasePoint", "EndPoint"}) infos.push_back({name, true});
  for (const DoubleParameter& p : kDoubles) infos.push_back({p.Name, true});
  infos.push_back({"LayerID", true});
  infos.push_back({"Move", true});
  return infos;
}

// Goes through all values instead of stopping at the first bad one, so one call gathers every
// message. With errs null only the verdict is given.
bool StraightRun::CheckParameters(std::vector<std::string>* errs) {
  bool valid = CommonEntity::CheckParameters(errs);
  const auto report = [&](bool ok, const char* name, const char* what) {
    if (ok) return;
    valid = false;
    if (errs) errs->push_back(std::string(name) + " " + what);
  };
  report(IsModelExtent(BasePoint()), "BasePoint", kPointOutOfRange);
  report(IsModelExtent(endPoint_), "EndPoint", kPointOutOfRange);
  for (const DoubleParameter& p : kDoubles) {
    const double v = (this->*p.Get)();
    // The sign is tested separately because a negative size can still lie within the extent.
    report(IsModelExtent(v) && v >= 0.0, p.Name, kSizeOutOfRange);
  }
  return valid;
}

std::vector<std::string> StraightRun::GetPropertyIDs(const databases::GetPropertyIDsArg& arg) {
  std::vector<std::string> ids = CommonEntity::GetPropertyIDs(arg);
  for (const char* name : {"BasePoint", "EndPoint"}) ids.push_back(std::string(kCategory) + "." + name);
  for (const DoubleParameter& p : kDoubles) ids.push_back(std::string(kCategory) + "." + p.Name);
  return ids;
}

// The base class decides first; only an ID it leaves undecided is matched by prefix. The prefix
// includes the dot, so "Modelling.X" does not match.
databases::DbEntity::PropertyState StraightRun::GetPropertyState(const std::string& propertyID) {
  const PropertyState base = CommonEntity::GetPropertyState(propertyID);
  if (base != PropertyState::NotDecided) return base;
  return propertyID.starts_with(std::string(kCategory) + ".") ? PropertyState::Editable
                                                              : PropertyState::NotDecided;
}

// A round run takes its height from width_ and ignores height_: width 100 and height 0 give a
// section of 100 by 100.
ClashSolid StraightRun::Solid() const {
  ClashSolid s;
  s.Type = IsRound() ? ClashSolid::Kind::Cylinder : ClashSolid::Kind::Box;
  s.Start = BasePoint();
  s.End = endPoint_;
  s.Width = width_;
  s.Height = IsRound() ? width_ : height_;
  s.Up = up_;
  return s;
}

std::unique_ptr<InterferenceItem> StraightRun::GetInterferenceItem(const std::vector<double>& clearances,
                                                                   bool insulation,
                                                                   bool resistCover) const {
  ClashSolid s = Solid();
  // Coverings thicken the section on every side, not the length.
  const double cover = (insulation ? insulation_ : 0.0) + (resistCover ? resistCover_ : 0.0);
  // Each covering lies on both sides, hence the factor 2: width 100 with insulation 20 and resist
  // cover 10 becomes 100 + 2 * 30 = 160.
  s.Width += 2.0 * cover;
  s.Height += 2.0 * cover;
  // Values out of range give a shape that no test takes, so that the check can name the
  // run it skips; no size at all is no shape.
  if (s.IsWithinRange() && !s.IsValid()) return nullptr;
  // Only the first clearance is used, and an empty list means 0.
  const double clearance = clearances.empty() ? 0.0 : clearances.front();
  return std::make_unique<InterferenceItem>(this, std::vector<ClashSolid>{s}, clearance);
}

bool StraightRun::IsSkipInterferenceWith(const Entity& other) const {
  if (Entity::IsSkipInterferenceWith(other)) return true;
  const auto* run = dynamic_cast<const StraightRun*>(&other);
  if (!run) return false;
  // Both must be building members here; a pipe against a beam is still tested.
  if (IsBuildingMember() && run->IsBuildingMember()) return true;
  // Elements joined through their ports (a fitting and its segments) meet by design.
  const auto joined = [](const StraightRun& a, const StraightRun& b) {
    // An empty GUID never counts as joined, so runs without one are not taken for each other's
    // neighbours.
    return !b.GUID().empty() && std::binary_search(a.connected_.begin(), a.connected_.end(), b.GUID());
  };
  // Looks both ways, because it is enough that one of the two lists the other.
  return joined(*this, *run) || joined(*run, *this);
}

bool StraightRun::IsSkipInterferenceClearanceWith(const Entity& other) const {
  if (Entity::IsSkipInterferenceClearanceWith(other)) return true;
  const auto* run = dynamic_cast<const StraightRun*>(&other);
  // One building member is enough here, unlike in IsSkipInterferenceWith: a pipe and a beam are
  // tested for touching but not for clearance.
  return IsBuildingMember() || (run && run->IsBuildingMember());
}

std::vector<Point> StraightRun::GetBasePointForOverlapEntity() const { return {BasePoint(), endPoint_}; }

// Compares type and section only, not position or coverings. Widths of 100 and 100.0000005 match
// within the tolerance; 100 and 100.1 do not.
bool StraightRun::IsNearShapeForOverlapEntity(const Entity& other) const {
  const auto* run = dynamic_cast<const StraightRun*>(&other);
  if (!run || run->EntityType() != EntityType()) return false;
  constexpr double tolerance = 1e-6;
  return std::abs(run->width_ - width_) <= tolerance && std::abs(run->height_ - height_) <= tolerance;
}

// Each class names itself through *this, so the copy has the same concrete type as its source.
std::unique_ptr<databases::DbEntity> Pipe::Clone() const { return CloneRun(*this); }
std::unique_ptr<databases::DbEntity> Duct::Clone() const { return CloneRun(*this); }
std::unique_ptr<databases::DbEntity> Beam::Clone() const { return CloneRun(*this); }
std::unique_ptr<databases::DbEntity> Wall::Clone() const { return CloneRun(*this); }
std::unique_ptr<databases::DbEntity> Equipment::Clone() const { return CloneRun(*this); }
std::unique_ptr<databases::DbEntity> Sleeve::Clone() const { return CloneRun(*this); }
std::unique_ptr<databases::DbEntity> BeamPenetrationArea::Clone() const { return CloneRun(*this); }
std::unique_ptr<databases::DbEntity> Opening::Clone() const { return CloneRun(*this); }

std::string Pipe::GetInterferenceName() const { return "Pipe D" + Number(Width()); }
std::string Duct::GetInterferenceName() const { return "Duct " + Number(Width()) + "x" + Number(Height()); }
std::string Beam::GetInterferenceName() const { return "Beam " + Number(Width()) + "x" + Number(Height()); }
// The width of a wall is its thickness, so the height is left out of the name.
std::string Wall::GetInterferenceName() const { return "Wall t" + Number(Width()); }
std::string Equipment::GetInterferenceName() const {
  return "Equipment " + Number(Width()) + "x" + Number(Height());
}

bool StraightRun::SolidContains(const Point& point) const {
  return InterferenceItem(this, {Solid()}).Contains(point, kContainTolerance);
}

bool StraightRun::SolidContains(const math::PointArray& points) const {
  // Without this an empty list would pass the loop and count as contained.
  if (points.empty()) return false;
  // Built once for the whole list, as the shape does not change from point to point.
  const InterferenceItem shape(this, {Solid()});
  for (const Point& p : points)
    if (!shape.Contains(p, kContainTolerance)) return false;
  return true;
}

Point StraightRun::AxisMiddle() const { return (BasePoint() + EndPoint()) * 0.5; }

// A sleeve is round, so its points are tested against a cylinder.
bool Sleeve::SleeveContains(const Point& point) const { return SolidContains(point); }
bool Sleeve::SleeveContains(const math::PointArray& points) const { return SolidContains(points); }
Point Sleeve::SleeveCenter() const { return AxisMiddle(); }

// An opening is not round, so the same test runs against a box turned by Up.
bool Opening::SleeveContains(const Point& point) const { return SolidContains(point); }
bool Opening::SleeveContains(const math::PointArray& points) const { return SolidContains(points); }
Point Opening::SleeveCenter() const { return AxisMiddle(); }

bool BeamPenetrationArea::IsContainInterference(const Point& point) const { return SolidContains(point); }

// Keys must match exactly. The new entity has its default values, with all sizes 0 and Up as (0,
// 0, 1), until it is read or set. A new model class needs a line here to be created by key.
std::unique_ptr<databases::DbEntity> CreateClashModelEntity(std::string_view typeKey) {
  if (typeKey == Pipe::TypeKey) return std::make_unique<Pipe>();
  if (typeKey == Duct::TypeKey) return std::make_unique<Duct>();
  if (typeKey == Beam::TypeKey) return std::make_unique<Beam>();
  if (typeKey == Wall::TypeKey) return std::make_unique<Wall>();
  if (typeKey == Equipment::TypeKey) return std::make_unique<Equipment>();
  if (typeKey == Sleeve::TypeKey) return std::make_unique<Sleeve>();
  if (typeKey == BeamPenetrationArea::TypeKey) return std::make_unique<BeamPenetrationArea>();
  if (typeKey == Opening::TypeKey) return std::make_unique<Opening>();
  return nullptr;
}

std::function<bool(const databases::DbEntity&)> FindEntitiesBySleeve() {
  // Tests for the interface, not for a type key, so it accepts both Sleeve and Opening.
  // BeamPenetrationArea implements another interface and is left out. The lambda captures nothing,
  // so it can be kept for any length of time.
  return [](const databases::DbEntity& e) { return dynamic_cast<const ISleeve*>(&e) != nullptr; };
}

}  // namespace plinth::entities
