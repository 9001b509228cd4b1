#pragma once

#include <string_view>

#include "plinth/host/tools/EntityKey.h"
#include "plinth/host/tools/OrderedList.h"

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

extern template class OrderedList<EntityKey>;

// An ordered list of entity keys (duplicates allowed) with constant-time Contains.
//
// Stored keys under a prefix P: P + countKey (int32), then P + i + ".ExternalID" and
// P + i + ".EntityID" (UInt32 each) for each key.
class EntityKeys : public OrderedList<EntityKey> {
 public:
  using OrderedList::OrderedList;

  EntityKeys Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix,
             std::string_view countKey = "Count") const;
  // Replaces the content by the stored list; a missing ID reads as 0.
  void Read(DictionaryReader& reader, std::string_view prefix,
            std::string_view countKey = "Count");
};

}  // namespace plinth::tools
