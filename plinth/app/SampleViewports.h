#pragma once

#include <cstdint>

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Adds plant and duct boxes to the model and four viewports on a layout of the sample
// drawing (by default layout 1): a plan cut by a clip polygon and hollow ranges, a plant
// room with a hidden unit and a clip box, and two stacked details.
void AddSampleViewports(databases::Database& db, std::uint32_t layoutID = 1);

}  // namespace plinth::app
