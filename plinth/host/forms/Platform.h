#pragma once

#include <memory>
#include <optional>

#include "plinth/host/forms/FormTypes.h"

namespace plinth::forms {

class Window;

// The window toolkit behind forms::Window: the metrics of its theme and screen, and the
// on-screen life of windows. One platform is current for the process; without a toolkit
// it is a HeadlessPlatform.
class Platform {
 public:
  virtual ~Platform() = default;
  static Platform& Current();

  // The thickness of a fixed tool-window border, in device pixels.
  virtual int BorderHeight() const = 0;
  virtual int VerticalScrollBarWidth() const = 0;
  // Dots per inch of the screen.
  virtual int DeviceDpi() const = 0;
  // The height of one row of a list in that font (0 when the toolkit cannot tell).
  virtual int ListItemHeight(const Font& font) const = 0;
  // The usable area of the screen holding `near`; nullopt when unknown.
  virtual std::optional<Rect> WorkingArea(const Rect& near) const = 0;

  // The window comes on screen; the platform calls window.RaiseShown() when it is.
  virtual void Show(Window& window, Window* owner) = 0;
  // The window goes off screen; the platform calls window.RaiseClosed() when it has.
  virtual void Close(Window& window) = 0;
  // The window's bounds or properties changed while it is shown.
  virtual void Update(Window& window) = 0;
  // The window is disposed or destroyed: forget it.
  virtual void Destroy(Window& window) = 0;
};

// A platform without screen: windows show and close at once, with metrics a program or a
// test may set.
class HeadlessPlatform : public Platform {
 public:
  int Border = 1;
  int ScrollBarWidth = 17;
  int Dpi = 96;
  int ItemHeight = 16;
  std::optional<Rect> Screen;

  int BorderHeight() const override { return Border; }
  int VerticalScrollBarWidth() const override { return ScrollBarWidth; }
  int DeviceDpi() const override { return Dpi; }
  int ListItemHeight(const Font&) const override { return ItemHeight; }
  std::optional<Rect> WorkingArea(const Rect&) const override { return Screen; }
  void Show(Window& window, Window* owner) override;
  void Close(Window& window) override;
  void Update(Window&) override {}
  void Destroy(Window&) override {}
};

// Makes `platform` the current one until the scope ends, then restores the one before.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& platform);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

}  // namespace plinth::forms
