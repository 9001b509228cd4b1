#pragma once

#include <array>
#include <optional>

#include "plinth/host/math/Point.h"

namespace plinth::math {

// A 4x4 transform in double precision for row vectors: a point p becomes p × M, so the
// translation sits in the last row and A * B applies A first, then B. Angles are in degrees
// and turn counter-clockwise (right-hand rule) about their axis; multiples of 90 degrees
// give exact 0 and ±1 entries.
class Matrix {
 public:
  // The identity.
  constexpr Matrix() : m_{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}} {}
  static constexpr Matrix Identity() { return {}; }
  static Matrix Translation(double dx, double dy, double dz);
  static Matrix Translation(const Point& d) { return Translation(d.X, d.Y, d.Z); }
  static Matrix Scaling(double sx, double sy, double sz);
  static Matrix Scaling(double s) { return Scaling(s, s, s); }
  static Matrix RotationX(double degrees);
  static Matrix RotationY(double degrees);
  static Matrix RotationZ(double degrees);
  // Turning about an axis parallel to Z through `center`.
  static Matrix RotationZ(double degrees, const Point& center);
  // Turning about an axis through the origin along `axis` (any length other than 0); the
  // identity for the zero axis.
  static Matrix RotationV(const Point& axis, double degrees);

  // Entry at row r, column c (0..3).
  constexpr double operator()(int r, int c) const { return m_[r][c]; }
  constexpr double& operator()(int r, int c) { return m_[r][c]; }

  friend bool operator==(const Matrix&, const Matrix&) = default;
  bool IsNear(const Matrix& o, double tolerance = 1e-9) const;
  bool IsIdentity() const { return *this == Matrix(); }

  // This transform followed by `o`.
  Matrix operator*(const Matrix& o) const;
  Matrix& operator*=(const Matrix& o) { return *this = *this * o; }

  // A point: rotated, scaled and translated (divided by w when the last column is not affine).
  Point Transform(const Point& p) const;
  // A vector (direction or offset): rotated and scaled, never translated.
  Point TransformVector(const Point& v) const;

  double Determinant() const;
  // The inverse, or nullopt when the matrix is singular: when its rows are linearly dependent
  // or nearly so (judged on rows scaled to length 1, so a small scale or a large translation
  // alone never counts as singular; threshold 1e-12), or an entry is not finite.
  std::optional<Matrix> Inverse() const;
  Matrix Transposed() const;

 private:
  std::array<std::array<double, 4>, 4> m_;
};

// Point times matrix (row-vector form): the point transformed by `m`.
inline Point operator*(const Point& p, const Matrix& m) { return m.Transform(p); }
inline Point& operator*=(Point& p, const Matrix& m) { return p = m.Transform(p); }

// Sine and cosine of an angle in degrees, exact at multiples of 90.
void SinCosDegrees(double degrees, double& sine, double& cosine);

}  // namespace plinth::math
