#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace plinth::math {

// A 3-D point of the model, also used as a vector.
struct Point {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;

  constexpr Point() = default;
  constexpr Point(double x, double y, double z = 0.0) : X(x), Y(y), Z(z) {}

  friend constexpr bool operator==(const Point&, const Point&) = default;
  constexpr Point operator+(const Point& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
  constexpr Point operator-(const Point& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
  constexpr Point operator-() const { return {-X, -Y, -Z}; }
  constexpr Point operator*(double s) const { return {X * s, Y * s, Z * s}; }
  constexpr Point operator/(double s) const { return {X / s, Y / s, Z / s}; }
  constexpr Point& operator+=(const Point& o) { return *this = *this + o; }
  constexpr Point& operator-=(const Point& o) { return *this = *this - o; }
  constexpr Point& operator*=(double s) { return *this = *this * s; }
  friend constexpr Point operator*(double s, const Point& p) { return p * s; }

  constexpr double Dot(const Point& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
  constexpr Point Cross(const Point& o) const {
    return {Y * o.Z - Z * o.Y, Z * o.X - X * o.Z, X * o.Y - Y * o.X};
  }
  double Length() const;
  // The vector scaled to length 1; the zero vector stays zero.
  Point Normalized() const;
  double DistanceTo(const Point& o) const { return (*this - o).Length(); }
  // Equal within the given tolerance in every coordinate.
  bool IsNear(const Point& o, double tolerance = 1e-9) const;
  // Equal within the tolerance in X and Y; Z is not compared.
  bool IsNearXY(const Point& o, double tolerance = 1e-9) const;
  // The point halfway between a and b.
  static constexpr Point Middle(const Point& a, const Point& b) { return (a + b) * 0.5; }

  // Reads the host text form "(X, Y, Z)" written by StringConvert::ToString(Point); spaces
  // around the numbers and the parentheses may vary and the parentheses may be left out.
  // nullopt when the text is not three numbers.
  static std::optional<Point> Parse(std::string_view text);
};

// An ordered list of model points.
using PointArray = std::vector<Point>;

}  // namespace plinth::math
