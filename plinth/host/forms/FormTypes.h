#pragma once

#include <string>

namespace plinth::forms {

// Device-pixel geometry of windows and controls; Y points down as on a screen.
struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return X + Width; }
  int Bottom() const { return Y + Height; }
  Size GetSize() const { return {Width, Height}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The keys a window's dialog-key handling tells apart; every other key is Other.
enum class Keys { Other, Enter, Escape, Up, Down, Space, Tab };

// A font by family and size in points.
struct Font {
  std::string Family;
  double PointSize = 9.0;
  friend bool operator==(const Font&, const Font&) = default;
};

// Colours a window takes from the platform's theme.
enum class SystemColor { Control, Window };

enum class DockStyle { None, Fill };
enum class BorderStyle { None, FixedSingle };
enum class FormBorderStyle { None, FixedToolWindow };
enum class FormStartPosition { Manual, CenterParent };

}  // namespace plinth::forms
