#pragma once

#include <cstdint>

#include "plinth/host/entities/Entity.h"
#include "plinth/host/math/Point.h"

namespace plinth::drawing {
class IDrawingSurface;
}

namespace plinth::entities {

// Base of the common drawing entities: pen, line pattern, 3-D colour and base point.
// The values are held here; a class that persists them writes them under its own keys.
class CommonEntity : public Entity {
 public:
  virtual std::int16_t PenColor() const { return penColor_; }
  virtual void SetPenColor(std::int16_t value) { penColor_ = value; }
  virtual std::int16_t PenWidth() const { return penWidth_; }
  virtual void SetPenWidth(std::int16_t value) { penWidth_ = value; }
  virtual std::int16_t PenPattern() const { return penPattern_; }
  virtual void SetPenPattern(std::int16_t value) { penPattern_ = value; }
  virtual std::uint32_t CGColor() const { return cgColor_; }
  virtual void SetCGColor(std::uint32_t value) { cgColor_ = value; }
  virtual math::Point BasePoint() const { return basePoint_; }
  virtual void SetBasePoint(const math::Point& value) { basePoint_ = value; }

  // The surface the entity was last drawn on and that grip edits refer to (not owned;
  // nullptr: none). Set by the host while it shows the entity; never stored or copied.
  const plinth::drawing::IDrawingSurface* OwnerDrawingSurface() const { return ownerDrawingSurface_; }
  void SetOwnerDrawingSurface(const plinth::drawing::IDrawingSurface* surface) { ownerDrawingSurface_ = surface; }

  // The check display of the application: whether it is on and its colour.
  static bool CheckMode();
  static std::int16_t GetDisplayCheckColor();
  // The check colour at a point, for entities that take part in zone checks.
  virtual std::int16_t GetDisplayCheckColor(const math::Point& point) const;
  virtual bool EnableZoneProperty() const { return false; }
  // Where the entity is checked: its base point.
  virtual math::Point CheckModePoint() const { return BasePoint(); }

  void Copy(const databases::DbEntity& source) override;

 private:
  std::int16_t penColor_ = 0;
  std::int16_t penWidth_ = 0;
  std::int16_t penPattern_ = 0;
  std::uint32_t cgColor_ = 0;
  math::Point basePoint_;
  const plinth::drawing::IDrawingSurface* ownerDrawingSurface_ = nullptr;
};

// Shows an entity on a surface for the span of a test made in that surface (its clip test
// in a viewport), then gives it back the surface it had. Entities that are no CommonEntity
// have no surface and are left alone.
class ScopedOwnerDrawingSurface {
 public:
  ScopedOwnerDrawingSurface(Entity& entity, const plinth::drawing::IDrawingSurface& surface)
      : entity_(dynamic_cast<CommonEntity*>(&entity)) {
    if (!entity_) return;
    before_ = entity_->OwnerDrawingSurface();
    entity_->SetOwnerDrawingSurface(&surface);
  }
  ~ScopedOwnerDrawingSurface() {
    if (entity_) entity_->SetOwnerDrawingSurface(before_);
  }
  ScopedOwnerDrawingSurface(const ScopedOwnerDrawingSurface&) = delete;
  ScopedOwnerDrawingSurface& operator=(const ScopedOwnerDrawingSurface&) = delete;

 private:
  CommonEntity* entity_;
  const plinth::drawing::IDrawingSurface* before_ = nullptr;
};

}  // namespace plinth::entities
