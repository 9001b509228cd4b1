/*
 * Collects an entity's snap points and lines in one vector and looks them up by name or by
 * distance on a surface. The geometric Add overloads fix the surface position at the time of
 * adding, so Nearest works on stored positions and passes over entries added without a surface.
 * Find and Nearest return pointers into the vector, which a later Add can invalidate.
 */
#include "plinth/host/drawing/SearchPoints.h"

#include "plinth/host/drawing/DrawingSurface.h"

namespace plinth::drawing {

void SearchPoints::Add(std::string name, const math::Point& point, const IDrawingSurface* surface) {
  SearchPoint sp{std::move(name), false, point, point, std::nullopt, std::nullopt};
  if (surface) sp.SurfaceStart = sp.SurfaceEnd = surface->ModelToSurface(point);
  items_.push_back(std::move(sp));
}

void SearchPoints::Add(std::string name, const math::Line& line, const IDrawingSurface* surface) {
  SearchPoint sp{std::move(name), true, line.Start, line.End, std::nullopt, std::nullopt};
  if (surface) {
    sp.SurfaceStart = surface->ModelToSurface(line.Start);
    sp.SurfaceEnd = surface->ModelToSurface(line.End);
  }
  items_.push_back(std::move(sp));
}

void SearchPoints::Add(const SearchPoints& other) {
  // Inserting a vector's own range into itself is undefined, since growth may move the elements,
  // so self-appending goes through a copy.
  if (&other == this) {
    const std::vector<SearchPoint> copy = items_;
    items_.insert(items_.end(), copy.begin(), copy.end());
    return;
  }
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

const SearchPoint* SearchPoints::Find(std::string_view name) const {
  for (const SearchPoint& sp : items_)
    if (sp.Name == name) return &sp;
  return nullptr;
}

std::vector<std::string> SearchPoints::Names() const {
  std::vector<std::string> names;
  names.reserve(items_.size());
  for (const SearchPoint& sp : items_) names.push_back(sp.Name);
  return names;
}

const SearchPoint* SearchPoints::Nearest(const math::Point& surfacePoint, double tolerance) const {
  const SearchPoint* best = nullptr;
  double bestDistance = tolerance;
  for (const SearchPoint& sp : items_) {
    if (!sp.SurfaceStart) continue;
    const double d = sp.IsLine ? math::Line(*sp.SurfaceStart, *sp.SurfaceEnd).Distance(surfacePoint)
                               : sp.SurfaceStart->DistanceTo(surfacePoint);
    // The limit itself counts and a tie keeps the earlier entry: with tolerance 5, distances 5, 3,
    // 3 pick the second.
    if (d <= bestDistance && (!best || d < bestDistance)) {
      best = &sp;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace plinth::drawing
