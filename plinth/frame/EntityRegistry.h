#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plinth/host/databases/EntityFactory.h"

namespace plinth::entities::drawing {

// The entity classes known by type key, so that the host can create them.
class EntityRegistry {
 public:
  using Creator = std::function<std::unique_ptr<databases::DbEntity>()>;

  // Registers a class under its type key. Registering a key twice is an error: the answer is
  // false and the first registration stays.
  bool Register(std::string_view typeKey, Creator creator);
  template <class T>
  bool Register() {
    return Register(T::TypeKey, [] { return std::make_unique<T>(); });
  }

  // A new entity of the class, or nullptr for an unknown key.
  std::unique_ptr<databases::DbEntity> Create(std::string_view typeKey) const;
  bool Contains(std::string_view typeKey) const;
  // The registered keys, sorted.
  std::vector<std::string> TypeKeys() const;
  std::size_t Count() const { return creators_.size(); }
  // Classes outside this registry (the host's own model entities) that Factory() also
  // makes: keys the registry does not hold are asked of `fallback`.
  void SetFallback(databases::EntityFactory fallback) { fallback_ = std::move(fallback); }
  // A factory for the drawing file: this registry's classes, then the fallback's. It refers
  // to this registry, which must outlive it.
  databases::EntityFactory Factory() const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Creator, Hash, std::equal_to<>> creators_;
  databases::EntityFactory fallback_;
};

}  // namespace plinth::entities::drawing
