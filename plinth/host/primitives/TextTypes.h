#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace plinth::primitives {

// Anchor point of a text, numbered like a keypad read from the bottom row up.
enum class TextAlignment {
  LeftBottom = 0,
  Bottom = 1,
  RightBottom = 2,
  Left = 3,
  Center = 4,
  Right = 5,
  LeftTop = 6,
  Top = 7,
  RightTop = 8,
};

inline constexpr std::array<std::pair<std::string_view, TextAlignment>, 9> TextAlignmentNames = {{
    {"LeftBottom", TextAlignment::LeftBottom},
    {"Bottom", TextAlignment::Bottom},
    {"RightBottom", TextAlignment::RightBottom},
    {"Left", TextAlignment::Left},
    {"Center", TextAlignment::Center},
    {"Right", TextAlignment::Right},
    {"LeftTop", TextAlignment::LeftTop},
    {"Top", TextAlignment::Top},
    {"RightTop", TextAlignment::RightTop},
}};

// What is drawn around a text. 1 (Normal, nothing) is the default.
enum class TextDecoration {
  Normal = 1,
  Underline = 2,
  Box = 3,
  RoundBox = 4,
  Circle = 5,
};

inline constexpr std::array<std::pair<std::string_view, TextDecoration>, 5> TextDecorationNames = {{
    {"Normal", TextDecoration::Normal},
    {"Underline", TextDecoration::Underline},
    {"Box", TextDecoration::Box},
    {"RoundBox", TextDecoration::RoundBox},
    {"Circle", TextDecoration::Circle},
}};

// How a text is oriented: Horizontal keeps it upright in the plan (normal Z, direction X);
// the other kinds follow the direction and normal the entity gives.
enum class TextDrawingType {
  Horizontal = 0,
  Rotated = 1,
  Aligned = 2,
};

inline constexpr std::array<std::pair<std::string_view, TextDrawingType>, 3> TextDrawingTypeNames =
    {{
        {"Horizontal", TextDrawingType::Horizontal},
        {"Rotated", TextDrawingType::Rotated},
        {"Aligned", TextDrawingType::Aligned},
    }};

// Member names; nullopt for a value without a member (a code read from a newer file).
std::optional<std::string_view> NameOf(TextAlignment value);
std::optional<std::string_view> NameOf(TextDecoration value);
std::optional<std::string_view> NameOf(TextDrawingType value);
// The value of a code 0-8; nullopt for any other code.
std::optional<TextAlignment> ToTextAlignment(int code);

// Horizontal part of an alignment: 0 left, 1 centre, 2 right; vertical part: 0 bottom,
// 1 middle, 2 top.
constexpr int HorizontalPart(TextAlignment a) { return static_cast<int>(a) % 3; }
constexpr int VerticalPart(TextAlignment a) { return static_cast<int>(a) / 3; }

}  // namespace plinth::primitives
