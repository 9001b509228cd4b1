#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/math/Point.h"
#include "plinth/host/primitives/Primitives.h"

namespace plinth::entities {

// A line drawn on a layout's sheet in paper millimetres (Y up): a border, a rule of a title
// block, a rectangle when closed over four corners. Keys: "LayoutID" (ID), "Closed"
// (Boolean), "PenColor", "PenWidth", "PenPattern" (Int16), "Points." (a list of Point).
// Parameters: the same names but the points.
class SheetLine : public SystemEntity {
 public:
  static constexpr std::string_view TypeKey = "Drawing.SheetLine.SheetLine";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;

  std::uint32_t LayoutID() const { return layoutID_; }
  void SetLayoutID(std::uint32_t value);
  const math::PointArray& Points() const { return points_; }
  void SetPoints(const math::PointArray& value);
  bool Closed() const { return closed_; }
  void SetClosed(bool value);
  const primitives::PenStyle& Pen() const { return pen_; }
  void SetPen(const primitives::PenStyle& value);

  // The line as a primitive in paper coordinates; nothing without points.
  primitives::PrimitiveList SheetPrimitives() const;

 private:
  std::uint32_t layoutID_ = 0;
  math::PointArray points_;
  bool closed_ = false;
  primitives::PenStyle pen_;
};

// A text on a layout's sheet in paper millimetres: its anchor point, content, height,
// alignment code (0-8, left bottom to right top), boldness, colour and font family. Its
// content may hold fields such as "{Project}" that a drawing frame fills in. Keys:
// "LayoutID" (ID), "Point" (Point), "Content" (String), "Size" (Double), "Alignment"
// (Int32), "Bold" (Boolean), "PenColor" (Int16), "FontFamily" (String); the same names as
// parameters. A size that is not a positive finite number, or an alignment out of 0-8, is
// refused by the setters and read as the default (3.5, 0).
class SheetText : public SystemEntity {
 public:
  static constexpr std::string_view TypeKey = "Drawing.SheetText.SheetText";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;

  std::uint32_t LayoutID() const { return layoutID_; }
  void SetLayoutID(std::uint32_t value);
  const math::Point& Point() const { return point_; }
  void SetPoint(const math::Point& value);
  const std::string& Content() const { return content_; }
  void SetContent(const std::string& value);
  double Size() const { return size_; }
  bool SetSize(double value);  // false (no change) for a size that is not positive and finite
  std::int32_t Alignment() const { return alignment_; }
  bool SetAlignment(std::int32_t value);  // false (no change) outside 0-8
  bool Bold() const { return bold_; }
  void SetBold(bool value);
  std::int16_t PenColor() const { return penColor_; }
  void SetPenColor(std::int16_t value);
  const std::string& FontFamily() const { return fontFamily_; }
  void SetFontFamily(const std::string& value);

  // The text as a primitive in paper coordinates, its content as stored.
  primitives::PrimitiveList SheetPrimitives() const;

 private:
  std::uint32_t layoutID_ = 0;
  math::Point point_;
  std::string content_;
  double size_ = 3.5;
  std::int32_t alignment_ = 0;
  bool bold_ = false;
  std::int16_t penColor_ = 7;
  std::string fontFamily_ = "Arial";
};

// Where a drawing's frames (title blocks) come from: the file of the frame drawing and the
// layouts that show it. While in a database it is published to the database's frame
// external-reference setting (the layouts) and frame path; removing it clears both.
// Keys: "Path" (String: the frame drawing, relative to the drawing's folder unless
// absolute), "Layouts." (the layout IDs, ascending).
class FrameReference : public SystemEntity {
 public:
  static constexpr std::string_view TypeKey = "Drawing.FrameReference.FrameReference";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;

  const std::string& Path() const { return path_; }
  // Each change takes a snapshot, publishes and asks for the frames of the layouts listed
  // before and after to be redrawn.
  void SetPath(const std::string& value);
  const std::vector<std::uint32_t>& LayoutIDs() const { return layouts_; }
  // Sorted and without duplicates or 0.
  void SetLayoutIDs(std::vector<std::uint32_t> value);

 private:
  void Publish();
  void RequestFrameRedraw(const std::vector<std::uint32_t>& layouts);

  std::string path_;
  std::vector<std::uint32_t> layouts_;
};

}  // namespace plinth::entities
