/*
 * Supplies the fallback behaviour of drawn entities. Drawing and export both start from basic
 * builders that ask IsDraw first and give nothing when it declines. Extents flow from the virtual
 * GetBoundingBox through GetDrawRange into the search range, and also into the clip test, so a
 * subclass that overrides only the box changes all of these.
 */
#include "plinth/host/entities/Entity.h"

#include <algorithm>

#include "plinth/host/application/Application.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/ViewportClipBox.h"

namespace plinth::entities {

void Entity::SetLayerID(std::uint32_t layerID) {
  if (layerID == layerID_) return;
  // The snapshot must come before the assignment, or undo would hold the new layer.
  Backup();
  layerID_ = layerID;
}

bool Entity::IsDraw(const plinth::drawing::IDrawingSurface&) const { return true; }

math::RectangleF Entity::GetDrawRange(const plinth::drawing::IDrawingSurface& surface) {
  const math::Box box = GetBoundingBox();
  if (box.IsEmpty()) return {};
  math::Box onSurface;
  // Projects more than Min and Max because a turned view can put the extremes at other corners:
  // turned by 45 degrees, (0, 0) and (1, 1) both land on X = 0, while (1, 0) and (0, 1) land about
  // 0.71 to either side.
  for (const math::Point& p : box.GetEdges()) onSurface.Extend(surface.ModelToSurface(p));
  return math::RectangleF::FromEdges(
      static_cast<float>(onSurface.Min.X), static_cast<float>(onSurface.Min.Y),
      static_cast<float>(onSurface.Max.X), static_cast<float>(onSurface.Max.Y));
}

std::optional<plinth::drawing::DrawEntity> Entity::CreateDrawEntity(
    const plinth::drawing::IDrawingSurface& surface) {
  auto drawEntity = CreateBasicDrawEntity(surface);
  // The box is tested first so that an empty one adds no range, rather than a zero rectangle at
  // the surface origin.
  if (drawEntity && !GetBoundingBox().IsEmpty()) drawEntity->AddSearchRange(GetDrawRange(surface));
  return drawEntity;
}

plinth::drawing::SearchPoints Entity::CreateSearchPoints(const plinth::drawing::IDrawingSurface&) {
  return {};
}

plinth::drawing::Trackers Entity::CreateTrackers(const plinth::drawing::IDrawingSurface&) {
  return {};
}

std::optional<primitives::ExportPrimitives> Entity::GetExportPrimitives(
    const plinth::drawing::IDrawingSurface& surface) {
  return CreateBasicExportPrimitives(surface);
}

math::Box Entity::GetBoundingBox() { return {}; }

std::string Entity::ToolTipMessage() const {
  const auto* info = application::Application::Current().EntityInfos.Find(EntityType());
  return info ? info->Name : std::string();
}

bool Entity::IntersectsViewportClipBox(const plinth::drawing::ViewportClipBox& clipBox) {
  return clipBox.Intersects(GetBoundingBox());
}

void Entity::Copy(const databases::DbEntity& source) {
  DbEntity::Copy(source);
  // A source that is no Entity still hands over its DbEntity part, and the layer here stays
  // unchanged.
  if (const auto* s = dynamic_cast<const Entity*>(&source)) layerID_ = s->layerID_;
}

std::optional<plinth::drawing::DrawEntity> Entity::CreateBasicDrawEntity(
    const plinth::drawing::IDrawingSurface& surface) const {
  if (!IsDraw(surface)) return std::nullopt;
  return plinth::drawing::DrawEntity(ID(), this, plinth::drawing::DrawLayers::DefaultDrawLayer);
}

std::optional<primitives::ExportPrimitives> Entity::CreateBasicExportPrimitives(
    const plinth::drawing::IDrawingSurface& surface) const {
  if (!IsDraw(surface)) return std::nullopt;
  primitives::ExportPrimitives out;
  out.EntityID = ID();
  out.SortNo = SortNoForExport2D();
  return out;
}

}  // namespace plinth::entities
