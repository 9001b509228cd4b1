#pragma once

#include <vector>

#include "plinth/app/internal/CliSupport.h"

namespace plinth::app {

// The command that brings IFC models in: import-ifc.
std::vector<Command> IfcCommands();

}  // namespace plinth::app
