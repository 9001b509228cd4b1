#include "plinth/host/entities/CommonEntity.h"

namespace plinth::entities {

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
