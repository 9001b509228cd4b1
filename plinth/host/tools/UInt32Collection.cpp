/*
 * Saves and loads an ID list through the shared list helpers, and instantiates the list template
 * for 32-bit IDs.
 */
#include "plinth/host/tools/UInt32Collection.h"

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"
#include "plinth/host/tools/OrderedListImpl.h"

namespace plinth::tools {

// Supplies the definitions that the header's extern template declaration promises to the files
// including it.
template class OrderedList<std::uint32_t>;

bool UInt32Collection::Equals(const UInt32Collection* a, const UInt32Collection* b) {
  if (a == nullptr || b == nullptr) {
    // Null against null or an empty list is true; null against a list holding 5 is false.
    const UInt32Collection* present = a != nullptr ? a : b;
    return present == nullptr || present->IsEmpty();
  }
  return *a == *b;
}

void UInt32Collection::Write(DictionaryWriter& writer, std::string_view prefix,
                             std::string_view countKey) const {
  WriteValues(writer, prefix, Values(), &DictionaryWriter::WriteID, countKey);
}

// Assigning a newly built collection rebuilds the occurrence counts along with the IDs.
void UInt32Collection::Read(DictionaryReader& reader, std::string_view prefix,
                            std::string_view countKey) {
  *this = UInt32Collection(
      ReadValues<std::uint32_t>(reader, prefix, &DictionaryReader::ReadID, countKey));
}

}  // namespace plinth::tools
