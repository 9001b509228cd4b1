#pragma once

#include <cstdint>
#include <optional>

#include "plinth/host/drawing/DrawingSurface.h"

namespace plinth::render {

// A surface that shows another one: the shown surface's type, IDs, transform and mode. A
// derived surface overrides what it shows differently.
class ShownSurface : public drawing::IDrawingSurface {
 public:
  explicit ShownSurface(const drawing::IDrawingSurface& shown) : shown_(shown) {}

  drawing::DrawingSurfaceType Type() const override { return shown_.Type(); }
  std::uint32_t LayoutID() const override { return shown_.LayoutID(); }
  std::uint32_t ViewportID() const override { return shown_.ViewportID(); }
  math::Matrix TransformMatrix() const override { return shown_.TransformMatrix(); }
  math::Matrix TransformReverseMatrix() const override { return shown_.TransformReverseMatrix(); }
  double TransformScale() const override { return shown_.TransformScale(); }
  math::Point TransformOffset() const override { return shown_.TransformOffset(); }
  drawing::CreateDrawEntityMode CreateDrawEntityMode() const override { return shown_.CreateDrawEntityMode(); }
  std::optional<double> BaseViewportScale() const override { return shown_.BaseViewportScale(); }

 private:
  const drawing::IDrawingSurface& shown_;
};

// A surface that shows another one for printing: the shown surface's type, IDs and
// transform, in print mode. Entities make their draw entities on it.
class PrintSurface : public ShownSurface {
 public:
  using ShownSurface::ShownSurface;

  drawing::CreateDrawEntityMode CreateDrawEntityMode() const override { return drawing::CreateDrawEntityMode::Print; }
};

}  // namespace plinth::render
