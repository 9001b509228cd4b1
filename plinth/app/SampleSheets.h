#pragma once

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// The sample's sheets as they print: the frames and name labels of the viewports on the
// "Level 1" and "Sections" layouts print.
void AddSampleSheetPrinting(databases::Database& db);

}  // namespace plinth::app
