/*
 * Stores the double- or single-line choice for entities of external references, and renumbers the
 * keys when a reference's entities get new IDs. The traits write and read one entry for the keyed
 * table, which supplies the storage; the class adds the operations that look at the external ID
 * within a key.
 */
#include "plinth/host/drawing/ExternalDoubleSingleStatus.h"

#include <utility>

#include "plinth/host/drawing/KeyedTableImpl.h"
#include "plinth/host/tools/IdDictionary.h"

namespace plinth::drawing {

void DoubleSingleTraits::WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix,
                                    const Key& key, Value value) {
  writer.WriteUInt64(prefix + "Key", key.FullID());
  writer.WriteByte(prefix + "Status", static_cast<std::uint8_t>(value));
}

bool DoubleSingleTraits::ReadEntry(tools::DictionaryReader& reader, const std::string& prefix,
                                   Key& key, Value& value) {
  // In the order WriteEntry writes them, so that each key is found where the last one ended.
  std::uint64_t fullID = 0;
  const bool hasKey = reader.ReadUInt64(prefix + "Key", fullID);
  std::uint8_t status = 0;
  reader.ReadByte(prefix + "Status", status);
  value = static_cast<Value>(status);
  // A stored byte above 2 matches no status and becomes Default here, before it can reach the
  // caller.
  if (!IsValid(value)) value = Default();
  if (!hasKey) return false;
  key = tools::EntityKey::FromFullID(fullID);
  return true;
}

bool ExternalDoubleSingleStatus::ContainsExternal(std::uint32_t externalID) const {
  bool found = false;
  ForEachUnordered([&](const tools::EntityKey& key, DoubleSingleStatus) {
    found = found || key.ExternalID == externalID;
  });
  return found;
}

bool ExternalDoubleSingleStatus::ReplaceExternalEntityIDs(std::uint32_t externalID,
                                                          const tools::UInt32Dictionary& map) {
  // The renumbered table is built apart from the old one, so with a map of 5 to 7 and 7 to 9, the
  // entry moved to 7 is not taken for the old 7 and moved again.
  ExternalDoubleSingleStatus result;
  bool changed = false;
  for (const auto& [key, status] : Entries()) {  // ascending: lower old keys come first
    if (key.ExternalID != externalID) {
      result.Set(key, status);
      continue;
    }
    std::uint32_t newID = 0;
    if (!map.TryGetValue(key.EntityID, newID)) {
      changed = true;
      continue;
    }
    const tools::EntityKey newKey(externalID, newID);
    changed = changed || newKey != key;
    // If 5 and 7 both map to 9, key 5 comes first and its status stays; that of 7 is dropped.
    if (result.Contains(newKey)) {
      changed = true;
    } else {
      result.Set(newKey, status);
    }
  }
  if (changed) *this = std::move(result);
  return changed;
}

// Matches the extern template declaration in the header, so the table's members are instantiated
// here.
template class KeyedTable<ExternalDoubleSingleStatus, DoubleSingleTraits>;

}  // namespace plinth::drawing
