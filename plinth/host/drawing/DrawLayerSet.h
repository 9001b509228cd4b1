#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace plinth::drawing {

// The draw layers a paper-space record holds: for each layer, the cached display list of
// that layer's entities as drawn in the record's sheet or viewport.
class DrawLayerSet {
 public:
  // Notes that the record holds a draw layer for the layer.
  void AddDrawLayer(std::uint32_t layerID) { layers_.insert(layerID); }
  bool HasDrawLayer(std::uint32_t layerID) const { return layers_.count(layerID) != 0; }
  // The layers the record holds a draw layer for, ascending.
  std::vector<std::uint32_t> DrawLayers() const { return {layers_.begin(), layers_.end()}; }
  // Drops the layer's draw layer; answers whether there was one.
  bool RemoveDrawLayer(std::uint32_t layerID) { return layers_.erase(layerID) != 0; }
  void ClearDrawLayers() { layers_.clear(); }

 private:
  std::set<std::uint32_t> layers_;
};

}  // namespace plinth::drawing
