#include "plinth/host/drawing/FloorMask.h"

#include "plinth/host/drawing/KeyedTableImpl.h"

namespace plinth::drawing {

void FloorMaskTraits::WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix,
                                 Key key, const Value& value) {
  writer.WriteID(prefix + "ID", key);
  tools::WriteValues(writer, prefix + "Floors.", value, &tools::DictionaryWriter::WriteString);
}

bool FloorMaskTraits::ReadEntry(tools::DictionaryReader& reader, const std::string& prefix,
                                Key& key, Value& value) {
  // In the order WriteEntry writes them, so that each key is found where the last one ended.
  const bool hasKey = reader.ReadID(prefix + "ID", key);
  value = tools::ReadValues<std::string>(reader, prefix + "Floors.",
                                         &tools::DictionaryReader::ReadString);
  return hasKey;
}

template class KeyedTable<FloorMask, FloorMaskTraits>;
template class ExternalTable<ExternalFloorMask, FloorMask>;

}  // namespace plinth::drawing
