#pragma once

#include <cstdint>
#include <string>

#include "plinth/host/drawing/KeyedTable.h"
#include "plinth/host/tools/EntityKey.h"

namespace plinth::tools {
class UInt32Dictionary;
}

namespace plinth::drawing {

// Whether an entity is drawn with double lines (its outline) or a single line (its
// centre line). Default: as the drawing's own setting decides; it is not kept as an entry.
enum class DoubleSingleStatus : std::uint8_t { Default = 0, Double = 1, Single = 2 };

struct DoubleSingleTraits {
  using Key = tools::EntityKey;
  using Value = DoubleSingleStatus;
  static Value Default() { return DoubleSingleStatus::Default; }
  static bool IsValid(const Value& value) { return value <= DoubleSingleStatus::Single; }
  // Fields "Key" (UInt64, the full ID) and "Status" (Byte); an unknown stored status
  // reads as Default, so its entry is dropped.
  static void WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix,
                         const Key& key, Value value);
  static bool ReadEntry(tools::DictionaryReader& reader, const std::string& prefix, Key& key,
                        Value& value);
};

// Double- or single-line display of entities of external references, by entity key.
class ExternalDoubleSingleStatus
    : public KeyedTable<ExternalDoubleSingleStatus, DoubleSingleTraits> {
 public:
  // Whether any key names an entity of that external reference.
  bool ContainsExternal(std::uint32_t externalID) const;
  // Renumbers the keys of one external reference after it was reloaded: a key of that
  // reference takes its new entity ID from the map, or is dropped when the map lacks it;
  // keys of other references stay. When two keys map to one, the lower old key's status
  // is kept. Answers whether anything changed.
  bool ReplaceExternalEntityIDs(std::uint32_t externalID, const tools::UInt32Dictionary& map);
};

extern template class KeyedTable<ExternalDoubleSingleStatus, DoubleSingleTraits>;

}  // namespace plinth::drawing
