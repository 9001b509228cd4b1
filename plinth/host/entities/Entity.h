#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/databases/DbEntity.h"
#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/SearchPoints.h"
#include "plinth/host/drawing/Trackers.h"
#include "plinth/host/entities/InterferenceItem.h"
#include "plinth/host/math/Box.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/primitives/Primitives.h"
#include "plinth/host/shading/ShadingEntity.h"

namespace plinth::drawing {
class IDrawingSurface;
class ViewportClipBox;
}  // namespace plinth::drawing

namespace plinth::entities {

// What kind of target a clash result names, for the panel's filters.
enum class InterferenceFilterCategories : std::int32_t {
  None = 0,
  Pipe = 1,
  Duct = 2,
  Building = 3,
  Facility = 4,
};

// Base of the entities that are drawn in the model: the layer they lie on and the drawing
// hooks the host calls. The defaults draw nothing of their own: a drawn class overrides the
// hooks it needs, starting from the basic draw entity and export primitives.
class Entity : public databases::DbEntity {
 public:
  // The layer's ID (0: none). The value is held here; a class that persists it writes it
  // under its own key. Setting another value takes an undo snapshot first.
  std::uint32_t LayerID() const { return layerID_; }
  void SetLayerID(std::uint32_t layerID);
  // No snapshot; in a database the entity is marked changed for the next save.
  void SetLayerID_NoBackup(std::uint32_t layerID) {
    layerID_ = layerID;
    MarkChanged();
  }

  // Whether the entity is drawn on the surface; true by default.
  virtual bool IsDraw(const plinth::drawing::IDrawingSurface& surface) const;
  // The extent on the surface: by default GetBoundingBox in surface coordinates (X, Y),
  // (0, 0, 0, 0) for an empty box.
  virtual math::RectangleF GetDrawRange(const plinth::drawing::IDrawingSurface& surface);
  // By default the basic draw entity with GetDrawRange as its search range.
  virtual std::optional<plinth::drawing::DrawEntity> CreateDrawEntity(
      const plinth::drawing::IDrawingSurface& surface);
  virtual plinth::drawing::SearchPoints CreateSearchPoints(
      const plinth::drawing::IDrawingSurface& surface);
  virtual plinth::drawing::Trackers CreateTrackers(const plinth::drawing::IDrawingSurface& surface);
  // By default the basic export primitives (none of the entity's own).
  virtual std::optional<primitives::ExportPrimitives> GetExportPrimitives(
      const plinth::drawing::IDrawingSurface& surface);
  // The 3-D extent; empty by default.
  virtual math::Box GetBoundingBox();
  // By default whether GetBoundingBox meets the clip box.
  virtual bool IntersectsViewportClipBox(const plinth::drawing::ViewportClipBox& clipBox);
  // Order key in a 2-D export; -1: none.
  virtual std::int32_t SortNoForExport2D() const { return -1; }
  // By default the name the application registered for the type key; "" when none.
  virtual std::string ToolTipMessage() const;
  virtual std::string Appellation() const { return {}; }
  virtual bool NotSearch() const { return false; }
  virtual bool NotSearchForShadingOfViewportBar() const { return false; }

  void Copy(const databases::DbEntity& source) override;

  // --- shaded view ---------------------------------------------------------------------------
  // Whether the entity is shown in the shaded view of a viewport (given as its surface);
  // true by default.
  virtual bool IsShading(const plinth::drawing::IDrawingSurface& viewport) const;
  // By default the basic shading entity (none of the entity's own items).
  virtual std::optional<shading::ShadingEntity> CreateShadingEntity(const shading::ShadingDocument& document);

  // --- clash services ------------------------------------------------------------------------
  // An entity that takes no part in the clash check keeps these defaults.
  // The name a clash result shows for the entity ("" when it has none).
  virtual std::string GetInterferenceName() const { return {}; }
  virtual InterferenceFilterCategories InterferenceFilterCategory() const {
    return InterferenceFilterCategories::None;
  }
  // The clearance the entity demands around itself in a clash check.
  virtual double InterferenceClearance() const { return 0.0; }
  // The clash shape for an optional clearance (a list of one value, or empty), with or
  // without thermal insulation and fire-resistant covering; nullptr without a shape.
  virtual std::unique_ptr<InterferenceItem> GetInterferenceItem(const std::vector<double>& clearances,
                                                                bool insulation,
                                                                bool resistCover) const;
  // True when the pair is never a clash, or never a clearance violation.
  virtual bool IsSkipInterferenceWith(const Entity& other) const;
  virtual bool IsSkipInterferenceClearanceWith(const Entity& other) const;
  // The base points (one or two) by which duplicates are recognised.
  virtual std::vector<math::Point> GetBasePointForOverlapEntity() const { return {}; }
  // Whether an entity of the same class has the same shape.
  virtual bool IsNearShapeForOverlapEntity(const Entity& other) const;
  // Where an external reference places its model in this drawing (origin for the own one).
  virtual math::Point ExternalBasePoint() const { return {}; }

 protected:
  // An empty shaded display of this entity.
  std::optional<shading::ShadingEntity> CreateBasicShadingEntity(const shading::ShadingDocument& document) const;
  // A draw entity with this entity's ID, the entity and the default draw layer; none when
  // IsDraw answers false for the surface.
  std::optional<plinth::drawing::DrawEntity> CreateBasicDrawEntity(
      const plinth::drawing::IDrawingSurface& surface) const;
  // Empty export primitives of this entity with its SortNoForExport2D; none when IsDraw
  // answers false for the surface.
  std::optional<primitives::ExportPrimitives> CreateBasicExportPrimitives(
      const plinth::drawing::IDrawingSurface& surface) const;

 private:
  std::uint32_t layerID_ = 0;
};

}  // namespace plinth::entities
