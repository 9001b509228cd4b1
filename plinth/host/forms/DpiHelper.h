#pragma once

#include "plinth/host/forms/FormTypes.h"

namespace plinth::forms {
class Window;
}

namespace plinth::application {

// Converts sizes designed at 96 dots per inch to the screen's device pixels, and gives
// windows the application's default font.
class DpiHelper {
 public:
  static constexpr int DesignDpi = 96;

  // `logical` pixels at 96 dpi in the current platform's device pixels, rounded.
  static int ToDevice(int logical);
  static forms::Size ToDevice(forms::Size logical);
  static void SetupDefaultFont(forms::Window& window);
  static forms::Font DefaultFont();
  static void SetDefaultFont(forms::Font font);
};

}  // namespace plinth::application
