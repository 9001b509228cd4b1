#pragma once

#include "plinth/host/databases/DbEntity.h"

namespace plinth::entities {

// Base of the system entities: settings, organisation and paper-space entities.
class SystemEntity : public databases::DbEntity {};

}  // namespace plinth::entities
