/*
 * Shows a status line that overwrites itself, and keeps it from mixing with normal output. Start
 * sets the time from which Update measures its delay, Update limits how often Show runs, and
 * ProgressAwareBuffer clears the status before passing characters to its target.
 */
#include "plinth/app/internal/Progress.h"

#include <algorithm>

#include "plinth/app/TextEscape.h"

namespace plinth::app {

Progress::Progress(std::ostream* err, bool enabled, std::chrono::milliseconds delay)
    : err_(err), enabled_(enabled && err), delay_(delay) {}

void Progress::Show(const std::string& text) {
  if (!enabled_) return;
  // Return to the line start, write the status and erase what an older one left behind.
  *err_ << "\r" << EscapeControls(text) << "\x1b[K" << std::flush;
  shown_ = true;
  lastShown_ = Clock::now();
}

void Progress::Start() { started_ = Clock::now(); }

void Progress::Update(const std::string& text) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - started_ < delay_) return;
  // The gap between updates is capped at 100 ms: a delay of 500 ms gives 100 ms, a delay of 20 ms
  // gives 20 ms.
  if (now - lastShown_ < std::min(delay_, std::chrono::milliseconds(100))) return;
  Show(text);
}

void Progress::Clear() {
  if (!enabled_ || !shown_) return;
  *err_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

int ProgressAwareBuffer::overflow(int c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  progress_.Clear();
  return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize ProgressAwareBuffer::xsputn(const char* s, std::streamsize n) {
  progress_.Clear();
  return target_->sputn(s, n);
}

int ProgressAwareBuffer::sync() { return target_->pubsync(); }

}  // namespace plinth::app
