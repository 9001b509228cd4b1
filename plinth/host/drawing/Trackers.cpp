/*
 * Builds grip handles and measures positions and directions in the plane a handle works in. The
 * factories return plain Tracker values, which join a collection only through Add. PlaneOffset
 * works from a tracker's own fields, while GetRotateTrackerAngle needs just a normal and a
 * direction.
 */
#include "plinth/host/drawing/Trackers.h"

#include <cmath>
#include <numbers>

#include "plinth/host/math/Calc.h"

namespace plinth::drawing {

math::Point Tracker::PlaneOffset(const math::Point& dragged) const {
  // The axes are normalized so that the results are model lengths: with Base (1, 1, 0) and the
  // default axes, dragging to (4, 3, 2) gives (3, 2, 2).
  const math::Point n = Normal.Normalized();
  const math::Point x = Direction.Normalized();
  const math::Point y = n.Cross(x);
  const math::Point d = dragged - Base;
  return {d.Dot(x), d.Dot(y), d.Dot(n)};
}

Tracker Trackers::CreateModifyOnPlaneTracker(std::string name, const math::Point& position,
                                             const math::Point& base, const math::Point& normal,
                                             const math::Point& direction, bool flag1, bool flag2) {
  Tracker t;
  t.Kind = TrackerKind::ModifyOnPlane;
  t.Name = std::move(name);
  t.Position = position;
  t.Base = base;
  t.Normal = normal;
  t.Direction = direction;
  t.Flag1 = flag1;
  t.Flag2 = flag2;
  return t;
}

Tracker Trackers::CreateModifyPieceRotateTracker(std::string name, const math::Point& position,
                                                 const math::Point& center,
                                                 const math::Point& normal,
                                                 const math::Point& direction, double angle,
                                                 double trackerAngle) {
  Tracker t;
  t.Kind = TrackerKind::ModifyPieceRotate;
  t.Name = std::move(name);
  t.Position = position;
  // The centre goes into Base, the field an on-plane tracker uses as its drag origin.
  t.Base = center;
  t.Normal = normal;
  t.Direction = direction;
  t.Angle = angle;
  t.TrackerAngle = trackerAngle;
  return t;
}

double Trackers::GetRotateTrackerAngle(const math::Point& normal, const math::Point& direction) {
  const math::Point n = normal.Normalized();
  if (n == math::Point()) return 0.0;
  // The plane's X axis: model X with its part along the normal removed.
  math::Point ax = math::Point(1, 0, 0) - n * n.X;
  // A normal along X leaves nothing of model X in the plane, so model Y takes over.
  if (ax.Length() < 1e-9) ax = math::Point(0, 1, 0) - n * n.Y;
  ax = ax.Normalized();
  const math::Point ay = n.Cross(ax);
  // With normal (0, 0, 1), direction (0, -1, 0) gives atan2(-1, 0), or -90 degrees, which Revise
  // brings to 270.
  const double a = std::atan2(direction.Dot(ay), direction.Dot(ax)) * 180.0 / std::numbers::pi;
  return math::Angle::Revise(a);
}

const Tracker* Trackers::Find(std::string_view name) const {
  for (const Tracker& t : items_)
    if (t.Name == name) return &t;
  return nullptr;
}

}  // namespace plinth::drawing
