#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plinth/host/forms/CheckedListBox.h"
#include "plinth/host/forms/FormTypes.h"

namespace plinth::forms {

// Something a window owns and releases when it is disposed.
class Component {
 public:
  virtual ~Component() = default;
  virtual void Dispose() {}
};

// The components of a window, disposed together.
class ComponentContainer {
 public:
  void Add(std::unique_ptr<Component> component) { components_.push_back(std::move(component)); }
  std::size_t Count() const { return components_.size(); }
  void Dispose();

 private:
  std::vector<std::unique_ptr<Component>> components_;
};

// A top-level window as the program sees it, whatever toolkit shows it: its properties,
// bounds, controls and life (shown, key handling, closed, disposed). The current
// forms::Platform shows it on screen; without a toolkit it lives headless, which is what
// the rules of a window need to be exercised.
class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  std::string Name;
  SystemColor BackColor = SystemColor::Control;
  FormBorderStyle BorderStyle = FormBorderStyle::FixedToolWindow;
  bool ControlBox = true;
  bool ShowInTaskbar = true;
  FormStartPosition StartPosition = FormStartPosition::CenterParent;
  forms::Font Font;

  // The inside of the window; the outer size adds the border on each side.
  Size ClientSize() const;
  void SetClientSize(Size size);
  Size GetSize() const { return bounds_.GetSize(); }
  Rect Bounds() const { return bounds_; }
  void SetBounds(const Rect& bounds);

  // The controls the toolkit shows inside the window, in tab order.
  const std::vector<CheckedListBox*>& Controls() const { return controls_; }

  bool Visible() const { return visible_; }
  bool IsDisposed() const { return disposed_; }
  Window* Owner() const { return owner_; }
  // Puts the window on screen, owned by `owner`; the toolkit then raises OnShown.
  void Show(Window* owner = nullptr);
  // Takes the window off screen; the toolkit then raises OnClosed. Closing a window that is
  // not shown does nothing.
  void Close();
  // Releases the window and what it holds, taking it off screen first; a disposed window
  // cannot be shown again.
  void Dispose();

  // A key pressed in the window: the window's own dialog keys first, then the focused
  // control's handling. True when the key was consumed.
  bool HandleKey(Keys key);
  // The window's own dialog keys only, for a toolkit that handles the other keys itself.
  bool PreviewDialogKey(Keys key) { return ProcessDialogKey(key); }

  // Called by the toolkit when the window has been shown and when it has closed (also
  // when the user or the system closed it).
  void RaiseShown();
  void RaiseClosed();

  // Called after OnShown and OnClosed.
  std::vector<std::function<void()>> Shown;
  std::vector<std::function<void()>> Closed;

 protected:
  void AddControl(CheckedListBox& control) { controls_.push_back(&control); }
  // True when the key is the window's own (it is then consumed); the default handles none.
  virtual bool ProcessDialogKey(Keys key);
  virtual void OnShown();
  virtual void OnClosed();
  // Releases what the derived window holds (`disposing`: called by Dispose, not by the
  // destructor); the base then closes and releases the toolkit's window.
  virtual void Dispose(bool disposing);

 private:
  Rect bounds_;
  std::vector<CheckedListBox*> controls_;
  Window* owner_ = nullptr;
  // False once the window is gone: a handler called while it is shown or closed may delete
  // it (its owner drops it on the new value), and nothing of it may be touched after.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool visible_ = false;
  bool disposed_ = false;
};

}  // namespace plinth::forms
