#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plinth/host/drawing/DrawEntity.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/primitives/Primitives.h"
#include "plinth/host/render/PaperRegion.h"

namespace plinth::databases {
class Database;
}
namespace plinth::drawing {
class Viewport;
}

// The pieces of a printed sheet that every output (SVG, PDF, PNG, DXF) draws alike, as plain
// data: each output only writes them in its own form.
namespace plinth::render {

struct DrawnEntity;

// How one shown entity's pen prints: 0 values from its layer's pen (none: colour 7, width
// and pattern 1), then the layer's print design on this sheet overriding the values it sets.
primitives::PenStyle PrintedPen(const DrawnEntity& shown, primitives::PenStyle pen);

// How a sheet item (the drawing frame, the layout's own lines and texts) prints: the
// default pen's values where its pen says 0.
primitives::PenStyle SheetPen(primitives::PenStyle pen);

// One line of a sheet text as it prints: its characters and its baseline's height in the
// text's own frame (origin at the anchor, Y up, before the angle and the width ratio).
struct TextLine {
  std::string Text;
  double Baseline = 0.0;
};

// The lines of a text: its string split at line feeds (carriage returns dropped), one text
// size apart, the block of them placed on the anchor by the anchor's row.
std::vector<TextLine> TextLinesOf(const primitives::TextSetting& setting);

// The edges of the cube that a sheet of that height draws, as pairs of paper points, in
// corner order: an edge that the view collapses into a point, or lays onto an edge already
// listed, is left out (ends told apart as the SVG text writes them).
std::vector<std::pair<math::Point, math::Point>> SheetCubeEdges(const primitives::Cube& cube, double sheetHeight);

// The shown entities in the order a sheet draws them: by their export order, then as shown.
std::vector<const DrawnEntity*> InDrawingOrder(const std::vector<DrawnEntity>& drawn);

// What a viewport switches on besides the model, on paper: its grid (lines at the grid pitch
// through the grid origin), the floor lines with their names (in a view that shows the
// model's Z upright) and the plan base point (the model's origin, in a plan). The lines run
// across the extent of `region`; each list is empty when the viewport does not show it.
struct ViewportAids {
  std::vector<primitives::Primitive> Grid, FloorLines, PlanBasePoint;
};
ViewportAids ViewportAidsOf(const databases::Database& db, const drawing::Viewport& record,
                            const PaperRegion& region);

// Whether hollow ranges or a clip polygon cut the viewport's frame.
bool FrameIsCut(const drawing::Viewport& record);

// What a cut frame prints as on the sheet: the outlines of what it shows (`region`), closed,
// with the pen of the frame's first item, and then the frame's texts (its label). `frame`
// holds the frame's items as drawn, at least one.
std::vector<primitives::Primitive> CutFrameItems(const PaperRegion& region,
                                                 const std::vector<primitives::Primitive>& frame);

// Where the clash marks of one sheet stand: each at its clash point unless a mark placed
// before covers that, else at the nearest free place around the point (upper right first,
// then the other diagonals and the four sides, one mark apart and then further out).
class MarkPlaces {
 public:
  math::Point2D Place(const math::Point2D& at);

 private:
  bool Free(const math::Point2D& c, double apart) const;
  std::vector<math::Point2D> placed_;
};

// One clash mark as it prints: a white circle with its number at `Centre`, and, when that
// stands off the clash point, a leader from a dot at the point to the circle's edge. The
// pens are the mark's own: each output passes them through the entity's print rule.
struct PlacedMark {
  static constexpr double kRadius = 2.5;     // of the circle, paper units
  static constexpr double kDotRadius = 0.5;  // of the dot at the clash point
  static constexpr double kNumberSize = 2.8;

  math::Point2D Centre;
  primitives::PenStyle Pen;  // of the circle and the number
  bool Leader = false;
  math::Point2D At, Edge;    // the leader, from the clash point to the circle's edge
  primitives::PenStyle LeaderPen;  // of the leader and the dot
  std::string Number;
  math::Point2D NumberAt;    // the number's baseline, centred
};
PlacedMark PlaceMark(const drawing::InterferenceMarkItem& mark, const math::Point2D& centre, const math::Point2D& at);

// One clash mark of a shown entity, placed on the sheet.
struct ShownMark {
  const DrawnEntity* Shown = nullptr;
  PlacedMark Mark;
};

// The clash marks of the shown entities whose points (moved by the entity's mark offset) lie
// in the region, in the order shown, each placed off the marks placed before it in `marks`.
std::vector<ShownMark> PlaceShownMarks(const std::vector<DrawnEntity>& drawn, const PaperRegion& region,
                                       MarkPlaces& marks);

}  // namespace plinth::render
