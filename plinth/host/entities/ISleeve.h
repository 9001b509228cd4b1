#pragma once

#include <functional>

#include "plinth/host/math/Point.h"

namespace plinth::databases {
class DbEntity;
}

namespace plinth::entities {

// A sleeve: a prepared opening through a wall or beam that holds a pipe or duct.
class ISleeve {
 public:
  virtual ~ISleeve() = default;
  // Whether the sleeve holds the point, or every point of the list (false for an empty list).
  virtual bool SleeveContains(const math::Point& point) const = 0;
  virtual bool SleeveContains(const math::PointArray& points) const = 0;
  // The sleeve's centre: a beam-penetration area that contains it holds the sleeve.
  virtual math::Point SleeveCenter() const = 0;
};

// A zone of a beam in which openings are allowed.
class IBeamPenetrationArea {
 public:
  virtual ~IBeamPenetrationArea() = default;
  virtual bool IsContainInterference(const math::Point& point) const = 0;
};

// The host's sleeve finder: a filter for FindEntities that keeps the sleeves.
std::function<bool(const databases::DbEntity&)> FindEntitiesBySleeve();

}  // namespace plinth::entities
