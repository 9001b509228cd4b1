#include "plinth/ifc/IfcImport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <Eigen/Eigenvalues>

#include "plinth/bcf/Guids.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/layers/Layer.h"
#include "plinth/settings/DocumentSettings.h"
#include "plinth/settings/FloorHeight.h"

namespace plinth::ifc {

namespace {

using entities::StraightRun;
using math::Point;

enum class Kind { Pipe, Duct, Beam, Wall, Equipment, Opening, Insulation, Skip };

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool OneOf(const std::string& value, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

// What an element is, from its class, its predefined type and its type object: IFC2X3
// exports give every pipe and duct as a flow segment typed through its type object.
Kind Classify(const IfcElement& e, bool coversSomething) {
  const std::string c = Upper(e.IfcClass), t = Upper(e.TypeClass);
  const std::string p = Upper(e.PredefinedType), tp = Upper(e.TypePredefined);
  if (OneOf(c, {"IFCOPENINGELEMENT", "IFCOPENINGSTANDARDCASE"})) return Kind::Opening;
  if (c == "IFCVIRTUALELEMENT" || c == "IFCANNOTATION") return Kind::Skip;
  if (c == "IFCPIPESEGMENT") return Kind::Pipe;
  if (OneOf(c, {"IFCDUCTSEGMENT", "IFCCABLECARRIERSEGMENT"})) return Kind::Duct;
  if (c == "IFCFLOWSEGMENT") {
    if (t == "IFCPIPESEGMENTTYPE") return Kind::Pipe;
    if (OneOf(t, {"IFCDUCTSEGMENTTYPE", "IFCCABLECARRIERSEGMENTTYPE"})) return Kind::Duct;
    return Kind::Equipment;
  }
  if (OneOf(c, {"IFCBEAM", "IFCBEAMSTANDARDCASE", "IFCCOLUMN", "IFCCOLUMNSTANDARDCASE", "IFCMEMBER",
                "IFCMEMBERSTANDARDCASE"}))
    return Kind::Beam;
  if (c == "IFCCOVERING" && coversSomething &&
      (OneOf(p, {"INSULATION", "WRAPPING"}) || (p.empty() || p == "USERDEFINED" || p == "NOTDEFINED"
                                                    ? OneOf(tp, {"INSULATION", "WRAPPING"})
                                                    : false)))
    return Kind::Insulation;
  // Walls and the other parts of the building: members that never clash with one another.
  if (OneOf(c, {"IFCWALL", "IFCWALLSTANDARDCASE", "IFCWALLELEMENTEDCASE", "IFCCURTAINWALL", "IFCSLAB",
                "IFCSLABSTANDARDCASE", "IFCSLABELEMENTEDCASE", "IFCROOF", "IFCSTAIR", "IFCSTAIRFLIGHT", "IFCRAMP",
                "IFCRAMPFLIGHT", "IFCRAILING", "IFCDOOR", "IFCDOORSTANDARDCASE", "IFCWINDOW",
                "IFCWINDOWSTANDARDCASE", "IFCPLATE", "IFCPLATESTANDARDCASE", "IFCCOVERING", "IFCFOOTING", "IFCPILE",
                "IFCCHIMNEY", "IFCSHADINGDEVICE"}))
    return Kind::Wall;
  return Kind::Equipment;
}

bool IsRun(Kind k) { return k == Kind::Pipe || k == Kind::Duct; }

// An orthonormal frame: A along the run, U and V across it.
struct Frame {
  Point A, U, V;
};

std::optional<Frame> MakeFrame(Point a, Point u) {
  a = a.Normalized();
  u = (u - a * u.Dot(a));
  if (a.Length() < 0.5 || u.Length() < 1e-6) return std::nullopt;
  u = u.Normalized();
  return Frame{a, u, a.Cross(u).Normalized()};
}

struct Range {
  double Lo = std::numeric_limits<double>::infinity();
  double Hi = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    Lo = std::min(Lo, v);
    Hi = std::max(Hi, v);
  }
  double Size() const { return Hi > Lo ? Hi - Lo : 0.0; }
  double Mid() const { return (Lo + Hi) * 0.5; }
};

struct Extents {
  Range A, U, V;
};

Extents Measure(const std::vector<Point>& points, const Frame& f) {
  Extents x;
  for (const Point& p : points) {
    x.A.Add(p.Dot(f.A));
    x.U.Add(p.Dot(f.U));
    x.V.Add(p.Dot(f.V));
  }
  return x;
}

// The run's geometry as the host holds it: axis from base to end through the middle of the
// section, the section's size across and along Up.
struct RunShape {
  Point Base, End, Up{0, 0, 1};
  double Width = 0.0, Height = 0.0;
  bool Round = false;
};

// The element's frame: the extrusion's where it has one, else its placement's with the
// axis along its longest extent (runs and members) or its X axis (equipment; an opening's
// axis goes through its host, along its shortest extent).
// A box of the building or of equipment lies along its longest side that is not its most
// vertical one (a wall's extrusion is its height, not its run).
Frame Lying(const Frame& f, const std::vector<Point>& points) {
  const Point d[3] = {f.A, f.U, f.V};
  const Extents m = Measure(points, f);
  const double size[3] = {m.A.Size(), m.U.Size(), m.V.Size()};
  int up = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(d[i].Z) > std::abs(d[up].Z)) up = i;
  const int a = (up + 1) % 3, b = (up + 2) % 3;
  const int along = size[a] >= size[b] ? a : b;
  const int across = along == a ? b : a;
  return {d[along], d[across], d[up]};
}

double Volume(const std::vector<Point>& points, const Frame& f) {
  const Extents m = Measure(points, f);
  return m.A.Size() * m.U.Size() * m.V.Size();
}

// The principal axes of the points (largest spread first), through Eigen's symmetric solver.
std::optional<Frame> PrincipalFrame(const std::vector<Point>& points) {
  if (points.size() < 4) return std::nullopt;
  Point mean;
  for (const Point& p : points) mean += p;
  mean = mean / static_cast<double>(points.size());
  Eigen::Matrix3d c = Eigen::Matrix3d::Zero();
  for (const Point& p : points) {
    const Eigen::Vector3d d(p.X - mean.X, p.Y - mean.Y, p.Z - mean.Z);
    c += d * d.transpose();
  }
  const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(c);
  if (solver.info() != Eigen::Success) return std::nullopt;
  const auto v = solver.eigenvectors();  // by ascending eigenvalue
  Point a(v(0, 2), v(1, 2), v(2, 2));
  if (a.X + a.Y + a.Z < 0) a = -a;  // the same way on every import, not as the solver has it
  return MakeFrame(a, {v(0, 1), v(1, 1), v(2, 1)});
}

Frame PlacementFrame(const IfcElement& e, Kind kind, const std::vector<Point>& points);

Frame FrameOf(const IfcElement& e, Kind kind, const std::vector<Point>& points) {
  const bool lying = kind == Kind::Wall || kind == Kind::Equipment;
  if (e.Extrusion)
    if (auto f = MakeFrame(e.Extrusion->Direction, e.Extrusion->ProfileX)) return lying ? Lying(*f, points) : *f;
  // Any other body: the box in its placement's frame, unless the body's own principal axes
  // hold it in a clearly smaller box (a diagonal run exported in model coordinates).
  const Frame placed = PlacementFrame(e, kind, points);
  if (const auto principal = PrincipalFrame(points); principal && kind != Kind::Opening) {
    const Frame f = lying ? Lying(*principal, points) : *principal;
    if (Volume(points, f) < 0.9 * Volume(points, placed)) return f;
  }
  return placed;
}

Frame PlacementFrame(const IfcElement& e, Kind kind, const std::vector<Point>& points) {
  Point x = e.AxisX.Normalized(), y = (e.AxisY - x * e.AxisY.Dot(x)).Normalized();
  if (x.Length() < 0.5 || y.Length() < 0.5) {
    x = {1, 0, 0};
    y = {0, 1, 0};
  }
  const Point z = x.Cross(y);
  Frame f{x, y, z};
  const Extents m = Measure(points, f);
  const double sx = m.A.Size(), sy = m.U.Size(), sz = m.V.Size();
  if (kind == Kind::Equipment) {
    if (sy > sx) f = {y, z, x};  // the longer horizontal side
    return f;
  }
  if (kind == Kind::Opening) {
    if (sy <= sx && sy <= sz) return {y, z, x};
    if (sz <= sx && sz <= sy) return {z, x, y};
    return f;
  }
  if (sy >= sx && sy >= sz) return {y, z, x};
  if (sz >= sx && sz >= sy) return {z, x, y};
  return f;
}

RunShape ShapeOfRaw(const std::vector<Point>& points, const Frame& f, bool round) {
  const Extents m = Measure(points, f);
  RunShape s;
  s.Round = round;
  const Point mid = f.U * m.U.Mid() + f.V * m.V.Mid();
  s.Base = f.A * m.A.Lo + mid;
  s.End = f.A * m.A.Hi + mid;
  if (round) {
    s.Width = s.Height = std::max(m.U.Size(), m.V.Size());
    return s;
  }
  // Up: the section's direction nearest the vertical (for a vertical run, the profile's Y).
  const bool vertical = std::abs(f.A.Z) > 0.9;
  const bool upIsU = !vertical && std::abs(f.U.Z) > std::abs(f.V.Z);
  s.Up = upIsU ? f.U : f.V;
  s.Height = upIsU ? m.U.Size() : m.V.Size();
  s.Width = upIsU ? m.V.Size() : m.U.Size();
  if (s.Up.Z < 0 || (s.Up.Z == 0 && (s.Up.Y < 0 || (s.Up.Y == 0 && s.Up.X < 0)))) s.Up = -s.Up;
  return s;
}

// Lengths to a millionth of a millimetre: the tessellation's rounding noise (400.0000000000009)
// would otherwise show in every listing and make an unchanged element look changed.
double Snap(double v) { return std::round(v * 1e6) / 1e6 + 0.0; }
Point Snap(const Point& p) { return {Snap(p.X), Snap(p.Y), Snap(p.Z)}; }

RunShape ShapeOf(const std::vector<Point>& points, const Frame& f, bool round) {
  RunShape s = ShapeOfRaw(points, f, round);
  s.Base = Snap(s.Base);
  s.End = Snap(s.End);
  s.Width = Snap(s.Width);
  s.Height = Snap(s.Height);
  s.Up = Snap(s.Up);
  return s;
}

std::unique_ptr<StraightRun> NewEntity(Kind kind, bool round) {
  switch (kind) {
    case Kind::Pipe:
      return std::make_unique<entities::Pipe>();
    case Kind::Duct:
      return round ? std::unique_ptr<StraightRun>(std::make_unique<entities::Pipe>())
                   : std::unique_ptr<StraightRun>(std::make_unique<entities::Duct>());
    case Kind::Beam:
      return std::make_unique<entities::Beam>();
    case Kind::Wall:
      return std::make_unique<entities::Wall>();
    case Kind::Opening:
      return std::make_unique<entities::Opening>();
    default:
      return std::make_unique<entities::Equipment>();
  }
}

// One element as it is to be in the drawing.
struct Planned {
  std::string IfcClass;
  std::string Guid;
  std::string LayerName;
  bool BuildingLayer = false;
  std::unique_ptr<StraightRun> Entity;
};

bool SameState(const StraightRun& a, const StraightRun& b) {
  return a.BasePoint() == b.BasePoint() && a.EndPoint() == b.EndPoint() && a.Width() == b.Width() &&
         a.Height() == b.Height() && a.Insulation() == b.Insulation() && a.ResistCover() == b.ResistCover() &&
         a.Clearance() == b.Clearance() && a.Up() == b.Up() && a.Name() == b.Name() &&
         a.SourceClass() == b.SourceClass() && a.SourceModel() == b.SourceModel() && a.Connected() == b.Connected() &&
         a.NominalDiameter() == b.NominalDiameter() && a.FireRating() == b.FireRating() &&
         a.LayerID() == b.LayerID();
}

// Takes the planned state into an entity of the drawing through its setters (undoable).
void Apply(StraightRun& target, const StraightRun& source) {
  target.ChangeBasePoint(source.BasePoint());
  target.SetEndPoint(source.EndPoint());
  target.SetWidth(source.Width());
  target.SetHeight(source.Height());
  target.SetInsulation(source.Insulation());
  target.SetResistCover(source.ResistCover());
  target.SetClearance(source.Clearance());
  target.SetUp(source.Up());
  target.SetName(source.Name());
  target.SetSourceClass(source.SourceClass());
  target.SetSourceModel(source.SourceModel());
  target.SetNominalDiameter(source.NominalDiameter());
  target.SetFireRating(source.FireRating());
  target.SetConnected(source.Connected());
  target.SetLayerID(source.LayerID());
}

std::string Length(double mm) { return math::StringConvert::ToString(std::round(mm * 1000.0) / 1000.0); }

std::string PointText(const Point& p) { return "(" + Length(p.X) + ", " + Length(p.Y) + ", " + Length(p.Z) + ")"; }

bool Finite(const Point& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

bool Within(const Point& p) {
  return Finite(p) && std::abs(p.X) <= kIfcCoordinateBound && std::abs(p.Y) <= kIfcCoordinateBound &&
         std::abs(p.Z) <= kIfcCoordinateBound;
}

std::string Describe(const IfcElement& e) {
  return e.IfcClass + " " + e.GlobalId + (e.Name.empty() ? "" : " \"" + e.Name + "\"");
}

// How the coordinates of a model relate to the drawing's: through its map conversion (map =
// E + Scale * R * model, R turning the model's X axis to (abscissa, ordinate)) and the point
// subtracted last.
struct Georeference {
  Point Origin;
  std::optional<Point> Map;
  double Abscissa = 1.0, Ordinate = 0.0, Scale = 1.0;
};

constexpr std::string_view kOriginKey = "IfcImport.Origin";
constexpr std::string_view kMapKey = "IfcImport.MapConversion";

entities::drawing::DocumentSettings* FindSettings(databases::Database& db) {
  const auto found = db.FindEntities<entities::drawing::DocumentSettings>();
  return found.empty() ? nullptr : found.front();
}

// The georeference the drawing keeps from its first import; none when it has not had one
// (or when what it keeps is unreadable, said in `error`).
std::optional<Georeference> StoredGeoreference(databases::Database& db, std::string& error) {
  const auto* settings = FindSettings(db);
  if (!settings) return std::nullopt;
  const tools::SettingsProvider values = settings->Settings();
  const std::string* origin = values.Find(kOriginKey);
  if (!origin) return std::nullopt;
  Georeference g;
  const auto o = math::StringConvert::ToDoubleArray(*origin);
  if (!o || o->size() != 3) {
    error = "the drawing's IFC origin \"" + *origin + "\" is not three numbers";
    return std::nullopt;
  }
  g.Origin = {(*o)[0], (*o)[1], (*o)[2]};
  if (const std::string* map = values.Find(kMapKey)) {
    const auto m = math::StringConvert::ToDoubleArray(*map);
    if (!m || m->size() != 6) {
      error = "the drawing's IFC map conversion \"" + *map + "\" is not six numbers";
      return std::nullopt;
    }
    g.Map = Point((*m)[0], (*m)[1], (*m)[2]);
    g.Abscissa = (*m)[3];
    g.Ordinate = (*m)[4];
    g.Scale = (*m)[5];
  }
  return g;
}

void StoreGeoreference(databases::Database& db, const Georeference& g) {
  auto* settings = FindSettings(db);
  if (!settings) {
    auto holder = std::make_unique<entities::drawing::DocumentSettings>();
    settings = holder.get();
    db.Add(std::move(holder));
  }
  tools::SettingsProvider values = settings->Settings();
  values.SetString(kOriginKey, math::StringConvert::ToString(std::vector<double>{g.Origin.X, g.Origin.Y, g.Origin.Z}));
  if (g.Map)
    values.SetString(kMapKey, math::StringConvert::ToString(std::vector<double>{g.Map->X, g.Map->Y, g.Map->Z, g.Abscissa,
                                                                                g.Ordinate, g.Scale}));
  settings->SetSettings(values);
}

// The map conversion checked and its axis made a unit vector; false when it cannot be used.
bool Normalize(Georeference& g) {
  if (!g.Map) return true;
  const double length = std::hypot(g.Abscissa, g.Ordinate);
  if (!Finite(*g.Map) || !std::isfinite(length) || !(length > 0.0) || !std::isfinite(g.Scale) || !(g.Scale > 0.0))
    return false;
  g.Abscissa /= length;
  g.Ordinate /= length;
  return true;
}

// A point of the model (with its own map conversion `own`) in the drawing's coordinates
// (`drawing`): through the map where both have one, so that models of one project with
// different local origins line up; else by the drawing's origin alone.
bool ThroughMap(const Georeference& own, const Georeference& drawing) {
  return own.Map && drawing.Map &&
         (*own.Map != *drawing.Map || own.Abscissa != drawing.Abscissa || own.Ordinate != drawing.Ordinate ||
          own.Scale != drawing.Scale);
}

// A direction of the model in the drawing: turned where the two map conversions differ in it.
Point TurnToDrawing(const Point& d, const Georeference& own, const Georeference& drawing) {
  if (!ThroughMap(own, drawing)) return d;
  const Point onMap(own.Abscissa * d.X - own.Ordinate * d.Y, own.Ordinate * d.X + own.Abscissa * d.Y, d.Z);
  return {drawing.Abscissa * onMap.X + drawing.Ordinate * onMap.Y,
          -drawing.Ordinate * onMap.X + drawing.Abscissa * onMap.Y, onMap.Z};
}

Point ToDrawing(const Point& w, const Georeference& own, const Georeference& drawing) {
  if (!ThroughMap(own, drawing)) return w - drawing.Origin;
  // The difference of the map origins first: map coordinates near 10^7 m would otherwise
  // cost the model's millimetres their precision.
  const Point delta = *own.Map - *drawing.Map;
  const Point onMap(own.Scale * (own.Abscissa * w.X - own.Ordinate * w.Y) + delta.X,
                    own.Scale * (own.Ordinate * w.X + own.Abscissa * w.Y) + delta.Y, own.Scale * w.Z + delta.Z);
  const Point local((drawing.Abscissa * onMap.X + drawing.Ordinate * onMap.Y) / drawing.Scale,
                    (-drawing.Ordinate * onMap.X + drawing.Abscissa * onMap.Y) / drawing.Scale, onMap.Z / drawing.Scale);
  return local - drawing.Origin;
}

}  // namespace

IfcClassCounts IfcImportSummary::Total() const {
  IfcClassCounts t;
  for (const auto& [name, c] : ByClass) {
    t.Added += c.Added;
    t.Updated += c.Updated;
    t.Unchanged += c.Unchanged;
    t.Deleted += c.Deleted;
    t.Skipped += c.Skipped;
  }
  return t;
}

bool ImportIfcModel(databases::Database& db, const IfcModelData& model, const IfcImportOptions& options,
                    IfcImportSummary& summary, std::string& error) {
  summary = IfcImportSummary();
  if (!(options.Clearance >= 0.0) || !std::isfinite(options.Clearance)) {
    error = "the clearance must be a length of 0 or more";
    return false;
  }
  if (model.Elements.empty()) {
    error = "the IFC model holds no building elements";
    return false;
  }
  // The drawing's origin: kept from its first import, so that the other models of the project
  // (the architect's, the services') line up with it. A first model brings it: its map
  // conversion's reference point where it has one, else its site's origin (map coordinates in
  // the site's placement would otherwise put the model millions of metres away).
  if (!Finite(model.SitePlacement)) {
    error = "the IFC model's site placement is not finite";
    return false;
  }
  Georeference own;
  own.Map = model.MapOffset;
  own.Abscissa = model.MapXAxisAbscissa;
  own.Ordinate = model.MapXAxisOrdinate;
  own.Scale = model.MapScale;
  if (!Normalize(own)) {
    error = "the IFC model's map conversion is not usable (no direction of its X axis, or a scale that is not above 0)";
    return false;
  }
  std::string storedError;
  std::optional<Georeference> stored = StoredGeoreference(db, storedError);
  if (!storedError.empty()) {
    error = storedError;
    return false;
  }
  if (stored && !Normalize(*stored)) {
    error = "the drawing's IFC map conversion is not usable";
    return false;
  }
  const bool newGeoreference = !stored;
  Georeference georeference;
  if (stored) {
    georeference = *stored;
  } else {
    georeference = own;
    if (!own.Map) georeference.Origin = model.SitePlacement;
    const Point shown = own.Map ? *own.Map : georeference.Origin;
    if (shown.Length() > 1e6)
      summary.Warnings.push_back((own.Map ? "the map conversion's origin " : "the site's origin ") +
                                 PointText(shown / 1000.0) + " m is taken as the drawing's origin");
  }
  if (stored && own.Map && !stored->Map)
    summary.Warnings.push_back("the model has a map conversion and the drawing none: placed by the drawing's origin");
  if (stored && !own.Map && stored->Map)
    summary.Warnings.push_back("the model has no map conversion and the drawing one: placed by the drawing's origin");
  const auto toDrawing = [&](const Point& w) { return ToDrawing(w, own, georeference); };
  const auto turn = [&](const Point& d) { return TurnToDrawing(d, own, georeference); };

  // The relations by GlobalId.
  std::unordered_map<std::string, std::string> coveredBy;  // covering -> covered element
  for (const IfcPair& p : model.Coverings) coveredBy.emplace(p.Second, p.First);
  std::unordered_map<std::string, std::string> storeyNames;
  for (const IfcStorey& s : model.Storeys) storeyNames[s.GlobalId] = s.Name;

  // GUIDs: the GlobalId expanded; an invalid one gets a GUID derived from its text (the same
  // on every import of the file), a repeated one is imported once.
  std::vector<std::string> guids(model.Elements.size());
  std::unordered_map<std::string, std::string> guidOfGlobalId;
  std::vector<bool> duplicate(model.Elements.size(), false);
  std::unordered_set<std::string> seen;
  std::size_t invalid = 0;
  for (std::size_t i = 0; i < model.Elements.size(); ++i) {
    const IfcElement& e = model.Elements[i];
    std::optional<std::string> g = bcf::ExpandGuid(e.GlobalId);
    if (!g) {
      g = bcf::DeriveGuid("ifc-globalid/" + model.Project + "/" + e.GlobalId);
      if (++invalid <= 5) summary.Warnings.push_back(Describe(e) + ": not a valid GlobalId; given a GUID derived from it");
    }
    if (!seen.insert(*g).second) {
      duplicate[i] = true;
      summary.Warnings.push_back(Describe(e) + ": GlobalId repeated; only its first element is imported");
      continue;
    }
    guids[i] = *g;
    guidOfGlobalId.emplace(e.GlobalId, *g);
  }
  if (invalid > 5) summary.Warnings.push_back(std::to_string(invalid) + " elements in all had invalid GlobalIds");

  std::unordered_map<std::string, std::vector<std::string>> connected;  // GUID -> joined GUIDs
  for (const IfcPair& p : model.Connections) {
    const auto a = guidOfGlobalId.find(p.First), b = guidOfGlobalId.find(p.Second);
    if (a == guidOfGlobalId.end() || b == guidOfGlobalId.end()) continue;
    connected[a->second].push_back(b->second);
    connected[b->second].push_back(a->second);
  }

  // Plan every element before the drawing changes, so that a refused model leaves it as it was.
  std::vector<Planned> plan;
  std::unordered_map<std::string, std::size_t> planOfGlobalId;
  std::size_t noBody = 0, poorlyFilled = 0;
  std::string firstPoorlyFilled;
  std::vector<std::size_t> insulation;
  for (std::size_t i = 0; i < model.Elements.size(); ++i) {
    const IfcElement& e = model.Elements[i];
    IfcClassCounts& counts = summary.ByClass[e.IfcClass];
    if (duplicate[i]) {
      ++counts.Skipped;
      continue;
    }
    const Kind kind = Classify(e, coveredBy.count(e.GlobalId) > 0);
    if (kind == Kind::Skip) {
      ++counts.Skipped;
      continue;
    }
    if (e.Vertices.empty()) {
      ++counts.Skipped;
      ++noBody;
      continue;
    }
    std::vector<Point> points;
    points.reserve(e.Vertices.size());
    for (const Point& v : e.Vertices) {
      const Point p = toDrawing(v);
      if (!Within(p)) {
        error = Describe(e) + ": coordinates " + (Finite(p) ? "beyond 10^7 m from the drawing's origin" : "not finite");
        return false;
      }
      points.push_back(p);
    }
    if (kind == Kind::Insulation) {
      insulation.push_back(i);
      continue;
    }
    const bool round = e.Extrusion && e.Extrusion->Round && (kind == Kind::Pipe || kind == Kind::Duct);
    // The element's directions as the drawing has them (its body's frame, its placement's axes).
    IfcElement oriented;
    oriented.AxisX = turn(e.AxisX);
    oriented.AxisY = turn(e.AxisY);
    if (e.Extrusion)
      oriented.Extrusion = IfcExtrusion{turn(e.Extrusion->Direction), turn(e.Extrusion->ProfileX), e.Extrusion->Round};
    const Frame frame = FrameOf(oriented, kind, points);
    const RunShape shape = ShapeOf(points, frame, round || kind == Kind::Pipe);
    if (!(shape.Base.DistanceTo(shape.End) > 0.0) || !(shape.Width > 0.0) || !(shape.Height > 0.0)) {
      ++counts.Skipped;
      summary.Warnings.push_back(Describe(e) + ": a flat or empty body; skipped");
      continue;
    }
    // A body that fills little of its box (an L-shaped slab) is told: its clash shape is the box.
    const double boxVolume = shape.Base.DistanceTo(shape.End) * shape.Width * shape.Height;
    if (kind != Kind::Opening && e.Volume > 0.0 && e.Volume < 0.5 * boxVolume && ++poorlyFilled == 1)
      firstPoorlyFilled = Describe(e);
    Planned p;
    p.IfcClass = e.IfcClass;
    p.Guid = guids[i];
    p.Entity = NewEntity(kind, round);
    StraightRun& r = *p.Entity;
    r.SetBasePoint(shape.Base);
    r.SetEndPoint(shape.End);
    r.SetWidth(shape.Width);
    r.SetHeight(shape.Height);
    r.SetUp(shape.Up);
    r.SetName(e.Name);
    r.SetSourceClass(e.IfcClass);
    r.SetSourceModel(model.Project);
    if (IsRun(kind)) {
      r.SetClearance(options.Clearance);
      // Some exporters give a run's insulation as a property of the run, not as a covering.
      if (const auto t = e.Properties.find("InsulationThickness"); t != e.Properties.end())
        if (const auto v = math::StringConvert::ToDouble(t->second); v && *v > 0.0 && *v < 1e5) r.SetInsulation(*v);
    }
    if (IsRun(kind))
      if (const auto d = e.Properties.find("NominalDiameter"); d != e.Properties.end()) {
        // A length the reader gives in mm with six decimals: kept as the shortest text of it.
        const auto v = math::StringConvert::ToDouble(d->second);
        r.SetNominalDiameter(v && std::isfinite(*v) ? math::StringConvert::ToString(Snap(*v)) : d->second);
      }
    if (const auto f = e.Properties.find("FireRating"); f != e.Properties.end()) r.SetFireRating(f->second);
    if (const auto c = connected.find(p.Guid); c != connected.end()) r.SetConnected(c->second);
    p.BuildingLayer = kind == Kind::Beam || kind == Kind::Wall || kind == Kind::Opening;
    if (options.Layers == IfcLayers::ByStorey) {
      const auto s = storeyNames.find(e.Storey);
      p.LayerName = s == storeyNames.end() ? "IFC (no storey)" : s->second.empty() ? "IFC storey " + e.Storey : s->second;
    } else if (options.Layers == IfcLayers::BySystem) {
      p.LayerName = e.System.empty() ? "IFC (no system)" : e.System;
    } else {
      p.LayerName = e.IfcClass;
    }
    planOfGlobalId[e.GlobalId] = plan.size();
    plan.push_back(std::move(p));
  }
  if (poorlyFilled > 0)
    summary.Warnings.push_back(std::to_string(poorlyFilled) + (poorlyFilled == 1 ? " element fills" : " elements fill") +
                               " less than half of its box (" + firstPoorlyFilled +
                               (poorlyFilled > 1 ? " and others" : "") +
                               "): the clash check takes the whole box, larger than the body");
  if (noBody > 0)
    summary.Warnings.push_back(std::to_string(noBody) + (noBody == 1 ? " element" : " elements") +
                               " without a body (or with a representation the reader does not convert) skipped");

  // Insulation coverings become their run's insulation, measured across the run's section.
  for (const std::size_t i : insulation) {
    const IfcElement& e = model.Elements[i];
    IfcClassCounts& counts = summary.ByClass[e.IfcClass];
    const auto covered = planOfGlobalId.find(coveredBy[e.GlobalId]);
    StraightRun* run = covered == planOfGlobalId.end() ? nullptr : plan[covered->second].Entity.get();
    if (!run || run->IsBuildingMember()) {
      ++counts.Skipped;
      summary.Warnings.push_back(Describe(e) + ": insulation of an element that is no run; skipped");
      continue;
    }
    const Point axis = (run->EndPoint() - run->BasePoint()).Normalized();
    const auto f = MakeFrame(axis, run->Up().Cross(axis));
    double thickness = 0.0;
    if (const auto t = e.Properties.find("Thickness"); t != e.Properties.end())
      thickness = math::StringConvert::ToDouble(t->second).value_or(0.0);
    if (!(thickness > 0.0) && f) {
      std::vector<Point> points;
      for (const Point& v : e.Vertices) points.push_back(toDrawing(v));
      const Extents m = Measure(points, *f);
      const double across = run->IsRound() ? run->Width() : run->Width();
      const double along = run->IsRound() ? run->Width() : run->Height();
      thickness = std::max(0.0, std::min(m.U.Size() - across, m.V.Size() - along) * 0.5);
    }
    if (!std::isfinite(thickness) || thickness > 1e5) thickness = 0.0;
    run->SetInsulation(std::max(run->Insulation(), thickness));
    ++counts.Skipped;  // merged into its run
  }

  // What the drawing holds: model entities by GUID, and those that came from this model.
  std::unordered_map<std::string, databases::DbEntity*> byGuid;
  std::vector<StraightRun*> fromModel;
  for (databases::DbEntity* e : db.Entities()) {
    if (!e->GUID().empty()) byGuid[e->GUID()] = e;
    if (auto* r = dynamic_cast<StraightRun*>(e); r && !model.Project.empty() && r->SourceModel() == model.Project)
      fromModel.push_back(r);
  }
  for (const Planned& p : plan)
    if (const auto it = byGuid.find(p.Guid); it != byGuid.end() && !dynamic_cast<StraightRun*>(it->second)) {
      error = p.IfcClass + " " + p.Guid + ": the drawing holds another kind of entity with this GUID";
      return false;
    }

  db.BeginStep("Import IFC");
  // Layers by name, made where the drawing has none of that name.
  std::unordered_map<std::string, std::uint32_t> layers;
  for (const Planned& p : plan) {
    if (layers.count(p.LayerName)) continue;
    if (const drawing::Layer* layer = db.Layers().FindLayer(p.LayerName)) {
      layers[p.LayerName] = layer->ID;
      continue;
    }
    auto layer = std::make_unique<entities::drawing::Layer>();
    layer->SetName(p.LayerName);
    if (p.BuildingLayer && options.Layers == IfcLayers::ByClass)
      layer->SetCategory(entities::drawing::Layer::LayerCategory::Architecture);
    layers[p.LayerName] = db.Add(std::move(layer));
  }

  std::unordered_set<std::string> kept;
  for (Planned& p : plan) {
    p.Entity->SetLayerID_NoBackup(layers[p.LayerName]);
    IfcClassCounts& counts = summary.ByClass[p.IfcClass];
    kept.insert(p.Guid);
    auto* existing = byGuid.count(p.Guid) ? dynamic_cast<StraightRun*>(byGuid[p.Guid]) : nullptr;
    if (existing && existing->EntityType() == p.Entity->EntityType()) {
      if (SameState(*existing, *p.Entity)) {
        ++counts.Unchanged;
      } else {
        Apply(*existing, *p.Entity);
        ++counts.Updated;
      }
      continue;
    }
    if (existing) {
      // It became another kind of entity (a duct now round): replaced under the same GUID.
      db.Delete(existing->ID());
      ++counts.Updated;
    } else {
      ++counts.Added;
    }
    p.Entity->SetGUID(p.Guid);
    db.Add(std::move(p.Entity));
  }
  // Storeys become the floor heights, where the drawing has none.
  bool hasFloors = false;
  for (const auto* f : db.FindEntities<entities::drawing::FloorHeight>()) hasFloors |= f->HasSetting();
  if (!hasFloors && !model.Storeys.empty()) {
    std::vector<IfcStorey> storeys = model.Storeys;
    std::stable_sort(storeys.begin(), storeys.end(),
                     [](const IfcStorey& a, const IfcStorey& b) { return a.Elevation < b.Elevation; });
    tools::FloorHeightSetting floors;
    for (std::size_t i = 0; i < storeys.size(); ++i) {
      const double level = Snap(toDrawing(Point(0, 0, storeys[i].Elevation)).Z);
      const double height = i + 1 < storeys.size() ? Snap(storeys[i + 1].Elevation - storeys[i].Elevation) : 0.0;
      if (std::abs(level) > kIfcCoordinateBound) continue;
      floors.AddFloor(storeys[i].Name.empty() ? storeys[i].GlobalId : storeys[i].Name, level, height);
    }
    if (floors.FloorCount() > 0) {
      auto holders = db.FindEntities<entities::drawing::FloorHeight>();
      if (!holders.empty()) {
        holders.front()->SetSetting(floors);
      } else {
        auto holder = std::make_unique<entities::drawing::FloorHeight>();
        holder->SetSetting(floors);
        db.Add(std::move(holder));
      }
      summary.FloorsTaken = floors.FloorCount();
    }
  }

  std::size_t deleted = 0;
  for (StraightRun* r : fromModel)
    if (!kept.count(r->GUID())) {
      ++summary.ByClass[r->SourceClass().empty() ? std::string("(unknown)") : r->SourceClass()].Deleted;
      ++deleted;
      db.Delete(r->ID());
    }
  if (newGeoreference) StoreGeoreference(db, georeference);
  db.EndStep();

  const IfcClassCounts total = summary.Total();
  if (fromModel.size() >= 4 && deleted * 2 > fromModel.size() && total.Added >= deleted / 2)
    summary.Warnings.push_back("most elements of the earlier import were replaced rather than updated (" +
                               std::to_string(deleted) + " of " + std::to_string(fromModel.size()) +
                               "): does the exporter give new GlobalIds on every export?");
  return true;
}

}  // namespace plinth::ifc
