#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "plinth/host/databases/DbEntity.h"

namespace plinth::databases {

// Creates an empty entity of the class with the given type key; nullptr for an unknown key.
using EntityFactory = std::function<std::unique_ptr<DbEntity>(std::string_view typeKey)>;

}  // namespace plinth::databases
