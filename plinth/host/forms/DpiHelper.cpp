/*
 * Scales design sizes by the current platform's DPI, read anew on each call, and holds one
 * process-wide default font that is copied into windows on request.
 */
#include "plinth/host/forms/DpiHelper.h"

#include <cmath>

#include "plinth/host/forms/Platform.h"
#include "plinth/host/forms/Window.h"

namespace plinth::application {

namespace {

forms::Font& DefaultFontSlot() {
  static forms::Font font{"Sans Serif", 9.0};
  return font;
}

}  // namespace

int DpiHelper::ToDevice(int logical) {
  const int dpi = forms::Platform::Current().DeviceDpi();
  if (dpi <= 0) return logical;
  // Multiplying as double avoids integer truncation: 17 at 144 dpi is 25.5, which rounds to 26.
  return static_cast<int>(std::lround(static_cast<double>(logical) * dpi / DesignDpi));
}

forms::Size DpiHelper::ToDevice(forms::Size logical) { return {ToDevice(logical.Width), ToDevice(logical.Height)}; }

void DpiHelper::SetupDefaultFont(forms::Window& window) { window.Font = DefaultFont(); }

forms::Font DpiHelper::DefaultFont() { return DefaultFontSlot(); }

void DpiHelper::SetDefaultFont(forms::Font font) { DefaultFontSlot() = std::move(font); }

}  // namespace plinth::application
