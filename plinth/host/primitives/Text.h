#pragma once

#include <array>
#include <string>

#include "plinth/host/math/Box.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/host/math/Point.h"
#include "plinth/host/primitives/Pen.h"
#include "plinth/host/primitives/TextTypes.h"

namespace plinth::drawing {
class DrawEntity;
class IDrawingSurface;
}  // namespace plinth::drawing

namespace plinth::primitives {

// The font and layout of a text.
struct TextSetting {
  std::string String;
  std::string FamilyName = "Arial";
  double Size = 3.5;           // character height
  double Magnification = 1.0;  // width ratio: a character cell is Size x Magnification wide
  double Spacing = 0.0;        // extra space between characters, in units of Size
  bool Bold = false;
  bool Italic = false;
  bool Scaling = false;  // true: Size is in model units and scales with the view
  TextAlignment Position = TextAlignment::LeftBottom;  // the anchor at Text::Point
  TextAlignment Fitting = TextAlignment::LeftBottom;   // how lines line up among each other

  friend bool operator==(const TextSetting&, const TextSetting&) = default;
};

// A text placed in model space: its anchor point, its writing direction (Vector) and the
// normal of its plane; the text's up direction is Normal x Vector.
struct Text {
  TextSetting Setting;
  PenStyle Pen;
  math::Point Point;
  math::Point Vector{1.0, 0.0, 0.0};
  math::Point Normal{0.0, 0.0, 1.0};
  TextDecoration Decoration = TextDecoration::Normal;
  TextDrawingType DrawingType = TextDrawingType::Horizontal;
  bool Background = false;  // the text's box is filled with the background colour first

  friend bool operator==(const Text&, const Text&) = default;

  // Angle of the writing direction in the XY plane, degrees counter-clockwise from X.
  double Angle() const;
  // Turns the writing direction (and normal) about Z by `degrees`.
  void RotateZ(double degrees);

  // The four corners of the text's box, left bottom, right bottom, right top, left top.
  // An approximation without font metrics: each character (code point) is a cell
  // Size x Magnification wide, wide (East Asian) characters two cells, plus Spacing x Size
  // between characters; the box is Size high, one line per line break, the longest line
  // gives the width. The anchor Setting.Position sits at Point.
  std::array<math::Point, 4> Corners() const;
  math::Box Extent() const;
  // Point, Vector and Normal transformed; Size follows the length the transform gives the
  // writing direction (exact for rotations, translations and uniform scaling).
  void Transform(const math::Matrix& m);
  // Adds this text, in surface coordinates, to the draw entity (nullptr surface: as is).
  void AddDrawItemsToDrawEntity(drawing::DrawEntity& drawEntity,
                                const drawing::IDrawingSurface* surface) const;
};

}  // namespace plinth::primitives
