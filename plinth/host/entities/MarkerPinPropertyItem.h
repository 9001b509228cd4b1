#pragma once

#include <string>

namespace plinth::entities {

// What the property view shows of one pin of a review marker, as texts.
struct MarkerPinPropertyItem {
  std::string BasePoint;  // the pin's position in the Point text form
  std::string BaseFloor;  // the floor the pin stands on
  std::string Height;     // its height above that floor
  friend bool operator==(const MarkerPinPropertyItem&, const MarkerPinPropertyItem&) = default;
};

}  // namespace plinth::entities
