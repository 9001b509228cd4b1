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
  LayerTable() = default;
  LayerTable(const LayerTable& other) : layers_(other.layers_), folders_(other.folders_) {}
  LayerTable& operator=(const LayerTable& other);

  // Stores the record under its ID, replacing a record of that ID; answers the stored one.
  Layer* AddLayer(Layer layer);
  // Stores a default record under `id`, replacing a record of that ID; answers it to be
  // filled in place.
  Layer& NewLayer(std::uint32_t id);
  // The record of that ID, or nullptr. Look-ups in ascending ID order (every layer after
  // opening, after undo) take the record after the last one found without a search.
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
  // The record last found or added, or layers_.end(); reset whenever a record goes.
  std::map<std::uint32_t, Layer>::iterator last_ = layers_.end();
};

}  // namespace plinth::drawing
