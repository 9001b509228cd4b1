#include "plinth/host/drawing/Mask.h"

#include "plinth/host/drawing/KeyedTableImpl.h"

namespace plinth::drawing {

void MaskTraits::WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix, Key key,
                            Value value) {
  writer.WriteID(prefix + "ID", key);
  writer.WriteUInt32(prefix + "Flags", static_cast<std::uint32_t>(value));
}

bool MaskTraits::ReadEntry(tools::DictionaryReader& reader, const std::string& prefix, Key& key,
                           Value& value) {
  // In the order WriteEntry writes them, so that each key is found where the last one ended.
  const bool hasKey = reader.ReadID(prefix + "ID", key);
  std::uint32_t flags = 0;
  reader.ReadUInt32(prefix + "Flags", flags);
  value = static_cast<Value>(flags);
  return hasKey;
}

void Mask::SetFlag(std::uint32_t layerID, Flags flag, bool on) {
  const Flags flags = Get(layerID);
  // Other flags are kept: setting Locked on Hidden (1) gives 3, and clearing Hidden then leaves 2.
  Set(layerID, on ? flags | flag : flags & ~flag);
}

template class KeyedTable<Mask, MaskTraits>;
template class ExternalTable<ExternalMask, Mask>;

}  // namespace plinth::drawing
