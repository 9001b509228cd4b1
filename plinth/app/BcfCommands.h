#pragma once

#include <vector>

#include "plinth/app/internal/CliSupport.h"

namespace plinth::app {

// The commands that exchange review markers with BCF files: bcf-export and bcf-import.
std::vector<Command> BcfCommands();

}  // namespace plinth::app
