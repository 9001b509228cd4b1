#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace plinth::drawing {

// The draw layers that the paper-space records of one kind (layouts or viewports) keep:
// for each record ID, the layers for which the record holds a draw layer (the cached
// display list of that layer's entities). The database keeps one for its layouts and one
// for its viewports.
class DrawLayerCollection {
 public:
  // Notes that the record holds a draw layer for the layer.
  void AddDrawLayer(std::uint32_t recordID, std::uint32_t layerID);
  bool HasDrawLayer(std::uint32_t recordID, std::uint32_t layerID) const;
  // The layers the record holds a draw layer for, ascending.
  std::vector<std::uint32_t> DrawLayers(std::uint32_t recordID) const;
  // Drops the layer's draw layer from every record; answers how many records held one.
  std::size_t RemoveDrawLayer(std::uint32_t layerID);
  // Forgets a record with all its draw layers.
  bool Remove(std::uint32_t recordID) { return records_.erase(recordID) != 0; }
  void Clear() { records_.clear(); }

 private:
  std::map<std::uint32_t, std::set<std::uint32_t>> records_;
};

}  // namespace plinth::drawing
