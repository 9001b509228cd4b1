#pragma once

#include "plinth/host/databases/DbEntity.h"

namespace plinth::entities {

// Base of the entities that are drawn in the model.
class Entity : public databases::DbEntity {};

}  // namespace plinth::entities
