#pragma once

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Fills an empty database with the sample drawing: one of each kind of entity the library
// has, with typical content.
void BuildSampleDrawing(databases::Database& db);

}  // namespace plinth::app
