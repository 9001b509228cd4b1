/*
 * Builds the SVG document of a sheet by keeping a stack of open <g> elements. Groups, kinds and
 * clips each push one and both kinds of end call pop one, so they must be closed in reverse order.
 * New content goes into the innermost open group, or the root when none is open. Entities and
 * marks are written by a drawing surface made for the single call, and BeginSheet has to come
 * before any painting.
 */
#include "plinth/host/render/SvgSheetPainter.h"

#include "plinth/host/render/SvgNumber.h"

namespace plinth::render {

// Each ring becomes a closed subpath: on a height of 100, a ring (0,0), (10,0), (10,5) gives
// "M0,100 L10,100 L10,95 Z". A region without rings gives an empty string.
std::string PathData(const PaperRegion& region, double sheetHeight) {
  std::string d;
  for (const PaperRegion::Ring& ring : region.Rings()) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      d += (i == 0 ? (d.empty() ? "M" : " M") : " L") + FormatNumber(ring[i].X) + "," +
           FormatNumber(sheetHeight - ring[i].Y);
    }
    d += " Z";
  }
  return d;
}

void SvgSheetPainter::BeginSheet(double widthMM, double heightMM, const std::string& title) {
  doc_ = std::make_unique<SvgDocument>(widthMM, heightMM);
  // The handles point into the document just replaced, so none may survive.
  open_.clear();
  const SvgElement root = doc_->Root();
  root.Add("title").AddText(title);
  root.Add("rect")
      .Set("x", 0.0)
      .Set("y", 0.0)
      .Set("width", widthMM)
      .Set("height", heightMM)
      .Set("fill", "#ffffff")
      .Set("stroke", "#808080")
      .Set("stroke-width", 0.25);
}

SvgElement SvgSheetPainter::Top() const { return open_.empty() ? doc_->Root() : open_.back(); }

void SvgSheetPainter::Pop() {
  // A surplus end call does nothing.
  if (!open_.empty()) open_.pop_back();
}

void SvgSheetPainter::BeginGroup(const std::string& id, const std::string& name) {
  const SvgElement g = Top().Add("g");
  g.Set("id", id).Set("data-name", name);
  open_.push_back(g);
}

void SvgSheetPainter::BeginKind(const std::string& kind) {
  const SvgElement g = Top().Add("g");
  g.Set("data-kind", kind);
  open_.push_back(g);
}

void SvgSheetPainter::FillBackground(const PaperRegion& region) {
  const std::string d = PathData(region, style_.SheetHeight);
  // With even-odd filling, a ring inside another one stays open as a hole.
  if (!d.empty()) Top().Add("path").Set("d", d).Set("fill", "#ffffff").Set("fill-rule", "evenodd");
}

void SvgSheetPainter::PushClip(const PaperRegion& region, const std::string& id) {
  const SvgElement clip = doc_->Defs().Add("clipPath");
  clip.Set("id", id);
  // An empty region still gets its clip path, with empty data, which clips away all that follows.
  clip.Add("path").Set("d", PathData(region, style_.SheetHeight)).Set("clip-rule", "evenodd");
  const SvgElement g = Top().Add("g");
  // The clip is referenced by ID, so each ID must be unique in the document. The group goes on the
  // same stack as the others, and PopClip closes it.
  g.Set("clip-path", "url(#" + id + ")");
  open_.push_back(g);
}

void SvgSheetPainter::Draw(const drawing::IDrawingSurface& shown, const drawing::DrawEntity& drawEntity,
                           const PenFilter& pens, bool withMarks, std::uint32_t externalID) {
  // The surface holds only the group's handle and references, so making one per call is cheap and
  // always targets the group open now.
  SvgDrawingSurface surface(shown, Top(), style_);
  surface.Draw(drawEntity, pens, withMarks, externalID);
}

void SvgSheetPainter::DrawItems(const drawing::IDrawingSurface& shown, const std::vector<primitives::Primitive>& items,
                                const std::string& kind) {
  SvgDrawingSurface surface(shown, Top(), style_);
  surface.DrawItems(items, kind);
}

void SvgSheetPainter::DrawMark(const drawing::IDrawingSurface& shown, std::uint32_t entityID, const PlacedMark& mark,
                               const PenFilter& pens, std::uint32_t externalID) {
  SvgDrawingSurface surface(shown, Top(), style_);
  surface.DrawMark(entityID, mark, pens, externalID);
}

std::string SvgSheetPainter::ToString() const { return doc_ ? doc_->ToString() : std::string(); }

}  // namespace plinth::render
