#pragma once

namespace plinth::math {

// A 2-D point or vector in double precision (model plane, or paper offsets).
struct Point2D {
  double X = 0.0;
  double Y = 0.0;

  constexpr Point2D() = default;
  constexpr Point2D(double x, double y) : X(x), Y(y) {}

  friend constexpr bool operator==(const Point2D&, const Point2D&) = default;
  constexpr Point2D operator+(const Point2D& o) const { return {X + o.X, Y + o.Y}; }
  constexpr Point2D operator-(const Point2D& o) const { return {X - o.X, Y - o.Y}; }
  constexpr Point2D operator-() const { return {-X, -Y}; }
  constexpr Point2D operator*(double s) const { return {X * s, Y * s}; }
  constexpr Point2D operator/(double s) const { return {X / s, Y / s}; }
  friend constexpr Point2D operator*(double s, const Point2D& p) { return p * s; }
  double Length() const;
  bool IsNear(const Point2D& o, double tolerance = 1e-9) const;
};

// A point on paper, single precision.
struct PointF {
  float X = 0.0f;
  float Y = 0.0f;

  constexpr PointF() = default;
  constexpr PointF(float x, float y) : X(x), Y(y) {}
  friend constexpr bool operator==(const PointF&, const PointF&) = default;
};

// A size on paper, single precision.
struct SizeF {
  float Width = 0.0f;
  float Height = 0.0f;

  constexpr SizeF() = default;
  constexpr SizeF(float width, float height) : Width(width), Height(height) {}
  friend constexpr bool operator==(const SizeF&, const SizeF&) = default;
  // True when either side is 0 or negative.
  constexpr bool IsEmpty() const { return !(Width > 0.0f && Height > 0.0f); }
};

// A rectangle on paper, single precision: corner (X, Y) and a size.
//
// Paper's Y axis points up, so the edge at Y is the lower edge and Y + Height the upper one.
// Left, Right, Top and Bottom keep the host's names: Left = X, Right = X + Width, Top = Y and
// Bottom = Y + Height, which makes Top the LOWER edge on paper. Code that thinks in paper
// terms should use Lower() and Upper(), which say what they mean.
// A rectangle on paper or screen: {X, Y, Width, Height}, X and Y its corner of the least
// coordinates. On a layout sheet y runs up the paper from its lower left corner, so (X, Y) is
// the lower left corner.
struct RectangleF {
  float X = 0.0f;
  float Y = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;

  constexpr RectangleF() = default;
  constexpr RectangleF(float x, float y, float width, float height)
      : X(x), Y(y), Width(width), Height(height) {}
  constexpr RectangleF(PointF location, SizeF size)
      : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}
  // The rectangle between two edges on each axis; the edges may come in either order.
  static RectangleF FromEdges(float x1, float y1, float x2, float y2);

  friend constexpr bool operator==(const RectangleF&, const RectangleF&) = default;

  constexpr float Left() const { return X; }
  constexpr float Right() const { return X + Width; }
  constexpr float Top() const { return Y; }              // the edge at Y: lower on paper
  constexpr float Bottom() const { return Y + Height; }  // the edge at Y + Height: upper on paper
  constexpr float Lower() const { return Y; }
  constexpr float Upper() const { return Y + Height; }
  constexpr PointF Location() const { return {X, Y}; }
  constexpr SizeF Size() const { return {Width, Height}; }
  // The midpoint, computed in double precision before it is stored.
  PointF Center() const;

  // True when the rectangle encloses no area (a side 0 or negative).
  constexpr bool IsEmpty() const { return !(Width > 0.0f && Height > 0.0f); }
  // Closed test: points on the edges are inside.
  bool Contains(float x, float y) const;
  bool Contains(PointF p) const { return Contains(p.X, p.Y); }
  // Whether `r` lies inside this rectangle, edges included.
  bool Contains(const RectangleF& r) const;
  // Whether the two share some area; rectangles that only touch do not intersect.
  bool Intersects(const RectangleF& r) const;
  // The common part, or an empty rectangle (0, 0, 0, 0) when they do not intersect.
  static RectangleF Intersect(const RectangleF& a, const RectangleF& b);
  // The smallest rectangle holding both. A rectangle with a negative width or height counts
  // as no rectangle at all (so (0, 0, -1, -1) is a neutral start); a point-sized one counts.
  static RectangleF Union(const RectangleF& a, const RectangleF& b);
  // Grows each side outwards by dx (left and right) and dy (lower and upper).
  void Inflate(float dx, float dy);
  void Offset(float dx, float dy);
  // Equal within the tolerance in each of X, Y, Width and Height.
  bool IsNear(const RectangleF& r, float tolerance) const;
};

}  // namespace plinth::math
