/*
 * Stores and restores an ordered list of entity keys, writing the two IDs of each key as separate
 * 32-bit values instead of one packed number.
 */
#include "plinth/host/tools/EntityKeys.h"

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"
#include "plinth/host/tools/OrderedListImpl.h"

namespace plinth::tools {

// The header declares this instantiation extern, so the list's out-of-line members for this
// element type have to be generated here for users of the header to link.
template class OrderedList<EntityKey>;

namespace {
constexpr std::string_view kExternalID = "ExternalID";
constexpr std::string_view kEntityID = "EntityID";
}  // namespace

void EntityKeys::Write(DictionaryWriter& writer, std::string_view prefix,
                       std::string_view countKey) const {
  WriteList(
      writer, prefix, Values(),
      [](DictionaryWriter& w, const std::string& p, const EntityKey& key) {
        w.WriteUInt32(p + std::string(kExternalID), key.ExternalID);
        w.WriteUInt32(p + std::string(kEntityID), key.EntityID);
      },
      countKey);
}

// Builds a complete new list from the stored keys and assigns it over this one, so no earlier key
// survives and repeated keys are kept.
void EntityKeys::Read(DictionaryReader& reader, std::string_view prefix,
                      std::string_view countKey) {
  *this = EntityKeys(ReadList<EntityKey>(
      reader, prefix,
      [](DictionaryReader& r, const std::string& p, EntityKey& key) {
        r.ReadUInt32(p + std::string(kExternalID), key.ExternalID);
        r.ReadUInt32(p + std::string(kEntityID), key.EntityID);
      },
      countKey));
}

}  // namespace plinth::tools
