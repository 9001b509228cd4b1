/*
 * Maps model points to the surface, either point by point or as one matrix.
 */
#include "plinth/host/drawing/DrawingSurface.h"

namespace plinth::drawing {

math::Point IDrawingSurface::ModelToSurface(const math::Point& p) const {
  return TransformMatrix().Transform(p) * TransformScale() + TransformOffset();
}

math::Matrix IDrawingSurface::ModelToSurfaceMatrix() const {
  // Factors apply left to right: with an identity matrix, scale 0.5 and offset 10, x = 100 becomes
  // 60.
  return TransformMatrix() * math::Matrix::Scaling(TransformScale()) *
         math::Matrix::Translation(TransformOffset());
}

math::Matrix DrawingSurface::TransformReverseMatrix() const {
  return matrix_.Inverse().value_or(math::Matrix());
}

}  // namespace plinth::drawing
