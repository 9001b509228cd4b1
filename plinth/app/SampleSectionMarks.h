#pragma once

#include <cstdint>
#include <vector>

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// The sample drawing's section mark A-A, cut across the building along the grid line X2,
// belonging to the section viewport `targetViewportID` (0: none yet). Each viewport in
// `shownIn` gets its own arrow and text offsets. Answers the mark's ID.
std::uint32_t AddSampleSectionMarks(databases::Database& db, std::uint32_t targetViewportID,
                                    const std::vector<std::uint32_t>& shownIn);

}  // namespace plinth::app
