#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/IChart.h"
#include "plinth/host/math/Point.h"

namespace plinth::entities {

// Base of the shapes that show a review marker in the drawing (pins, clouds, arrowed lines,
// texts). A shape follows its marker through the linkage item "Marker". It persists its pen
// colour ("PenColor", Int16) and base point ("BasePoint", Point), which are also its
// parameters of the same names; each shape adds its own keys as parameters.
class MarkerShape : public CommonEntity {
 public:
  static constexpr std::string_view MarkerLinkageName = "Marker";

  // Links the shape to its marker (the "Marker" linkage item).
  void LinkToMarker(const databases::DbEntity& marker);
  // The ID of the marker the shape belongs to, 0 for none.
  std::uint32_t MarkerID() const;

  // Setters that take an undo snapshot when the value changes.
  void ChangePenColor(std::int16_t value);
  void ChangeBasePoint(const math::Point& value);

  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;
  // When its marker is deleted, the shape drops its "Marker" linkage item (with a snapshot,
  // so that undoing the delete links it again) rather than name a marker that is gone.
  bool NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                            const std::string& parameter1, const std::string& parameter2) override;

  // The shape's drawing in model coordinates, in its pen colour (see each shape).
  virtual primitives::PrimitiveList ShapePrimitives() const = 0;
  // Drawn only where the surface looks straight down the model's Z axis (a plan): the
  // shapes lie flat in plan, and seen edge-on in an elevation, a section or a 3-D view
  // they would be stray lines.
  bool IsDraw(const plinth::drawing::IDrawingSurface& surface) const override;
  // The primitives on the surface, picked by their extent.
  std::optional<plinth::drawing::DrawEntity> CreateDrawEntity(
      const plinth::drawing::IDrawingSurface& surface) override;
  // The extent of the shape's primitives.
  math::Box GetBoundingBox() override;
};

// A pin standing at a point of a floor: the marker's main shape. It shows the colour of its
// marker's condition, told by the notice "MarkerConditionChanged" (parameter 1: the
// condition's member name). Keys and parameters: "BaseFloor" (String),
// "Height" (Double).
class Pin : public MarkerShape {
 public:
  static constexpr std::string_view TypeKey = "General.Marker.Pin";
  static constexpr std::string_view ConditionChangedNotice = "MarkerConditionChanged";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                     const std::string& parameter1, const std::string& parameter2) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;

  const std::string& BaseFloor() const { return baseFloor_; }
  void SetBaseFloor(const std::string& value);
  double Height() const { return height_; }
  void SetHeight(double value);
  // A filled disc of PinRadius at the base point, seen from above.
  primitives::PrimitiveList ShapePrimitives() const override;
  static constexpr double PinRadius = 150.0;

 private:
  std::string baseFloor_;
  double height_ = 0.0;
};

// A revision cloud around a rectangle from the base point. Keys and
// parameters: "Width", "Height" (Double).
class CloudMark : public MarkerShape {
 public:
  static constexpr std::string_view TypeKey = "General.CloudMark.CloudMark";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;

  double Width() const { return width_; }
  double Height() const { return height_; }
  void SetSize(double width, double height);
  // A closed scalloped outline around the rectangle.
  primitives::PrimitiveList ShapePrimitives() const override;

 private:
  double width_ = 0.0;
  double height_ = 0.0;
};

// A line from the base point to an end point with an arrow head. Key and parameter:
// "EndPoint" (Point).
class LineArrowed : public MarkerShape {
 public:
  static constexpr std::string_view TypeKey = "General.Line.LineArrowed";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;

  const math::Point& EndPoint() const { return endPoint_; }
  void SetEndPoint(const math::Point& value);
  // The line and a filled head at the end point.
  primitives::PrimitiveList ShapePrimitives() const override;

 private:
  math::Point endPoint_;
};

// A text placed at the base point. Key and parameter: "Content" (String).
class Text : public MarkerShape {
 public:
  static constexpr std::string_view TypeKey = "General.Text.Text";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;

  const std::string& Content() const { return content_; }
  void SetContent(const std::string& value);
  // The content at the base point, 3.5 high on the sheet, anchored at its lower left.
  primitives::PrimitiveList ShapePrimitives() const override;

 private:
  std::string content_;
};

// A chart placed in the drawing; a data-link chart shows data of the entities it is linked
// with. Key: "DataLink" (Boolean).
class Chart : public CommonEntity, public IChart {
 public:
  static constexpr std::string_view TypeKey = "General.Chart.Chart";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;

  bool IsDataLinkChart() const override { return dataLink_; }
  void SetDataLink(bool value);

 private:
  bool dataLink_ = false;
};

// A new empty shape or chart of the class with that type key; nullptr for another key.
std::unique_ptr<databases::DbEntity> CreateMarkerShapeEntity(std::string_view typeKey);

}  // namespace plinth::entities
