#pragma once

#include <cstdint>
#include <optional>

#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/host/math/Point.h"

namespace plinth::drawing {

// What kind of screen or sheet is being drawn.
enum class DrawingSurfaceType : std::int32_t {
  Layout = 0,       // a layout sheet (paper space)
  Model = 1,        // a model window
  ViewportBar = 4,  // a view derived from a base viewport (section or elevation bar)
};

// Why draw entities are being made: for the screen, or for printing and plotting.
enum class CreateDrawEntityMode : std::int32_t {
  Display = 0,
  Print = 1,
};

// The screen or sheet an entity is drawn on. A model point p appears on the surface at
// (p x TransformMatrix) x TransformScale + TransformOffset.
class IDrawingSurface {
 public:
  virtual ~IDrawingSurface() = default;

  virtual DrawingSurfaceType Type() const = 0;
  virtual std::uint32_t LayoutID() const = 0;
  virtual std::uint32_t ViewportID() const = 0;  // 0: none
  virtual math::Matrix TransformMatrix() const = 0;
  // The inverse of TransformMatrix (the identity when that is singular).
  virtual math::Matrix TransformReverseMatrix() const = 0;
  // Surface length per model length.
  virtual double TransformScale() const = 0;
  virtual math::Point TransformOffset() const = 0;
  virtual drawing::CreateDrawEntityMode CreateDrawEntityMode() const = 0;
  // The scale of the base viewport of a derived view; nullopt when there is none.
  virtual std::optional<double> BaseViewportScale() const = 0;

  // A model point in surface coordinates, and the whole transform as one matrix.
  math::Point ModelToSurface(const math::Point& p) const;
  math::Matrix ModelToSurfaceMatrix() const;
};

// A plain surface whose every value is set by its owner: the host uses it for exports and
// tests, and as the base of its own views. A new one is a layout sheet with the identity
// transform, scale 1, no offset, display mode.
class DrawingSurface : public IDrawingSurface {
 public:
  DrawingSurface() = default;

  DrawingSurfaceType Type() const override { return type_; }
  std::uint32_t LayoutID() const override { return layoutID_; }
  std::uint32_t ViewportID() const override { return viewportID_; }
  math::Matrix TransformMatrix() const override { return matrix_; }
  math::Matrix TransformReverseMatrix() const override;
  double TransformScale() const override { return scale_; }
  math::Point TransformOffset() const override { return offset_; }
  drawing::CreateDrawEntityMode CreateDrawEntityMode() const override { return mode_; }
  std::optional<double> BaseViewportScale() const override { return baseViewportScale_; }

  void SetType(DrawingSurfaceType type) { type_ = type; }
  void SetLayoutID(std::uint32_t id) { layoutID_ = id; }
  void SetViewportID(std::uint32_t id) { viewportID_ = id; }
  void SetTransformMatrix(const math::Matrix& m) { matrix_ = m; }
  void SetTransformScale(double scale) { scale_ = scale; }
  void SetTransformOffset(const math::Point& offset) { offset_ = offset; }
  void SetCreateDrawEntityMode(drawing::CreateDrawEntityMode mode) { mode_ = mode; }
  void SetBaseViewportScale(std::optional<double> scale) { baseViewportScale_ = scale; }

 private:
  DrawingSurfaceType type_ = DrawingSurfaceType::Layout;
  std::uint32_t layoutID_ = 0;
  std::uint32_t viewportID_ = 0;
  math::Matrix matrix_;
  double scale_ = 1.0;
  math::Point offset_;
  drawing::CreateDrawEntityMode mode_ = drawing::CreateDrawEntityMode::Display;
  std::optional<double> baseViewportScale_;
};

}  // namespace plinth::drawing
