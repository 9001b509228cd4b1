// The representations of a clash result: tooltip, display name, 2-D mark, export arrow,
// shaded pin and bounding box.
#include "plinth/host/application/Application.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/interference/Interference.h"

namespace plinth::entities::drawing {

namespace {

using application::Application;
using math::Point;
using math::StringConvert;

constexpr Point kX(1.0, 0.0, 0.0);
constexpr Point kY(0.0, 1.0, 0.0);
constexpr Point kZ(0.0, 0.0, 1.0);
constexpr int kEllipsePoints = 20;
constexpr std::uint32_t kDiscColor = 0x01FFFFFFu;
constexpr std::uint32_t kNumberColor = 0xFF000000u;

// Drops Z and narrows to single precision for the 2-D items.
math::PointF ToPointF(const Point& p) { return {static_cast<float>(p.X), static_cast<float>(p.Y)}; }

}  // namespace

primitives::PenStyle Interference::Pen() const { return {PenColor(), PenWidth(), PenPattern()}; }

bool Interference::NotSearch() const {
  return Application::Current().InterferenceSettings.MarkShowType == application::InterferenceMarkShowType::NotSearch;
}

std::string Interference::ToolTipMessage() const {
  // Stays empty when no amounts are enabled and the extended option is off. With amounts 120 and
  // 80 it reads "Top:120 Bottom:80".
  std::string text;
  if (amountEnable)
    text = "  The quantity of clashes Top:" + std::to_string(amountPlus) + " Bottom:" + std::to_string(amountMinus);
  if (Application::Current().PartsOptionSettings.ExtendedInfoToolTip) {
    text += " 離隔距離 =" + StringConvert::ToString(clearance1) + " , " + StringConvert::ToString(clearance2);
    if (resistCover) text += "耐火被覆含む";
    if (insulation) text += "保温含む";
    if (beamPenetrationArea) text += "梁貫通可能領域内";
  }
  return text;
}

std::string Interference::Appellation() const {
  // Looked up by the type key; an unregistered type gives an empty name instead of a null access.
  const auto* info = Application::Current().EntityInfos.Find(EntityType());
  if (!info) return {};
  return info->Name + " ( No." + std::to_string(interferenceNo) + " )";
}

bool Interference::IsDraw(const plinth::drawing::IDrawingSurface& surface) const {
  if (!CommonEntity::IsDraw(surface)) return false;
  // A result needs both targets, and one that belongs to an external database is not marked here.
  // IsShading applies the same conditions to the pin.
  if (target1EntityID == 0 || target2EntityID == 0 || IsExternal()) return false;
  return !pinHide;
}

math::RectangleF Interference::GetDrawRange(const plinth::drawing::IDrawingSurface& surface) {
  // The order is matrix, scale, offset: a transformed point (10, 5) with scale 2 and offset (100,
  // 50) gives (120, 60). The range has no width or height, only the position.
  const Point p = surface.TransformMatrix().Transform(CrossPoint()) * surface.TransformScale() +
                  surface.TransformOffset();
  return {static_cast<float>(p.X), static_cast<float>(p.Y), 0.0f, 0.0f};
}

std::optional<plinth::drawing::DrawEntity> Interference::CreateDrawEntity(
    const plinth::drawing::IDrawingSurface& surface) {
  std::optional<plinth::drawing::DrawEntity> drawEntity = CreateBasicDrawEntity(surface);
  if (!drawEntity) return std::nullopt;
  const Application& app = Application::Current();
  // Only printing is suppressed by the None balloon type; other modes still get their mark.
  if (surface.CreateDrawEntityMode() == plinth::drawing::CreateDrawEntityMode::Print &&
      app.InterferenceSettings.MarkBalloonType == application::InterferenceMarkBalloonType::None)
    return std::nullopt;
  if (app.Debug.Debug() && app.Debug.IsOn(DebugCrossLines) && polylines)
    for (const math::PointArray& array : *polylines)
      primitives::Polyline{Pen(), array, false}.AddDrawItemsToDrawEntity(*drawEntity, &surface);

  // Scaled but without the offset that GetDrawRange adds.
  const Point m = surface.TransformMatrix().Transform(CrossPoint()) * surface.TransformScale();
  plinth::drawing::InterferenceMarkItem mark;
  mark.Point = ToPointF(m);
  mark.Number = static_cast<std::uint32_t>(interferenceNo);
  mark.PenColor = PenColor();
  mark.IsLackOfSeparation = isLackOfSeparation;
  drawEntity->AddMarkItem(mark);
  drawEntity->AddGdiItem({true, ToPointF(m), 0});

  // What follows is diagnostic and needs both the general debug state and its own switch. Every
  // early return from here on still hands back the finished mark.
  if (!(app.Debug.Debug() && app.Debug.IsOn(DebugSeparation))) return drawEntity;
  std::unique_ptr<entities::InterferenceItem> item1, item2;
  if (!GetItems(true, item1, item2)) return drawEntity;
  // Skipped pairs and real crossings have no gap to show. The test runs on freshly built shapes,
  // not on the stored isLackOfSeparation.
  if (item1->Entity()->IsSkipInterferenceWith(*item2->Entity()) ||
      entities::InterferenceItem::IsCross(*item1, *item2))
    return drawEntity;
  std::vector<math::OrientedBox> boxes;
  Point violation;
  // Clearance 1 is tested around item 1 first, and the reverse direction only if that holds, so at
  // most one pair of boxes is drawn. If both hold, the list stays empty.
  if (!entities::InterferenceItem::ValidateClearance(*item1, *item2, clearance1, violation)) {
    boxes = {entities::InterferenceItem::GetClearanceBox(*item1, clearance1),
             entities::InterferenceItem::GetTargetMaxBox(*item2)};
  } else if (!entities::InterferenceItem::ValidateClearance(*item2, *item1, clearance2, violation)) {
    boxes = {entities::InterferenceItem::GetClearanceBox(*item2, clearance2),
             entities::InterferenceItem::GetTargetMaxBox(*item1)};
  }
  for (const math::OrientedBox& box : boxes)
    if (!box.IsEmpty()) primitives::Cube::FromOrientedBox(box, Pen()).AddDrawItemsToDrawEntity(*drawEntity, &surface);
  return drawEntity;
}

std::optional<primitives::ExportPrimitives> Interference::GetExportPrimitives(
    const plinth::drawing::IDrawingSurface& surface) {
  const auto& settings = Application::Current().InterferenceSettings;
  if (settings.MarkBalloonType != application::InterferenceMarkBalloonType::Arrow ||
      settings.MarkShowType != application::InterferenceMarkShowType::Show)
    return std::nullopt;
  std::optional<primitives::ExportPrimitives> out = CreateBasicExportPrimitives(surface);
  if (!out) return std::nullopt;
  // Compensates for the scale of a viewport bar: a base scale of 0.5 gives k = 2. A missing or
  // zero scale leaves k at 1.
  double k = 1.0;
  if (surface.Type() == plinth::drawing::DrawingSurfaceType::ViewportBar)
    if (const std::optional<double> scale = surface.BaseViewportScale(); scale && *scale != 0.0) k = 1.0 / *scale;
  const double s = surface.TransformScale();
  // The sizes below are divided by s, so a zero scale returns the basic primitives without arrow
  // or number.
  if (s == 0.0) return out;
  const math::Matrix reverse = surface.TransformReverseMatrix();
  // Converts a surface size to model units: width 4 at scale 2 with k = 1 gives 2, and the two
  // base corners then lie 1 to each side.
  const double w = settings.MarkArrowWidth / s * k;
  const double h = settings.MarkArrowHeight / s * k;
  // The offsets are laid out in surface axes and turned back into the model, so the arrow faces
  // the surface whatever its view direction.
  const Point a = reverse.TransformVector(Point(w * 0.5, h, 0.0));
  const Point b = reverse.TransformVector(Point(w * -0.5, h, 0.0));
  const Point c = CrossPoint();
  // The first point is the tip, lying exactly on the cross point.
  primitives::Polyline arrow{Pen(), {c, c + a, c + b}, true};
  primitives::Text number;
  number.Setting.FamilyName = "Arial";
  number.Setting.Scaling = false;
  number.Setting.Size = settings.MarkTextSize / s * k;
  number.Setting.Magnification = 1.0;
  number.Setting.Position = primitives::TextAlignment::Bottom;
  number.Setting.String = std::to_string(interferenceNo);
  number.Pen = Pen();
  // Direction and normal are turned back like the arrow's corners, so the number runs along the
  // surface's X axis.
  number.Vector = reverse.TransformVector(kX);
  number.Normal = reverse.TransformVector(kZ);
  // The middle of the arrow's base. It has to be read before arrow is moved into the output below.
  number.Point = (arrow.Points[1] + arrow.Points[2]) * 0.5;
  out->Add(std::move(arrow));
  out->Add(std::move(number));
  return out;
}

bool Interference::IsShading(const plinth::drawing::IDrawingSurface& viewport) const {
  if (target1EntityID == 0 || target2EntityID == 0 || IsExternal() || pinHide) return false;
  return CommonEntity::IsShading(viewport);
}

std::optional<shading::ShadingEntity> Interference::CreateShadingEntity(const shading::ShadingDocument& document) {
  std::optional<shading::ShadingEntity> entity = CreateBasicShadingEntity(document);
  if (!entity) return std::nullopt;
  const Application& app = Application::Current();
  if (app.Debug.Debug() && app.Debug.IsOn(DebugCrossLines) && polylines)
    for (const math::PointArray& array : *polylines)
      entity->Add(shading::ShadingPolyline{primitives::Polyline{Pen(), array, false}, document.Settings});

  const double w = app.ShadingSettings.InterferenceSizeW;
  const double h = app.ShadingSettings.InterferenceSizeH;
  const double l = app.ShadingSettings.InterferenceSizeL;
  const Point anchor = CrossPoint();
  // Billboard vertices are relative to the anchor, which is the local origin. With l = 10 and h =
  // 5 the centre lies at Y = 15.
  const Point centre(0.0, l + h, 0.0);

  shading::BillboardFace disc;
  disc.Anchor = anchor;
  disc.Color = kDiscColor;
  disc.Vertices = shading::DivideEllipse(centre, w, h, kX, kZ, kEllipsePoints);
  // The centre must follow the rim: the rim takes indices 0 to 19 and the centre 20, which the
  // triangle call names as its hub.
  disc.Vertices.push_back(centre);
  disc.AddTriangleCircle(kEllipsePoints, 0, kEllipsePoints);

  shading::BillboardFace ring;
  ring.Anchor = anchor;
  ring.Color = CGColor();
  // The inner edge repeats the disc's rim, so ring and disc meet without a gap.
  ring.Vertices = shading::DivideEllipse(centre, w, h, kX, kZ, kEllipsePoints);
  for (const Point& p : shading::DivideEllipse(centre, 1.1 * w, 1.1 * h, kX, kZ, kEllipsePoints))
    ring.Vertices.push_back(p);
  // Index 40, after 20 inner and 20 outer points: the pin's tip, on the anchor itself.
  ring.Vertices.push_back(Point(0.0, 0.0, 0.0));
  ring.AddTriangleLoop(0, kEllipsePoints, kEllipsePoints);
  // Joins the tip to the outer edge. Index 34 is outer point 14 (34 - 20), so this literal is tied
  // to kEllipsePoints being 20 and must change with it.
  ring.AddTriangleFan(2 * kEllipsePoints, 34, 3);

  shading::TextBillboard text;
  text.Anchor = anchor;
  text.Setting.FamilyName = "Microsoft Sans Serif";
  text.Setting.Scaling = true;
  text.Setting.Size = 1.1 * h;
  text.Setting.Magnification = 1.0;
  text.Setting.Position = primitives::TextAlignment::Center;
  text.Setting.String = std::to_string(interferenceNo);
  text.Color = kNumberColor;
  // With l = 10 and h = 5 the height is 15.5 * 0.95 = 14.725, slightly below the centre at 15. The
  // Z of 0.11 sets the number off from the disc's centre at Z = 0.
  text.Point = Point(0.0, (l + 1.1 * h) * 0.95, 1.1 * h * 0.02);
  text.XDirection = kX;
  text.YDirection = kY;
  text.Scale = 1.0;
  text.Vertical = false;

  entity->Add(std::move(disc));
  entity->Add(std::move(ring));
  entity->Add(std::move(text));
  return entity;
}

// The size is fixed in model units and the cross lines do not widen it: a cross point at (10, 20,
// 30) gives (9.5, 19.5, 29.5) to (10.5, 20.5, 30.5).
math::Box Interference::GetBoundingBox() {
  const Point c = CrossPoint();
  const Point half(0.5, 0.5, 0.5);
  return math::Box(c - half, c + half);
}

}  // namespace plinth::entities::drawing
