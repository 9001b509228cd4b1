/*
 * Turns a point into labels relative to the building grid and the floors. The X and Y texts share
 * one search over the grid lines, the Z text searches the floors, and both append the rounded
 * offset to the name they chose.
 */
#include "plinth/host/tools/PositionText.h"

#include <cmath>

#include "plinth/host/math/StringConvert.h"

namespace plinth::tools {

namespace {

std::string WithOffset(const std::string& name, double offset) {
  // Rounding comes before the sign is chosen, so offsets of 0.4 and -0.4 both give the bare name.
  const double rounded = std::round(offset);
  if (rounded == 0.0) return name;
  return name + (rounded > 0 ? "+" : "") + math::StringConvert::ToString(rounded);
}

// alongY: the lines that run along Y (they fix an X position).
std::string Position(const ArchitectureBaseLineSetting& grid, const math::Point& point, bool alongY) {
  const ArchitectureBaseLineSetting::Item* best = nullptr;
  double bestOffset = 0.0;
  for (const auto& line : grid.Lines()) {
    const math::Point d = line.End - line.Start;
    const bool runsAlongY = std::abs(d.Y) > std::abs(d.X);
    // A line of no length has no direction and would otherwise pass as running along X; a line at
    // exactly 45 degrees does count as running along X.
    if (runsAlongY != alongY || (d.X == 0.0 && d.Y == 0.0)) continue;
    const double offset = alongY ? point.X - line.Start.X : point.Y - line.Start.Y;
    // For lines at X 0 and 6000, a point at 4500 has offsets 4500 and -1500, so the second wins.
    // On a tie the earlier line stays.
    if (!best || std::abs(offset) < std::abs(bestOffset)) {
      best = &line;
      bestOffset = offset;
    }
  }
  return best ? WithOffset(best->Name, bestOffset) : std::string();
}

}  // namespace

std::string GetXPositionText(const ArchitectureBaseLineSetting& grid, const math::Point& point) {
  return Position(grid, point, true);
}

std::string GetYPositionText(const ArchitectureBaseLineSetting& grid, const math::Point& point) {
  return Position(grid, point, false);
}

std::string GetZPositionText(const FloorHeightSetting& floors, const math::Point& point) {
  const FloorHeightSetting::Item* below = nullptr;
  const FloorHeightSetting::Item* lowest = nullptr;
  for (const auto& f : floors.Floors()) {
    if (!lowest || f.Level < lowest->Level) lowest = &f;
    // The floors may come in any order. With levels 0, 4000 and 8000, a height of 5200 picks 4000
    // and an offset of +1200.
    if (f.Level <= point.Z && (!below || f.Level > below->Level)) below = &f;
  }
  const FloorHeightSetting::Item* floor = below ? below : lowest;
  return floor ? WithOffset(floor->Name, point.Z - floor->Level) : std::string();
}

}  // namespace plinth::tools
