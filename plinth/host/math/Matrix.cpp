/*
 * Builds, combines, applies and inverts 4x4 transforms for row vectors. Most factories start from
 * the identity and overwrite only the entries they need, with rotations taking theirs from
 * SinCosDegrees. Inverse has a short path for affine matrices and full elimination for the rest;
 * both return nullopt instead of dividing by a determinant or pivot that is too small.
 */
#include "plinth/host/math/Matrix.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace plinth::math {

void SinCosDegrees(double degrees, double& sine, double& cosine) {
  // fmod is exact, so 450 and -270 both reduce to exactly 90 and reach the exact branch; going
  // through radians would leave a cosine near 6e-17 instead of 0.
  double a = std::fmod(degrees, 360.0);
  if (a < 0.0) a += 360.0;
  if (a == 0.0) {
    sine = 0.0, cosine = 1.0;
  } else if (a == 90.0) {
    sine = 1.0, cosine = 0.0;
  } else if (a == 180.0) {
    sine = 0.0, cosine = -1.0;
  } else if (a == 270.0) {
    sine = -1.0, cosine = 0.0;
  } else {
    const double r = a * (std::numbers::pi / 180.0);
    sine = std::sin(r);
    cosine = std::cos(r);
  }
}

Matrix Matrix::Translation(double dx, double dy, double dz) {
  Matrix m;
  m.m_[3] = {dx, dy, dz, 1.0};
  return m;
}

Matrix Matrix::Scaling(double sx, double sy, double sz) {
  Matrix m;
  m.m_[0][0] = sx;
  m.m_[1][1] = sy;
  m.m_[2][2] = sz;
  return m;
}

Matrix Matrix::RotationX(double degrees) {
  double s, c;
  SinCosDegrees(degrees, s, c);
  Matrix m;
  // Row i is the image of unit axis i: at 90 degrees row 1 is (0, 0, 1), so Y turns to Z.
  m.m_[1] = {0.0, c, s, 0.0};
  m.m_[2] = {0.0, -s, c, 0.0};
  return m;
}

Matrix Matrix::RotationY(double degrees) {
  double s, c;
  SinCosDegrees(degrees, s, c);
  Matrix m;
  // The minus sign is in row 0 here because a right-hand turn about Y takes Z to X and X to -Z.
  m.m_[0] = {c, 0.0, -s, 0.0};
  m.m_[2] = {s, 0.0, c, 0.0};
  return m;
}

Matrix Matrix::RotationZ(double degrees) {
  double s, c;
  SinCosDegrees(degrees, s, c);
  Matrix m;
  m.m_[0] = {c, s, 0.0, 0.0};
  m.m_[1] = {-s, c, 0.0, 0.0};
  return m;
}

Matrix Matrix::RotationZ(double degrees, const Point& center) {
  // The left factor acts first: the centre moves to the origin, the turn happens, and the centre
  // moves back. About (1, 0, 0) by 90 degrees, (2, 0, 0) goes to (1, 1, 0).
  return Translation(-center) * RotationZ(degrees) * Translation(center);
}

Matrix Matrix::RotationV(const Point& axis, double degrees) {
  const Point k = axis.Normalized();
  // Normalized leaves a zero axis at zero, for which the formula below would scale by the cosine
  // instead of turning.
  if (k == Point()) return Matrix();
  double s, c;
  SinCosDegrees(degrees, s, c);
  const double t = 1.0 - c;
  // Rodrigues' rotation, transposed for row vectors: row i is the image of unit axis i.
  Matrix m;
  m.m_[0] = {c + t * k.X * k.X, t * k.X * k.Y + s * k.Z, t * k.X * k.Z - s * k.Y, 0.0};
  m.m_[1] = {t * k.X * k.Y - s * k.Z, c + t * k.Y * k.Y, t * k.Y * k.Z + s * k.X, 0.0};
  m.m_[2] = {t * k.X * k.Z + s * k.Y, t * k.Y * k.Z - s * k.X, c + t * k.Z * k.Z, 0.0};
  return m;
}

// The negated <= makes a NaN entry in either matrix count as not near.
bool Matrix::IsNear(const Matrix& o, double tolerance) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(m_[r][c] - o.m_[r][c]) <= tolerance)) return false;
  return true;
}

Matrix Matrix::operator*(const Matrix& o) const {
  Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += m_[r][k] * o.m_[k][c];
      out.m_[r][c] = sum;
    }
  return out;
}

Point Matrix::Transform(const Point& p) const {
  const double x = p.X * m_[0][0] + p.Y * m_[1][0] + p.Z * m_[2][0] + m_[3][0];
  const double y = p.X * m_[0][1] + p.Y * m_[1][1] + p.Z * m_[2][1] + m_[3][1];
  const double z = p.X * m_[0][2] + p.Y * m_[1][2] + p.Z * m_[2][2] + m_[3][2];
  const double w = p.X * m_[0][3] + p.Y * m_[1][3] + p.Z * m_[2][3] + m_[3][3];
  // Affine matrices give w = 1 and need no division; with w = 0 there is no finite image, and the
  // undivided coordinates are returned.
  if (w == 1.0 || w == 0.0) return {x, y, z};
  return {x / w, y / w, z / w};
}

Point Matrix::TransformVector(const Point& v) const {
  return {v.X * m_[0][0] + v.Y * m_[1][0] + v.Z * m_[2][0],
          v.X * m_[0][1] + v.Y * m_[1][1] + v.Z * m_[2][1],
          v.X * m_[0][2] + v.Y * m_[1][2] + v.Z * m_[2][2]};
}

double Matrix::Determinant() const {
  // Laplace expansion by 2x2 minors of the first two rows against the last two.
  const auto& a = m_;
  // The s values are minors of rows 0 and 1, the c values of rows 2 and 3, numbered over column
  // pairs 01, 02, 03, 12, 13, 23. Each s multiplies the c of the two other columns, so s0 goes
  // with c5.
  const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

namespace {

// How near a square matrix is to singular, from 0 (singular) to 1 (orthogonal rows): the
// determinant against the product of the row lengths (Hadamard's bound). Scaling a row
// does not change it, so a small scale or a large translation does not look singular.
constexpr double kSingularRatio = 1e-12;

}  // namespace

std::optional<Matrix> Matrix::Inverse() const {
  for (const auto& row : m_)
    for (double v : row)
      if (!std::isfinite(v)) return std::nullopt;

  const bool affine = m_[0][3] == 0.0 && m_[1][3] == 0.0 && m_[2][3] == 0.0 && m_[3][3] == 1.0;
  if (affine) {
    // Invert the linear 3x3 part by its adjugate; the translation follows from it.
    const auto& a = m_;
    const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // The product of the row lengths is the largest size the determinant can have. A uniform scale
    // of 1e-6 gives about 1e-18 for both, a ratio of 1, and so is still inverted.
    double bound = 1.0;
    for (int r = 0; r < 3; ++r)
      bound *= std::sqrt(a[r][0] * a[r][0] + a[r][1] * a[r][1] + a[r][2] * a[r][2]);
    if (!(bound > 0.0) || !(std::fabs(det) > kSingularRatio * bound)) return std::nullopt;
    Matrix inv;
    auto& b = inv.m_;
    b[0][0] = c00 / det;
    b[1][0] = c01 / det;
    b[2][0] = c02 / det;
    b[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    b[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    b[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    b[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    b[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    b[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    // From q = p × A + t follows p = q × inverse(A) - t × inverse(A), so the new last row is the
    // negated, back-transformed translation. A scale of 2 with translation 4 gives -2.
    const Point t = inv.TransformVector({a[3][0], a[3][1], a[3][2]});
    b[3] = {-t.X, -t.Y, -t.Z, 1.0};
    return inv;
  }

  // General case: Gauss-Jordan elimination with partial pivoting on row-equilibrated rows.
  auto a = m_;
  // Starts as the identity and receives every row operation done on a, so it holds the inverse
  // once a is reduced to the identity.
  Matrix inv;
  auto& b = inv.m_;
  for (int r = 0; r < 4; ++r) {
    double rowMax = 0.0;
    for (double v : a[r]) rowMax = std::fmax(rowMax, std::fabs(v));
    if (!(rowMax > 0.0)) return std::nullopt;
    for (int c = 0; c < 4; ++c) {
      // Dividing both sides by the same factor keeps the result the inverse of the unscaled
      // matrix, while the pivots become comparable with kSingularRatio.
      a[r][c] /= rowMax;
      b[r][c] /= rowMax;
    }
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (!(std::fabs(a[pivot][col]) > kSingularRatio)) return std::nullopt;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    const double d = a[col][col];
    for (int c = 0; c < 4; ++c) {
      a[col][c] /= d;
      b[col][c] /= d;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0.0) continue;
      // Copied first, because the loop overwrites a[r][col] when c reaches col.
      const double f = a[r][col];
      for (int c = 0; c < 4; ++c) {
        a[r][c] -= f * a[col][c];
        b[r][c] -= f * b[col][c];
      }
    }
  }
  return inv;
}

Matrix Matrix::Transposed() const {
  Matrix t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m_[r][c] = m_[c][r];
  return t;
}

}  // namespace plinth::math
