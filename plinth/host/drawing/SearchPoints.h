#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/math/Line.h"
#include "plinth/host/math/Point.h"

namespace plinth::drawing {

class IDrawingSurface;

// Names of snap points and lines the host's snapping knows besides the entity-specific
// ones ("LeftTopPoint", "OnLineTop" ...).
struct SearchPointNames {
  static constexpr std::string_view PassPoint = "PassPoint";
  static constexpr std::string_view OnLine = "OnLine";
  static constexpr std::string_view CenterPoint = "CenterPoint";
  static constexpr std::string_view MiddlePoint = "MiddlePoint";
};

// One named snap point (IsLine false: Start only) or snap line (Start to End), in model
// coordinates; with a surface also where it lies on that surface.
struct SearchPoint {
  std::string Name;
  bool IsLine = false;
  math::Point Start;
  math::Point End;
  std::optional<math::Point> SurfaceStart;
  std::optional<math::Point> SurfaceEnd;

  friend bool operator==(const SearchPoint&, const SearchPoint&) = default;
};

// The snap points and lines an entity offers, in the order added.
class SearchPoints {
 public:
  // A point; with a surface its surface position is kept too.
  void Add(std::string name, const math::Point& point, const IDrawingSurface* surface = nullptr);
  // A line from start to end.
  void Add(std::string name, const math::Line& line, const IDrawingSurface* surface = nullptr);
  // Appends every entry of another collection.
  void Add(const SearchPoints& other);

  std::size_t Count() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }
  const SearchPoint& operator[](std::size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // The first entry of the name, or nullptr.
  const SearchPoint* Find(std::string_view name) const;
  std::vector<std::string> Names() const;
  // The entry nearest to a surface point (points by distance, lines by distance to the
  // segment) within `tolerance`, among entries with a surface position; nullptr when none.
  const SearchPoint* Nearest(const math::Point& surfacePoint, double tolerance) const;

  friend bool operator==(const SearchPoints&, const SearchPoints&) = default;

 private:
  std::vector<SearchPoint> items_;
};

}  // namespace plinth::drawing
