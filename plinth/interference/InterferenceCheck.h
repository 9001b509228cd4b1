#pragma once

#include <cstdint>
#include <vector>

namespace plinth::databases {
class Database;
}

namespace plinth::entities::drawing {

// The settings of one clash check.
struct InterferenceCheckOptions {
  bool Insulation = true;           // target shapes include thermal insulation
  bool ResistCover = true;          // and fire-resistant covering
  bool BeamPenetrationArea = false; // only sleeves inside beam-penetration areas hold a crossing
  std::int16_t PenColor = 1;        // pen of the new results
  bool AvoidanceAmounts = false;    // ask each new result for its avoidance amounts, in the same step
};

// What a check did.
struct InterferenceCheckResult {
  std::size_t Targets = 0;          // entities with a clash shape
  std::size_t Candidates = 0;       // pairs the broad phase handed to the exact tests
  std::vector<std::uint32_t> Created;  // IDs of the new results, in number order
  // IDs of the entities left out because their clash shape is not usable (sizes or points
  // not finite or beyond what the clash geometry takes), in database order.
  std::vector<std::uint32_t> Skipped;
};

// Checks every pair of model entities of the database that has a clash shape: the broad
// phase (a bounding-volume tree) picks the pairs that may clash, and each new result is
// created (a building member as target 2, the one that stays), linked to its targets,
// numbered after the existing ones, added and recomputed;
// a pair that does not clash, is held by a sleeve, is excluded or already has a result
// leaves nothing. An entity whose shape is not usable takes no part and is named in
// Skipped. Creates the sleeve and beam-penetration-area hubs (and links new sleeves
// and areas to them). One undo step.
InterferenceCheckResult RunInterferenceCheck(databases::Database& db,
                                             const InterferenceCheckOptions& options = {});

}  // namespace plinth::entities::drawing
