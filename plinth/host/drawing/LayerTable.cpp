/*
 * Holds layer and folder records in two maps ordered by ID, whose nodes stay in place when others
 * come and go. Adding a layer goes through NewLayer, which, like a successful non-const FindLayer,
 * leaves last_ on the record it touched so that the next look-up can start there. Code that erases
 * layers or replaces the whole map has to put last_ back on a valid position.
 */
#include "plinth/host/drawing/LayerTable.h"

#include <iterator>
#include <tuple>
#include <utility>

namespace plinth::drawing {

LayerTable& LayerTable::operator=(const LayerTable& other) {
  if (this != &other) {
    layers_ = other.layers_;
    folders_ = other.folders_;
    // An iterator taken from the other table would point into that table's map, so the cache
    // restarts at this map's own end.
    last_ = layers_.end();
  }
  return *this;
}

Layer* LayerTable::AddLayer(Layer layer) {
  const std::uint32_t id = layer.ID;
  Layer& stored = NewLayer(id);
  stored = std::move(layer);
  stored.ID = id;
  return &stored;
}

Layer& LayerTable::NewLayer(std::uint32_t id) {
  // Opening adds the layers in ID order: each one goes at the end.
  auto at = !layers_.empty() && std::prev(layers_.end())->first < id ? layers_.end()
                                                                    : layers_.lower_bound(id);
  // With IDs 3 and 7 stored, 9 goes to the end without a search, 7 meets its own entry, and 5 gets
  // the position of 7 as its insertion hint.
  if (at != layers_.end() && at->first == id) {
    // Assigning in place keeps the node, so pointers to the replaced record stay valid and see the
    // new content.
    at->second = Layer();
  } else {
    at = layers_.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(id),
                              std::forward_as_tuple());
  }
  at->second.ID = id;
  last_ = at;
  return at->second;
}

Layer* LayerTable::FindLayer(std::uint32_t id) {
  // With last_ on 3, a request for 3 or for its successor 7 needs no search; a miss leaves last_
  // where it was.
  if (last_ != layers_.end()) {
    if (last_->first == id) return &last_->second;
    if (const auto next = std::next(last_); next != layers_.end() && next->first == id) {
      last_ = next;
      return &next->second;
    }
  }
  const auto it = layers_.find(id);
  if (it == layers_.end()) return nullptr;
  last_ = it;
  return &it->second;
}

const Layer* LayerTable::FindLayer(std::uint32_t id) const {
  const auto it = layers_.find(id);
  return it == layers_.end() ? nullptr : &it->second;
}

const Layer* LayerTable::FindLayer(const std::string& name) const {
  // The scan runs in ascending ID order, so of several layers with one name the lowest ID wins.
  for (const auto& [id, layer] : layers_)
    if (layer.Name == name) return &layer;
  return nullptr;
}

bool LayerTable::RemoveLayer(std::uint32_t id) {
  const auto it = layers_.find(id);
  if (it == layers_.end()) return false;
  // Has to precede the erase, which would leave last_ pointing at a destroyed record.
  if (it == last_) last_ = layers_.end();
  layers_.erase(it);
  return true;
}

std::vector<const Layer*> LayerTable::LayerCollection() const {
  std::vector<const Layer*> out;
  out.reserve(layers_.size());
  for (const auto& [id, layer] : layers_) out.push_back(&layer);
  return out;
}

LayerFolder* LayerTable::AddLayerFolder(const LayerFolder& folder) {
  LayerFolder& stored = folders_[folder.ID];
  stored = folder;
  return &stored;
}

LayerFolder* LayerTable::FindLayerFolder(std::uint32_t id) {
  const auto it = folders_.find(id);
  return it == folders_.end() ? nullptr : &it->second;
}

const LayerFolder* LayerTable::FindLayerFolder(std::uint32_t id) const {
  const auto it = folders_.find(id);
  return it == folders_.end() ? nullptr : &it->second;
}

bool LayerTable::RemoveLayerFolder(std::uint32_t id) { return folders_.erase(id) != 0; }

std::vector<const LayerFolder*> LayerTable::FolderCollection() const {
  std::vector<const LayerFolder*> out;
  out.reserve(folders_.size());
  for (const auto& [id, folder] : folders_) out.push_back(&folder);
  return out;
}

void LayerTable::Clear() {
  layers_.clear();
  last_ = layers_.end();
  folders_.clear();
}

}  // namespace plinth::drawing
