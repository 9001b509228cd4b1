/*
 * Implements a viewport record's computed answers and the collection that owns the records. Hollow
 * edges work in two stages: UpdateHollowEdgePoints only notes the ranges and the frame, and the
 * first call that reads outlines or holes runs the subtraction and keeps its result. GetFitRange
 * reaches the drawn content through the database pointer that ViewportCollection::Add sets, so it
 * answers false for a record never added. The collection keeps the layouts' viewport lists in step
 * by unlisting a record before destroying it.
 */
#include "plinth/host/drawing/Viewport.h"

#include <algorithm>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/math/Calc.h"
#include "plinth/host/math/RectangleRegions.h"

namespace plinth::drawing {

// The outlines are asked for last because that call may run the pending subtraction, which a set
// force flag or clip polygon spares here.
bool Viewport::ClipCreateDrawEntity() const {
  return ForceClipCreateDrawEntity || PolygonClip.has_value() || !HollowEdgeOutlines().empty();
}

bool Viewport::GetSectionViewMarkRange(const Viewport* clipFrom, math::Point& basePoint,
                                       math::Point& vector, double& distanceOfHorizon,
                                       double& distanceOfVertical) const {
  // Written as a negated test so that a NaN scale is refused too.
  if (!(Scale > 0.0)) return false;
  const math::Point up{0.0, 0.0, 1.0};
  const math::Point toViewer = View.AxisZ();
  if (!math::Calc::IsNearZero(toViewer.Z)) return false;  // not a horizontal view
  const math::Point across = up.Cross(toViewer).Normalized();
  const math::Point depthAxis = up.Cross(across);  // the viewing direction

  // The corners of the section range in model coordinates.
  std::vector<math::Point> corners;
  // Only the clip box is taken from clipFrom; when that record has no enabled, non-empty one, the
  // frame used below is still this record's own.
  const Viewport& clipSource = clipFrom ? *clipFrom : *this;
  if (clipSource.Clip && clipSource.Clip->Enabled() && !clipSource.Clip->ClipBox().IsEmpty()) {
    for (const math::Point& c : clipSource.Clip->ClipBox().GetEdges()) corners.push_back(c);
  } else {
    // Undoes the sheet mapping: with offset 10 and scale 0.5, paper x 60 becomes (60 - 10) / 0.5 =
    // 100 in view coordinates, which the inverse view matrix then takes to the model.
    const math::Point offset = Offset();
    const math::Matrix toModel = View.InverseMatrix();
    for (const float x : {Range.Left(), Range.Right()})
      for (const float y : {Range.Top(), Range.Bottom()})
        corners.push_back(math::Point((x - offset.X) / Scale, (y - offset.Y) / Scale, 0.0) * toModel);
  }
  double minH = corners.front().Dot(across), maxH = minH;
  double minZ = corners.front().Z, maxZ = minZ;
  double nearest = corners.front().Dot(depthAxis);
  for (const math::Point& c : corners) {
    minH = std::min(minH, c.Dot(across));
    maxH = std::max(maxH, c.Dot(across));
    minZ = std::min(minZ, c.Z);
    maxZ = std::max(maxZ, c.Z);
    nearest = std::min(nearest, c.Dot(depthAxis));
  }
  // The three axes are perpendicular unit vectors, so the sum is a model point. Looking along +Y
  // at a box of X 0 to 10, Y 2 to 5 and Z 0 to 3, it is (5, 2, 1.5), with extents 10 and 3.
  basePoint = across * ((minH + maxH) * 0.5) + depthAxis * nearest + up * ((minZ + maxZ) * 0.5);
  vector = across;
  distanceOfHorizon = maxH - minH;
  distanceOfVertical = maxZ - minZ;
  return true;
}

void Viewport::CreateHollowEdgePoints(const math::RectangleF& range,
                                      const std::vector<math::RectangleF>& hollowRanges,
                                      std::vector<math::PointArray>& outlines,
                                      std::vector<math::PointArray>& holes) {
  outlines.clear();
  holes.clear();
  const bool cuts = std::any_of(hollowRanges.begin(), hollowRanges.end(),
                                [&](const math::RectangleF& r) { return range.Intersects(r); });
  // Leaves both lists empty for an uncut frame, since ClipCreateDrawEntity takes any outline as a
  // sign that the frame is cut.
  if (!cuts) return;
  for (const math::RegionOutline& o : math::SubtractRectangles(range, hollowRanges)) {
    math::PointArray points;
    points.reserve(o.Points.size());
    for (const math::PointF& p : o.Points) points.emplace_back(p.X, p.Y, 0.0);
    (o.IsHole ? holes : outlines).push_back(std::move(points));
  }
}

std::uint32_t Viewport::LayoutID() const { return Layout ? Layout->ID : 0; }

SearchPoints Viewport::CreateSearchPointsForHollowEdge(const IDrawingSurface* surface,
                                                       const std::vector<math::PointArray>& outlines,
                                                       const math::Point& basePoint, double angle,
                                                       const math::Matrix& matrix, const std::string& pointName,
                                                       const std::string& lineName, bool withMiddlePoints) {
  bool zero = true;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) zero = zero && matrix(r, c) == 0.0;
  math::Matrix transform = math::Matrix::RotationZ(angle, basePoint);
  // Points are multiplied from the left, so the rotation acts first and the matrix second.
  if (!zero) transform = transform * matrix;
  SearchPoints points;
  for (const math::PointArray& outline : outlines) {
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
      const math::Point a = outline[i] * transform;
      // The modulo closes the outline: with 4 corners, the edge from corner 3 ends at corner 0.
      const math::Point b = outline[(i + 1) % n] * transform;
      points.Add(pointName, a, surface);
      // A single corner has no edge, so it gives just its point.
      if (n < 2) continue;
      points.Add(lineName, math::Line(a, b), surface);
      if (withMiddlePoints) points.Add(std::string(SearchPointNames::MiddlePoint), (a + b) * 0.5, surface);
    }
  }
  return points;
}

void Viewport::UpdateHollowEdgePoints(const std::vector<math::RectangleF>& hollowRanges) {
  hollowOutlines_.clear();
  hollowHoles_.clear();
  const bool cuts = std::any_of(hollowRanges.begin(), hollowRanges.end(),
                                [&](const math::RectangleF& r) { return Range.Intersects(r); });
  hollowPending_ = cuts;
  if (!cuts) {
    pendingHollowRanges_.clear();
    return;
  }
  // The subtraction is the costly part and most records are never asked (opening a
  // drawing updates every viewport): it waits for the first question.
  pendingHollowRanges_ = hollowRanges;
  // A copy, so that a later change of Range does not alter outlines still to be computed.
  pendingHollowFrame_ = Range;
}

void Viewport::SettleHollowEdges() const {
  if (!hollowPending_) return;
  hollowPending_ = false;
  CreateHollowEdgePoints(pendingHollowFrame_, pendingHollowRanges_, hollowOutlines_, hollowHoles_);
  // Swapping with an empty vector releases the memory, which clear() would keep allocated.
  std::vector<math::RectangleF>().swap(pendingHollowRanges_);
}

const std::vector<math::PointArray>& Viewport::HollowEdgeOutlines() const {
  SettleHollowEdges();
  return hollowOutlines_;
}

const std::vector<math::PointArray>& Viewport::HollowEdgeHoles() const {
  SettleHollowEdges();
  return hollowHoles_;
}

void Viewport::ClearAutoHiddenEntities() { ++autoHiddenClears_; }

void Viewport::ClearDrawEntity() {
  ClearDrawLayers();
  ++drawClears_;
}

bool Viewport::GetFitRange(float marginX, float marginY, math::RectangleF& range) const {
  if (!database_) return false;
  math::RectangleF found = database_->GetDrawRange(*this, true);
  // A negative size means nothing is drawn; a zero width or height still counts as content.
  if (found.Width < 0.0f || found.Height < 0.0f) return false;
  // Offset-free: as if the model origin sat at the paper origin.
  const math::Point offset = Offset();
  found.Offset(static_cast<float>(-offset.X), static_cast<float>(-offset.Y));
  found.Inflate(marginX, marginY);
  range = found;
  return true;
}

Viewport* ViewportCollection::operator[](std::uint32_t id) const {
  // Uses find because the map's own operator[] would insert an empty record for an unknown ID.
  const auto it = records_.find(id);
  return it == records_.end() ? nullptr : it->second.get();
}

Viewport* ViewportCollection::Add(std::unique_ptr<Viewport> record) {
  if (!record) return nullptr;
  const std::uint32_t id = record->ID;
  // Must come before the new record is stored: assigning over the old one would destroy it while
  // its layout still lists the ID.
  Remove(id);
  record->database_ = database_;
  Viewport* stored = record.get();
  records_[id] = std::move(record);
  return stored;
}

bool ViewportCollection::Remove(std::uint32_t id) {
  const auto it = records_.find(id);
  if (it == records_.end()) return false;
  // Unlisted first, as the layout pointer is lost once erase destroys the record.
  if (drawing::Layout* layout = it->second->Layout) layout->ViewportList.Remove(id);
  records_.erase(it);
  return true;
}

std::vector<Viewport*> ViewportCollection::Records() const {
  std::vector<Viewport*> out;
  out.reserve(records_.size());
  for (const auto& [id, r] : records_) out.push_back(r.get());
  // The hash map has no useful order, so the ascending IDs come from this sort.
  std::sort(out.begin(), out.end(), [](const Viewport* a, const Viewport* b) { return a->ID < b->ID; });
  return out;
}

std::size_t ViewportCollection::RemoveDrawLayer(std::uint32_t layerID) {
  std::size_t n = 0;
  for (auto& [id, r] : records_) n += r->RemoveDrawLayer(layerID) ? 1 : 0;
  return n;
}

void ViewportCollection::Clear() {
  // All layouts are updated while the records still exist; clearing the map then destroys them.
  for (auto& [id, r] : records_)
    if (r->Layout) r->Layout->ViewportList.Remove(id);
  records_.clear();
}

}  // namespace plinth::drawing
