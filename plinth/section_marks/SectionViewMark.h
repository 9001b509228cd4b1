#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/frame/Parameters.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/DrawingInterfaces.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/math/Point.h"
#include "plinth/host/primitives/Primitives.h"

namespace plinth::drawing {
class Viewport;
}

namespace plinth::entities::drawing {

template <>
struct EnumNames<primitives::TextDrawingType> {
  static constexpr const auto& Table = primitives::TextDrawingTypeNames;
};

// What a section viewport gives its marks: the cutting line (middle, unit direction from
// left to right, length) and the height of the section range.
struct SectionViewMarkRange {
  math::Point BasePoint;
  math::Point Vector;
  double DistanceOfHorizon = 0.0;
  double DistanceOfVertical = 0.0;
};

// A section view mark: where a section view is cut, drawn in the plan views as an arrow
// mark with a short text at each end of the cutting line. It belongs to its target (section)
// viewport, whose name gives the texts unless the user typed one. Each viewport that shows
// the mark may shift each arrow and each text for itself; the shifts are kept per viewport
// ID. Lengths of the marks and texts are sheet sizes, divided by the drawing surface's scale
// when drawn; the cutting line and the arrow shifts are in model units.
class SectionViewMark : public WithParameters<entities::CommonEntity, SectionViewMark>,
                        public entities::IModifyOnPlane,
                        public entities::IModifyPieceRotate,
                        public entities::ICreatePrimitiveList {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::SectionViewMark;
  using DrawingType = primitives::TextDrawingType;
  // Per-viewport offsets by viewport ID; a missing entry means no shift.
  using OffsetTable = std::map<std::uint32_t, math::Point2D>;

  // --- entity protocol -----------------------------------------------------------------------
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  // Own names are reduced to their bare form ("StringLine (Automatically)" -> "StringLine").
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  // Reports mark and text sizes that the setters would refuse (as a stored drawing may hold)
  // and offsets kept for a viewport the mark's drawing does not hold, one message each.
  bool CheckParameters(std::vector<std::string>* errs) override;
  std::vector<std::string> GetParameterNamesOfParameterLink() override;
  // Moves the target viewport and the offset entries of renumbered viewports to their new
  // IDs (always one snapshot).
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;
  // The linkage items, then the target viewport.
  std::vector<Reference> References() const override;
  // Gives the copied viewport the offsets of its source (always one snapshot).
  void CopyViewportInfo(std::uint32_t sourceViewportID, std::uint32_t copyViewportID) override;
  // Drops the arrow and text offsets kept for a viewport that left the drawing, with one
  // snapshot when there were any; answers whether there were.
  bool RemoveViewportInfo(std::uint32_t viewportID);
  // The registered name of the class followed by the effective text, when there is one.
  std::string ToolTipMessage() const override;
  static const ParameterTable<SectionViewMark>& Parameters();

  // --- properties ----------------------------------------------------------------------------
  math::Point BasePoint() const override { return basePoint; }
  void SetBasePoint(const math::Point& value) override;
  const math::Point& Vector() const { return vector; }
  void SetVector(const math::Point& value);
  // Always the unit Z vector.
  math::Point Normal() const { return {0.0, 0.0, 1.0}; }
  // The side the arrows point to: the unit vector of Normal x Vector.
  math::Point YVector() const;
  double DistanceOfHorizon() const { return distanceOfHorizon; }
  void SetDistanceOfHorizon(double value);
  double DistanceOfVertical() const { return distanceOfVertical; }
  void SetDistanceOfVertical(double value);
  // The largest size on the sheet that the mark and text sizes take (either sign).
  static constexpr double MaxSheetSize = 1.0e6;
  // Whether a mark or text size is one the setters take: finite and at most MaxSheetSize.
  static bool IsSheetSize(double value);
  // The three sizes below are stored rounded (Calc::RoundEntity); the setters, and the
  // text size's, ignore a value that is not a sheet size (IsSheetSize).
  double MarkLength() const { return markLength; }
  void SetMarkLength(double value);
  double MarkArrowW() const { return markArrowW; }
  void SetMarkArrowW(double value);
  double MarkArrowL() const { return markArrowL; }
  void SetMarkArrowL(double value);

  std::int16_t PenColor() const override { return penColor; }
  void SetPenColor(std::int16_t value) override;
  std::int16_t PenWidth() const override { return penWidth; }
  void SetPenWidth(std::int16_t value) override;
  std::int16_t PenPattern() const override { return penPattern; }
  void SetPenPattern(std::int16_t value) override;

  const std::string& TextFamilyName() const { return textFamilyName; }
  void SetTextFamilyName(const std::string& value);
  double TextSize() const { return textSize; }
  void SetTextSize(double value);
  double TextMagnification() const { return textMagnification; }
  void SetTextMagnification(double value);
  double TextSpace() const { return textSpace; }
  void SetTextSpace(double value);
  bool TextBold() const { return textBold; }
  void SetTextBold(bool value);
  bool TextItalic() const { return textItalic; }
  void SetTextItalic(bool value);
  bool TextBackground() const { return textBackground; }
  void SetTextBackground(bool value);
  DrawingType TextType() const { return textType; }
  void SetTextType(DrawingType value);
  // Stored rounded (Calc::RoundEntity); used by text type Rotated.
  double TextAngle() const { return textAngle; }
  void SetTextAngle(double value);

  std::uint32_t TargetViewportID() const { return targetViewportID; }
  void SetTargetViewportID(std::uint32_t value);
  const std::string& TargetViewportName() const { return targetViewportName; }
  void SetTargetViewportName(const std::string& value);

  // The effective text: the typed text, else the automatic "left-right" text of the target
  // viewport's name when both halves are there, else "".
  std::string TextString() const;
  // Stores the typed text; "" returns to the automatic text.
  void SetTextString(const std::string& value);
  // The typed text alone.
  const std::string& TypedTextString() const { return textString; }
  // The texts at the left and right arrow: the halves of the typed text, or of the target
  // viewport's name when nothing was typed.
  std::string TextStringL() const;
  std::string TextStringR() const;

  // The automatic arrow texts of a viewport name: of its last space-separated word, the
  // part before the first "-" (left) and after the last "-" (right), trimmed of surrounding
  // Unicode white space; "" when there is no "-". Only the ordinary space separates words.
  static std::string GetAutoTextStringL(std::string_view viewportName);
  static std::string GetAutoTextStringR(std::string_view viewportName);

  // Ends of the cutting line.
  math::Point DefaultLeftPoint() const;
  math::Point DefaultRightPoint() const;

  // --- per-viewport offsets ------------------------------------------------------------------
  // Arrow shifts (model units, X along Vector outward, Y along YVector) and text positions
  // relative to their arrow end (sheet units). Getters give copies; setters take an undo
  // snapshot on a change.
  OffsetTable MarkOffsetsL() const { return markOffsetsL; }
  void SetMarkOffsetsL(const OffsetTable& value);
  OffsetTable MarkOffsetsR() const { return markOffsetsR; }
  void SetMarkOffsetsR(const OffsetTable& value);
  OffsetTable TextOffsetsL() const { return textOffsetsL; }
  void SetTextOffsetsL(const OffsetTable& value);
  OffsetTable TextOffsetsR() const { return textOffsetsR; }
  void SetTextOffsetsR(const OffsetTable& value);

  // --- points on a drawing surface (nullptr: unscaled, no offsets) ---------------------------
  math::Point LeftPoint(const plinth::drawing::IDrawingSurface* surface) const;
  math::Point RightPoint(const plinth::drawing::IDrawingSurface* surface) const;
  // Inner end of each foot along the cutting line.
  math::Point LeftBottomPoint(const plinth::drawing::IDrawingSurface* surface) const;
  math::Point RightBottomPoint(const plinth::drawing::IDrawingSurface* surface) const;
  // End of each arm.
  math::Point LeftTopPoint(const plinth::drawing::IDrawingSurface* surface) const;
  math::Point RightTopPoint(const plinth::drawing::IDrawingSurface* surface) const;
  // Where a text sits without an offset: on the arm's line, 2 sheet units plus half a text
  // height beyond the arm's end.
  math::Point DefaultLeftTextPoint(const plinth::drawing::IDrawingSurface* surface) const;
  math::Point DefaultRightTextPoint(const plinth::drawing::IDrawingSurface* surface) const;
  math::Point LeftTextPoint(const plinth::drawing::IDrawingSurface* surface) const;
  math::Point RightTextPoint(const plinth::drawing::IDrawingSurface* surface) const;
  // Points at fraction f along the feet (bottom point to arrow point) and the arms (arrow
  // point to top point).
  math::Point OnLineLeftBottomPoint(const plinth::drawing::IDrawingSurface* surface,
                                    double f) const;
  math::Point OnLineLeftTopPoint(const plinth::drawing::IDrawingSurface* surface, double f) const;
  math::Point OnLineRightBottomPoint(const plinth::drawing::IDrawingSurface* surface,
                                     double f) const;
  math::Point OnLineRightTopPoint(const plinth::drawing::IDrawingSurface* surface, double f) const;

  // --- drawing -------------------------------------------------------------------------------
  // The two arrows and the two texts for a surface, in model coordinates; empty for a
  // surface that does not look straight down the Z axis.
  primitives::PrimitiveList GetPrimitives(const plinth::drawing::IDrawingSurface* surface) const;
  // The primitives for the own drawing surface.
  primitives::PrimitiveList CreatePrimitiveList() override;
  std::optional<plinth::drawing::DrawEntity> CreateDrawEntity(
      const plinth::drawing::IDrawingSurface& surface) override;
  std::optional<primitives::ExportPrimitives> GetExportPrimitives(
      const plinth::drawing::IDrawingSurface& surface) override;
  // The mark is paper annotation: it has no shaded form.
  std::optional<shading::ShadingEntity> CreateShadingEntity(
      const shading::ShadingDocument& document) override;
  plinth::drawing::SearchPoints CreateSearchPoints(
      const plinth::drawing::IDrawingSurface& surface) override;
  plinth::drawing::Trackers CreateTrackers(
      const plinth::drawing::IDrawingSurface& surface) override;
  // Drags of the arrow and text grips, stored for the own drawing surface's viewport.
  void ModifyOnPlane(const entities::ModifyOnPlaneArg& arg) override;
  // Turns the texts by the rotation's angle.
  void ModifyPieceRotate(const entities::ModifyPieceRotateArg& arg) override;
  // The extent of the primitives for the own drawing surface.
  math::Box GetBoundingBox() override;
  // Whether the arrows (as walls of the section range's height) or the texts (as vertical
  // segments) meet the clip box, on the own drawing surface.
  bool IntersectsViewportClipBox(const plinth::drawing::ViewportClipBox& clipBox) override;

  // The paper-space record of the target viewport in the mark's database, or nullptr.
  plinth::drawing::Viewport* TargetViewport() const;

  // --- geometry refresh ----------------------------------------------------------------------
  // Takes the cutting line from the target viewport's record (`clipFrom`: the record whose
  // clip box bounds the section, none: the target's own) through ApplySectionViewMarkRange.
  // False, nothing changed, without a target record or when it gives no range.
  bool UpdateForViewportClip(const plinth::drawing::Viewport* clipFrom = nullptr);
  // Takes a new cutting line and section height. The arrow offsets of an end whose position
  // (or the line's direction) changed are dropped; the text offsets stay. Answers true.
  bool ApplySectionViewMarkRange(const SectionViewMarkRange& range);

 private:
  enum class Side { Left, Right };

  static double Scale(const plinth::drawing::IDrawingSurface* surface);
  static const math::Point2D* Entry(const OffsetTable& table,
                                    const plinth::drawing::IDrawingSurface* surface);
  math::Point ArrowPoint(const plinth::drawing::IDrawingSurface* surface, Side side) const;
  math::Point DefaultTextPoint(const plinth::drawing::IDrawingSurface* surface, Side side) const;
  math::Point TextPoint(const plinth::drawing::IDrawingSurface* surface, Side side) const;
  primitives::Polyline GetPrimitivePolyline(const plinth::drawing::IDrawingSurface* surface,
                                            bool isRight) const;
  primitives::TextSetting GetTextSetting(const plinth::drawing::IDrawingSurface* surface,
                                         bool isRight) const;
  primitives::Text GetPrimitiveText(const plinth::drawing::IDrawingSurface* surface,
                                    bool isRight) const;
  primitives::PenStyle Pen() const { return {penColor, penWidth, penPattern}; }
  void ChangeTable(OffsetTable& table, const OffsetTable& value);

  math::Point basePoint;
  math::Point vector;
  double distanceOfHorizon = 0.0;
  double distanceOfVertical = 0.0;
  double markLength = 0.0;
  double markArrowW = 0.0;
  double markArrowL = 0.0;
  std::int16_t penColor = 0;
  std::int16_t penWidth = 0;
  std::int16_t penPattern = 0;
  std::string textFamilyName;
  double textSize = 0.0;
  double textMagnification = 0.0;
  double textSpace = 0.0;
  bool textBold = false;
  bool textItalic = false;
  bool textBackground = false;
  DrawingType textType = DrawingType::Horizontal;
  double textAngle = 0.0;
  std::uint32_t targetViewportID = 0;
  std::string targetViewportName;
  std::string textString;
  OffsetTable markOffsetsL;
  OffsetTable markOffsetsR;
  OffsetTable textOffsetsL;
  OffsetTable textOffsetsR;
};

}  // namespace plinth::entities::drawing
