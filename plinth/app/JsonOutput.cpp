#include "plinth/app/internal/JsonOutput.h"

namespace plinth::app {

namespace {

// The stream's own slot for the style, so that every stream keeps its own.
int CompactSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

}  // namespace

void PrintJson(std::ostream& out, const nlohmann::ordered_json& document) {
  using Json = nlohmann::ordered_json;
  const bool compact = out.iword(CompactSlot()) != 0;
  out << document.dump(compact ? -1 : 2, ' ', false, Json::error_handler_t::replace) << "\n";
}

void SetCompactJson(std::ostream& out, bool compact) { out.iword(CompactSlot()) = compact ? 1 : 0; }

}  // namespace plinth::app
