#pragma once

#include <cstddef>
#include <vector>

#include "plinth/host/math/OrientedBox.h"
#include "plinth/host/math/Point.h"

namespace plinth::entities {

class Entity;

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

  // A usable solid: finite points, a length and a section greater than 0.
  bool IsValid() const;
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
