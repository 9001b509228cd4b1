/*
 * Stores one layer's print design as five fields sharing a name prefix, and reads them back in the
 * same order. The table classes built on these traits are instantiated here as well.
 */
#include "plinth/host/drawing/PrintDesigns.h"

#include "plinth/host/drawing/KeyedTableImpl.h"

namespace plinth::drawing {

void PrintDesignTraits::WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix,
                                   Key key, const Value& value) {
  writer.WriteID(prefix + "ID", key);
  writer.WriteBoolean(prefix + "Print", value.Print);
  writer.WriteInt16(prefix + "PenColor", value.PenColor);
  writer.WriteInt16(prefix + "PenWidth", value.PenWidth);
  writer.WriteInt16(prefix + "PenPattern", value.PenPattern);
}

bool PrintDesignTraits::ReadEntry(tools::DictionaryReader& reader, const std::string& prefix,
                                  Key& key, Value& value) {
  // In the order WriteEntry writes them, so that each key is found where the last one ended.
  const bool hasKey = reader.ReadID(prefix + "ID", key);
  reader.ReadBoolean(prefix + "Print", value.Print);
  reader.ReadInt16(prefix + "PenColor", value.PenColor);
  reader.ReadInt16(prefix + "PenWidth", value.PenWidth);
  reader.ReadInt16(prefix + "PenPattern", value.PenPattern);
  // Only the ID decides whether an entry was read; the results of the four design reads do not
  // count.
  return hasKey;
}

// The header declares both instantiations extern, so other sources rely on the member code
// generated here to link.
template class KeyedTable<PrintDesigns, PrintDesignTraits>;
template class ExternalTable<ExternalPrintDesigns, PrintDesigns>;

}  // namespace plinth::drawing
