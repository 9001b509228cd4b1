/*
 * Maps type keys to creator functions and makes entities from them, directly or through a factory
 * that can also ask a fallback.
 */
#include "plinth/frame/EntityRegistry.h"

#include <algorithm>

namespace plinth::entities::drawing {

bool EntityRegistry::Register(std::string_view typeKey, Creator creator) {
  // An empty creator is refused because Create calls the stored function without testing it.
  if (typeKey.empty() || !creator) return false;
  return creators_.emplace(std::string(typeKey), std::move(creator)).second;
}

std::unique_ptr<databases::DbEntity> EntityRegistry::Create(std::string_view typeKey) const {
  auto it = creators_.find(typeKey);
  return it == creators_.end() ? nullptr : it->second();
}

bool EntityRegistry::Contains(std::string_view typeKey) const {
  return creators_.find(typeKey) != creators_.end();
}

std::vector<std::string> EntityRegistry::TypeKeys() const {
  std::vector<std::string> keys;
  keys.reserve(creators_.size());
  for (const auto& [key, creator] : creators_) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

databases::EntityFactory EntityRegistry::Factory() const {
  // Looks up at call time, so classes and a fallback registered after the factory was made are
  // found too.
  return [this](std::string_view typeKey) {
    std::unique_ptr<databases::DbEntity> e = Create(typeKey);
    if (!e && fallback_) e = fallback_(typeKey);
    return e;
  };
}

}  // namespace plinth::entities::drawing
