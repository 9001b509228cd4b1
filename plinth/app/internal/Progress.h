#pragma once

#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>

namespace plinth::app {

// A status line on standard error for operations that may take long (opening and saving a
// drawing, running a script), shown only when standard error is a terminal. Output written
// through a ProgressAwareBuffer erases it first, so that it never mixes with the output.
class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  Progress() = default;
  // `err` may be nullptr (nothing is shown). A line that is updated often (Update) is first
  // shown `delay` after Start and then at most every `delay` (100 ms at most).
  Progress(std::ostream* err, bool enabled, std::chrono::milliseconds delay);

  // Shows a status at once, replacing the one shown.
  void Show(const std::string& text);
  // Starts the clock of a long operation.
  void Start();
  // Shows a status of the operation started, when its time has come.
  void Update(const std::string& text);
  // Erases the status line, if one is shown.
  void Clear();

 private:
  std::ostream* err_ = nullptr;
  bool enabled_ = false;
  bool shown_ = false;
  std::chrono::milliseconds delay_{0};
  Clock::time_point started_;
  Clock::time_point lastShown_;
};

// Forwards everything to `target`, erasing the status line of `progress` before each write.
// Unbuffered: the target keeps its own buffering and its own errors.
class ProgressAwareBuffer : public std::streambuf {
 public:
  ProgressAwareBuffer(std::streambuf* target, Progress& progress)
      : target_(target), progress_(progress) {}

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf* target_;
  Progress& progress_;
};

}  // namespace plinth::app
