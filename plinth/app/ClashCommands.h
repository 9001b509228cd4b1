#pragma once

#include <iosfwd>

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Adds the clash model of the sample drawing: pipes and ducts on the drawing's layers, a
// beam with a sleeve and a beam-penetration area, and one excluded pair. The check finds
// crossings and separations in it; one crossing is held by the sleeve.
void AddSampleClashModel(databases::Database& db);

// `clash`: runs the clash check over the drawing, computes the avoidance amounts of the new
// results and prints them.
void ClashCheckCommand(databases::Database& db, std::ostream& out);

// `clashes`: the interference panel's result rows (number, targets with their layers,
// crossing or separation, position, amounts, tooltip) and its exclusion list.
void ClashListCommand(databases::Database& db, std::ostream& out);

}  // namespace plinth::app
