#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plinth/host/drawing/Layer.h"

namespace plinth::drawing {

// The database's layer table: the run-time layer and folder records, each under the ID of
// the entity that keeps it. Pointers handed out stay valid until that record is removed.
class LayerTable {
 public:
  // Stores the record under its ID, replacing a record of that ID; answers the stored one.
  Layer* AddLayer(Layer layer);
  // The record of that ID, or nullptr.
  Layer* FindLayer(std::uint32_t id);
  const Layer* FindLayer(std::uint32_t id) const;
  // The record of lowest ID with exactly that name, or nullptr.
  const Layer* FindLayer(const std::string& name) const;
  // Answers whether there was a record of that ID.
  bool RemoveLayer(std::uint32_t id);
  // Every layer record, by ascending ID.
  std::vector<const Layer*> LayerCollection() const;
  std::size_t LayerCount() const { return layers_.size(); }

  LayerFolder* AddLayerFolder(const LayerFolder& folder);
  LayerFolder* FindLayerFolder(std::uint32_t id);
  const LayerFolder* FindLayerFolder(std::uint32_t id) const;
  bool RemoveLayerFolder(std::uint32_t id);
  // Every folder record, by ascending ID.
  std::vector<const LayerFolder*> FolderCollection() const;

  void Clear();

 private:
  std::map<std::uint32_t, Layer> layers_;
  std::map<std::uint32_t, LayerFolder> folders_;
};

}  // namespace plinth::drawing
