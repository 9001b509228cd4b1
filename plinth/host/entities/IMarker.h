#pragma once

#include <cstdint>

namespace plinth::entities {

// The marker view of an entity, as the marker panel and the view see it.
class IMarker {
 public:
  virtual ~IMarker() = default;
  // Whether the entity is a shape of a marker rather than the marker itself.
  virtual bool IsMarkerShape() const = 0;
  // Whether the marker is shown now (transient).
  virtual bool IsVisible() const = 0;
  virtual void SetIsVisible(bool value) = 0;
  // The number the marker panel shows, or -1 when the marker has none.
  virtual std::int32_t MarkerNo() const = 0;
};

}  // namespace plinth::entities
