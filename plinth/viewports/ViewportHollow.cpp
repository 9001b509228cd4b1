// Viewport: the clip polygon and the hollow ranges cut out of the frame.
#include <cmath>

#include "plinth/host/databases/Database.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/host/math/RectangleRegions.h"
#include "plinth/viewports/Viewport.h"
#include "plinth/host/math/Calc.h"

namespace plinth::entities::drawing {

namespace {

// Slack, in sheet units, within which two hollow ranges count as the same. Offsets and turns
// recompute float coordinates, so an exact comparison could take rounding for a change.
constexpr float kNear = 0.001f;

// Strict overlap: rectangles that only touch do not overlap.
bool Overlaps(const math::RectangleF& r, const math::RectangleF& frame) {
  return r.X < frame.X + frame.Width && frame.X < r.X + r.Width && r.Y < frame.Y + frame.Height &&
         frame.Y < r.Y + r.Height;
}

}  // namespace

// Stored points are fractions of the frame, so the polygon follows the frame when it moves or is
// resized. In a frame at X 10 with width 200, a stored 0.25 comes back as 10 + 200 * 0.25 = 60.
std::vector<math::PointF> Viewport::PolygonClip() const {
  std::vector<math::PointF> points;
  if (!d.polygonClip) return points;
  points.reserve(d.polygonClip->size());
  for (const math::PointF& p : *d.polygonClip)
    points.emplace_back(d.range.X + d.range.Width * p.X, d.range.Y + d.range.Height * p.Y);
  return points;
}

void Viewport::SetPolygonClip(const std::vector<math::PointF>* points) {
  std::optional<std::vector<math::PointF>> candidate;
  if (points) {
    // Relative points need a frame to be relative to: without one nothing is stored.
    if (!points->empty() && (d.range.Width == 0.0f || d.range.Height == 0.0f)) return;
    // The inverse of PolygonClip: 60 in a frame at X 10 with width 200 is stored as (60 - 10) /
    // 200 = 0.25. An empty input skips the loop, so a frame of zero size is not divided by.
    candidate.emplace();
    candidate->reserve(points->size());
    for (const math::PointF& p : *points)
      candidate->emplace_back(static_cast<float>((double{p.X} - d.range.X) / d.range.Width),
                              static_cast<float>((double{p.Y} - d.range.Y) / d.range.Height));
  }
  // Null and an empty list mean the same here: both remove the clip, and neither counts as a
  // change when there is none.
  const bool candidateEmpty = !candidate || candidate->empty();
  if (!d.polygonClip && candidateEmpty) return;
  if (d.polygonClip && candidate && *candidate == *d.polygonClip) return;
  // The record's scroll offset and masks are pulled in first, so that Backup sees them as well as
  // the polygon about to be replaced.
  UpdateMember();
  Backup();
  if (candidateEmpty)
    d.polygonClip.reset();
  else
    d.polygonClip = std::move(candidate);
  if (Record* r = HostRecord()) {
    r->PolygonClip = d.polygonClip;
    RequestRedrawLayout();
  }
}

std::vector<math::RectangleF> Viewport::HollowRangeList() const {
  return d.hollowRangeList.value_or(std::vector<math::RectangleF>{});
}

// Reduces the list in place: ranges outside the frame, near-duplicates and ranges lying inside
// another one go. The stored ranges are therefore relative to the frame as it was at this call.
void Viewport::NormalizeHollowRangeList(std::vector<math::RectangleF>& list) const {
  const math::RectangleF& frame = d.range;
  std::vector<math::RectangleF> result;
  for (const math::RectangleF& r : list) {
    if (!Overlaps(r, frame)) continue;
    bool skip = false;
    std::vector<bool> marked(result.size(), false);
    // If r lies in a kept range, r is dropped and the marks are ignored. If r holds kept ranges,
    // they give way to it: (10,10,20,20) followed by (10,10,40,40) leaves just the second.
    for (std::size_t i = 0; i < result.size() && !skip; ++i) {
      const math::RectangleF& a = result[i];
      if (a.IsNear(r, kNear) || math::Calc::IsRectBContainedRectA(a, r))
        skip = true;
      else if (math::Calc::IsRectBContainedRectA(r, a))
        marked[i] = true;
    }
    if (skip) continue;
    std::vector<math::RectangleF> kept;
    kept.reserve(result.size() + 1);
    for (std::size_t i = 0; i < result.size(); ++i)
      if (!marked[i]) kept.push_back(result[i]);
    kept.push_back(r);
    result = std::move(kept);
  }
  // A range whose part inside the frame the others cover together cuts nothing of its own.
  for (std::size_t i = result.size(); i-- > 0;) {
    // With A (0,0,20,20), B (20,0,20,20) and C (10,0,20,20), neither A nor B holds C, but together
    // they cover it, so C goes. Testing one range at a time against the survivors keeps two ranges
    // that cover each other from both vanishing.
    std::vector<math::RectangleF> others;
    others.reserve(result.size());
    for (std::size_t j = 0; j < result.size(); ++j)
      if (j != i) others.push_back(result[j]);
    if (math::IsCoveredByRectangles(math::RectangleF::Intersect(result[i], frame), others))
      result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
  }
  list = std::move(result);
}

// Compares without regard to order. A matched range is taken out of the working copy, so one range
// cannot stand for two stored ones. No list and an empty list are different.
bool Viewport::IsSameHollowRangeList(const std::vector<math::RectangleF>* list) const {
  if (!list && !d.hollowRangeList) return true;
  if (!list || !d.hollowRangeList) return false;
  if (list->size() != d.hollowRangeList->size()) return false;
  std::vector<math::RectangleF> work = *list;
  for (const math::RectangleF& stored : *d.hollowRangeList) {
    bool matched = false;
    for (std::size_t i = work.size(); i-- > 0;)
      if (work[i].IsNear(stored, kNear)) {
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
        matched = true;
        break;
      }
    if (!matched) return false;
  }
  return true;
}

void Viewport::SetHollowRangeList(std::vector<math::RectangleF>* list) {
  // The caller's own list is rewritten here. It must be normalized before the comparison, because
  // the stored list already is.
  if (list) NormalizeHollowRangeList(*list);
  if (IsSameHollowRangeList(list)) return;
  UpdateMember();
  Backup();
  d.hollowRangeList = list ? *list : std::vector<math::RectangleF>{};
  if (Record* r = HostRecord()) {
    r->UpdateHollowEdgePoints(*d.hollowRangeList);
    if (d.lock)
      r->UpdateDrawEntity = true;
    else
      Db()->UpdateDrawEntityByScroll(*r);
    RequestRedrawLayout();
  }
}

void Viewport::OffsetViewportHollowEdges(float offsetX, float offsetY) {
  // The moved ranges are normalized against the current frame. When the frame moves too, it has to
  // be moved first, or ranges now outside it are dropped.
  std::vector<math::RectangleF> moved = HollowRangeList();
  for (math::RectangleF& r : moved) r.Offset(offsetX, offsetY);
  SetHollowRangeList(&moved);
}

void Viewport::Rotate90ViewportHollowEdges(double angle) {
  if (angle != 90.0 && angle != -90.0 && angle != 180.0) return;
  // Ranges turn about the frame's centre. In a frame (0,0,100,100), turning (10,20,30,10) by 180
  // takes its centre from (25,25) to (75,75), which gives (60,70,30,10).
  const math::Point pivot(double{d.range.X} + double{d.range.Width} * 0.5,
                          double{d.range.Y} + double{d.range.Height} * 0.5, 0.0);
  const math::Matrix turn = math::Matrix::RotationZ(angle, pivot);
  // Turned by a quarter, the width runs along Y: width and height swap.
  const math::Point widthDirection = turn.TransformVector({1.0, 0.0, 0.0});
  // The X component is near 0 after a quarter turn and near -1 after a half turn; 0.5 separates
  // the two despite rounding in the matrix.
  const bool swap = std::abs(widthDirection.X) < 0.5;
  std::vector<math::RectangleF> turned;
  for (const math::RectangleF& r : HollowRangeList()) {
    const math::Point c = math::Point(double{r.X} + double{r.Width} * 0.5, double{r.Y} + double{r.Height} * 0.5, 0.0) * turn;
    const float w = swap ? r.Height : r.Width;
    const float h = swap ? r.Width : r.Height;
    turned.emplace_back(static_cast<float>(c.X - w * 0.5), static_cast<float>(c.Y - h * 0.5), w, h);
  }
  SetHollowRangeList(&turned);
}

}  // namespace plinth::entities::drawing
