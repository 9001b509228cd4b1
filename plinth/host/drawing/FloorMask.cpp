/*
 * Stores each layer's masked floor names as a counted list beside the layer ID, and instantiates
 * both the per-layer table and the per-reference table built on it.
 */
#include "plinth/host/drawing/FloorMask.h"

#include "plinth/host/drawing/KeyedTableImpl.h"

namespace plinth::drawing {

void FloorMaskTraits::WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix,
                                 Key key, const Value& value) {
  writer.WriteID(prefix + "ID", key);
  tools::WriteValues(writer, prefix + "Floors.", value, &tools::DictionaryWriter::WriteString);
}

// Only the ID decides the result: an entry with no floors still succeeds, and the empty list then
// makes KeyedTable::Set remove that layer.
bool FloorMaskTraits::ReadEntry(tools::DictionaryReader& reader, const std::string& prefix,
                                Key& key, Value& value) {
  value = tools::ReadValues<std::string>(reader, prefix + "Floors.",
                                         &tools::DictionaryReader::ReadString);
  return reader.ReadID(prefix + "ID", key);
}

template class KeyedTable<FloorMask, FloorMaskTraits>;
template class ExternalTable<ExternalFloorMask, FloorMask>;

}  // namespace plinth::drawing
