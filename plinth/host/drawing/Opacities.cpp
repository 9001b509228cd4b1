/*
 * Stores and loads one layer's opacity as a byte under the entry's prefix, and instantiates the
 * opacity tables.
 */
#include "plinth/host/drawing/Opacities.h"

#include <algorithm>

#include "plinth/host/drawing/KeyedTableImpl.h"

namespace plinth::drawing {

void OpacityTraits::WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix,
                               Key key, Value value) {
  writer.WriteID(prefix + "ID", key);
  writer.WriteByte(prefix + "Opacity", value);
}

bool OpacityTraits::ReadEntry(tools::DictionaryReader& reader, const std::string& prefix,
                              Key& key, Value& value) {
  reader.ReadByte(prefix + "Opacity", value);
  // Stored bytes above Opaque are lowered to it, so a loaded opacity cannot exceed that limit.
  value = std::min(value, Opaque);
  return reader.ReadID(prefix + "ID", key);
}

template class KeyedTable<Opacities, OpacityTraits>;
template class ExternalTable<ExternalOpacities, Opacities>;

}  // namespace plinth::drawing
