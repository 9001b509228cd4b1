#include "plinth/host/tools/DictionaryIO.h"

#include "plinth/host/tools/Encoding.h"

namespace plinth::tools {

const char* DictionaryReader::Lookup(std::string_view key, ValueType type, ValueType alternative,
                                     std::size_t* length) {
  const auto index = dict_.Find(key, next_);
  if (!index) return nullptr;
  if (asked_.empty()) asked_.resize(dict_.Count());
  asked_[*index] = true;
  const Dictionary::Entry e = dict_.At(*index);
  if (e.Type != type && e.Type != alternative) return nullptr;
  next_ = *index + 1;
  if (length) *length = e.Bytes.size();
  return e.Bytes.data();
}

std::size_t DictionaryReader::GrantListElements(std::size_t wanted) {
  // Every element written by IndexedList has a key of its own, so the entries bound the
  // elements of all lists together; twice that leaves room for a list read twice, and a
  // fixed slack for short lists stored by their count alone.
  constexpr std::size_t kSlack = 1024;
  const std::size_t allowance = 2 * dict_.Count() + kSlack;
  const std::size_t left = allowance > listElementsGranted_ ? allowance - listElementsGranted_ : 0;
  const std::size_t granted = wanted < left ? wanted : left;
  listElementsGranted_ += granted;
  return granted;
}

Dictionary DictionaryReader::UnreadEntries() const {
  Dictionary out;
  for (std::size_t i = 0; i < dict_.Count(); ++i) {
    if (i < asked_.size() && asked_[i]) continue;
    const Dictionary::Entry e = dict_.At(i);
    out.Put(e.Key, e.Type, e.Bytes);
  }
  return out;
}

void DictionaryWriter::KeepUnwritten(const Dictionary& kept) {
  for (std::size_t i = 0; i < kept.Count(); ++i) {
    const Dictionary::Entry e = kept.At(i);
    if (!dict_.Find(e.Key)) dict_.Put(e.Key, e.Type, e.Bytes);
  }
}

#define PLINTH_READ_FIXED(Name, T, Type, Alt)                   \
  bool DictionaryReader::Name(std::string_view key, T& value) { \
    const char* p = Lookup(key, ValueType::Type, ValueType::Alt); \
    if (!p) return false;                                       \
    value = encoding::Load<T>(p);                               \
    return true;                                                \
  }

PLINTH_READ_FIXED(ReadByte, std::uint8_t, Byte, Byte)
PLINTH_READ_FIXED(ReadInt16, std::int16_t, Int16, Int16)
PLINTH_READ_FIXED(ReadInt32, std::int32_t, Int32, Int32)
PLINTH_READ_FIXED(ReadUInt32, std::uint32_t, UInt32, ID)
PLINTH_READ_FIXED(ReadUInt64, std::uint64_t, UInt64, UInt64)
PLINTH_READ_FIXED(ReadSingle, float, Single, Single)
PLINTH_READ_FIXED(ReadDouble, double, Double, Double)
PLINTH_READ_FIXED(ReadID, std::uint32_t, ID, UInt32)
PLINTH_READ_FIXED(ReadEnumValue, std::int64_t, Enum, Enum)
#undef PLINTH_READ_FIXED

bool DictionaryReader::ReadBoolean(std::string_view key, bool& value) {
  const char* p = Lookup(key, ValueType::Boolean, ValueType::Boolean);
  if (!p) return false;
  value = *p != 0;
  return true;
}

bool DictionaryReader::ReadString(std::string_view key, std::string& value) {
  std::size_t length = 0;
  const char* p = Lookup(key, ValueType::String, ValueType::String, &length);
  if (!p) return false;
  const std::string_view bytes(p, length);
  std::size_t pos = 0;
  std::uint64_t n = 0;
  encoding::ReadVarUInt(bytes, pos, n);
  value.assign(bytes.substr(pos));
  return true;
}

bool DictionaryReader::ReadPoint(std::string_view key, math::Point& value) {
  const char* p = Lookup(key, ValueType::Point, ValueType::Point);
  if (!p) return false;
  value = {encoding::Load<double>(p), encoding::Load<double>(p + 8), encoding::Load<double>(p + 16)};
  return true;
}

#define PLINTH_WRITE_FIXED(Name, T, Type)                       \
  bool DictionaryWriter::Name(std::string_view key, T value) {  \
    scratch_.clear();                                           \
    encoding::Append<T>(scratch_, value);                       \
    dict_.Put(key, ValueType::Type, scratch_);                  \
    return true;                                                \
  }

PLINTH_WRITE_FIXED(WriteByte, std::uint8_t, Byte)
PLINTH_WRITE_FIXED(WriteInt16, std::int16_t, Int16)
PLINTH_WRITE_FIXED(WriteInt32, std::int32_t, Int32)
PLINTH_WRITE_FIXED(WriteUInt32, std::uint32_t, UInt32)
PLINTH_WRITE_FIXED(WriteUInt64, std::uint64_t, UInt64)
PLINTH_WRITE_FIXED(WriteSingle, float, Single)
PLINTH_WRITE_FIXED(WriteDouble, double, Double)
PLINTH_WRITE_FIXED(WriteID, std::uint32_t, ID)
PLINTH_WRITE_FIXED(WriteEnumValue, std::int64_t, Enum)
#undef PLINTH_WRITE_FIXED

bool DictionaryWriter::WriteBoolean(std::string_view key, bool value) {
  const char byte = value ? 1 : 0;
  dict_.Put(key, ValueType::Boolean, std::string_view(&byte, 1));
  return true;
}

bool DictionaryWriter::WriteString(std::string_view key, std::string_view value) {
  scratch_.clear();
  encoding::AppendVarUInt(scratch_, value.size());
  scratch_.append(value);
  dict_.Put(key, ValueType::String, scratch_);
  return true;
}

bool DictionaryWriter::WritePoint(std::string_view key, const math::Point& value) {
  scratch_.clear();
  encoding::Append<double>(scratch_, value.X);
  encoding::Append<double>(scratch_, value.Y);
  encoding::Append<double>(scratch_, value.Z);
  dict_.Put(key, ValueType::Point, scratch_);
  return true;
}

}  // namespace plinth::tools
