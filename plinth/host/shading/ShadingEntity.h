#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "plinth/host/math/Point.h"
#include "plinth/host/primitives/Primitives.h"

namespace plinth::shading {

// How the shaded view draws lines.
struct ShadingDocumentSettings {
  float LineWidth = 1.0f;  // screen pixels
  friend bool operator==(const ShadingDocumentSettings&, const ShadingDocumentSettings&) = default;
};

// The shaded (3-D) view being built.
struct ShadingDocument {
  ShadingDocumentSettings Settings;
};

// The n points of an ellipse in the plane of `normal`, from the X radius along `vector`
// counter-clockwise (seen along -normal) at equal angles; none for n < 1.
std::vector<math::Point> DivideEllipse(const math::Point& center, double radiusX, double radiusY,
                                       const math::Point& vector, const math::Point& normal, int n);

// A face that always turns towards the viewer: vertices in its own plane (X right, Y up)
// around Anchor in the model, one colour (ARGB) and triangles over the vertices.
struct BillboardFace {
  math::Point Anchor;
  std::uint32_t Color = 0;
  std::vector<math::Point> Vertices;
  std::vector<std::array<int, 3>> Triangles;

  friend bool operator==(const BillboardFace&, const BillboardFace&) = default;
  // A disc: from `center` to each pair of neighbours of the closed loop of `count`
  // vertices from `start`.
  void AddTriangleCircle(int count, int start, int center);
  // A ring between two closed loops of `count` vertices starting at start1 and start2.
  void AddTriangleLoop(int start1, int start2, int count);
  // A fan from `center` over `count` consecutive vertices from `start` (count - 1 triangles).
  void AddTriangleFan(int center, int start, int count);
  // Whether every triangle names existing vertices.
  bool IsValid() const;
};

// A text that always turns towards the viewer, at Point in its billboard's plane.
struct TextBillboard {
  math::Point Anchor;
  primitives::TextSetting Setting;
  std::uint32_t Color = 0xFF000000u;
  math::Point Point;
  math::Point XDirection{1.0, 0.0, 0.0};
  math::Point YDirection{0.0, 1.0, 0.0};
  double Scale = 1.0;
  bool Vertical = false;
  friend bool operator==(const TextBillboard&, const TextBillboard&) = default;
};

// A line of the shaded view, drawn with the document's settings.
struct ShadingPolyline {
  primitives::Polyline Line;
  ShadingDocumentSettings Settings;
  friend bool operator==(const ShadingPolyline&, const ShadingPolyline&) = default;
};

using ShadingItem = std::variant<BillboardFace, TextBillboard, ShadingPolyline>;

// The shaded display of one entity: its items in drawing order.
class ShadingEntity {
 public:
  ShadingEntity() = default;
  explicit ShadingEntity(std::uint32_t entityID) : entityID_(entityID) {}
  std::uint32_t EntityID() const { return entityID_; }
  void Add(ShadingItem item) { items_.push_back(std::move(item)); }
  const std::vector<ShadingItem>& Items() const { return items_; }
  friend bool operator==(const ShadingEntity&, const ShadingEntity&) = default;

 private:
  std::uint32_t entityID_ = 0;
  std::vector<ShadingItem> items_;
};

}  // namespace plinth::shading
