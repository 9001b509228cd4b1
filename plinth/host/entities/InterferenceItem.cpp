#include "plinth/host/entities/InterferenceItem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <fcl/broadphase/broadphase_dynamic_AABB_tree.h>
#include <fcl/narrowphase/collision.h>
#include <fcl/narrowphase/distance.h>

namespace plinth::entities {

namespace {

using math::Point;

// A multiple of 4 puts vertices exactly on the frame's Y and Z directions (i = 0, 4, 8, 12), so
// the vertices of a cylinder reach its full radius along both.
constexpr int kRimVertices = 16;
// Bisection steps when the axis of a solid is clipped against another solid: 2^-32 of the
// length is far below any model unit.
constexpr int kClipSteps = 32;

bool Finite(const Point& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

fcl::Vector3d ToFcl(const Point& p) { return {p.X, p.Y, p.Z}; }
Point FromFcl(const fcl::Vector3d& v) { return {v.x(), v.y(), v.z()}; }

// The frame of a solid: X along the axis, Z along its (orthogonalised) height direction.
struct Frame {
  Point X, Y, Z;
};

// Needs Start and End apart, which IsValid ensures. Up may lean towards the axis, since only its
// part across the axis is used.
Frame FrameOf(const ClashSolid& s) {
  const Point x = (s.End - s.Start).Normalized();
  Point up = s.Up - x * s.Up.Dot(x);
  if (up.Length() < 1e-9) {
    // Up along the axis (a vertical run): take any direction across it.
    const Point other = std::abs(x.Z) < 0.9 ? Point(0, 0, 1) : Point(1, 0, 0);
    // For a vertical run with Up (0,0,1) the remainder is zero, so (1,0,0) is taken: Z becomes
    // (1,0,0) and Y (0,-1,0).
    up = other - x * other.Dot(x);
  }
  const Point z = up.Normalized();
  // Y = Z x X keeps the frame right-handed, as the rotation matrix in MakeObject requires.
  return {x, z.Cross(x), z};
}

// The solid as an FCL collision object. FCL's boxes are centred; its cylinders run along
// their local Z axis.
std::unique_ptr<fcl::CollisionObjectd> MakeObject(const ClashSolid& s) {
  const Frame f = FrameOf(s);
  const double length = s.Start.DistanceTo(s.End);
  fcl::Matrix3d r;
  std::shared_ptr<fcl::CollisionGeometryd> geometry;
  if (s.Type == ClashSolid::Kind::Cylinder) {
    // Local Z along the axis.
    r.col(0) = ToFcl(f.Y);
    // The columns Y, Z, X are a cyclic shift of the frame, so the matrix stays a proper rotation
    // without mirroring.
    r.col(1) = ToFcl(f.Z);
    r.col(2) = ToFcl(f.X);
    geometry = std::make_shared<fcl::Cylinderd>(s.Width * 0.5, length);
  } else {
    r.col(0) = ToFcl(f.X);
    r.col(1) = ToFcl(f.Y);
    r.col(2) = ToFcl(f.Z);
    geometry = std::make_shared<fcl::Boxd>(length, s.Width, s.Height);
  }
  fcl::Transform3d tf = fcl::Transform3d::Identity();
  tf.linear() = r;
  tf.translation() = ToFcl((s.Start + s.End) * 0.5);
  auto object = std::make_unique<fcl::CollisionObjectd>(geometry, tf);
  object->computeAABB();
  return object;
}

// Invalid solids are dropped, so a position in the result need not match the position in
// Primitives().
std::vector<std::unique_ptr<fcl::CollisionObjectd>> MakeObjects(const InterferenceItem& item) {
  std::vector<std::unique_ptr<fcl::CollisionObjectd>> out;
  for (const ClashSolid& s : item.Primitives())
    if (s.IsValid()) out.push_back(MakeObject(s));
  return out;
}

bool Collide(const fcl::CollisionObjectd& a, const fcl::CollisionObjectd& b) {
  fcl::CollisionRequestd request;
  fcl::CollisionResultd result;
  fcl::collide(&a, &b, request, result);
  return result.isCollision();
}

// Builds both FCL objects anew on each call, which the bisection in ClipAxis does 65 times for a
// crossing pair. An invalid solid crosses nothing.
bool Collide(const ClashSolid& a, const ClashSolid& b) {
  if (!a.IsValid() || !b.IsValid()) return false;
  return Collide(*MakeObject(a), *MakeObject(b));
}

// Section and Up stay as they are, so only the length changes and the part keeps the frame of the
// whole.
ClashSolid Part(const ClashSolid& s, double t0, double t1) {
  ClashSolid part = s;
  const Point d = s.End - s.Start;
  part.Start = s.Start + d * t0;
  part.End = s.Start + d * t1;
  return part;
}

// The part [t0, t1] of the axis of `s` (as fractions of its length) that runs inside `other`.
bool ClipAxis(const ClashSolid& s, const ClashSolid& other, double& t0, double& t1) {
  if (!Collide(s, other)) return false;
  // Entry: the smallest t with [0, t] still crossing; exit: the largest t with [t, 1].
  double lo = 0.0, hi = 1.0;
  // Bisection works because a longer part can only gain contact. hi always holds a crossing
  // fraction, starting from 1, which the first test has proved. A run from 0 to 10 through a box
  // between 4 and 6 gives t0 near 0.4 and, from the second loop, t1 near 0.6.
  for (int i = 0; i < kClipSteps; ++i) {
    const double mid = (lo + hi) * 0.5;
    // The lower limit keeps the part from shrinking to zero length, which IsValid would reject and
    // Collide would report as no contact.
    if (Collide(Part(s, 0.0, std::max(mid, 1e-12)), other)) hi = mid; else lo = mid;
  }
  t0 = hi;
  lo = 0.0;
  hi = 1.0;
  for (int i = 0; i < kClipSteps; ++i) {
    const double mid = (lo + hi) * 0.5;
    if (Collide(Part(s, std::min(mid, 1.0 - 1e-12), 1.0), other)) lo = mid; else hi = mid;
  }
  t1 = lo;
  // When the solids barely touch at one fraction, the first loop ends just above it and the second
  // just below, so the two can come out reversed.
  if (t1 < t0) std::swap(t0, t1);
  return true;
}

double SectionArea(const ClashSolid& s) {
  return s.Type == ClashSolid::Kind::Cylinder ? s.Width * s.Width * std::numbers::pi / 4.0 : s.Width * s.Height;
}

bool SolidContains(const ClashSolid& s, const Point& p, double tolerance = 1e-6) {
  // Beyond twice the clash range a point is outside every usable solid (their ends and
  // half-sections lie within it); it never reaches the collision library.
  const auto near = [](double v) { return std::isfinite(v) && std::abs(v) <= 2.0 * MaxClashExtent; };
  if (!s.IsValid() || !near(p.X) || !near(p.Y) || !near(p.Z) || !(tolerance <= MaxClashExtent)) return false;
  const auto probe = std::make_shared<fcl::Sphered>(std::max(tolerance, 1e-12));
  fcl::Transform3d tf = fcl::Transform3d::Identity();
  tf.translation() = ToFcl(p);
  fcl::CollisionObjectd object(probe, tf);
  object.computeAABB();
  return Collide(object, *MakeObject(s));
}

// The point of `s` nearest to `p`, from FCL's distance query; `p` itself when `s` holds it.
Point NearestPoint(const ClashSolid& s, const Point& p) {
  if (SolidContains(s, p)) return p;
  const auto probe = std::make_shared<fcl::Sphered>(1e-12);
  fcl::Transform3d tf = fcl::Transform3d::Identity();
  tf.translation() = ToFcl(p);
  fcl::CollisionObjectd object(probe, tf);
  object.computeAABB();
  fcl::DistanceRequestd request;
  request.enable_nearest_points = true;
  request.enable_signed_distance = false;
  fcl::DistanceResultd result;
  fcl::distance(&object, MakeObject(s).get(), request, result);
  const Point nearest = FromFcl(result.nearest_points[1]);
  return Finite(nearest) ? nearest : p;
}

// A point inside both crossing solids. The first of these that both hold: the middle of
// the part of the axis of `s` inside `o`, the same for `o` in `s`, FCL's contact points,
// the middle of the two axis points. When none is inside both (a pipe crossing the edge of
// a box at a slant), points are projected onto the two solids in turn, which for convex
// solids that meet ends in a point of both; the last projection is given in any case.
constexpr int kProjectionSteps = 200;

Point PointInBoth(const ClashSolid& s, const ClashSolid& o, const Point& m1, const Point& m2) {
  const auto inBoth = [&](const Point& p) { return SolidContains(s, p) && SolidContains(o, p); };
  if (inBoth(m1)) return m1;
  if (inBoth(m2)) return m2;
  const auto a = MakeObject(s);
  const auto b = MakeObject(o);
  fcl::CollisionRequestd request(4, true);
  fcl::CollisionResultd result;
  fcl::collide(a.get(), b.get(), request, result);
  for (std::size_t i = 0; i < result.numContacts(); ++i) {
    const Point c = FromFcl(result.getContact(i).pos);
    if (Finite(c) && inBoth(c)) return c;
  }
  const Point middle = (m1 + m2) * 0.5;
  if (inBoth(middle)) return middle;
  Point p = NearestPoint(o, m1);  // m1 lies in s
  for (int i = 0; i < kProjectionSteps && !inBoth(p); ++i) p = NearestPoint(o, NearestPoint(s, p));
  return p;
}

}  // namespace

bool IsModelExtent(double value) { return std::isfinite(value) && std::abs(value) <= MaxModelExtent; }

bool IsModelExtent(const Point& point) {
  return IsModelExtent(point.X) && IsModelExtent(point.Y) && IsModelExtent(point.Z);
}

namespace {

bool InClashRange(double value) { return std::isfinite(value) && std::abs(value) <= MaxClashExtent; }
bool InClashRange(const Point& p) { return InClashRange(p.X) && InClashRange(p.Y) && InClashRange(p.Z); }

}  // namespace

bool ClashSolid::IsWithinRange() const {
  return InClashRange(Start) && InClashRange(End) && Finite(Up) && InClashRange(Width) && InClashRange(Height);
}

bool ClashSolid::IsValid() const {
  if (!IsWithinRange()) return false;
  const double length = Start.DistanceTo(End);
  const bool section = Type == Kind::Cylinder ? Width > 0.0 : Width > 0.0 && Height > 0.0;
  return length > 0.0 && std::isfinite(length) && section;
}

ClashSolid ClashSolid::Moved(const Point& vector) const {
  ClashSolid s = *this;
  s.Start += vector;
  s.End += vector;
  return s;
}

// Both ends move out along the axis and the section widens on both sides: length 10 and width 2
// with margin 1 become 12 and 4. A margin of 0 or less returns the solid unchanged instead of
// shrinking it.
ClashSolid ClashSolid::Grown(double margin) const {
  if (margin <= 0.0) return *this;
  ClashSolid s = *this;
  const Point d = (End - Start).Normalized() * margin;
  s.Start -= d;
  s.End += d;
  s.Width += 2.0 * margin;
  if (Type == Kind::Box) s.Height += 2.0 * margin;
  return s;
}

// The entity pointer is only stored, never deleted here. Solids are taken unchecked; the methods
// skip invalid ones when they use them.
InterferenceItem::InterferenceItem(const entities::Entity* entity, std::vector<ClashSolid> primitives,
                                   double clearance)
    : entity_(entity), primitives_(std::move(primitives)), clearance_(clearance) {}

bool InterferenceItem::IsUsable() const {
  return !primitives_.empty() && std::isfinite(clearance_) &&
         std::all_of(primitives_.begin(), primitives_.end(),
                     [this](const ClashSolid& s) { return s.IsValid() && s.Grown(clearance_).IsValid(); });
}

// Vertices at Start come first, then those at End: 8 for a box, 32 for a cylinder. Invalid solids
// give no mesh, so indexes can differ from Primitives().
std::vector<InterferenceItem::Mesh> InterferenceItem::Meshs() const {
  std::vector<Mesh> meshes;
  for (const ClashSolid& s : primitives_) {
    if (!s.IsValid()) continue;
    const Frame f = FrameOf(s);
    Mesh m;
    for (const Point& end : {s.Start, s.End}) {
      if (s.Type == ClashSolid::Kind::Cylinder) {
        for (int i = 0; i < kRimVertices; ++i) {
          const double a = 2.0 * std::numbers::pi * i / kRimVertices;
          m.push_back(end + (f.Y * std::cos(a) + f.Z * std::sin(a)) * (s.Width * 0.5));
        }
      } else {
        for (const double u : {-0.5, 0.5})
          for (const double v : {-0.5, 0.5}) m.push_back(end + f.Y * (u * s.Width) + f.Z * (v * s.Height));
      }
    }
    meshes.push_back(std::move(m));
  }
  return meshes;
}

bool InterferenceItem::GetCrossPoint(const InterferenceItem& item1, const InterferenceItem& item2,
                                     Point& point) {
  // For each crossing pair of solids a point inside both; the result is their middle when
  // both shapes hold it, else the point of the first pair.
  Point sum, first;
  std::size_t n = 0;
  for (const ClashSolid& s : item1.primitives_) {
    if (!s.IsValid()) continue;
    for (const ClashSolid& o : item2.primitives_) {
      if (!o.IsValid()) continue;
      double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
      if (!ClipAxis(s, o, a0, a1) || !ClipAxis(o, s, b0, b1)) continue;
      const Point m1 = s.Start + (s.End - s.Start) * ((a0 + a1) * 0.5);
      const Point m2 = o.Start + (o.End - o.Start) * ((b0 + b1) * 0.5);
      const Point p = PointInBoth(s, o, m1, m2);
      if (n == 0) first = p;
      sum += p;
      ++n;
    }
  }
  if (n == 0) return false;
  point = sum / static_cast<double>(n);
  if (n > 1 && !(item1.Contains(point) && item2.Contains(point))) point = first;
  return true;
}

bool InterferenceItem::ValidateClearance(const InterferenceItem& a, const InterferenceItem& b,
                                         double clearance, Point& point) {
  // Written as a negation so that a NaN clearance also counts as nothing to check.
  if (!(clearance > 0.0)) return true;
  const auto oa = MakeObjects(a);
  const auto ob = MakeObjects(b);
  // Starting at the clearance makes only strictly closer pairs count: with 50 asked, a gap of 50
  // passes and 49.9 fails. It then drops with each closer pair, so `point` ends up at the
  // narrowest gap.
  double best = clearance;
  bool violated = false;
  for (const auto& x : oa)
    for (const auto& y : ob) {
      fcl::DistanceRequestd request;
      request.enable_nearest_points = true;
      request.enable_signed_distance = false;
      fcl::DistanceResultd result;
      const double d = fcl::distance(x.get(), y.get(), request, result);
      if (d <= 0.0) continue;  // crossing solids are not a clearance question
      if (d < best) {
        best = d;
        violated = true;
        point = (FromFcl(result.nearest_points[0]) + FromFcl(result.nearest_points[1])) * 0.5;
      }
    }
  return !violated;
}

bool InterferenceItem::GetCrossLine(const InterferenceItem& item1, const InterferenceItem& item2,
                                    std::vector<Point>& points) {
  bool any = false;
  for (const ClashSolid& s : item1.primitives_) {
    if (!s.IsValid()) continue;
    for (const ClashSolid& o : item2.primitives_) {
      if (!o.IsValid()) continue;
      // The run that passes through: the solid of the smaller section (item 1's on a tie).
      const bool swap = SectionArea(o) < SectionArea(s);
      const ClashSolid& run = swap ? o : s;
      double t0 = 0.0, t1 = 0.0;
      if (!ClipAxis(run, swap ? s : o, t0, t1)) continue;
      const Point d = run.End - run.Start;
      // Appends to whatever the caller already has in `points`; two entries per crossing pair,
      // entry before exit along the run.
      points.push_back(run.Start + d * t0);
      points.push_back(run.Start + d * t1);
      any = true;
    }
  }
  return any;
}

// Uses the solids at their own size, ignoring the items' clearances, and stops at the first
// crossing pair.
bool InterferenceItem::IsCross(const InterferenceItem& item1, const InterferenceItem& item2) {
  const auto a = MakeObjects(item1);
  const auto b = MakeObjects(item2);
  for (const auto& oa : a)
    for (const auto& ob : b)
      if (Collide(*oa, *ob)) return true;
  return false;
}

namespace {

// The first valid solid sets the orientation, so the order of the solids affects how tightly the
// box fits a bent item.
math::OrientedBox BoxAround(const std::vector<ClashSolid>& solids, double margin) {
  const ClashSolid* first = nullptr;
  for (const ClashSolid& s : solids)
    if (s.IsValid()) {
      first = &s;
      break;
    }
  if (!first) return {};
  const Frame f = FrameOf(*first);
  math::OrientedBox box(f.Z, f.X);
  // Meshs returns by value, so the loop keeps the vector alive although the temporary item is
  // already gone. Returning a reference there would leave the loop reading freed memory.
  for (const auto& mesh : InterferenceItem(nullptr, solids).Meshs())
    for (const Point& p : mesh) box.ExpandArea(p);
  // The margin is added once, after all vertices are in, along the box's own axes: a local extent
  // of 0 to 10 with margin 2 becomes -2 to 12.
  const Point m(margin, margin, margin);
  box.SetLocal(math::Box(box.Local().Min - m, box.Local().Max + m));
  return box;
}

}  // namespace

// Takes the clearance from the argument, not from the item. A negative one counts as 0, so the
// zone never gets smaller than GetTargetMaxBox.
math::OrientedBox InterferenceItem::GetClearanceBox(const InterferenceItem& item, double clearance) {
  return BoxAround(item.primitives_, std::max(clearance, 0.0));
}

math::OrientedBox InterferenceItem::GetTargetMaxBox(const InterferenceItem& item) {
  return BoxAround(item.primitives_, 0.0);
}

bool InterferenceItem::Contains(const Point& point, double tolerance) const {
  for (const ClashSolid& s : primitives_)
    if (SolidContains(s, point, tolerance)) return true;
  return false;
}

namespace {

struct BroadPhaseData {
  std::vector<ClashCandidate> pairs;
  const std::vector<std::unique_ptr<fcl::CollisionObjectd>>* objects;
  const std::vector<std::size_t>* owner;  // object -> item
};

// Called by the tree for objects whose bounding boxes overlap, hence the exact test before a pair
// is kept. Returning false tells FCL to go on; true would end the search early.
bool OnOverlap(fcl::CollisionObjectd* a, fcl::CollisionObjectd* b, void* data) {
  auto& d = *static_cast<BroadPhaseData*>(data);
  // The user data holds an index into `owner`, not an address, and must never be dereferenced.
  const auto ia = reinterpret_cast<std::size_t>(a->getUserData());
  const auto ib = reinterpret_cast<std::size_t>(b->getUserData());
  const std::size_t first = (*d.owner)[ia], second = (*d.owner)[ib];
  if (first == second) return false;
  // Ordering the two indexes makes the pair the same whichever object FCL passes first, which the
  // removal of duplicates relies on.
  if (Collide(*a, *b)) d.pairs.push_back({std::min(first, second), std::max(first, second)});
  return false;
}

}  // namespace

std::vector<ClashCandidate> FindClashCandidates(const std::vector<const InterferenceItem*>& items) {
  std::vector<std::unique_ptr<fcl::CollisionObjectd>> objects;
  std::vector<std::size_t> owner;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A null entry is skipped but keeps its place, so the reported indexes still fit the caller's
    // list.
    if (!items[i]) continue;
    for (const ClashSolid& s : items[i]->Primitives()) {
      // Both sides grow, so the clearances add up: facing ends of items with 5 and 10 become
      // candidates at gaps up to 15.
      const ClashSolid grown = s.Grown(items[i]->Clearance());
      if (!grown.IsValid()) continue;
      objects.push_back(MakeObject(grown));
      // Must run before owner.push_back, while owner.size() still equals this object's index.
      objects.back()->setUserData(reinterpret_cast<void*>(owner.size()));
      owner.push_back(i);
    }
  }
  fcl::DynamicAABBTreeCollisionManagerd manager;
  std::vector<fcl::CollisionObjectd*> raw;
  raw.reserve(objects.size());
  // The tree gets plain pointers; `objects` keeps ownership and is declared before the manager, so
  // it outlives it.
  for (const auto& o : objects) raw.push_back(o.get());
  manager.registerObjects(raw);
  manager.setup();
  BroadPhaseData data{{}, &objects, &owner};
  manager.collide(&data, OnOverlap);
  std::sort(data.pairs.begin(), data.pairs.end(), [](const ClashCandidate& x, const ClashCandidate& y) {
    return x.First != y.First ? x.First < y.First : x.Second < y.Second;
  });
  // Items with several overlapping solids are reported once per solid pair. Sorting has put equal
  // pairs side by side, which std::unique needs.
  data.pairs.erase(std::unique(data.pairs.begin(), data.pairs.end()), data.pairs.end());
  return data.pairs;
}

}  // namespace plinth::entities
