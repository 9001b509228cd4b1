#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/primitives/Primitives.h"

namespace plinth::databases {
class DbEntity;
}

namespace plinth::drawing {

// The display layers draw entities are sorted into.
struct DrawLayers {
  static constexpr std::int32_t DefaultDrawLayer = 0;
};

// The numbered mark of a clash result; the host draws the mark from these values.
struct InterferenceMarkItem {
  math::PointF Point;  // surface coordinates
  std::uint32_t Number = 0;
  std::int16_t PenColor = 7;
  bool IsLackOfSeparation = false;

  friend bool operator==(const InterferenceMarkItem&, const InterferenceMarkItem&) = default;
};

// A point handled by the window system's own drawing (a pick marker).
struct GdiPointItem {
  bool Hide = false;
  math::PointF Point;  // surface coordinates
  std::int32_t PointType = 0;

  friend bool operator==(const GdiPointItem&, const GdiPointItem&) = default;
};

// What an entity shows on one drawing surface: primitives in surface coordinates, mark
// and pick items, and the ranges (surface rectangles) where it can be picked.
class DrawEntity {
 public:
  DrawEntity() = default;
  DrawEntity(std::uint32_t id, const databases::DbEntity* entity,
             std::int32_t drawLayer = DrawLayers::DefaultDrawLayer)
      : id_(id), entity_(entity), drawLayer_(drawLayer) {}

  std::uint32_t ID() const { return id_; }
  void SetID(std::uint32_t id) { id_ = id; }
  // The entity drawn (not owned; nullptr: none).
  const databases::DbEntity* Entity() const { return entity_; }
  void SetEntity(const databases::DbEntity* entity) { entity_ = entity; }
  std::int32_t DrawLayer() const { return drawLayer_; }
  void SetDrawLayer(std::int32_t layer) { drawLayer_ = layer; }

  // A primitive already in surface coordinates.
  void AddDrawItem(primitives::Primitive item) { drawItems_.push_back(std::move(item)); }
  void AddMarkItem(const InterferenceMarkItem& item) { markItems_.push_back(item); }
  void AddGdiItem(const GdiPointItem& item) { gdiItems_.push_back(item); }
  void AddSearchRange(const math::RectangleF& range) { searchRanges_.push_back(range); }
  // A point range: a rectangle of size 0 at the point.
  void AddSearchRange(const math::PointF& point) {
    searchRanges_.push_back({point.X, point.Y, 0, 0});
  }

  const std::vector<primitives::Primitive>& DrawItems() const { return drawItems_; }
  const std::vector<InterferenceMarkItem>& MarkItems() const { return markItems_; }
  const std::vector<GdiPointItem>& GdiItems() const { return gdiItems_; }
  const std::vector<math::RectangleF>& SearchRanges() const { return searchRanges_; }

  // The surface extent of the drawing items; empty without items.
  math::Box DrawItemsExtent() const;
  // Whether a surface point lies in one of the search ranges (edges included).
  bool HitSearchRange(const math::PointF& p) const;

  friend bool operator==(const DrawEntity&, const DrawEntity&) = default;

 private:
  std::uint32_t id_ = 0;
  const databases::DbEntity* entity_ = nullptr;
  std::int32_t drawLayer_ = DrawLayers::DefaultDrawLayer;
  std::vector<primitives::Primitive> drawItems_;
  std::vector<InterferenceMarkItem> markItems_;
  std::vector<GdiPointItem> gdiItems_;
  std::vector<math::RectangleF> searchRanges_;
};

}  // namespace plinth::drawing
