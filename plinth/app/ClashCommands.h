#pragma once

#include <iosfwd>

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Adds the clash model of the sample drawing: pipes and ducts on the drawing's layers, a
// beam with a sleeve and a beam-penetration area, and one excluded pair. The check finds
// crossings and separations in it; one crossing is held by the sleeve.
void AddSampleClashModel(databases::Database& db);

// `clash`: runs the clash check over the drawing, computes the avoidance amounts of the new
// results and prints them (json: one document with the counts, "results" and "exclusions"
// as ClashListCommand gives them).
void ClashCheckCommand(databases::Database& db, std::ostream& out, bool json = false);

// `clashes`: the interference panel's result rows (number, targets with their layers,
// crossing or separation, position, amounts in millimetres, tooltip) and its exclusion list;
// json: {"results": [...], "exclusions": [...]}.
void ClashListCommand(databases::Database& db, std::ostream& out, bool json = false);

}  // namespace plinth::app
