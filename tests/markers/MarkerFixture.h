#pragma once

#include <memory>
#include <string>

#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"

namespace plinth::test {

// A drawing with the marker panel shown and a marker management that lists every marker
// added through AddMarker under "Review" / "L1", in the order added.
class MarkerDrawing {
 public:
  MarkerDrawing();

  databases::Database db;
  entities::drawing::MarkerManagement* management = nullptr;

  // A marker listed in the organisation (listed = true) or not.
  entities::drawing::Marker& AddMarker(const std::string& title = "M", bool listed = true);
  // A shape of type T linked to the marker through its "Marker" item.
  template <class T>
  T& AddShape(const entities::drawing::Marker& marker) {
    auto shape = std::make_unique<T>();
    shape->LinkToMarker(marker);
    T& ref = *shape;
    db.Add(std::move(shape));
    Settle();
    return ref;
  }
  plinth::drawing::MarkerPanel& Panel() { return *db.MarkerPanel(); }
  // Closes the open step and forgets pending requests.
  void Settle();
};

}  // namespace plinth::test
