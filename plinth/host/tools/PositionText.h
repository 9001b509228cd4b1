#pragma once

#include <string>

#include "plinth/host/math/Point.h"
#include "plinth/host/tools/ArchitectureBaseLineSetting.h"
#include "plinth/host/tools/FloorHeightSetting.h"

namespace plinth::tools {

// Where a point lies along the building grid: the name of the nearest grid line that runs
// along Y (for X) or along X (for Y), followed by the signed offset from it ("X2+1500",
// "Y1-300", "X1" on the line); "" without such lines.
std::string GetXPositionText(const ArchitectureBaseLineSetting& grid, const math::Point& point);
std::string GetYPositionText(const ArchitectureBaseLineSetting& grid, const math::Point& point);
// The floor a height lies on, with the height above its level ("2F+1200"): the highest
// floor whose level is at or below the point, else the lowest floor; "" without floors.
std::string GetZPositionText(const FloorHeightSetting& floors, const math::Point& point);

}  // namespace plinth::tools
