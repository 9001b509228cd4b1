/*
 * Turns on printing of viewports and their names on three layouts picked by exact name. Layout
 * records lead to viewport records, whose IDs lead to the entities changed here, so layouts and
 * viewports must be added first.
 */
#include "plinth/app/SampleSheets.h"

#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::app {

void AddSampleSheetPrinting(databases::Database& db) {
  for (drawing::Layout* layout : db.Layouts().Records()) {
    if (layout->Name != "Level 1" && layout->Name != "Level 2" && layout->Name != "Sections") continue;
    for (drawing::Viewport* record : layout->ViewportList.List()) {
      auto* viewport = dynamic_cast<entities::drawing::Viewport*>(db.FindEntity(record->ID));
      if (!viewport) continue;
      viewport->SetEnablePrint(true);
      viewport->SetEnableViewportNamePrint(true);
    }
  }
}

}  // namespace plinth::app
