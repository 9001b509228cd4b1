#pragma once

#include <cstdint>

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Adds the sample drawing's sheets: "Level 1" and "Level 2" in the tab group
// "Plans", "Sections" in the group "Sections", and their tab order (Level 1,
// Sections, Level 2, so that sorting by group has work to do), with a viewport
// that follows its layout's name on Level 2 (the section marks put the section
// viewport on Sections). Answers the ID of Level 1, the sheet for the other
// sample viewports.
std::uint32_t AddSampleLayouts(databases::Database &db);

} // namespace plinth::app
