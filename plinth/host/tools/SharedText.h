#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace plinth::tools {

// An immutable UTF-8 text whose copies share one buffer: copying it costs a count, not an
// allocation. An entity and the live record it publishes into hold the same text this way,
// and so do an entity and its undo snapshots. Assigning a new text lets go of the old
// buffer; the last holder frees it. The empty text holds no buffer.
//
// Copies may be made and dropped on different threads (the count is atomic); one object
// is not assigned on two threads at once, as with std::string.
class SharedText {
 public:
  SharedText() noexcept = default;
  // Copies the bytes into a new buffer.
  explicit SharedText(std::string_view text) : block_(Make(text)) {}
  SharedText(const SharedText& other) noexcept : block_(other.block_) { Hold(block_); }
  SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  SharedText& operator=(const SharedText& other) noexcept;
  SharedText& operator=(SharedText&& other) noexcept;
  // Replaces the text by a copy of `text`.
  SharedText& operator=(std::string_view text);
  ~SharedText() { Drop(block_); }

  // The bytes; never a null pointer, as with std::string, for callers that copy them.
  std::string_view view() const noexcept {
    return block_ ? std::string_view(Text(block_), block_->size) : std::string_view("", 0);
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  // A NUL-terminated copy of the bytes ("" when empty).
  const char* c_str() const noexcept { return block_ ? Text(block_) : ""; }
  std::size_t size() const noexcept { return block_ ? block_->size : 0; }
  bool empty() const noexcept { return block_ == nullptr; }
  // Whether both hold one buffer (or are both empty): for tests of sharing.
  bool SharesWith(const SharedText& other) const noexcept { return block_ == other.block_; }

  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
    return a.block_ == b.block_ || a.view() == b.view();
  }

 private:
  struct Block {
    std::atomic<std::uint32_t> refs;
    std::uint32_t size;
  };
  static char* Text(Block* b) noexcept { return reinterpret_cast<char*>(b + 1); }
  static Block* Make(std::string_view text);
  static void Hold(Block* b) noexcept {
    if (b) b->refs.fetch_add(1, std::memory_order_relaxed);
  }
  static void Drop(Block* b) noexcept;

  Block* block_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

}  // namespace plinth::tools
