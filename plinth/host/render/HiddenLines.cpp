/*
 * Hides line work behind box faces by testing each segment against planes in paper space. A first
 * pass over the entities turns the viewer-facing sides of their cubes into faces and puts these in
 * a grid index; a second pass cuts cube edges and polylines into segments, gathers for each the
 * parameter stretches that nearby faces cover, and merges them. Each entity's drawing is then
 * rebuilt from the visible pieces, plus the covered ones if the settings ask for them. Faces hold
 * copies of the geometry and are collected from all entities before any drawing is replaced, so
 * the order of entities does not affect what is covered.
 */
#include "plinth/host/render/HiddenLines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>

#include "plinth/host/render/PaperRegion.h"
#include "plinth/host/tools/AutoHiddenLineSettings.h"

namespace plinth::render {

namespace {

// A face of a box turned towards the viewer: its outline on paper (shrunk a little, so that
// lines on the outline stay visible) and its plane, n . p = d with n.Z > 0.
struct Face {
  // Shrunk by kOutline, whereas the extents below come from the unshrunk corners, so they may
  // admit a face that the clipping then rejects, but not miss one.
  PaperRegion area;
  math::Point normal;
  double d = 0.0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0, maxZ = 0;

  // Solves the plane equation for Z; AddFaces keeps only normals with Z above 1e-9, so the
  // division is defined. With normal (0.6, 0, 0.8) and d = 8, the depth at x = 4 is (8 - 2.4) /
  // 0.8 = 7.
  double DepthAt(double x, double y) const { return (d - normal.X * x - normal.Y * y) / normal.Z; }
};

struct Segment {
  math::Point a, b;
  primitives::PenStyle pen;
};

// Corner indices go round each face, so entries 1 and 3 are the neighbours of entry 0, which the
// cross product in AddFaces relies on. The turning sense does not matter for a solid box, because
// the normal is flipped outward there.
constexpr int kCubeFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
constexpr double kOutline = 0.02;  // paper units: lines this close to a face's outline stay visible
constexpr double kCell = 20.0;     // paper units: the cells of the faces' index

void AddFaces(const primitives::Cube& cube, std::vector<Face>& faces) {
  const auto c = cube.Corners();
  math::Point centre;
  for (const math::Point& p : c) centre = centre + p * 0.125;
  for (const auto& f : kCubeFaces) {
    const math::Point n0 = (c[f[1]] - c[f[0]]).Cross(c[f[3]] - c[f[0]]);
    // A box without extent in some direction has faces that collapse to a line or point; they have
    // no normal and cover nothing.
    if (!(n0.Length() > 0.0)) continue;
    math::Point n = n0.Normalized();
    if (n.Dot(c[f[0]] - centre) < 0.0) n = n * -1.0;  // outward
    if (n.Z <= 1e-9) continue;                        // turned away, or seen edge-on
    Face face;
    face.normal = n;
    face.d = n.Dot(c[f[0]]);
    PaperRegion::Ring ring;
    face.minX = face.maxX = c[f[0]].X, face.minY = face.maxY = c[f[0]].Y, face.maxZ = c[f[0]].Z;
    for (int i : f) {
      ring.push_back({c[i].X, c[i].Y});
      face.minX = std::min(face.minX, c[i].X), face.maxX = std::max(face.maxX, c[i].X);
      face.minY = std::min(face.minY, c[i].Y), face.maxY = std::max(face.maxY, c[i].Y);
      face.maxZ = std::max(face.maxZ, c[i].Z);
    }
    // A face less than twice kOutline across on paper, say 0.03 wide, shrinks to nothing and hides
    // no line.
    face.area = PaperRegion::FromRing(ring).Offset(-kOutline);
    if (!face.area.IsEmpty()) faces.push_back(std::move(face));
  }
}

// The edges of the cube as seen on paper, each once: of edges the view lays onto one
// another, the nearer; edges seen end-on are left out.
void AddCubeEdges(const primitives::Cube& cube, std::vector<Segment>& out) {
  const auto c = cube.Corners();
  // Rounding to a thousandth of a paper unit lets corners that differ only by floating-point noise
  // compare equal.
  const auto key = [](const math::Point& p) {
    return std::make_pair(std::llround(p.X * 1000.0), std::llround(p.Y * 1000.0));
  };
  std::map<std::pair<std::pair<long long, long long>, std::pair<long long, long long>>, std::size_t> seen;
  std::vector<Segment> edges;
  for (const auto& e : primitives::Cube::Edges) {
    auto ka = key(c[e[0]]), kb = key(c[e[1]]);
    if (ka == kb) continue;
    // Ordering the two ends makes an edge match another that runs the opposite way.
    if (kb < ka) std::swap(ka, kb);
    const Segment s{c[e[0]], c[e[1]], cube.Pen};
    // The stored value is the index the edge gets if it is pushed next, so a later duplicate can
    // replace it in place.
    const auto [it, added] = seen.emplace(std::make_pair(ka, kb), edges.size());
    if (added) {
      edges.push_back(s);
    } else if (s.a.Z + s.b.Z > edges[it->second].a.Z + edges[it->second].b.Z) {
      edges[it->second] = s;
    }
  }
  out.insert(out.end(), edges.begin(), edges.end());
}

void AddPolylineSegments(const primitives::Polyline& line, std::vector<Segment>& out) {
  const math::PointArray& p = line.Points;
  for (std::size_t i = 1; i < p.size(); ++i) out.push_back({p[i - 1], p[i], line.Pen});
  // A closed line of two points would only draw the same stretch again backwards.
  if (line.Closed && p.size() > 2) out.push_back({p.back(), p.front(), line.Pen});
}

using Interval = std::pair<double, double>;

// The stretches of the segment (by its parameter, 0 at a, 1 at b) hidden behind the face.
void HiddenBy(const Segment& s, const Face& face, double tolerance, std::vector<Interval>& hidden) {
  // How far the face lies in front of the line, less the tolerance, at both ends: linear
  // along the segment, so the line is behind the face on one stretch.
  const double g0 = face.DepthAt(s.a.X, s.a.Y) - s.a.Z - tolerance;
  const double g1 = face.DepthAt(s.b.X, s.b.Y) - s.b.Z - tolerance;
  // The gap is linear, so if neither end is behind the face, nothing between them is.
  if (g0 <= 0.0 && g1 <= 0.0) return;
  double t0 = 0.0, t1 = 1.0;
  // At most one of these two cases applies after the return above, so the ends differ in sign or
  // one is zero, and the divisor is not zero. Gaps of -1 and 3 give t0 = -1 / -4 = 0.25: the line
  // passes behind the face a quarter of the way along.
  if (g0 <= 0.0) t0 = g0 / (g0 - g1);
  if (g1 <= 0.0) t1 = g0 / (g0 - g1);
  const math::Point from = s.a + (s.b - s.a) * t0, to = s.a + (s.b - s.a) * t1;
  const double dx = s.b.X - s.a.X, dy = s.b.Y - s.a.Y, length2 = dx * dx + dy * dy;
  // A segment seen end-on has no length on paper to measure along, so it stays visible.
  if (!(length2 > 0.0)) return;
  for (const PaperRegion::Ring& piece : face.area.ClipLine({{from.X, from.Y}, {to.X, to.Y}})) {
    double lo = 1.0, hi = 0.0;
    for (const math::Point2D& p : piece) {
      // Projects the clipped points, which come back rounded to the region's grid, onto the whole
      // segment. On a line from x = 0 to 10, a piece from 2 to 5 gives 0.2 to 0.5.
      const double t = std::clamp(((p.X - s.a.X) * dx + (p.Y - s.a.Y) * dy) / length2, 0.0, 1.0);
      lo = std::min(lo, t), hi = std::max(hi, t);
    }
    if (hi > lo) hidden.emplace_back(lo, hi);
  }
}

// Sorted, merged stretches.
std::vector<Interval> Merged(std::vector<Interval> v) {
  std::sort(v.begin(), v.end());
  std::vector<Interval> out;
  for (const Interval& i : v) {
    // The maximum matters when a stretch lies wholly inside the previous one: (0.1, 0.6) and (0.2,
    // 0.4) stay (0.1, 0.6).
    if (!out.empty() && i.first <= out.back().second + 1e-9)
      out.back().second = std::max(out.back().second, i.second);
    else
      out.push_back(i);
  }
  return out;
}

// The faces by the paper cells their extent covers.
class FaceIndex {
 public:
  // Keeps a reference and indices into the vector, so the faces must outlive the index and not
  // change meanwhile.
  explicit FaceIndex(const std::vector<Face>& faces) : faces_(faces), stamp_(faces.size(), 0) {
    for (std::size_t i = 0; i < faces.size(); ++i)
      ForCells(faces[i].minX, faces[i].minY, faces[i].maxX, faces[i].maxY,
               [&](std::int64_t key) { cells_[key].push_back(i); });
  }

  // Calls `visit` once for each face whose extent may meet the rectangle.
  template <class Visit>
  void Near(double x0, double y0, double x1, double y1, Visit&& visit) {
    // Stamps start at 0, so the round must be raised before the first comparison. A stamp equal to
    // the round marks a face already met through another cell, without clearing anything between
    // queries.
    ++round_;
    ForCells(x0, y0, x1, y1, [&](std::int64_t key) {
      const auto it = cells_.find(key);
      if (it == cells_.end()) return;
      for (std::size_t i : it->second) {
        if (stamp_[i] == round_) continue;
        stamp_[i] = round_;
        const Face& f = faces_[i];
        if (f.maxX < x0 || f.minX > x1 || f.maxY < y0 || f.minY > y1) continue;
        visit(f);
      }
    });
  }

 private:
  template <class Fn>
  static void ForCells(double x0, double y0, double x1, double y1, Fn&& fn) {
    // Floor keeps negative coordinates apart from positive ones: -5 falls in cell -1, 5 in cell 0.
    // The clamp keeps the cast within the integer's range.
    const auto cell = [](double v) { return static_cast<std::int64_t>(std::floor(std::clamp(v, -1e9, 1e9) / kCell)); };
    const std::int64_t cx0 = cell(x0), cx1 = cell(x1), cy0 = cell(y0), cy1 = cell(y1);
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      for (std::int64_t cy = cy0; cy <= cy1; ++cy) fn(cx * 4000003 + cy);
  }

  const std::vector<Face>& faces_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
  std::vector<std::uint64_t> stamp_;
  std::uint64_t round_ = 0;
};

}  // namespace

void RemoveHiddenLines(const std::vector<HiddenLineEntity>& entities, const tools::AutoHiddenLineSettings& settings,
                       double scale) {
  std::vector<Face> faces;
  for (const HiddenLineEntity& e : entities) {
    // Skipped architecture boxes merely stop covering; the second pass still cuts their own lines.
    if (!e.Drawn || (e.Architecture && !settings.IncludeArchitecture)) continue;
    for (const primitives::Primitive& item : e.Drawn->DrawItems())
      if (const auto* cube = std::get_if<primitives::Cube>(&item)) AddFaces(*cube, faces);
  }
  // Without faces the drawings stay untouched, and their cubes remain cubes instead of becoming
  // polylines.
  if (faces.empty()) return;
  FaceIndex index(faces);
  // Converts model units to paper: a tolerance of 5 at scale 0.02 becomes 0.1. A negative
  // tolerance counts as 0, a scale that is not positive as 1.
  const double tolerance = std::max(0.0, settings.Tolerance) * (scale > 0.0 ? scale : 1.0);

  for (const HiddenLineEntity& e : entities) {
    if (!e.Drawn) continue;
    drawing::DrawEntity& drawn = *e.Drawn;
    drawing::DrawEntity result(drawn.ID(), drawn.Entity(), drawn.DrawLayer());
    for (const primitives::Primitive& item : drawn.DrawItems()) {
      std::vector<Segment> segments;
      if (const auto* cube = std::get_if<primitives::Cube>(&item))
        AddCubeEdges(*cube, segments);
      else if (const auto* line = std::get_if<primitives::Polyline>(&item))
        AddPolylineSegments(*line, segments);
      else {
        result.AddDrawItem(item);
        continue;
      }
      for (const Segment& s : segments) {
        std::vector<Interval> hidden;
        const double minZ = std::min(s.a.Z, s.b.Z);
        index.Near(std::min(s.a.X, s.b.X), std::min(s.a.Y, s.b.Y), std::max(s.a.X, s.b.X), std::max(s.a.Y, s.b.Y),
                   [&](const Face& f) {
                     // Cheap rejection: if even the face's highest point is not in front of the
                     // segment's lowest by more than the tolerance, no part can be hidden.
                     if (f.maxZ > minZ + tolerance) HiddenBy(s, f, tolerance, hidden);
                   });
        hidden = Merged(std::move(hidden));
        const auto at = [&](double t) { return s.a + (s.b - s.a) * t; };
        // Walks the sorted stretches, with `from` at the end of the last one. A single stretch
        // (0.2, 0.5) yields a visible piece 0 to 0.2, the hidden one, and a visible piece 0.5 to
        // 1.
        double from = 0.0;
        const primitives::PenStyle hiddenPen{settings.HiddenLinePenColor, s.pen.Width, settings.HiddenLinePenPattern};
        for (const Interval& h : hidden) {
          if (h.first > from + 1e-9) result.AddDrawItem(primitives::Polyline{s.pen, {at(from), at(h.first)}, false});
          if (settings.DrawHiddenLines)
            result.AddDrawItem(primitives::Polyline{hiddenPen, {at(h.first), at(h.second)}, false});
          from = std::max(from, h.second);
        }
        if (from < 1.0 - 1e-9) result.AddDrawItem(primitives::Polyline{s.pen, {at(from), at(1.0)}, false});
      }
    }
    for (const drawing::InterferenceMarkItem& m : drawn.MarkItems()) result.AddMarkItem(m);
    for (const drawing::GdiPointItem& g : drawn.GdiItems()) result.AddGdiItem(g);
    for (const math::RectangleF& r : drawn.SearchRanges()) result.AddSearchRange(r);
    // Must come last, since the loops above still read the old drawing's items; whatever was not
    // copied into the result is lost here.
    drawn = std::move(result);
  }
}

}  // namespace plinth::render
