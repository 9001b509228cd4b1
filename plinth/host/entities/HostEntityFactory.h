#pragma once

#include <memory>
#include <string_view>

#include "plinth/host/databases/DbEntity.h"

namespace plinth::entities {

// A new model entity of the host's own classes (purposes, parts subsets, symbols, marker shapes and charts) for its
// type key, or nullptr for a key the host does not know. A drawing file's factory asks
// this after the library's registry.
std::unique_ptr<databases::DbEntity> CreateHostEntity(std::string_view typeKey);

}  // namespace plinth::entities
