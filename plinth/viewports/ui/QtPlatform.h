#pragma once

#include <memory>
#include <optional>
#include <unordered_map>

#include "plinth/host/forms/Platform.h"

class QWidget;
class QListWidget;

namespace plinth::entities::drawing::ui {

class DropDownView;

// Qt Widgets behind the forms windows: each shown window becomes a borderless pop-up
// with a check-box list per list control, kept in step with the window's model. The rules
// stay in the model: the view passes the window its dialog keys and the user's ticks, and
// reports when it has been shown and closed (a click outside closes it, as drop-downs do).
// A QApplication must exist while this platform is current.
class QtPlatform : public forms::Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;

  int BorderHeight() const override;
  int VerticalScrollBarWidth() const override;
  // Qt lays out in device-independent pixels: the design resolution.
  int DeviceDpi() const override;
  int ListItemHeight(const forms::Font& font) const override;
  std::optional<forms::Rect> WorkingArea(const forms::Rect& near) const override;
  void Show(forms::Window& window, forms::Window* owner) override;
  void Close(forms::Window& window) override;
  void Update(forms::Window& window) override;
  void Destroy(forms::Window& window) override;

  // The widget showing the window, or nullptr when it is not shown.
  QWidget* ViewOf(const forms::Window& window) const;
  // The list widget of the window's first list control, or nullptr.
  QListWidget* ListOf(const forms::Window& window) const;

 private:
  std::unordered_map<const forms::Window*, std::unique_ptr<DropDownView>> views_;
};

}  // namespace plinth::entities::drawing::ui
