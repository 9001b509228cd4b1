/*
 * Fills a database with a small starter drawing of floors, base lines, line patterns and system
 * orders, handing each entity over by unique_ptr, then closes the edits as one step and empties
 * the history.
 */
#include "app/SampleDrawing.h"

#include "settings/ArchitectureBaseLine.h"
#include "settings/CustomPatterns.h"
#include "settings/FloorHeight.h"
#include "settings/SystematicOrder.h"

namespace plinth::app {

namespace ed = entities::drawing;

void BuildSampleDrawing(databases::Database& db) {
  auto floors = std::make_unique<ed::FloorHeight>();
  tools::FloorHeightSetting floorSetting;
  // Each floor starts where the one below ends: 0 + 4000 = 4000, then 4000 + 3600 = 7600.
  floorSetting.AddFloor("1F", 0.0, 4000.0);
  floorSetting.AddFloor("2F", 4000.0, 3600.0);
  floorSetting.AddFloor("RF", 7600.0, 3000.0);
  floors->SetSetting(floorSetting);
  db.Add(std::move(floors));

  auto grid = std::make_unique<ed::ArchitectureBaseLine>();
  tools::ArchitectureBaseLineSetting gridSetting;
  gridSetting.Add("X1", {0, 0, 0}, {0, 24000, 0});
  gridSetting.Add("X2", {8000, 0, 0}, {8000, 24000, 0});
  gridSetting.Add("Y1", {0, 0, 0}, {16000, 0, 0});
  gridSetting.Add("Y2", {0, 12000, 0}, {16000, 12000, 0});
  grid->SetSetting(gridSetting);
  db.Add(std::move(grid));

  auto patterns = std::make_unique<ed::CustomPatterns>();
  // Taken before the move, which leaves the unique_ptr null; the patterns are added through it
  // once the database owns the entity.
  ed::CustomPatterns* patternsRaw = patterns.get();
  db.Add(std::move(patterns));
  patternsRaw->Add("Dash-dot fine", {6.0f, 1.5f, 0.5f, 1.5f});
  patternsRaw->Add("Long dash", {12.0f, 3.0f});

  auto order = std::make_unique<ed::SystematicOrder>();
  order->SetOrder({"Supply air", "Return air", "Exhaust air", "Chilled water", "Hot water"});
  order->SetDuctOrder({"SA", "RA", "EA", "OA"});
  db.Add(std::move(order));

  db.EndStep();
  // Comes after EndStep, so the step just closed does not stay behind as history.
  db.History().Clear();
  db.Refresh();
}

}  // namespace plinth::app
