#pragma once

#include <string>

#include "plinth/frame/EntityRegistry.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/store/DrawingFile.h"

namespace plinth::entities::drawing {

// Registers every entity class of the library.
void RegisterAllEntities(EntityRegistry& registry);

// The registry of every entity class of the library, made on first use. Its Factory() also
// makes the host's own model entities (purposes, parts subsets, symbols, marker shapes,
// charts), so that a drawing opened through it knows every class the library and the host
// know. TypeKeys(), Contains() and Create() answer for the library's classes alone.
const EntityRegistry& Registry();

// Opens the drawing file at `path` into `db` (which must hold no entities) with
// Registry().Factory(): the one call a host application needs to load a drawing.
store::Result OpenDrawing(const std::string& path, databases::Database& db);

}  // namespace plinth::entities::drawing
