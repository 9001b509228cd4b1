#pragma once

// A drawing of real layers for the benchmarks: n layers of every category, about a third of
// them with group names, some with a file name or an old name.

#include <cstddef>

#include "plinth/host/databases/Database.h"

namespace plinth::bench {

// Adds n layers to the database (through Add, as a user's edits would). With newerKeys,
// each layer also keeps that many entries of a newer version (a text, a number and a flag
// in turn), which its row is saved with and which this version keeps unread on opening.
void AddLayers(databases::Database& db, std::size_t n, std::size_t newerKeys = 0);

}  // namespace plinth::bench
