#pragma once

// An IFC model into the drawing: its elements become the host's model entities (pipes, ducts,
// beams and columns, walls, equipment boxes, openings), each under its GlobalId as GUID, so
// that the clash check, the sheets and BCF work on them and a newer issue of the same model
// updates them in place.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/ifc/IfcElements.h"

namespace plinth::ifc {

enum class IfcLayers { ByClass, ByStorey, BySystem };

struct IfcImportOptions {
  double Clearance = 0.0;  // mm demanded around the imported services runs
  IfcLayers Layers = IfcLayers::ByClass;
};

struct IfcClassCounts {
  std::size_t Added = 0, Updated = 0, Unchanged = 0, Deleted = 0, Skipped = 0;
  friend bool operator==(const IfcClassCounts&, const IfcClassCounts&) = default;
};

struct IfcImportSummary {
  std::map<std::string, IfcClassCounts> ByClass;  // by IFC class
  std::vector<std::string> Warnings;              // one line each
  std::size_t FloorsTaken = 0;  // storeys that became the drawing's floor heights
  IfcClassCounts Total() const;
};

// Coordinates beyond this distance from the drawing's origin (mm) are refused, once the
// model has been brought to it.
inline constexpr double kIfcCoordinateBound = 1e10;

// Imports `model` in one undo step. The drawing's first import sets its origin, kept in the
// document settings: the model's map conversion (its reference point, rotation and scale) where
// it has one, else its site's origin. Later imports are placed by that origin, through their
// own map conversion where both have one, so that the models of one project line up. Where the drawing holds no floor heights, the model's
// storeys become them (by elevation; a floor's height reaches to the next storey). False with one line saying why, and the drawing
// unchanged, when the model cannot come in as a whole (no products, coordinates that are not
// finite or beyond the bound).
bool ImportIfcModel(databases::Database& db, const IfcModelData& model, const IfcImportOptions& options,
                    IfcImportSummary& summary, std::string& error);

}  // namespace plinth::ifc
