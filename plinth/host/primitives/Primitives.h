#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "plinth/host/math/Box.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/host/math/OrientedBox.h"
#include "plinth/host/math/Point.h"
#include "plinth/host/primitives/Pen.h"
#include "plinth/host/primitives/Text.h"

namespace plinth::primitives {

// A line through points, open or closed (the last point joins the first).
struct Polyline {
  PenStyle Pen;
  math::PointArray Points;
  bool Closed = false;

  friend bool operator==(const Polyline&, const Polyline&) = default;
  math::Box Extent() const;  // empty without points
  void Transform(const math::Matrix& m);
  void Move(const math::Point& offset);
  void AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                const drawing::IDrawingSurface* surface) const;
};

// A filled area bounded by its points (always closed), outlined with the pen.
struct Polygon {
  PenStyle Pen;
  std::int16_t FillColor = 7;  // colour number
  math::PointArray Points;

  friend bool operator==(const Polygon&, const Polygon&) = default;
  math::Box Extent() const;
  void Transform(const math::Matrix& m);
  void AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                const drawing::IDrawingSurface* surface) const;
};

// A parallelogram outline: Origin and the two edge vectors from it. A rectangle on paper
// (X, Y, Width, Height) has the edges (Width, 0, 0) and (0, Height, 0); any affine
// transform keeps the shape exact.
struct Rectangle {
  PenStyle Pen;
  math::Point Origin;
  math::Point Side1;
  math::Point Side2;

  static Rectangle FromRectangleF(const math::RectangleF& r, const PenStyle& pen = {});
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
  // Origin, Origin + Side1, Origin + Side1 + Side2, Origin + Side2.
  std::array<math::Point, 4> Corners() const;
  math::Box Extent() const;
  void Transform(const math::Matrix& m);
  void AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                const drawing::IDrawingSurface* surface) const;
};

// A box drawn as its twelve edges. Center is the centre of the lower face, which lies in
// the plane of Normal, Width along Vector and Height along Normal x Vector; the box rises
// Depth along Normal.
struct Cube {
  PenStyle Pen;
  math::Point Center;
  math::Point Vector{1.0, 0.0, 0.0};
  math::Point Normal{0.0, 0.0, 1.0};
  double Width = 0.0;
  double Height = 0.0;
  double Depth = 0.0;

  // The cube that draws the box: its lower face, Width along its Vector, Height across it.
  static Cube FromOrientedBox(const math::OrientedBox& box, const PenStyle& pen = {});
  friend bool operator==(const Cube&, const Cube&) = default;
  // Lower face counter-clockwise seen from above (indices 0-3), then the upper face.
  std::array<math::Point, 8> Corners() const;
  // The twelve edges as pairs of indices into Corners(): lower face, upper face, uprights.
  static constexpr int Edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                       {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  math::Box Extent() const;
  // Exact for rotations, translations and scaling (also per axis of the cube).
  void Transform(const math::Matrix& m);
  void AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                const drawing::IDrawingSurface* surface) const;
};

// One drawing primitive of any kind, by value.
using Primitive = std::variant<Polyline, Polygon, Rectangle, Text, Cube>;

math::Box Extent(const Primitive& p);
// The extent in the frame of `normal` and `vector` (see math::OrientedBox).
math::OrientedBox OrientedExtent(const Primitive& p, const math::Point& normal,
                                 const math::Point& vector);
void Transform(Primitive& p, const math::Matrix& m);
Primitive Transformed(Primitive p, const math::Matrix& m);
const PenStyle& PenOf(const Primitive& p);
// A copy drawn with another colour (check display).
Primitive WithPenColor(Primitive p, std::int16_t color);
void AddDrawItemsToDrawEntity(const Primitive& p, drawing::DrawEntity& drawEntity,
                              const drawing::IDrawingSurface* surface);

// An ordered list of primitives, by value.
class PrimitiveList {
 public:
  PrimitiveList() = default;
  PrimitiveList(std::initializer_list<Primitive> items) : items_(items) {}
  friend bool operator==(const PrimitiveList&, const PrimitiveList&) = default;

  void Add(Primitive p) { items_.push_back(std::move(p)); }
  void Add(const PrimitiveList& other);
  std::size_t Count() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }
  const Primitive& operator[](std::size_t i) const { return items_[i]; }
  Primitive& operator[](std::size_t i) { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  void Clear() { items_.clear(); }

  // The union of the primitives' extents; empty for an empty list.
  math::Box Extent() const;
  void Transform(const math::Matrix& m);
  void AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                const drawing::IDrawingSurface* surface) const;

 private:
  std::vector<Primitive> items_;
};

// What one entity writes into a 2-D export: its primitives in model coordinates, in the
// order given, and the entity and order key they belong to.
struct ExportPrimitives {
  std::uint32_t EntityID = 0;
  std::int32_t SortNo = -1;
  PrimitiveList Primitives;

  friend bool operator==(const ExportPrimitives&, const ExportPrimitives&) = default;
  void Add(Primitive p) { Primitives.Add(std::move(p)); }
  std::size_t Count() const { return Primitives.Count(); }
  math::Box Extent() const { return Primitives.Extent(); }
};

}  // namespace plinth::primitives
