// How the host's simple model entities and review-marker shapes draw themselves: plain
// primitives in model coordinates, handed to the surface's draw entity.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/host/entities/model/FacilityBox.h"

namespace plinth::entities {

namespace {

// The model entities draw with all three pen values of their own, while the marker shapes below
// take just the colour and fix width and pattern at 1.
primitives::PenStyle OwnPen(const CommonEntity& e) {
  return {e.PenColor(), e.PenWidth(), e.PenPattern()};
}

// The draw entity of the primitives on the surface, picked by their extent there.
std::optional<plinth::drawing::DrawEntity> DrawPrimitives(std::optional<plinth::drawing::DrawEntity> drawEntity,
                                                          const primitives::PrimitiveList& list,
                                                          const plinth::drawing::IDrawingSurface& surface) {
  // Without a draw entity there is nothing to fill, and the empty optional goes back to the caller
  // as it came.
  if (!drawEntity) return drawEntity;
  list.AddDrawItemsToDrawEntity(*drawEntity, &surface);
  // Read after the items are added, because the extent comes from the draw entity and not from the
  // list. Only X and Y go into the search range, and an empty extent adds none.
  const math::Box extent = drawEntity->DrawItemsExtent();
  if (!extent.IsEmpty())
    drawEntity->AddSearchRange(math::RectangleF::FromEdges(
        static_cast<float>(extent.Min.X), static_cast<float>(extent.Min.Y), static_cast<float>(extent.Max.X),
        static_cast<float>(extent.Max.Y)));
  return drawEntity;
}

// `n` points on a circle in the XY plane, counter-clockwise from +X.
math::PointArray CirclePoints(const math::Point& center, double radius, int n) {
  // The first point is not repeated at the end, so the caller's shape has to close itself. An `n`
  // of 0 or less gives no points.
  math::PointArray points;
  for (int i = 0; i < n; ++i) {
    // The product starts with a double, so `i / n` is never an integer division. With n = 16 the
    // step is 22.5 degrees, and i = 4 lies straight along +Y.
    const double a = 2.0 * std::numbers::pi * i / n;
    points.emplace_back(center.X + radius * std::cos(a), center.Y + radius * std::sin(a), center.Z);
  }
  return points;
}

}  // namespace

// --- model entities ----------------------------------------------------------------------------

std::optional<plinth::drawing::DrawEntity> FacilityBox::CreateDrawEntity(
    const plinth::drawing::IDrawingSurface& surface) {
  primitives::PrimitiveList list;
  if (!box_.IsEmpty()) {
    primitives::Cube cube;
    cube.Pen = OwnPen(*this);
    // The centre is that of the bottom face, since the depth rises from it. A box from (0,0,0) to
    // (4,2,3) gives centre (2,1,0), width 4, height 2 and depth 3.
    cube.Center = {(box_.Min.X + box_.Max.X) * 0.5, (box_.Min.Y + box_.Max.Y) * 0.5, box_.Min.Z};
    cube.Width = box_.Max.X - box_.Min.X;
    cube.Height = box_.Max.Y - box_.Min.Y;
    cube.Depth = box_.Max.Z - box_.Min.Z;
    list.Add(cube);
  }
  return DrawPrimitives(CreateBasicDrawEntity(surface), list, surface);
}

// Both the drawing and the bounding box use this cube, so they agree. Width runs along `Vector`,
// and depth starts at `Center` and grows along `Normal`.
primitives::Cube StraightRun::DrawCube() const {
  primitives::Cube cube;
  cube.Pen = OwnPen(*this);
  const math::Point start = BasePoint();
  const math::Point axis = endPoint_ - start;
  const double length = axis.Length();
  const double height = IsRound() ? width_ : height_;
  const math::Point up{0.0, 0.0, 1.0};
  // The cross product's length is the run's length times the sine of its angle to Z, so the
  // tolerance does not depend on how long the run is. A zero length must go to the other branch,
  // as the axis is divided by it here.
  if (length > 0.0 && axis.Cross(up).Length() > 1e-9 * length) {
    // Lying or sloping: the section stands upright about the axis.
    cube.Vector = axis / length;
    // The section's height direction where the run has one of its own (a rolled section).
    math::Point normal = up_ - cube.Vector * up_.Dot(cube.Vector);
    // An `up_` that is zero or parallel to the run leaves nothing after the projection, so global
    // Z is used. That cannot vanish, as vertical runs are excluded above. A run along (0.6,0,0.8)
    // then gets the normal (-0.8,0,0.6).
    if (normal.Length() < 1e-9) normal = up - cube.Vector * up.Dot(cube.Vector);
    cube.Normal = normal.Normalized();
    cube.Width = length;
    cube.Height = width_;
    cube.Depth = height;
    // Half the height is taken off because depth grows from the centre point. A level run at Z 100
    // with height 50 starts at 75 and ends at 125, centred on its axis.
    cube.Center = (start + endPoint_) * 0.5 - cube.Normal * (height * 0.5);
  } else {
    // Standing (or without length): the section lies in plan, the run rises along Z.
    // Width across the section's height direction, where the run has one across its axis.
    const math::Point across = length > 0.0 ? up_.Cross(axis / length) : math::Point();
    // An `up_` of (0,1,0) on a rising run gives (1,0,0). An `up_` along the axis, or a zero
    // length, falls back to +X.
    cube.Vector = across.Length() > 1e-9 ? across.Normalized() : math::Point(1.0, 0.0, 0.0);
    // For a run that goes down, the normal is turned over, so that the depth still leads from the
    // start to the end point.
    cube.Normal = length > 0.0 && axis.Z < 0.0 ? up * -1.0 : up;
    cube.Width = width_;
    cube.Height = height;
    cube.Depth = length;
    cube.Center = start;
  }
  return cube;
}

math::Box StraightRun::GetBoundingBox() {
  // Empty only if both sizes and the length are missing. A run with a width but no length still
  // has a box.
  if (width_ <= 0.0 && height_ <= 0.0 && BasePoint() == endPoint_) return {};
  math::Box box;
  for (const math::Point& p : DrawCube().Corners()) box.Extend(p);
  return box;
}

std::optional<plinth::drawing::DrawEntity> StraightRun::CreateDrawEntity(
    const plinth::drawing::IDrawingSurface& surface) {
  primitives::PrimitiveList list;
  if (!GetBoundingBox().IsEmpty()) list.Add(DrawCube());
  return DrawPrimitives(CreateBasicDrawEntity(surface), list, surface);
}

// --- review-marker shapes ----------------------------------------------------------------------

bool MarkerShape::IsDraw(const plinth::drawing::IDrawingSurface& surface) const {
  if (!CommonEntity::IsDraw(surface)) return false;
  // Markers show only where the model's Z axis stays Z on the surface. Turning the plan about Z
  // keeps the value at 1, while a side view gives 0 and a view from below -1.
  const math::Point up = surface.TransformMatrix().TransformVector({0.0, 0.0, 1.0});
  return std::fabs(up.Z - 1.0) <= 1e-9;
}

std::optional<plinth::drawing::DrawEntity> MarkerShape::CreateDrawEntity(
    const plinth::drawing::IDrawingSurface& surface) {
  return DrawPrimitives(CreateBasicDrawEntity(surface), ShapePrimitives(), surface);
}

// Taken from the same primitives that are drawn, so a change to a shape also changes its box.
math::Box MarkerShape::GetBoundingBox() { return ShapePrimitives().Extent(); }

primitives::PrimitiveList Pin::ShapePrimitives() const {
  primitives::Polygon disc;
  disc.Pen = {PenColor(), 1, 1};
  disc.FillColor = PenColor();
  disc.Points = CirclePoints(BasePoint(), PinRadius, 16);
  return {disc};
}

primitives::PrimitiveList CloudMark::ShapePrimitives() const {
  // Written as negated comparisons so that NaN is refused too. Positive sizes also keep the edge
  // lengths below from being zero divisors.
  if (!(width_ > 0.0) || !(height_ > 0.0)) return {};
  // Arcs bulging outwards along each edge, about one arc per 300 model units.
  const math::Point o = BasePoint();
  // The corners must run counter-clockwise, or `out` would point into the rectangle.
  const math::Point corners[4] = {o, o + math::Point(width_, 0, 0), o + math::Point(width_, height_, 0),
                                  o + math::Point(0, height_, 0)};
  primitives::Polyline cloud;
  cloud.Pen = {PenColor(), 1, 1};
  cloud.Closed = true;
  for (int edge = 0; edge < 4; ++edge) {
    const math::Point a = corners[edge], b = corners[(edge + 1) % 4];
    const math::Point along = b - a;
    const double length = along.Length();
    // An edge of 1000 gets 3 arcs of radius about 166.7. An edge of 100 rounds to 0 and is raised
    // to 1 arc of radius 50.
    const int arcs = std::max(1, static_cast<int>(std::lround(length / 300.0)));
    const math::Point u = along / length;
    const math::Point out{u.Y, -u.X, 0.0};  // the outside of a counter-clockwise outline
    const double r = length / arcs * 0.5;
    for (int k = 0; k < arcs; ++k) {
      const math::Point c = a + u * (r * (2 * k + 1));
      // The angles are 0, 45, 90 and 135 degrees. The point at 180 is left out because the next
      // arc starts there, and the closed outline joins the last arc to the first.
      for (int step = 0; step < 4; ++step) {  // a half circle in four steps
        const double t = std::numbers::pi * step / 4.0;
        cloud.Points.push_back(c - u * (r * std::cos(t)) + out * (r * std::sin(t)));
      }
    }
  }
  return {cloud};
}

primitives::PrimitiveList LineArrowed::ShapePrimitives() const {
  const math::Point a = BasePoint(), b = endPoint_;
  primitives::PrimitiveList list;
  list.Add(primitives::Polyline{{PenColor(), 1, 1}, {a, b}, false});
  const math::Point along = b - a;
  const double length = along.Length();
  // A line without length has no direction, so it gets no head, though its polyline is still
  // added.
  if (length > 0.0) {
    const math::Point u = along / length;
    const math::Point side{-u.Y, u.X, 0.0};
    // The head is never longer than the line. A line of 1000 has a head 200 long with a half width
    // of 70, and one of 100 has 100 and 35.
    const double l = std::min(200.0, length), w = l * 0.35;
    primitives::Polygon head;
    head.Pen = {PenColor(), 1, 1};
    head.FillColor = PenColor();
    head.Points = {b, b - u * l + side * w, b - u * l - side * w};
    list.Add(head);
  }
  return list;
}

primitives::PrimitiveList Text::ShapePrimitives() const {
  // No content means no primitive, neither for drawing nor for the bounding box.
  if (content_.empty()) return {};
  primitives::Text text;
  text.Setting.String = content_;
  text.Setting.Size = 3.5;
  text.Pen = {PenColor(), 1, 1};
  text.Point = BasePoint();
  return {text};
}

}  // namespace plinth::entities
