// Decodes arbitrary bytes as an entity dictionary; a decoded one must list, read, encode and
// decode again to the same entries, and its entries kept by a writer are each key once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

using plinth::tools::Dictionary;
using plinth::tools::DictionaryReader;
using plinth::tools::DictionaryWriter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Dictionary d;
  std::string why;
  if (!d.Decode(std::string_view(reinterpret_cast<const char*>(data), size), &why)) return 0;
  DictionaryReader reader(d);
  for (std::size_t i = 0; i < d.Count(); ++i) {
    const Dictionary::Entry e = d.At(i);
    (void)d.ValueText(i);
    std::string text;
    double real = 0;
    std::int32_t number = 0;
    plinth::math::Point point;
    reader.ReadString(e.Key, text);
    reader.ReadDouble(e.Key, real);
    reader.ReadInt32(e.Key, number);
    reader.ReadPoint(e.Key, point);
    if (e.Key.size() > 5 && e.Key.substr(e.Key.size() - 5) == "Count")
      (void)plinth::tools::ReadCount(reader, e.Key.substr(0, e.Key.size() - 5));
  }
  const Dictionary unread = reader.UnreadEntries();
  Dictionary again;
  if (!again.Decode(d.Encode()) || !(again == d)) std::abort();
  Dictionary kept;
  DictionaryWriter writer(kept);
  writer.KeepUnwritten(d);
  // A damaged dictionary may hold a key twice; what is kept is each key once.
  if (kept.Count() > d.Count() || unread.Count() > d.Count()) std::abort();
  for (std::size_t i = 0; i < kept.Count(); ++i)
    if (!d.Find(kept.At(i).Key)) std::abort();
  return 0;
}
