#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Opens what the entity `id` needs to answer for itself (get, set and list its parameters
// and properties, show its stored row): its row and the rows of the entities its reading
// consults, not the whole drawing. Classes that publish into records other entities share,
// or that settle their state against the rest of the drawing when they are added, cannot
// be read alone, and their drawing is opened whole. What may be saved afterwards is said by
// store::OpenDrawingEntity.
store::Result OpenDrawingEntity(const std::string& path, databases::Database& db, std::uint32_t id);

// The rows OpenDrawingEntity reads besides the entity's own, or nullopt when its class
// needs the whole drawing.
std::optional<std::vector<std::uint32_t>> RowsNeededBy(const databases::DbEntity& entity);

}  // namespace plinth::entities::drawing
