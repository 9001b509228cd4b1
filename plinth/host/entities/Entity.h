#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plinth/host/databases/DbEntity.h"
#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/drawing/SearchPoints.h"
#include "plinth/host/drawing/Trackers.h"
#include "plinth/host/math/Box.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/primitives/Primitives.h"

namespace plinth::drawing {
class IDrawingSurface;
class ViewportClipBox;
}  // namespace plinth::drawing

namespace plinth::entities {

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

 protected:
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
