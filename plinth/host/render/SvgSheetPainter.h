#pragma once

#include <string>
#include <vector>

#include "plinth/host/render/SheetPainter.h"
#include "plinth/host/render/SvgDocument.h"

namespace plinth::render {

// Paints a sheet as an SVG document (1 user unit = 1 mm): the paper as a <rect>, groups as
// <g> with an id and a data-name, clips as <clipPath> in <defs> and a <g> that uses them,
// draw entities through the SVG drawing surface.
class SvgSheetPainter : public SheetPainter {
 public:
  explicit SvgSheetPainter(const SheetStyle& style) : style_(style) {}

  void BeginSheet(double widthMM, double heightMM, const std::string& title) override;
  void BeginGroup(const std::string& id, const std::string& name) override;
  void BeginKind(const std::string& kind) override;
  void EndGroup() override { Pop(); }
  void FillBackground(const PaperRegion& region) override;
  void PushClip(const PaperRegion& region, const std::string& id) override;
  void PopClip() override { Pop(); }
  void Draw(const drawing::IDrawingSurface& shown, const drawing::DrawEntity& drawEntity,
            const PenFilter& pens = {}, bool withMarks = true, std::uint32_t externalID = 0) override;
  void DrawItems(const drawing::IDrawingSurface& shown, const std::vector<primitives::Primitive>& items,
                 const std::string& kind) override;
  void DrawMark(const drawing::IDrawingSurface& shown, std::uint32_t entityID, const PlacedMark& mark,
                const PenFilter& pens = {}, std::uint32_t externalID = 0) override;

  // The document's text; empty before BeginSheet.
  std::string ToString() const;

 private:
  SvgElement Top() const;
  void Pop();

  const SheetStyle& style_;
  std::unique_ptr<SvgDocument> doc_;
  std::vector<SvgElement> open_;
};

// The outlines of a region as SVG path data on a canvas of that height (Y down).
std::string PathData(const PaperRegion& region, double sheetHeight);

}  // namespace plinth::render
