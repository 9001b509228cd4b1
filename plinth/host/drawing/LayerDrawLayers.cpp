/*
 * Keeps an ordered set of layer IDs for each record ID; adding creates the record's set on first
 * use, while the queries search without inserting, so asking about an unknown record leaves the
 * map unchanged.
 */
#include "plinth/host/drawing/LayerDrawLayers.h"

namespace plinth::drawing {

void DrawLayerCollection::AddDrawLayer(std::uint32_t recordID, std::uint32_t layerID) {
  records_[recordID].insert(layerID);
}

bool DrawLayerCollection::HasDrawLayer(std::uint32_t recordID, std::uint32_t layerID) const {
  const auto it = records_.find(recordID);
  return it != records_.end() && it->second.count(layerID) != 0;
}

std::vector<std::uint32_t> DrawLayerCollection::DrawLayers(std::uint32_t recordID) const {
  const auto it = records_.find(recordID);
  if (it == records_.end()) return {};
  return {it->second.begin(), it->second.end()};
}

std::size_t DrawLayerCollection::RemoveDrawLayer(std::uint32_t layerID) {
  std::size_t removed = 0;
  // A record that loses its last layer keeps an empty set.
  for (auto& [id, layers] : records_) removed += layers.erase(layerID);
  return removed;
}

}  // namespace plinth::drawing
