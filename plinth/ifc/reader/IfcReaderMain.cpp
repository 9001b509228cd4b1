// plinth-ifc-reader: reads one IFC model (STEP text or .ifczip) with IFC++ and writes what
// the import needs as a reader stream (see IfcStream.h) on its standard output. It runs as a
// process of its own under CPU and memory limits, so that a fault in the parser on a damaged
// file costs an error message, never the caller's drawing.
//
// usage: plinth-ifc-reader [--cpu SECONDS] [--memory MB] [--max-bytes N] FILE

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

#include "plinth/ifc/IfcSchema.h"
#include "plinth/ifc/SanitizerBuild.h"
#include "plinth/ifc/IfcStream.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcCircleProfileDef.h>
#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcDistributionElement.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcExtrudedAreaSolid.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcMapConversion.h>
#include <ifcpp/IFC4/include/IfcPort.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcProjectedCRS.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRelConnectsPortToElement.h>
#include <ifcpp/IFC4/include/IfcRelConnectsPorts.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelAssignsToGroup.h>
#include <ifcpp/IFC4/include/IfcRelCoversBldgElements.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcRelNests.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcSIPrefix.h>
#include <ifcpp/IFC4/include/IfcSIUnit.h>
#include <ifcpp/IFC4/include/IfcSIUnitName.h>
#include <ifcpp/IFC4/include/IfcSite.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcSpatialStructureElement.h>
#include <ifcpp/IFC4/include/IfcSystem.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/geometry/Carve/GeometryConverter.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>
#include <ifcpp/reader/ReaderSTEP.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

using ElementData = plinth::ifc::IfcElement;
using plinth::ifc::IfcModelData;
using plinth::math::Point;

// Holds -1 until main stores the copy of descriptor 1 here; WriteAll uses it, so nothing may call
// WriteAll or Fail before that.
int g_out = -1;  // the stream's descriptor; standard output is sent to standard error

// Loops because write on a pipe may take just part of the text; done marks how far it got. Exit
// code 4 means the answer itself could not be delivered, so no error record is attempted, as that
// would need the same descriptor.
void WriteAll(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(g_out, text.data() + done, text.size() - done);
    if (n <= 0) std::_Exit(4);
    done += static_cast<std::size_t>(n);
  }
}

// Replaces the whole answer with one error record and ends with code 3. It can be called wherever
// main has not yet written the model, since the model goes out in one piece at the very end and no
// half-written stream can precede the record. _Exit skips destructors and exit handlers, so a
// damaged model is not taken apart first.
[[noreturn]] void Fail(const std::string& message) {
  WriteAll(plinth::ifc::EncodeIfcStreamError(message));
  std::_Exit(3);
}

// Wide IFC++ text (UTF-32 on this platform) as UTF-8; invalid code points become U+FFFD.
std::string Utf8(const std::wstring& text) {
  std::string out;
  for (const wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    // Surrogates are excluded along with values above 0x10FFFF because UTF-8 may encode neither;
    // the replacement then takes the three-byte branch below.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes carry 5 + 6 bits: U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Four bytes carry 3 + 6 + 6 + 6 bits, enough for the 0x10FFFF ceiling checked above:
      // U+1F600 becomes F0 9F 98 80.
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// An empty string stands for a missing object or a missing GlobalId, so callers need no null check
// of their own.
std::string GuidOf(const shared_ptr<IfcRoot>& root) {
  return root && root->m_GlobalId ? Utf8(root->m_GlobalId->m_value) : std::string();
}

// Changes ASCII letters alone and ignores the locale; the bytes of multi-byte UTF-8 characters
// fall outside a to z and pass through whole.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The IFC class name as the schema spells it ("IfcPipeSegment"); IFC++ gives it upper case.
std::string ClassName(const BuildingEntity& entity) {
  const std::string upper = entity.className();
  return upper;
}

// The PredefinedType attribute of an entity, or "".
std::string PredefinedType(const BuildingEntity& entity) {
  // The attribute is searched by name because the many IFC classes that have a PredefinedType each
  // declare it with an enumeration of their own, so there is no common member to read.
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
  entity.getAttributes(attributes);
  for (const auto& [name, value] : attributes)
    if (name == "PredefinedType" && value) return Upper(Utf8(value->toString()));
  return {};
}

// Defaults for the command line options. 512LL << 20 is 536870912 bytes; memoryMB is turned into
// bytes only in ApplyLimits.
struct Limits {
  long cpuSeconds = 120;
  long memoryMB = 4096;
  long long maxBytes = 512LL << 20;
};

// Has to run before the input is opened, so that reading, parsing and geometry conversion all
// count against the limits. Lowered hard limits cannot be raised again by an unprivileged process.
void ApplyLimits(const Limits& limits) {
  // The soft limit raises SIGXCPU and the hard limit, one second later, kills the process: with
  // the default, at 120 and 121 seconds of CPU time. Time spent waiting does not count.
  rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 1)};
  setrlimit(RLIMIT_CPU, &cpu);
  // Shifting by 20 turns megabytes into bytes: 4096 becomes 4294967296. Beyond this, allocations
  // fail, which C++ code sees as std::bad_alloc.
  rlimit as{static_cast<rlim_t>(limits.memoryMB) << 20, static_cast<rlim_t>(limits.memoryMB) << 20};
  if (!plinth::ifc::kAddressSanitizerBuild) setrlimit(RLIMIT_AS, &as);
  // A file size limit of zero leaves pipes alone but would stop output redirected to a regular
  // file, so the caller has to take the answer through a pipe.
  rlimit fsize{0, 0};  // it writes no files; its answer goes through a pipe
  setrlimit(RLIMIT_FSIZE, &fsize);
  // A crash on a damaged model then leaves no core file, which could be as large as the memory
  // limit.
  rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
}

Point ToPoint(const carve::geom::vector<3>& v, double scale) { return {v.x * scale, v.y * scale, v.z * scale}; }

// Turns a direction without moving it: the image of the origin is subtracted, which cancels the
// translation in the matrix. If m shifts by (5,0,0), then (1,0,0) goes to (6,0,0), the origin to
// (5,0,0), and the difference is (1,0,0) again. Normalizing removes any scale.
Point Rotate(const carve::math::Matrix& m, const Point& d) {
  const carve::geom::vector<3> a = m * carve::geom::VECTOR(d.X, d.Y, d.Z);
  const carve::geom::vector<3> o = m * carve::geom::VECTOR(0.0, 0.0, 0.0);
  return Point(a.x - o.x, a.y - o.y, a.z - o.z).Normalized();
}

// A representation with no identifier, or an empty one, counts as a body; axis lines, footprints
// and other named representations do not. The caller must pass a non-null representation. The mesh
// loop in main applies the same rule to the converter's output.
bool IsBody(const shared_ptr<IfcRepresentation>& r) {
  if (!r->m_RepresentationIdentifier) return true;
  const std::string id = Upper(Utf8(r->m_RepresentationIdentifier->m_value));
  return id == "BODY" || id == "FACETATION" || id.empty();
}

// The body's extrusion, when the body is one extruded area solid.
std::optional<plinth::ifc::IfcExtrusion> ExtrusionOf(const shared_ptr<IfcProduct>& product,
                                                     const carve::math::Matrix& world,
                                                     PlacementConverter& placements) {
  if (!product->m_Representation) return std::nullopt;
  shared_ptr<IfcExtrudedAreaSolid> solid;
  std::size_t items = 0;
  for (const auto& r : product->m_Representation->m_Representations) {
    if (!r || !IsBody(r)) continue;
    for (const auto& item : r->m_Items) {
      // Counts items of every kind, not just extrusions, across all body representations. An
      // extrusion joined by any second item is therefore not reported as one, since it would
      // describe just part of the body.
      ++items;
      if (auto s = dynamic_pointer_cast<IfcExtrudedAreaSolid>(item)) solid = s;
    }
  }
  if (items != 1 || !solid || !solid->m_ExtrudedDirection || solid->m_ExtrudedDirection->m_DirectionRatios.size() < 3)
    return std::nullopt;
  // Without a position of its own the solid lies directly in the product's frame, hence the
  // identity.
  carve::math::Matrix position = carve::math::Matrix::IDENT();
  if (solid->m_Position) {
    shared_ptr<TransformData> t;
    placements.convertIfcAxis2Placement3D(solid->m_Position, t);
    if (t) position = t->m_matrix;
  }
  const auto& ratios = solid->m_ExtrudedDirection->m_DirectionRatios;
  Point d;
  // Pointers to the three coordinates let one loop fill the point and give up at the first missing
  // ratio.
  double* parts[3] = {&d.X, &d.Y, &d.Z};
  for (int i = 0; i < 3; ++i) {
    if (!ratios[i]) return std::nullopt;
    *parts[i] = ratios[i]->m_value;
  }
  // Applied right to left: the solid's position takes the profile into the product's frame, and
  // world takes that into the model's.
  const carve::math::Matrix m = world * position;
  plinth::ifc::IfcExtrusion x;
  x.Direction = Rotate(m, d);
  x.ProfileX = Rotate(m, {1, 0, 0});
  x.Round = dynamic_pointer_cast<IfcCircleProfileDef>(solid->m_SweptArea) != nullptr;
  // A usable unit vector has length 1, so anything under 0.5 is a direction that collapsed, for
  // instance from ratios that were all zero.
  if (x.Direction.Length() < 0.5 || x.ProfileX.Length() < 0.5) return std::nullopt;
  return x;
}

// Appends to out, so repeated calls gather the points of several meshes. World is applied before
// the scale because its translation is in the same unit as the mesh points.
void AddVertices(const shared_ptr<carve::mesh::MeshSet<3>>& mesh, const carve::math::Matrix& world, double scale,
                 std::vector<Point>& out) {
  if (!mesh) return;
  for (const auto& v : mesh->vertex_storage) out.push_back(ToPoint(world * v.v, scale));
}

// The volume a closed mesh set holds, in the units of `scale` cubed.
double VolumeOf(const shared_ptr<carve::mesh::MeshSet<3>>& mesh, double scale) {
  // The sum is taken first and its absolute value last, so a total of -5 counts as 5. With a scale
  // of 1000 that is 5 cubic metres as 5e9 cubic millimetres. Open meshes add nothing, as they
  // enclose no volume.
  double volume = 0.0;
  if (!mesh) return volume;
  for (const auto* m : mesh->meshes)
    if (m && m->isClosed()) volume += m->volume();
  return std::abs(volume) * scale * scale * scale;
}

// The single values of one property set that the import can hold.
void ReadPropertySet(const shared_ptr<IfcPropertySetDefinitionSelect>& definition, double lengthFactor, ElementData& e) {
  // Names are matched exactly, including case. A property not listed here never reaches the
  // stream.
  static const std::set<std::string> kWanted = {"NominalDiameter", "OuterDiameter", "FireRating", "Thickness",
                                                "InsulationThickness", "Reference", "Status"};
  // The select type also admits other kinds of definition; those fail the cast and are skipped.
  const auto set = dynamic_pointer_cast<IfcPropertySet>(definition);
  if (!set) return;
  for (const auto& property : set->m_HasProperties) {
    const auto single = dynamic_pointer_cast<IfcPropertySingleValue>(property);
    if (!single || !single->m_Name || !single->m_NominalValue) continue;
    const std::string name = Utf8(single->m_Name->m_value);
    if (!kWanted.count(name)) continue;
    std::string value;
    // Lengths leave in millimetres, whichever of the two measure types holds them: 50 in a
    // millimetre file is 50 * 0.001 * 1000, written as "50.000000". Any other value keeps its own
    // text, without conversion.
    if (const auto length = dynamic_pointer_cast<IfcLengthMeasure>(single->m_NominalValue))
      value = std::to_string(length->m_value * lengthFactor * 1000.0);
    else if (const auto positive = dynamic_pointer_cast<IfcPositiveLengthMeasure>(single->m_NominalValue))
      value = std::to_string(positive->m_value * lengthFactor * 1000.0);
    else
      value = Utf8(single->m_NominalValue->toString());
    // An empty value does not overwrite, so a blank on the object leaves the value of its type in
    // place.
    if (!value.empty()) e.Properties[name] = value;
  }
}

// The properties of an object: its type object's sets (Pset_PipeSegmentTypeCommon and the
// like) first, those defined on the object itself over them.
void ReadProperties(const shared_ptr<IfcObject>& object, const shared_ptr<IfcTypeObject>& type, double lengthFactor,
                    ElementData& e) {
  if (type)
    for (const auto& set : type->m_HasPropertySets) ReadPropertySet(set, lengthFactor, e);
  // The inverse links are weak pointers, so each is locked and skipped if its relation is gone.
  // Where two of the object's sets hold the same property, the later one in this list wins.
  for (const auto& weak : object->m_IsDefinedBy_inverse) {
    const shared_ptr<IfcRelDefinesByProperties> rel = weak.lock();
    if (rel) ReadPropertySet(rel->m_RelatingPropertyDefinition, lengthFactor, e);
  }
}

}  // namespace

// Works in fixed stages: descriptors, options, limits, text check, parse, geometry, then three
// passes over the entities that fill IfcModelData, which is encoded and written once at the end.
// Exit codes are 0 for a model, 3 for an error record and 4 when no answer could be given.
int main(int argc, char** argv) {
  // IFC++ writes diagnostics to standard output: the stream gets a descriptor of its own.
  g_out = dup(STDOUT_FILENO);
  // The copy must be taken first, since dup2 replaces what descriptor 1 refers to. Fail cannot be
  // used yet, as it writes to that copy.
  if (g_out < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 4;
  Limits limits;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // After "--" the next argument is the path even if it looks like an option, so a file named
    // "--cpu" can still be read.
    if (a == "--" && i + 1 < argc && path.empty()) {
      path = argv[++i];
    } else if ((a == "--cpu" || a == "--memory" || a == "--max-bytes") && i + 1 < argc) {
      const long long v = std::atoll(argv[++i]);
      // atoll yields 0 for text that is no number, so "--cpu abc" is refused together with zero
      // and negative values.
      if (v <= 0) Fail("bad reader limit " + a);
      if (a == "--cpu") limits.cpuSeconds = static_cast<long>(v);
      else if (a == "--memory") limits.memoryMB = static_cast<long>(v);
      else limits.maxBytes = v;
    } else if (path.empty()) {
      path = a;
    } else {
      Fail("usage: plinth-ifc-reader [--cpu SECONDS] [--memory MB] [--max-bytes N] FILE");
    }
  }
  if (path.empty()) Fail("usage: plinth-ifc-reader [--cpu SECONDS] [--memory MB] [--max-bytes N] FILE");
  ApplyLimits(limits);

  std::string content, error;
  if (!plinth::ifc::ReadIfcText(path, static_cast<std::size_t>(limits.maxBytes), content, error)) Fail(error);
  std::string schema;
  if (!plinth::ifc::CheckIfcText(content, schema, error)) Fail(error);

  shared_ptr<BuildingModel> model(new BuildingModel());
  std::vector<std::string> notes;
  // One counter for the model, the reader and the converter, each of which gets its address with
  // the callback. It has to outlive all three, and ends up as a single note rather than one note
  // per message.
  std::size_t errors = 0;
  struct Sink {
    static void OnMessage(void* self, shared_ptr<StatusCallback::Message> m) {
      auto* count = static_cast<std::size_t*>(self);
      if (m && (m->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR ||
                m->m_message_type == StatusCallback::MESSAGE_TYPE_MINOR_WARNING ||
                m->m_message_type == StatusCallback::MESSAGE_TYPE_WARNING))
        ++*count;
    }
  };
  model->setMessageCallBack(&errors, &Sink::OnMessage);
  try {
    ReaderSTEP reader;
    reader.setMessageCallBack(&errors, &Sink::OnMessage);
    reader.loadModelFromString(content, model);
  } catch (const std::exception& e) {
    Fail(std::string("the IFC file cannot be read: ") + e.what());
  } catch (...) {
    Fail("the IFC file cannot be read");
  }
  // Gives the text's memory back before geometry conversion, which has to fit under the same
  // address space limit. Nothing below reads content again.
  content.clear();
  content.shrink_to_fit();
  // Parsing can end without an exception and still yield nothing; an empty model is reported as an
  // error instead of being sent as a valid one.
  if (model->getMapIfcEntities().empty()) Fail("the IFC file holds no entities (damaged or cut short?)");

  GeometryConverter converter(model);
  converter.setMessageCallBack(&errors, &Sink::OnMessage);
  // One vertex every 15 degrees. The number decides how many points a round body adds to Vertices
  // and how closely its mesh volume follows the true one.
  converter.getGeomSettings()->setNumVerticesPerCircle(24);
  try {
    converter.convertGeometry();
  } catch (const std::exception& e) {
    Fail(std::string("the IFC model's geometry cannot be converted: ") + e.what());
  } catch (...) {
    Fail("the IFC model's geometry cannot be converted");
  }
  // Turns raw attribute lengths into metres, 0.001 for a file in millimetres. Converted geometry
  // is in metres already, so meshes and placements take kMetreToMm alone while attributes take
  // both factors.
  const double lengthFactor = model->getUnitConverter() ? model->getUnitConverter()->getLengthInMeterFactor() : 1.0;
  constexpr double kMetreToMm = 1000.0;

  IfcModelData data;
  data.Schema = schema;
  // These lookups are keyed by plain pointers, which stay valid because model owns the entities
  // until the process ends.
  std::map<const IfcProduct*, std::string> storeyOf;
  std::map<const IfcObject*, shared_ptr<IfcTypeObject>> typeOf;
  std::map<const IfcPort*, std::string> portOwner;
  std::map<const IfcObjectDefinition*, std::string> systemOf;
  const auto& entities = model->getMapIfcEntities();
  PlacementConverter& placements = *converter.getRepresentationConverter()->getPlacementConverter();

  // First pass: relations are gathered before any element is built, because a relation may be
  // visited after the objects it links.
  for (const auto& [id, entity] : entities) {
    if (auto rel = dynamic_pointer_cast<IfcRelContainedInSpatialStructure>(entity)) {
      const auto storey = dynamic_pointer_cast<IfcBuildingStorey>(rel->m_RelatingStructure);
      // Containment in a site, building or space is passed over, so such elements go out with an
      // empty Storey.
      if (!storey) continue;
      for (const auto& p : rel->m_RelatedElements)
        if (p) storeyOf[p.get()] = GuidOf(storey);
    } else if (auto rel = dynamic_pointer_cast<IfcRelDefinesByType>(entity)) {
      for (const auto& o : rel->m_RelatedObjects)
        if (o) typeOf[o.get()] = rel->m_RelatingType;
    } else if (auto rel = dynamic_pointer_cast<IfcRelAssignsToGroup>(entity)) {
      const auto system = dynamic_pointer_cast<IfcSystem>(rel->m_RelatingGroup);
      // Groups that are not systems are ignored.
      if (!system) continue;
      std::string name = system->m_Name ? Utf8(system->m_Name->m_value) : std::string();
      // The GlobalId stands in for a missing name, which keeps two unnamed systems apart.
      if (name.empty()) name = GuidOf(system);
      for (const auto& o : rel->m_RelatedObjects)
        if (o) systemOf.emplace(o.get(), name);  // the first system an element is grouped in
    } else if (auto rel = dynamic_pointer_cast<IfcRelNests>(entity)) {
      const auto owner = dynamic_pointer_cast<IfcRoot>(rel->m_RelatingObject);
      // Ports find their element either by nesting, as here, or by the port-to-element relation
      // below. Both fill the same map, and the relation visited last decides.
      for (const auto& o : rel->m_RelatedObjects)
        if (auto port = dynamic_pointer_cast<IfcPort>(o)) portOwner[port.get()] = GuidOf(owner);
    } else if (auto rel = dynamic_pointer_cast<IfcRelConnectsPortToElement>(entity)) {
      if (rel->m_RelatingPort && rel->m_RelatedElement) portOwner[rel->m_RelatingPort.get()] = GuidOf(rel->m_RelatedElement);
    } else if (auto rel = dynamic_pointer_cast<IfcRelVoidsElement>(entity)) {
      if (rel->m_RelatingBuildingElement && rel->m_RelatedOpeningElement)
        data.Voids.push_back({GuidOf(rel->m_RelatingBuildingElement), GuidOf(rel->m_RelatedOpeningElement)});
    } else if (auto rel = dynamic_pointer_cast<IfcRelCoversBldgElements>(entity)) {
      for (const auto& c : rel->m_RelatedCoverings)
        if (c && rel->m_RelatingBuildingElement) data.Coverings.push_back({GuidOf(rel->m_RelatingBuildingElement), GuidOf(c)});
    } else if (auto storey = dynamic_pointer_cast<IfcBuildingStorey>(entity)) {
      // The attribute is in the project's length unit: 3.5 in a metre file becomes 3500. A missing
      // or non-finite elevation is sent as 0.
      const double elevation = storey->m_Elevation ? storey->m_Elevation->m_value * lengthFactor * kMetreToMm : 0.0;
      data.Storeys.push_back({GuidOf(storey), storey->m_Name ? Utf8(storey->m_Name->m_value) : std::string(),
                              std::isfinite(elevation) ? elevation : 0.0});
    } else if (auto project = dynamic_pointer_cast<IfcProject>(entity)) {
      data.Project = GuidOf(project);
    } else if (auto map = dynamic_pointer_cast<IfcMapConversion>(entity)) {
      // Eastings, northings and height are in the map's unit where its CRS names one in metres
      // (with a prefix), else in the project's length unit.
      double mapFactor = lengthFactor;
      if (const auto crs = dynamic_pointer_cast<IfcProjectedCRS>(map->m_TargetCRS))
        if (const auto unit = dynamic_pointer_cast<IfcSIUnit>(crs->m_MapUnit);
            unit && unit->m_Name && unit->m_Name->m_enum == IfcSIUnitName::ENUM_METRE) {
          // The prefix then scales the metre: an easting of 500 in kilometres is 500 * 1e3 * 1000
          // = 5e8 mm. A prefix not listed falls back to the project's unit.
          mapFactor = 1.0;
          if (unit->m_Prefix) switch (unit->m_Prefix->m_enum) {
              case IfcSIPrefix::ENUM_KILO: mapFactor = 1e3; break;
              case IfcSIPrefix::ENUM_DECI: mapFactor = 1e-1; break;
              case IfcSIPrefix::ENUM_CENTI: mapFactor = 1e-2; break;
              case IfcSIPrefix::ENUM_MILLI: mapFactor = 1e-3; break;
              default: mapFactor = lengthFactor; break;
            }
        }
      const auto v = [&](const shared_ptr<IfcLengthMeasure>& m) { return m ? m->m_value * mapFactor * kMetreToMm : 0.0; };
      data.MapOffset = Point(v(map->m_Eastings), v(map->m_Northings), v(map->m_OrthogonalHeight));
      const auto real = [](const shared_ptr<IfcReal>& r, double otherwise) {
        return r && std::isfinite(r->m_value) ? r->m_value : otherwise;
      };
      // The defaults describe an unrotated, unscaled map: x axis (1, 0) and scale 1.
      data.MapXAxisAbscissa = real(map->m_XAxisAbscissa, 1.0);
      data.MapXAxisOrdinate = real(map->m_XAxisOrdinate, 0.0);
      data.MapScale = real(map->m_Scale, 1.0);
    }
  }
  // Needs a pass of its own, since portOwner is complete only after the whole first pass. Each
  // port pair becomes a pair of element GlobalIds.
  for (const auto& [id, entity] : entities)
    if (auto rel = dynamic_pointer_cast<IfcRelConnectsPorts>(entity)) {
      const auto a = portOwner.find(rel->m_RelatingPort.get());
      const auto b = portOwner.find(rel->m_RelatedPort.get());
      // Both ends need a known owner, and a link between two ports of one element is dropped
      // because it joins nothing.
      if (rel->m_RelatingPort && rel->m_RelatedPort && a != portOwner.end() && b != portOwner.end() && a->second != b->second)
        data.Connections.push_back({a->second, b->second});
    }

  auto& shapes = converter.getShapeInputData();
  for (const auto& [id, entity] : entities) {
    const auto product = dynamic_pointer_cast<IfcProduct>(entity);
    if (!product) continue;
    if (const auto site = dynamic_pointer_cast<IfcSite>(product)) {
      // A site without a body gets no shape from the converter: its placement is resolved here.
      if (site->m_ObjectPlacement && data.SitePlacement == Point()) {
        // A temporary shape record serves just to collect the transform. Once a site has given a
        // position other than the origin, later sites are not resolved.
        shared_ptr<ProductShapeData> placed(new ProductShapeData(id));
        placed->m_ifc_object_definition = site;
        std::unordered_set<IfcObjectPlacement*> applied;
        try {
          placements.convertIfcObjectPlacement(site->m_ObjectPlacement, placed, applied, false);
          const carve::math::Matrix m = placed->getTransform();
          data.SitePlacement = ToPoint(m * carve::geom::VECTOR(0.0, 0.0, 0.0), kMetreToMm);
        } catch (...) {
          // An unresolved placement costs a note and not the model, so the import still gets its
          // elements.
          data.Notes.push_back("the site's placement cannot be resolved; the model's origin is kept");
        }
      }
      continue;
    }
    // Spaces, storeys and other products that are not elements are left out; ports have already
    // served as ends of connections.
    if (!dynamic_pointer_cast<IfcElement>(product) || dynamic_pointer_cast<IfcPort>(product)) continue;
    shared_ptr<ProductShapeData> shape;
    if (const auto it = shapes.find(id); it != shapes.end()) shape = it->second;
    if (!shape && dynamic_pointer_cast<IfcFeatureElementSubtraction>(product)) {
      // Openings are cut from their hosts and get no shape of their own: convert them here.
      shape.reset(new ProductShapeData(id));
      shape->m_ifc_object_definition = product;
      try {
        converter.convertIfcProductShape(shape);
      } catch (...) {
        // A failed opening is still sent below, just without axes, vertices or volume.
        shape.reset();
      }
    }
    ElementData e;
    e.GlobalId = GuidOf(product);
    e.IfcClass = ClassName(*product);
    e.Name = product->m_Name ? Utf8(product->m_Name->m_value) : std::string();
    e.PredefinedType = PredefinedType(*product);
    if (const auto t = typeOf.find(product.get()); t != typeOf.end() && t->second) {
      e.TypeClass = ClassName(*t->second);
      e.TypePredefined = PredefinedType(*t->second);
    }
    if (const auto s = storeyOf.find(product.get()); s != storeyOf.end()) e.Storey = s->second;
    if (const auto s = systemOf.find(product.get()); s != systemOf.end()) e.System = s->second;
    const auto type = typeOf.find(product.get());
    ReadProperties(product, type == typeOf.end() ? nullptr : type->second, lengthFactor, e);
    if (shape) {
      // The product's own placement in the model, used for the axes, the extrusion and the
      // vertices alike, so that all three agree.
      const carve::math::Matrix world = shape->getTransform();
      e.AxisX = Rotate(world, {1, 0, 0});
      e.AxisY = Rotate(world, {0, 1, 0});
      e.Extrusion = ExtrusionOf(product, world, placements);
      // Item meshes are in the product's own frame: the product's transform takes them to
      // the model's.
      for (const auto& rep : shape->m_vec_representations) {
        if (!rep) continue;
        if (!rep->m_representation_identifier.empty()) {
          const std::string ident = Upper(Utf8(rep->m_representation_identifier));
          if (ident != "BODY" && ident != "FACETATION") continue;
        }
        for (const auto& item : rep->m_vec_item_data) {
          if (!item) continue;
          for (const auto& m : item->m_meshsets) {
            // Closed and open mesh sets both give vertices, but only this group adds to the
            // volume, which is summed over all body items.
            AddVertices(m, world, kMetreToMm, e.Vertices);
            e.Volume += VolumeOf(m, kMetreToMm);
          }
          for (const auto& m : item->m_meshsets_open) AddVertices(m, world, kMetreToMm, e.Vertices);
        }
      }
    }
    // A degenerate mesh can yield NaN or infinity; 0 is sent in its place.
    if (!std::isfinite(e.Volume)) e.Volume = 0.0;
    data.Elements.push_back(std::move(e));
  }
  if (errors > 0) data.Notes.push_back(std::to_string(errors) + " messages from the IFC parser");
  WriteAll(plinth::ifc::EncodeIfcStream(data));
  // The answer is out: the process ends without taking the model apart object by object
  // (for a large model that costs a good part of reading it).
  std::_Exit(0);
}
