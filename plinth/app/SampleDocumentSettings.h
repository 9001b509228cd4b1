#pragma once

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Adds the sample drawing's document settings: document information values, a settings
// entry and search-panel confirmations for the sample beam and pipes, and gives the sample
// layouts their drawing-information values. Runs after the property definitions, the
// layouts and the clash model are in the drawing.
void AddSampleDocumentSettings(databases::Database& db);

}  // namespace plinth::app
