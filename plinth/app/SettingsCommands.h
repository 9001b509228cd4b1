#pragma once

#include <iosfwd>
#include <vector>

#include "plinth/app/internal/CliSupport.h"

namespace plinth::app {

// Shows the document settings: the document information values, the system information,
// the settings entries and, per layout in tab order, the drawing-information values.
void ListDocumentSettings(databases::Database& db, bool json, std::ostream& out);

// The commands over the document settings: `settings` (the listing above) and
// `drawing-info` (sets a drawing-information value on the current layout, its tab group or
// every layout, as one undo step).
std::vector<Command> SettingsCommands();

}  // namespace plinth::app
