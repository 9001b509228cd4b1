#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/math/Point.h"

namespace plinth::drawing {

enum class TrackerKind {
  ModifyOnPlane = 0,      // drag a point in a plane
  ModifyPieceRotate = 1,  // turn a piece about an axis
};

// A grip handle. An on-plane tracker moves Position in the plane of Normal; the drag is
// reported relative to Base along Direction (X) and along Normal x Direction (Y). A rotate
// tracker turns about Normal through Position.
struct Tracker {
  TrackerKind Kind = TrackerKind::ModifyOnPlane;
  std::string Name;
  math::Point Position;
  math::Point Base;
  math::Point Normal{0.0, 0.0, 1.0};
  math::Point Direction{1.0, 0.0, 0.0};
  bool Flag1 = false;
  bool Flag2 = false;
  double Angle = 0.0;         // rotate: the piece's current angle
  double TrackerAngle = 0.0;  // rotate: where the handle is drawn, degrees
  std::int32_t Mode = 0;

  friend bool operator==(const Tracker&, const Tracker&) = default;

  // A dragged model position as (X along Direction, Y along Normal x Direction) from Base;
  // Z is the height above the plane.
  math::Point PlaneOffset(const math::Point& dragged) const;
};

// The grip handles of an entity, in order.
class Trackers {
 public:
  static Tracker CreateModifyOnPlaneTracker(std::string name, const math::Point& position,
                                            const math::Point& base, const math::Point& normal,
                                            const math::Point& direction, bool flag1, bool flag2);
  static Tracker CreateModifyPieceRotateTracker(std::string name, const math::Point& position,
                                                const math::Point& center,
                                                const math::Point& normal,
                                                const math::Point& direction, double angle,
                                                double trackerAngle);
  // Angle in degrees, in [0, 360), of `direction` in the plane of `normal`, counted from
  // the plane's own X axis (model X projected into the plane, or model Y when the plane is
  // perpendicular to X) towards normal x that axis.
  static double GetRotateTrackerAngle(const math::Point& normal, const math::Point& direction);

  void Add(Tracker t) { items_.push_back(std::move(t)); }
  std::size_t Count() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }
  Tracker& operator[](std::size_t i) { return items_[i]; }
  const Tracker& operator[](std::size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const Tracker* Find(std::string_view name) const;

  friend bool operator==(const Trackers&, const Trackers&) = default;

 private:
  std::vector<Tracker> items_;
};

}  // namespace plinth::drawing
