/*
 * Maps a type key to a new default-constructed entity, first by exact match against class keys,
 * then through two further factories.
 */
#include "plinth/host/entities/HostEntityFactory.h"

#include "plinth/host/entities/FindEntitiesByGroupID.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/entities/Purpose.h"
#include "plinth/host/entities/SheetShapes.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/host/entities/model/ClashModel.h"

namespace plinth::entities {

std::unique_ptr<databases::DbEntity> CreateHostEntity(std::string_view typeKey) {
  if (typeKey == Purpose::TypeKey) return std::make_unique<Purpose>();
  if (typeKey == PartsSubSet::TypeKey) return std::make_unique<PartsSubSet>();
  // "General.Symbol.Symbol" fails both tests above and gives a Symbol with group ID 0, so no
  // group.
  if (typeKey == Symbol::TypeKey) return std::make_unique<Symbol>();
  if (typeKey == FacilityBox::TypeKey) return std::make_unique<FacilityBox>();
  if (typeKey == SheetLine::TypeKey) return std::make_unique<SheetLine>();
  if (typeKey == SheetText::TypeKey) return std::make_unique<SheetText>();
  if (typeKey == FrameReference::TypeKey) return std::make_unique<FrameReference>();
  // Null only means no match here; returning it untested would cut off the marker shapes below.
  if (auto e = CreateClashModelEntity(typeKey)) return e;
  // Last in the chain, so a null result goes straight to the caller.
  return CreateMarkerShapeEntity(typeKey);
}

}  // namespace plinth::entities
