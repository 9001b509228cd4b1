#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plinth/host/databases/DbEntity.h"
#include "plinth/host/entities/InterferenceItem.h"
#include "plinth/host/math/Point.h"

namespace plinth::entities {

// What kind of target a clash result names, for the panel's filters.
enum class InterferenceFilterCategories : std::int32_t {
  None = 0,
  Pipe = 1,
  Duct = 2,
  Building = 3,
  Facility = 4,
};

// Base of the entities that are drawn in the model. It keeps the entity's layer (stored
// under "Entity.LayerID" when not 0) and the clash services of the model entities; an
// entity that takes no part in the clash check keeps the defaults.
class Entity : public databases::DbEntity {
 public:
  std::uint32_t LayerID() const { return layerID_; }
  // Moves the entity to a layer (an undoable change).
  void SetLayerID(std::uint32_t value);

  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;

  // --- clash services ------------------------------------------------------------------------
  // The name a clash result shows for the entity ("" when it has none).
  virtual std::string GetInterferenceName() const { return {}; }
  virtual InterferenceFilterCategories InterferenceFilterCategory() const {
    return InterferenceFilterCategories::None;
  }
  // The clearance the entity demands around itself in a clash check.
  virtual double InterferenceClearance() const { return 0.0; }
  // The clash shape for an optional clearance (a list of one value, or empty), with or
  // without thermal insulation and fire-resistant covering; nullptr without a shape.
  virtual std::unique_ptr<InterferenceItem> GetInterferenceItem(const std::vector<double>& clearances,
                                                                bool insulation,
                                                                bool resistCover) const;
  // True when the pair is never a clash, or never a clearance violation.
  virtual bool IsSkipInterferenceWith(const Entity& other) const;
  virtual bool IsSkipInterferenceClearanceWith(const Entity& other) const;
  // The base points (one or two) by which duplicates are recognised.
  virtual std::vector<math::Point> GetBasePointForOverlapEntity() const { return {}; }
  // Whether an entity of the same class has the same shape.
  virtual bool IsNearShapeForOverlapEntity(const Entity& other) const;
  // Where an external reference places its model in this drawing (origin for the own one).
  virtual math::Point ExternalBasePoint() const { return {}; }

 private:
  std::uint32_t layerID_ = 0;
};

}  // namespace plinth::entities
