#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace plinth::dxf {

// A point in the XY plane of model space or of a paper-space layout (millimetres).
struct Point2 {
  double X = 0.0;
  double Y = 0.0;
};

// How an entity is drawn: its layer, its colour (an ACI 1-255, 256 by layer, with a true
// colour 0xRRGGBB beside it when the file's version holds one), its line type name (""
// by layer) and its line weight in hundredths of a millimetre (-1 by layer). An entity
// drawn for one of our entities names it in PLINTH extended data: the viewport (0 on
// paper), the entity's ID and the external reference's ID (0 for the own drawing).
struct Look {
  std::string Layer = "0";
  int Aci = 256;
  std::optional<std::uint32_t> TrueColor;
  std::string LineType;
  int LineWeight = -1;
  std::uint32_t ViewportID = 0, EntityID = 0, ExternalID = 0;
};

struct Line {
  Look Pen;
  Point2 From, To;
};

struct Polyline {
  Look Pen;
  std::vector<Point2> Points;
  bool Closed = false;
};

struct Circle {
  Look Pen;
  Point2 Centre;
  double Radius = 0.0;
};

// A solid fill of the area inside its closed outlines (even-odd), in the look's colour.
struct Hatch {
  Look Pen;
  std::vector<std::vector<Point2>> Loops;
};

// A text in UTF-8: one line as TEXT, several (split at "\n") as MTEXT. Horizontal 0 left,
// 1 centre, 2 right; vertical 0 the baseline of the last line, 1 middle, 2 top.
struct Text {
  Look Pen;
  std::string String;
  Point2 At;
  double Height = 2.5;
  double WidthFactor = 1.0;
  double Rotation = 0.0;  // degrees counter-clockwise
  int Horizontal = 0;
  int Vertical = 0;
};

using Entity = std::variant<Line, Polyline, Circle, Hatch, Text>;

// A dash pattern in paper millimetres: dashes positive, gaps negative.
struct LineType {
  std::string Name;
  std::string Description;
  std::vector<double> Pattern;
};

struct Layer {
  std::string Name;
  int Aci = 7;  // 1-255
  std::optional<std::uint32_t> TrueColor;
  std::string LineType = "Continuous";
  int LineWeight = -3;  // hundredths of a millimetre; -3 the default
  bool Plot = true;
  bool Frozen = false;
};

// A paper-space viewport onto model space, looking straight down on the plan.
struct Viewport {
  Point2 Centre;  // on paper
  double Width = 0.0, Height = 0.0;
  Point2 ViewCentre;  // in model space
  double ViewHeight = 0.0;  // model height shown over Height
  std::vector<std::string> FrozenLayers;
  bool Locked = false;
  std::vector<Point2> Clip;  // on paper; empty: the rectangle
  std::string Layer = "0";
};

struct Layout {
  std::string Name;
  double PaperWidth = 420.0, PaperHeight = 297.0;
  std::vector<Viewport> Viewports;
  std::vector<Entity> Entities;  // on paper
};

enum class Version { R2000, R2004 };

// A whole drawing to write: line types besides ByBlock, ByLayer and Continuous; layers
// besides "0"; layouts in tab order (the first is *Paper_Space); model-space entities. The
// Standard text style uses `Font` (a file name, with `FontFamily` as its family).
struct Document {
  Version FileVersion = Version::R2000;
  std::vector<LineType> LineTypes;
  std::vector<Layer> Layers;
  std::vector<Layout> Layouts;
  std::vector<Entity> Model;
  std::string Font = "ipag.ttf";
  std::string FontFamily = "IPAGothic";
};

// The DXF text of the document (ASCII, lines ending in "\n"), with handles given in a fixed
// order and the stamps ($TDCREATE, $TDUPDATE, the GUIDs) derived from the content,
// so the same document always gives the same bytes. Numbers are written in the C locale;
// a coordinate that is not finite leaves its entity out. A document without layouts gets an
// empty A3 "Layout1", since a DXF file always has a paper space.
std::string WriteDxf(const Document& document);

// A layer name a reader accepts: the characters < > / \ " : ; ? * | = ` and control
// characters become "_"; an empty name becomes "_".
std::string LayerName(const std::string& name);

// The line weight of the standard set nearest to `millimetres` (0.00 to 2.11).
int SnapLineWeight(double millimetres);

// The ACI (1-255) nearest to the colour 0xRRGGBB.
int NearestAci(std::uint32_t rgb);

}  // namespace plinth::dxf
