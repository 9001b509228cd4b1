/*
 * Answers check-display queries from the current application's settings and copies the common pen,
 * colour and base point values on top of what Entity copies.
 */
#include "plinth/host/entities/CommonEntity.h"

#include "plinth/host/application/Application.h"

namespace plinth::entities {

bool CommonEntity::CheckMode() { return application::Application::Current().CheckMode.Enabled; }

std::int16_t CommonEntity::GetDisplayCheckColor() {
  return application::Application::Current().CheckMode.Color;
}

// The point is ignored here, so the colour is uniform unless a subclass overrides this.
std::int16_t CommonEntity::GetDisplayCheckColor(const math::Point&) const {
  return GetDisplayCheckColor();
}

void CommonEntity::Copy(const databases::DbEntity& source) {
  Entity::Copy(source);
  if (const auto* s = dynamic_cast<const CommonEntity*>(&source)) {
    penColor_ = s->penColor_;
    penWidth_ = s->penWidth_;
    penPattern_ = s->penPattern_;
    cgColor_ = s->cgColor_;
    basePoint_ = s->basePoint_;
  }
}

}  // namespace plinth::entities
