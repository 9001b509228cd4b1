#pragma once

#include <cstddef>
#include <vector>

#include "plinth/host/math/OrientedBox.h"
#include "plinth/host/math/Point.h"

namespace plinth::entities {

class Entity;

// The largest size, and the largest distance from the origin along each axis, that a model
// entity takes: 10^7 m in model units (millimetres).
inline constexpr double MaxModelExtent = 1e10;
// The clash geometry takes ten times as much, room for the coverings and clearances added
// to an entity's own sizes; beyond it the collision library's answers are not to be trusted
// (from about 10^16 it no longer ends).
inline constexpr double MaxClashExtent = 10.0 * MaxModelExtent;

// Whether `value` is finite and its size at most MaxModelExtent.
bool IsModelExtent(double value);
// Whether every coordinate of `point` is.
bool IsModelExtent(const math::Point& point);

// One solid of a clash shape: a straight run from Start to End with a round section
// (diameter Width) or a rectangular one (Width across, Height along Up).
struct ClashSolid {
  enum class Kind { Cylinder, Box };
  Kind Type = Kind::Box;
  math::Point Start;
  math::Point End;
  double Width = 0.0;
  double Height = 0.0;
  math::Point Up{0.0, 0.0, 1.0};  // the section's height direction (boxes)

  // A usable solid: points and sizes finite and within MaxClashExtent, a length and a
  // section greater than 0. Only usable solids reach the collision library.
  bool IsValid() const;
  // Whether the points and sizes are finite and within MaxClashExtent (a solid of no size
  // may still be).
  bool IsWithinRange() const;
  ClashSolid Moved(const math::Point& vector) const;
  // The same solid grown by `margin` on every side.
  ClashSolid Grown(double margin) const;
};

// The clash shape of a model entity: its solids and the clearance it was made with.
// The tests below run on real 3-D geometry (collision and distance queries of FCL).
class InterferenceItem {
 public:
  using Mesh = std::vector<math::Point>;  // the vertices of one solid

  InterferenceItem(const entities::Entity* entity, std::vector<ClashSolid> primitives,
                   double clearance = 0.0);

  const entities::Entity* Entity() const { return entity_; }
  const std::vector<ClashSolid>& Primitives() const { return primitives_; }
  // The corner (box) or rim (cylinder) vertices of every solid.
  std::vector<Mesh> Meshs() const;
  double Clearance() const { return clearance_; }
  // Whether the item has solids and each is usable, also grown by the clearance. The clash
  // check skips an item that is not; every test below leaves unusable solids out.
  bool IsUsable() const;

  // True and a point inside both shapes when they cross (touching counts).
  static bool GetCrossPoint(const InterferenceItem& item1, const InterferenceItem& item2,
                            math::Point& point);
  // False and the middle of the nearest points when `b` comes closer to `a` than
  // `clearance` without crossing it; true otherwise (also for a clearance of 0 or less).
  static bool ValidateClearance(const InterferenceItem& a, const InterferenceItem& b,
                                double clearance, math::Point& point);
  // True when the shapes cross; appends, for each crossing pair of solids, the part of the
  // axis of the solid with the smaller section (the run passing through; item 1's on a tie)
  // along which it overlaps the other solid, as a point pair.
  static bool GetCrossLine(const InterferenceItem& item1, const InterferenceItem& item2,
                           std::vector<math::Point>& points);
  static bool IsCross(const InterferenceItem& item1, const InterferenceItem& item2);
  // The zone around the item that `clearance` keeps free, and the box around the whole
  // item, in the frame of its first solid (X along its axis); empty boxes for an item
  // without solids.
  static math::OrientedBox GetClearanceBox(const InterferenceItem& item, double clearance);
  static math::OrientedBox GetTargetMaxBox(const InterferenceItem& item);

  // Whether the point lies in one of the solids (within `tolerance`).
  bool Contains(const math::Point& point, double tolerance = 1e-6) const;

 private:
  const entities::Entity* entity_;
  std::vector<ClashSolid> primitives_;
  double clearance_;
};

// One pair of clash shapes that may clash: indexes into the list given to the broad phase.
struct ClashCandidate {
  std::size_t First = 0;
  std::size_t Second = 0;
  friend bool operator==(const ClashCandidate&, const ClashCandidate&) = default;
};

// Every pair of items whose solids, each grown by its own item's clearance, overlap, found
// through a bounding-volume tree (FCL's dynamic AABB tree); First < Second, sorted.
std::vector<ClashCandidate> FindClashCandidates(const std::vector<const InterferenceItem*>& items);

}  // namespace plinth::entities
