#pragma once

namespace plinth::entities {

// What a range deletion asks of an entity: the movement mode of the deletion, and whether
// the entity is a target of it (the entity's answer).
struct DeleteRangeArg {
  int MovementMode = 0;
  bool Target = false;
};

// An entity that decides for itself whether a range deletion takes it.
class IDeleteRange {
 public:
  virtual ~IDeleteRange() = default;
  virtual void DeleteRange(DeleteRangeArg& arg) = 0;
};

}  // namespace plinth::entities
