#pragma once

// Random sequences of valid edits over a drawing, for the property tests of the change
// tracking and the undo history.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "plinth/host/databases/Database.h"

namespace plinth::store::test {

// What a drawing file would hold for each entity: ID -> (type key, stored dictionary).
using StoredState = std::map<std::uint32_t, std::pair<std::string, std::string>>;
StoredState StateOf(databases::Database& db);

// How many random sequences a property test runs: PLINTH_PROPERTY_RUNS, or `fallback`.
int PropertyRuns(int fallback);

// Makes one random edit as an undo step of its own: a parameter set to another value, an
// entity deleted or a copy of one added. Answers a short description.
std::string RandomEdit(databases::Database& db, std::mt19937& random);

}  // namespace plinth::store::test
