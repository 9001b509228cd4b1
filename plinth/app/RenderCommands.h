#pragma once

#include <vector>

#include "plinth/app/internal/CliSupport.h"

namespace plinth::app {

// The commands that draw layout sheets and tell what a viewport shows: render and shows.
std::vector<Command> RenderCommands();

}  // namespace plinth::app
