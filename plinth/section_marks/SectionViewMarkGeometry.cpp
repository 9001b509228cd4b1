// The shape of a section view mark on a drawing surface: points, primitives, snap points,
// grips and grip editing, extent, clip test and the refresh of the cutting line.

#include <array>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/drawing/ViewportClipBox.h"
#include "plinth/host/math/Calc.h"
#include "plinth/host/math/Line.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/section_marks/SectionViewMark.h"

namespace plinth::entities::drawing {

namespace {

using plinth::drawing::IDrawingSurface;

// Text is kept this far (sheet units) beyond the end of the arm.
constexpr double kTextGap = 2.0;
// Half the height of the walls the arrows are tested as when the mark has no section height.
constexpr double kUnboundedHalfHeight = 1000000.0;

// Whether the surface looks straight down the Z axis (no surface: yes).
bool LooksDownZ(const IDrawingSurface* surface) {
  // With no surface the mark counts as seen in plan, so the primitives can still be built for a
  // mark that has no owner surface.
  if (!surface) return true;
  const math::Point n = surface->TransformMatrix().TransformVector({0.0, 0.0, 1.0});
  // The Z component alone is compared: a plan turned about Z keeps 1 and passes, while a view from
  // below gives -1 and a section or elevation about 0.
  return math::Calc::IsNearValue(n.Z, 1.0);
}

}  // namespace

// --- points ----------------------------------------------------------------------------------

double SectionViewMark::Scale(const IDrawingSurface* surface) {
  // Sheet lengths are divided by this to become model lengths, so 1.0 without a surface leaves
  // them as they are.
  return surface ? surface->TransformScale() : 1.0;
}

// The pointer leads into the table itself, so it must not be kept past an erase or clear. nullptr
// means that this viewport has no drag of its own and the caller uses the default place.
const math::Point2D* SectionViewMark::Entry(const OffsetTable& table,
                                            const IDrawingSurface* surface) {
  if (!surface) return nullptr;
  const auto it = table.find(surface->ViewportID());
  return it == table.end() ? nullptr : &it->second;
}

// The arrow point is the default end of the cutting line plus this viewport's drag. The drag is in
// model units and is not divided by the scale, unlike the text entries. An entry of (3, 1) moves
// the right end by +3 along the vector and the left end by -3, and both by 1 along the side
// vector.
math::Point SectionViewMark::ArrowPoint(const IDrawingSurface* surface, Side side) const {
  const bool right = side == Side::Right;
  const math::Point2D* o = Entry(right ? markOffsetsR : markOffsetsL, surface);
  const math::Point end = right ? DefaultRightPoint() : DefaultLeftPoint();
  if (!o) return end;
  // X runs outward at both ends.
  return end + vector * (right ? o->X : -o->X) + YVector() * o->Y;
}

// Half the text size is added because the text is centred on its point; the gap then lies between
// the arm's end and the text's near edge. With markLength 10, textSize 4 and scale 0.01 the
// distance is (10 + 2 + 2) / 0.01 = 1400 model units.
math::Point SectionViewMark::DefaultTextPoint(const IDrawingSurface* surface, Side side) const {
  return ArrowPoint(surface, side) +
         YVector() * ((markLength + kTextGap + textSize * 0.5) / Scale(surface));
}

math::Point SectionViewMark::TextPoint(const IDrawingSurface* surface, Side side) const {
  const bool right = side == Side::Right;
  const math::Point2D* t = Entry(right ? textOffsetsR : textOffsetsL, surface);
  if (!t) return DefaultTextPoint(surface, side);
  // A stored entry replaces the default distance instead of adding to it, as it already counts
  // from the arrow point. The text therefore follows a dragged arrow, and dividing by the scale
  // keeps its distance on the sheet when the scale changes.
  const double s = Scale(surface);
  return ArrowPoint(surface, side) + vector * ((right ? t->X : -t->X) / s) + YVector() * (t->Y / s);
}

math::Point SectionViewMark::LeftPoint(const IDrawingSurface* surface) const {
  return ArrowPoint(surface, Side::Left);
}
math::Point SectionViewMark::RightPoint(const IDrawingSurface* surface) const {
  return ArrowPoint(surface, Side::Right);
}
math::Point SectionViewMark::LeftBottomPoint(const IDrawingSurface* surface) const {
  // The foot runs inward, towards the other end of the mark, hence plus here and minus in
  // RightBottomPoint.
  return LeftPoint(surface) + vector * (markLength / Scale(surface));
}
math::Point SectionViewMark::RightBottomPoint(const IDrawingSurface* surface) const {
  return RightPoint(surface) - vector * (markLength / Scale(surface));
}
math::Point SectionViewMark::LeftTopPoint(const IDrawingSurface* surface) const {
  // The arm is as long as the foot: both take markLength, a sheet length.
  return LeftPoint(surface) + YVector() * (markLength / Scale(surface));
}
math::Point SectionViewMark::RightTopPoint(const IDrawingSurface* surface) const {
  return RightPoint(surface) + YVector() * (markLength / Scale(surface));
}
math::Point SectionViewMark::DefaultLeftTextPoint(const IDrawingSurface* surface) const {
  return DefaultTextPoint(surface, Side::Left);
}
math::Point SectionViewMark::DefaultRightTextPoint(const IDrawingSurface* surface) const {
  return DefaultTextPoint(surface, Side::Right);
}
math::Point SectionViewMark::LeftTextPoint(const IDrawingSurface* surface) const {
  return TextPoint(surface, Side::Left);
}
math::Point SectionViewMark::RightTextPoint(const IDrawingSurface* surface) const {
  return TextPoint(surface, Side::Right);
}
math::Point SectionViewMark::OnLineLeftBottomPoint(const IDrawingSurface* surface, double f) const {
  // The line starts at the foot's inner end and finishes at the arrow point, the same direction as
  // the "OnLineLeftBottom" line in CreateSearchPoints. Keep the two in step, or a fraction along
  // one would mean another place on the other.
  return math::Line(LeftBottomPoint(surface), LeftPoint(surface)).Lerp(f);
}
math::Point SectionViewMark::OnLineLeftTopPoint(const IDrawingSurface* surface, double f) const {
  return math::Line(LeftPoint(surface), LeftTopPoint(surface)).Lerp(f);
}
math::Point SectionViewMark::OnLineRightBottomPoint(const IDrawingSurface* surface,
                                                    double f) const {
  return math::Line(RightBottomPoint(surface), RightPoint(surface)).Lerp(f);
}
math::Point SectionViewMark::OnLineRightTopPoint(const IDrawingSurface* surface, double f) const {
  return math::Line(RightPoint(surface), RightTopPoint(surface)).Lerp(f);
}

// --- primitives ------------------------------------------------------------------------------

// The foot along the cutting line, the arm at right angles, and a one-sided head at the
// arm's end on the inner side, pointing along the side vector.
primitives::Polyline SectionViewMark::GetPrimitivePolyline(const IDrawingSurface* surface,
                                                           bool isRight) const {
  // Example in (vector, side vector) axes, with scale 1, markLength 10, markArrowW 2, markArrowL 3
  // and the right arrow point at (0, 0): the points are (-10, 0), (0, 0), (0, 10), (-2, 7), (0,
  // 7). The last one brings the head back onto the arm. The left side mirrors this with +w.
  const double s = Scale(surface);
  const math::Point w = vector * (markArrowW / s);
  const math::Point l = YVector() * (markArrowL / s);
  primitives::Polyline line;
  line.Pen = Pen();
  if (isRight) {
    const math::Point top = RightTopPoint(surface);
    line.Points = {RightBottomPoint(surface), RightPoint(surface), top, top - w - l, top - l};
  } else {
    const math::Point top = LeftTopPoint(surface);
    line.Points = {LeftBottomPoint(surface), LeftPoint(surface), top, top + w - l, top - l};
  }
  return line;
}

// The text's size is a sheet size; the primitive holds it in model units (scaling on), like
// every other sheet length of the mark.
primitives::TextSetting SectionViewMark::GetTextSetting(const IDrawingSurface* surface,
                                                        bool isRight) const {
  primitives::TextSetting setting;
  setting.Scaling = true;
  setting.String = isRight ? TextStringR() : TextStringL();
  setting.FamilyName = textFamilyName;
  setting.Size = textSize / Scale(surface);
  setting.Magnification = textMagnification;
  setting.Spacing = textSpace;
  // Centred both ways, which the half text size in DefaultTextPoint relies on.
  setting.Position = primitives::TextAlignment::Center;
  setting.Fitting = primitives::TextAlignment::Center;
  setting.Bold = textBold;
  setting.Italic = textItalic;
  return setting;
}

primitives::Text SectionViewMark::GetPrimitiveText(const IDrawingSurface* surface,
                                                   bool isRight) const {
  primitives::Text text;
  text.Pen = Pen();
  // Horizontal text takes the world axes whatever the direction of the mark; the other types lie
  // in the mark's plane and read along the cutting line.
  if (textType == DrawingType::Horizontal) {
    text.Normal = {0.0, 0.0, 1.0};
    text.Vector = {1.0, 0.0, 0.0};
  } else {
    text.Normal = Normal();
    text.Vector = vector;
  }
  text.Point = isRight ? RightTextPoint(surface) : LeftTextPoint(surface);
  text.Setting = GetTextSetting(surface, isRight);
  text.Background = textBackground;
  text.DrawingType = textType;
  // textAngle has an effect on Rotated text alone, the same type for which CreateTrackers offers
  // rotation grips.
  if (textType == DrawingType::Rotated) text.RotateZ(textAngle);
  return text;
}

primitives::PrimitiveList SectionViewMark::GetPrimitives(const IDrawingSurface* surface) const {
  // Drawing, export and the bounding box take their primitives from here, so a surface that does
  // not look down Z gets no lines or text from any of them.
  if (!LooksDownZ(surface)) return {};
  return {GetPrimitivePolyline(surface, false), GetPrimitivePolyline(surface, true),
          GetPrimitiveText(surface, false), GetPrimitiveText(surface, true)};
}

primitives::PrimitiveList SectionViewMark::CreatePrimitiveList() {
  // A mark without an owner surface still gives primitives: at scale 1 and at the default points,
  // since Entry finds no drags without a surface.
  return GetPrimitives(OwnerDrawingSurface());
}

std::optional<plinth::drawing::DrawEntity> SectionViewMark::CreateDrawEntity(
    const IDrawingSurface& surface) {
  auto drawEntity = CreateBasicDrawEntity(surface);
  if (!drawEntity || IsExternal()) return std::nullopt;
  // In check mode the pen colour is replaced on the way to the draw entity; the primitives built
  // by GetPrimitives keep the mark's own pen.
  const bool check = CheckMode();
  for (const primitives::Primitive& p : GetPrimitives(&surface)) {
    if (check)
      primitives::AddDrawItemsToDrawEntity(primitives::WithPenColor(p, GetDisplayCheckColor()),
                                           *drawEntity, &surface);
    else
      primitives::AddDrawItemsToDrawEntity(p, *drawEntity, &surface);
  }
  // Picked at the middle of the cutting line, where the draw items put it on the surface.
  const math::Point at = surface.ModelToSurface(BasePoint());
  drawEntity->AddSearchRange(math::PointF(static_cast<float>(at.X), static_cast<float>(at.Y)));
  return drawEntity;
}

std::optional<primitives::ExportPrimitives> SectionViewMark::GetExportPrimitives(
    const IDrawingSurface& surface) {
  auto out = CreateBasicExportPrimitives(surface);
  if (!out) return std::nullopt;
  const bool check = CheckMode();
  // Worked out once for the whole list. The 0 is a filler: with check mode off, the loop below
  // adds the primitives unchanged and does not read it.
  const std::int16_t checkColor =
      check
          ? (EnableZoneProperty() ? GetDisplayCheckColor(CheckModePoint()) : GetDisplayCheckColor())
          : 0;
  for (const primitives::Primitive& p : GetPrimitives(&surface))
    out->Add(check ? primitives::WithPenColor(p, checkColor) : p);
  return out;
}

std::optional<shading::ShadingEntity> SectionViewMark::CreateShadingEntity(
    const shading::ShadingDocument&) {
  // The mark gives no shape to shaded views, whatever the document.
  return std::nullopt;
}

// --- snap points and grips -------------------------------------------------------------------

plinth::drawing::SearchPoints SectionViewMark::CreateSearchPoints(const IDrawingSurface& surface) {
  const IDrawingSurface* s = &surface;
  plinth::drawing::SearchPoints points;
  points.Add("LeftPoint", LeftPoint(s), s);
  points.Add("RightPoint", RightPoint(s), s);
  points.Add("LeftTextPoint", LeftTextPoint(s), s);
  points.Add("RightTextPoint", RightTextPoint(s), s);
  points.Add("LeftBottomPoint", LeftBottomPoint(s), s);
  points.Add("RightBottomPoint", RightBottomPoint(s), s);
  points.Add("LeftTopPoint", LeftTopPoint(s), s);
  points.Add("RightTopPoint", RightTopPoint(s), s);
  // The four lines offer the foot and the arm of both ends for snapping anywhere along them,
  // besides their end points above. The arrow heads have no snap points.
  points.Add("OnLineLeftBottom", math::Line(LeftBottomPoint(s), LeftPoint(s)), s);
  points.Add("OnLineLeftTop", math::Line(LeftPoint(s), LeftTopPoint(s)), s);
  points.Add("OnLineRightBottom", math::Line(RightBottomPoint(s), RightPoint(s)), s);
  points.Add("OnLineRightTop", math::Line(RightPoint(s), RightTopPoint(s)), s);
  return points;
}

plinth::drawing::Trackers SectionViewMark::CreateTrackers(const IDrawingSurface& surface) {
  using plinth::drawing::Trackers;
  const IDrawingSurface* s = &surface;
  Trackers trackers;
  // No grips where GetPrimitives draws nothing.
  if (!LooksDownZ(s)) return trackers;
  const math::Point n = Normal();
  // The drag is measured from the default point and not from the present one, so ModifyOnPlane can
  // store what it receives as the whole offset, without adding it to the old entry.
  trackers.Add(Trackers::CreateModifyOnPlaneTracker("LeftPoint", LeftPoint(s), DefaultLeftPoint(),
                                                    n, vector, false, true));
  trackers.Add(Trackers::CreateModifyOnPlaneTracker("RightPoint", RightPoint(s),
                                                    DefaultRightPoint(), n, vector, false, true));
  if (textType == DrawingType::Rotated) {
    // The grip's angle comes from the vector already turned by textAngle, so the grip stands where
    // the text now points.
    const double trackerAngle = Trackers::GetRotateTrackerAngle(
        n, math::Matrix::RotationV(n, textAngle).TransformVector(vector));
    // Both texts get a grip, but they share the one textAngle: turning either turns both.
    for (const bool right : {false, true}) {
      const math::Point at = right ? RightTextPoint(s) : LeftTextPoint(s);
      plinth::drawing::Tracker t = Trackers::CreateModifyPieceRotateTracker(
          right ? "RightTextPoint" : "LeftTextPoint", at, at, n, vector, textAngle, trackerAngle);
      t.Mode = 0;
      trackers.Add(std::move(t));
    }
  }
  trackers.Add(Trackers::CreateModifyOnPlaneTracker(
      "LeftTextPoint", LeftTextPoint(s), DefaultLeftTextPoint(s), n, vector, false, true));
  trackers.Add(Trackers::CreateModifyOnPlaneTracker(
      "RightTextPoint", RightTextPoint(s), DefaultRightTextPoint(s), n, vector, false, true));
  return trackers;
}

void SectionViewMark::ModifyOnPlane(const entities::ModifyOnPlaneArg& arg) {
  const IDrawingSurface* s = OwnerDrawingSurface();
  // Offsets are kept per viewport, so without an owner surface there is no key to store the drag
  // under.
  if (!s) return;
  const std::uint32_t viewportID = s->ViewportID();
  // These names must match those given in CreateTrackers. Any other name returns before Backup,
  // leaving the mark unchanged.
  const bool right = arg.Name == "RightPoint" || arg.Name == "RightTextPoint";
  const bool left = arg.Name == "LeftPoint" || arg.Name == "LeftTextPoint";
  if (!right && !left) return;
  // The drag as the table holds it: X outward at both ends.
  math::Point2D pair(right ? arg.X : -arg.X, arg.Y);
  const bool text = arg.Name.find("Text") != std::string::npos;
  const Side side = right ? Side::Right : Side::Left;
  OffsetTable& table =
      text ? (right ? textOffsetsR : textOffsetsL) : (right ? markOffsetsR : markOffsetsL);
  Backup();
  // A grip put back on its default point drops the entry, so that the point follows the default
  // again. This has to be tested before the text conversion below, which turns a zero drag into
  // the full default distance.
  if (pair.IsNear({0.0, 0.0})) {
    table.erase(viewportID);
    return;
  }
  if (text) {
    // Dragged from the default text point: the text entry counts from the arrow point, in
    // sheet units.
    pair.Y += (DefaultTextPoint(s, side) - ArrowPoint(s, side)).Dot(YVector());
    // The inverse of the division in TextPoint. With scale 0.01 and a default distance of 1400, a
    // drag of 100 along the side vector is stored as (1400 + 100) * 0.01 = 15, and TextPoint gets
    // 15 / 0.01 = 1500 back.
    pair = pair * s->TransformScale();
  }
  // An arrow drag arrives here unscaled, in the model units ArrowPoint expects; a text drag is in
  // sheet units by now.
  table[viewportID] = pair;
}

void SectionViewMark::ModifyPieceRotate(const entities::ModifyPieceRotateArg& arg) {
  // The grip gives a turn relative to the present angle, hence the sum.
  SetTextAngle(textAngle + arg.Angle);
}

// --- extent and clip test --------------------------------------------------------------------

math::Box SectionViewMark::GetBoundingBox() {
  math::Box box;
  for (const primitives::Primitive& p : GetPrimitives(OwnerDrawingSurface())) {
    // The extent is first taken along the mark's own directions, which fits a slanting mark
    // closely; its corners then widen the result.
    const math::OrientedBox oriented = primitives::OrientedExtent(p, Normal(), vector);
    // An empty extent has no corners worth counting and must not stretch the box. If nothing is
    // left, the box is returned as constructed.
    if (oriented.IsEmpty()) continue;
    for (const math::Point& corner : oriented.GetEdges()) box.ExpandArea(corner);
  }
  return box;
}

bool SectionViewMark::IntersectsViewportClipBox(const plinth::drawing::ViewportClipBox& clipBox) {
  const IDrawingSurface* s = OwnerDrawingSurface();
  // A height of 0 stands for no limit. Otherwise the walls reach half the height to either side of
  // the mark's plane: 3000 gives 1500 up and 1500 down.
  const double h = distanceOfVertical == 0.0 ? kUnboundedHalfHeight : distanceOfVertical * 0.5;
  const math::Point up = Normal() * h;
  for (const bool right : {false, true}) {
    const math::PointArray& points = GetPrimitivePolyline(s, right).Points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const math::Point& a = points[i];
      const math::Point& b = points[(i + 1) % points.size()];
      // The corners go round the rectangle in order; swapping the last two would make a crossed
      // shape.
      const std::array<math::Point, 4> wall = {a - up, a + up, b + up, b - up};
      if (clipBox.Intersects(std::span<const math::Point>(wall))) return true;
    }
  }
  for (const bool right : {false, true}) {
    // A text is tested as a single upright line through its point, so its width and height do not
    // count.
    const math::Point at = GetPrimitiveText(s, right).Point;
    if (clipBox.Intersects(math::Line(at - up, at + up))) return true;
  }
  return false;
}

// --- geometry refresh ------------------------------------------------------------------------

plinth::drawing::Viewport* SectionViewMark::TargetViewport() const {
  const databases::Database* db = GetDatabase();
  return db ? db->Viewports()[targetViewportID] : nullptr;
}

bool SectionViewMark::UpdateForViewportClip(const plinth::drawing::Viewport* clipFrom) {
  const plinth::drawing::Viewport* target = TargetViewport();
  if (!target) return false;
  SectionViewMarkRange range;
  // The viewport fills a local range, so when it answers false the mark keeps its present
  // geometry.
  if (!target->GetSectionViewMarkRange(clipFrom, range.BasePoint, range.Vector,
                                       range.DistanceOfHorizon, range.DistanceOfVertical))
    return false;
  return ApplySectionViewMarkRange(range);
}

bool SectionViewMark::ApplySectionViewMarkRange(const SectionViewMarkRange& range) {
  // The old direction and ends must be read before the setters below, which change what the
  // default points are worked out from.
  const math::Point oldVector = vector;
  const math::Point oldLeft = DefaultLeftPoint();
  const math::Point oldRight = DefaultRightPoint();
  SetBasePoint(range.BasePoint);
  SetVector(range.Vector);
  SetDistanceOfHorizon(range.DistanceOfHorizon);
  SetDistanceOfVertical(range.DistanceOfVertical);
  const bool turned = !vector.IsNear(oldVector);
  // Arrow drags count from the default end, so they lose their meaning once that end moves or the
  // line turns, and they are dropped for all viewports at once. The ends are judged apart: if the
  // right end alone moves, the left drags stay. IsNearXY leaves height out, so a change in Z alone
  // keeps them. Text entries are kept because they count from the arrow point.
  if ((turned || !DefaultLeftPoint().IsNearXY(oldLeft)) && !markOffsetsL.empty()) {
    Backup();
    markOffsetsL.clear();
  }
  if ((turned || !DefaultRightPoint().IsNearXY(oldRight)) && !markOffsetsR.empty()) {
    Backup();
    markOffsetsR.clear();
  }
  // True says that the range was applied, not that anything changed.
  return true;
}

}  // namespace plinth::entities::drawing
