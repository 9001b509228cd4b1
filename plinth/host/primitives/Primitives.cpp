/*
 * Implements the drawable shapes and the functions that treat them alike. Each shape computes its
 * extent, transforms itself in place and adds a copy of itself to a DrawEntity. The free functions
 * use std::visit to forward to whichever shape a Primitive holds, and PrimitiveList applies those
 * functions to its items in order. A new shape therefore needs the same members, including Pen,
 * before it can join the variant.
 */
#include "plinth/host/primitives/Primitives.h"

#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/DrawingSurface.h"

namespace plinth::primitives {

namespace {

math::Box PointsExtent(const math::PointArray& points) {
  math::Box b;
  for (const math::Point& p : points) b.Extend(p);
  return b;
}

void TransformPoints(math::PointArray& points, const math::Matrix& m) {
  for (math::Point& p : points) p = m.Transform(p);
}

// Adds a copy of the primitive in surface coordinates.
template <class P>
void AddTransformed(const P& p, drawing::DrawEntity& drawEntity,
                    const drawing::IDrawingSurface* surface) {
  // The transform works in place, so it is applied to a copy and the model primitive stays as it
  // was. With a null surface the coordinates go through unchanged.
  P copy = p;
  if (surface) copy.Transform(surface->ModelToSurfaceMatrix());
  drawEntity.AddDrawItem(std::move(copy));
}

}  // namespace

math::Box Polyline::Extent() const { return PointsExtent(Points); }
void Polyline::Transform(const math::Matrix& m) { TransformPoints(Points, m); }
void Polyline::Move(const math::Point& offset) {
  for (math::Point& p : Points) p += offset;
}
void Polyline::AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                        const drawing::IDrawingSurface* surface) const {
  AddTransformed(*this, drawEntity, surface);
}

math::Box Polygon::Extent() const { return PointsExtent(Points); }
void Polygon::Transform(const math::Matrix& m) { TransformPoints(Points, m); }
void Polygon::AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                       const drawing::IDrawingSurface* surface) const {
  AddTransformed(*this, drawEntity, surface);
}

// Lays the rectangle in the plane Z = 0 with Side1 along X and Side2 along Y.
Rectangle Rectangle::FromRectangleF(const math::RectangleF& r, const PenStyle& pen) {
  return Rectangle{pen, {r.X, r.Y, 0.0}, {r.Width, 0.0, 0.0}, {0.0, r.Height, 0.0}};
}

// The corners run round the outline, so neighbours in the array share an edge.
std::array<math::Point, 4> Rectangle::Corners() const {
  return {Origin, Origin + Side1, Origin + Side1 + Side2, Origin + Side2};
}

math::Box Rectangle::Extent() const {
  math::Box b;
  for (const math::Point& p : Corners()) b.Extend(p);
  return b;
}

// Origin is mapped as a position but the sides as vectors: they are differences between corners
// and must not pick up a translation.
void Rectangle::Transform(const math::Matrix& m) {
  Origin = m.Transform(Origin);
  Side1 = m.TransformVector(Side1);
  Side2 = m.TransformVector(Side2);
}

void Rectangle::AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                         const drawing::IDrawingSurface* surface) const {
  AddTransformed(*this, drawEntity, surface);
}

// Center is the middle of the base face, not of the body, which extends by Depth along Normal.
// With Center at zero, Vector +X, Normal +Z, Width 4, Height 2 and Depth 3, the first four corners
// are (±2, ±1, 0) and the last four the same at Z = 3.
std::array<math::Point, 8> Cube::Corners() const {
  const math::Point u = Vector.Normalized() * (Width * 0.5);
  const math::Point n = Normal.Normalized();
  const math::Point v = n.Cross(Vector.Normalized()) * (Height * 0.5);
  const math::Point up = n * Depth;
  const math::Point c0 = Center - u - v, c1 = Center + u - v, c2 = Center + u + v,
                    c3 = Center - u + v;
  return {c0, c1, c2, c3, c0 + up, c1 + up, c2 + up, c3 + up};
}

math::Box Cube::Extent() const {
  math::Box b;
  for (const math::Point& p : Corners()) b.Extend(p);
  return b;
}

// Sends the three unit axes through the matrix and multiplies each size by the resulting length,
// so a uniform scale of 2 doubles all three. The height direction is not stored; Corners derives
// it again from Normal and Vector.
void Cube::Transform(const math::Matrix& m) {
  const math::Point u = Vector.Normalized();
  const math::Point n = Normal.Normalized();
  const math::Point v = n.Cross(u);
  const math::Point tu = m.TransformVector(u), tv = m.TransformVector(v), tn = m.TransformVector(n);
  Center = m.Transform(Center);
  Width *= tu.Length();
  Height *= tv.Length();
  Depth *= tn.Length();
  // An axis flattened to zero has no direction left, so the old one is kept while the matching
  // size has become 0.
  if (tu != math::Point()) Vector = tu.Normalized();
  if (tn != math::Point()) Normal = tn.Normalized();
}

void Cube::AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                    const drawing::IDrawingSurface* surface) const {
  AddTransformed(*this, drawEntity, surface);
}

Cube Cube::FromOrientedBox(const math::OrientedBox& box, const PenStyle& pen) {
  Cube c;
  c.Pen = pen;
  c.Vector = box.Vector();
  c.Normal = box.Normal();
  c.Width = box.Width();
  c.Height = box.Height();
  c.Depth = box.Depth();
  // The box is centred on its volume but a Cube on its base, so the centre moves back half the
  // depth: 1.5 for a depth of 3.
  c.Center = box.Center() - box.Normal() * (box.Depth() * 0.5);
  return c;
}

// Measures a transformed copy in the box's own axes, where a plain axis-aligned extent is enough,
// and stores the result as the box's local range.
math::OrientedBox OrientedExtent(const Primitive& p, const math::Point& normal,
                                 const math::Point& vector) {
  math::OrientedBox box(normal, vector);
  box.SetLocal(Extent(Transformed(p, box.ToLocalMatrix())));
  return box;
}

math::Box Extent(const Primitive& p) {
  return std::visit([](const auto& x) { return x.Extent(); }, p);
}

void Transform(Primitive& p, const math::Matrix& m) {
  std::visit([&](auto& x) { x.Transform(m); }, p);
}

// Takes the primitive by value, so the caller's object is not changed.
Primitive Transformed(Primitive p, const math::Matrix& m) {
  Transform(p, m);
  return p;
}

const PenStyle& PenOf(const Primitive& p) {
  // The explicit return type keeps this a reference into `p` instead of a copy; it is valid only
  // while `p` lives and holds the same shape.
  return std::visit([](const auto& x) -> const PenStyle& { return x.Pen; }, p);
}

Primitive WithPenColor(Primitive p, std::int16_t color) {
  std::visit([&](auto& x) { x.Pen.Color = color; }, p);
  return p;
}

void AddDrawItemsToDrawEntity(const Primitive& p, drawing::DrawEntity& drawEntity,
                              const drawing::IDrawingSurface* surface) {
  std::visit([&](const auto& x) { x.AddDrawItemsToDrawEntity(drawEntity, surface); }, p);
}

void PrimitiveList::Add(const PrimitiveList& other) {
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

math::Box PrimitiveList::Extent() const {
  math::Box b;
  // The namespace prefix is needed here and in the two functions below, because the member of the
  // same name hides the free function.
  for (const Primitive& p : items_) b.Extend(primitives::Extent(p));
  return b;
}

void PrimitiveList::Transform(const math::Matrix& m) {
  for (Primitive& p : items_) primitives::Transform(p, m);
}

void PrimitiveList::AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                             const drawing::IDrawingSurface* surface) const {
  for (const Primitive& p : items_) primitives::AddDrawItemsToDrawEntity(p, drawEntity, surface);
}

}  // namespace plinth::primitives
