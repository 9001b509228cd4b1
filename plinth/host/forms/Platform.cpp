/*
 * Keeps the process's current platform in one slot, headless at first, which ScopedPlatform swaps
 * and restores.
 */
#include "plinth/host/forms/Platform.h"

#include "plinth/host/forms/Window.h"

namespace plinth::forms {

namespace {

Platform*& CurrentSlot() {
  static HeadlessPlatform headless;
  static Platform* current = &headless;
  return current;
}

}  // namespace

Platform& Platform::Current() { return *CurrentSlot(); }

void HeadlessPlatform::Show(Window& window, Window*) { window.RaiseShown(); }

void HeadlessPlatform::Close(Window& window) { window.RaiseClosed(); }

// The old pointer is saved before the slot changes; nested scopes must end in reverse order.
ScopedPlatform::ScopedPlatform(Platform& platform) : previous_(CurrentSlot()) { CurrentSlot() = &platform; }

ScopedPlatform::~ScopedPlatform() { CurrentSlot() = previous_; }

}  // namespace plinth::forms
