#include "plinth/host/tools/SharedText.h"

#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace plinth::tools {

SharedText::Block* SharedText::Make(std::string_view text) {
  if (text.empty()) return nullptr;
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long");
  void* memory = ::operator new(sizeof(Block) + text.size() + 1);
  Block* b = new (memory) Block{{1}, static_cast<std::uint32_t>(text.size())};
  std::memcpy(Text(b), text.data(), text.size());
  Text(b)[text.size()] = '\0';
  return b;
}

void SharedText::Drop(Block* b) noexcept {
  if (b && b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    b->~Block();
    ::operator delete(b);
  }
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
  Hold(other.block_);
  Drop(block_);
  block_ = other.block_;
  return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  if (this != &other) {
    Drop(block_);
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

SharedText& SharedText::operator=(std::string_view text) {
  if (view() == text) return *this;
  Block* fresh = Make(text);
  Drop(block_);
  block_ = fresh;
  return *this;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

}  // namespace plinth::tools
