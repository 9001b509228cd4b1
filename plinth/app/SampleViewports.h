#pragma once

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Adds plant and duct boxes to the model and four viewports on layout 1 of the sample
// drawing: a plan cut by a clip polygon and hollow ranges, a plant room with a hidden unit
// and a clip box, and two stacked details.
void AddSampleViewports(databases::Database& db);

}  // namespace plinth::app
