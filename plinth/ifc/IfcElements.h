#pragma once

// What the IFC reader hands over about a model: its elements with their identity, their
// classification and their body as points in drawing millimetres, and the relations the
// import needs. Plain data, independent of any IFC library.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/math/Point.h"

namespace plinth::ifc {

// The body's frame where the body is one extruded profile: the extrusion direction and
// the profile's X axis in model space, and whether the profile is a circle.
struct IfcExtrusion {
  math::Point Direction;
  math::Point ProfileX;
  bool Round = false;
  friend bool operator==(const IfcExtrusion&, const IfcExtrusion&) = default;
};

struct IfcElement {
  std::string GlobalId;        // the 22-character IFC form, as the file has it
  std::string IfcClass;        // e.g. "IfcPipeSegment", "IfcFlowSegment"
  std::string Name;
  std::string PredefinedType;  // e.g. "RIGIDSEGMENT"; empty when not given
  std::string TypeClass;       // the class of its type object, e.g. "IfcDuctSegmentType"
  std::string TypePredefined;  // the type object's predefined type
  std::string Storey;          // the GlobalId of the storey that contains it
  std::string System;          // the name of the (distribution) system it belongs to
  math::Point AxisX{1, 0, 0};  // the axes of its placement in model space
  math::Point AxisY{0, 1, 0};
  std::optional<IfcExtrusion> Extrusion;
  std::vector<math::Point> Vertices;  // its body (closed and open meshes), model mm
  double Volume = 0.0;  // of its closed meshes, mm^3; 0 when unknown
  std::map<std::string, std::string> Properties;  // single values by property name
  friend bool operator==(const IfcElement&, const IfcElement&) = default;
};

struct IfcStorey {
  std::string GlobalId;
  std::string Name;
  double Elevation = 0.0;  // mm
  friend bool operator==(const IfcStorey&, const IfcStorey&) = default;
};

// Two elements by GlobalId.
struct IfcPair {
  std::string First;
  std::string Second;
  friend bool operator==(const IfcPair&, const IfcPair&) = default;
};

struct IfcModelData {
  std::string Schema;                    // "IFC2X3" or "IFC4"
  std::string Project;                   // the GlobalId of its IfcProject
  math::Point SitePlacement;             // the site's origin in model mm
  std::optional<math::Point> MapOffset;  // the map conversion's eastings, northings, height (mm)
  // The rest of the map conversion: the direction of the model's X axis on the map and the
  // scale from model to map lengths.
  double MapXAxisAbscissa = 1.0, MapXAxisOrdinate = 0.0, MapScale = 1.0;
  std::vector<IfcStorey> Storeys;
  std::vector<IfcElement> Elements;
  std::vector<IfcPair> Voids;        // host element, opening
  std::vector<IfcPair> Coverings;    // covered element, covering
  std::vector<IfcPair> Connections;  // elements joined through their ports
  std::vector<std::string> Notes;    // what the reader could not convert, one line each
  friend bool operator==(const IfcModelData&, const IfcModelData&) = default;
};

}  // namespace plinth::ifc
