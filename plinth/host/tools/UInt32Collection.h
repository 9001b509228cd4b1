#pragma once

#include <cstdint>
#include <string_view>

#include "plinth/host/tools/OrderedList.h"

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

extern template class OrderedList<std::uint32_t>;

// An ordered list of entity IDs (duplicates allowed) with constant-time Contains.
//
// Stored keys under a prefix P: P + "Count" (int32), then P + i (ID) for each element.
class UInt32Collection : public OrderedList<std::uint32_t> {
 public:
  using OrderedList::OrderedList;

  UInt32Collection Clone() const { return *this; }
  // Equality where an absent collection (nullptr) equals an empty one.
  static bool Equals(const UInt32Collection* a, const UInt32Collection* b);

  void Write(DictionaryWriter& writer, std::string_view prefix,
             std::string_view countKey = "Count") const;
  // Replaces the content by the stored list; an element whose key is missing reads as 0.
  void Read(DictionaryReader& reader, std::string_view prefix,
            std::string_view countKey = "Count");
};

}  // namespace plinth::tools
