/*
 * Lets the viewport entity draw itself on a print surface and, only where its printed frame is
 * cut, rebuilds that result from the cut items.
 */
#include "plinth/render/ViewportFrame.h"

#include <utility>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/render/PrintSurface.h"
#include "plinth/host/render/SheetModel.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::render {

std::optional<drawing::DrawEntity> PrintedViewportFrame(databases::Database& db, const drawing::Viewport& record,
                                                        const drawing::IDrawingSurface& sheet,
                                                        const PaperRegion& region) {
  auto* viewport = dynamic_cast<entities::drawing::Viewport*>(db.FindEntity(record.ID));
  if (!viewport) return std::nullopt;
  std::optional<drawing::DrawEntity> frame = viewport->CreateDrawEntity(PrintSurface(sheet));
  // The null test comes first because the last test reads through `frame`. Each of these cases
  // returns the entity as it was drawn.
  if (!frame || !viewport->EnablePrint() || !FrameIsCut(record) || frame->DrawItems().empty()) return frame;
  // Carries over ID, entity and layer; only the items differ.
  drawing::DrawEntity exact(frame->ID(), frame->Entity(), frame->DrawLayer());
  for (primitives::Primitive& item : CutFrameItems(region, frame->DrawItems())) exact.AddDrawItem(std::move(item));
  return exact;
}

}  // namespace plinth::render
