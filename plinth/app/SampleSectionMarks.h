#pragma once

#include <cstdint>

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// The sample drawing's section A-A: a section viewport looking north through the building,
// clipped to the section range, and its mark pair, cut along the clip's near face and shown
// in the plan viewports "Plan 1F" and "Plant room" with offsets of their own. Call after the
// sample viewports are in. Answers the mark's ID.
std::uint32_t AddSampleSectionMarks(databases::Database& db);

}  // namespace plinth::app
