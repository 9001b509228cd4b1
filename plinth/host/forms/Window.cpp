/*
 * Tracks a window's bounds and life while the current platform does the on-screen work. Show and
 * Close only ask the platform, which answers through RaiseShown and RaiseClosed; these run the
 * window's own hook first and then the registered handlers. Headless, that answer arrives before
 * Show or Close returns.
 */
#include "plinth/host/forms/Window.h"

#include "plinth/host/forms/Platform.h"

namespace plinth::forms {

void ComponentContainer::Dispose() {
  for (auto& component : components_) component->Dispose();
  components_.clear();
}

Window::~Window() {
  *alive_ = false;
  // The toolkit must not keep a view of a window that is gone.
  if (!disposed_) Platform::Current().Destroy(*this);
}

Size Window::ClientSize() const {
  const int border = 2 * Platform::Current().BorderHeight();
  return {bounds_.Width - border, bounds_.Height - border};
}

void Window::SetClientSize(Size size) {
  const int border = 2 * Platform::Current().BorderHeight();
  // The stored bounds are the outer size: a client width of 100 with a border of 1 gives 102.
  bounds_.Width = size.Width + border;
  bounds_.Height = size.Height + border;
  if (visible_) Platform::Current().Update(*this);
}

void Window::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  if (visible_) Platform::Current().Update(*this);
}

void Window::Show(Window* owner) {
  if (visible_ || disposed_) return;
  owner_ = owner;
  // Set before the platform is called, because it may raise Shown at once and a handler there may
  // already call Close.
  visible_ = true;
  Platform::Current().Show(*this, owner);
}

void Window::Close() {
  if (!visible_) return;
  Platform::Current().Close(*this);
}

void Window::Dispose() {
  if (!disposed_) Dispose(true);
}

bool Window::HandleKey(Keys key) {
  if (ProcessDialogKey(key)) return true;
  return !controls_.empty() && controls_.front()->HandleKey(key);
}

void Window::RaiseShown() {
  const std::shared_ptr<bool> alive = alive_;
  OnShown();
  // The local copy of the flag outlives the window, so it is tested before Shown is touched.
  for (std::size_t i = 0; *alive && i < Shown.size(); ++i) Shown[i]();
}

void Window::RaiseClosed() {
  // A toolkit may report one close twice (closed, then destroyed): the window's own
  // handling decides what a second report means.
  const std::shared_ptr<bool> alive = alive_;
  // Cleared before the handlers run, so a Close called from one of them returns at once.
  visible_ = false;
  OnClosed();
  for (std::size_t i = 0; *alive && i < Closed.size(); ++i) Closed[i]();
}

bool Window::ProcessDialogKey(Keys) { return false; }
void Window::OnShown() {}
void Window::OnClosed() {}

void Window::Dispose(bool) {
  Close();
  disposed_ = true;
  Platform::Current().Destroy(*this);
}

}  // namespace plinth::forms
