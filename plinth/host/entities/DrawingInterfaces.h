#pragma once

#include <string>

#include "plinth/host/primitives/Primitives.h"

namespace plinth::entities {

// A grip drag in the plane of an on-plane tracker: the tracker's name and the dragged
// position relative to the tracker's base, X along its direction, Y across it.
struct ModifyOnPlaneArg {
  std::string Name;
  double X = 0.0;
  double Y = 0.0;
};

// A turn of a rotate tracker, degrees counter-clockwise about its normal.
struct ModifyPieceRotateArg {
  std::string Name;
  double Angle = 0.0;
};

// An entity whose points can be dragged with on-plane trackers.
class IModifyOnPlane {
 public:
  virtual ~IModifyOnPlane() = default;
  virtual void ModifyOnPlane(const ModifyOnPlaneArg& arg) = 0;
};

// An entity with a piece that turns with a rotate tracker.
class IModifyPieceRotate {
 public:
  virtual ~IModifyPieceRotate() = default;
  virtual void ModifyPieceRotate(const ModifyPieceRotateArg& arg) = 0;
};

// An entity that gives its drawing as plain primitives in model coordinates.
class ICreatePrimitiveList {
 public:
  virtual ~ICreatePrimitiveList() = default;
  virtual primitives::PrimitiveList CreatePrimitiveList() = 0;
};

}  // namespace plinth::entities
