/*
 * Builds the property rows of a marker's pins from the entities that the database reports as
 * dependents of the marker.
 */
#include "plinth/host/databases/Database.h"
#include "plinth/host/databases/Document.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/math/StringConvert.h"

namespace plinth::databases {

std::vector<entities::MarkerPinPropertyItem> Document::GetMarkerPinPropertyItems(
    std::uint32_t markerID) const {
  std::vector<entities::MarkerPinPropertyItem> items;
  if (!database_ || markerID == 0) return items;
  for (std::uint32_t id : database_->DependentsOf(markerID)) {
    const auto* pin = dynamic_cast<const entities::Pin*>(database_->FindEntity(id));
    // Dependents can be of other classes or follow the marker under another linkage, so both are
    // checked.
    if (!pin || pin->MarkerID() != markerID) continue;
    items.push_back({math::StringConvert::ToString(pin->BasePoint()), pin->BaseFloor(),
                     math::StringConvert::ToString(pin->Height())});
  }
  return items;
}

}  // namespace plinth::databases
