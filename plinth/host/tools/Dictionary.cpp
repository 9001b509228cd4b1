#include "plinth/host/tools/Dictionary.h"

#include <algorithm>
#include <cstring>

#include "plinth/host/tools/Encoding.h"

namespace plinth::tools {

namespace {

constexpr std::uint8_t kFormat = 1;

// Size of a fixed-size value, 0 for strings, -1 for an unknown type.
int FixedSize(std::uint8_t type) {
  switch (static_cast<ValueType>(type)) {
    case ValueType::Boolean:
    case ValueType::Byte: return 1;
    case ValueType::Int16: return 2;
    case ValueType::Int32:
    case ValueType::UInt32:
    case ValueType::Single:
    case ValueType::ID: return 4;
    case ValueType::UInt64:
    case ValueType::Double:
    case ValueType::Enum: return 8;
    case ValueType::Point: return 24;
    case ValueType::String: return 0;
  }
  return -1;
}

// FNV-1a: fast on the short keys of entity dictionaries.
std::uint32_t HashKey(std::string_view key) {
  std::uint32_t h = 2166136261u;
  for (const char c : key) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace

std::string_view ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::Boolean: return "Boolean";
    case ValueType::Byte: return "Byte";
    case ValueType::Int16: return "Int16";
    case ValueType::Int32: return "Int32";
    case ValueType::UInt32: return "UInt32";
    case ValueType::UInt64: return "UInt64";
    case ValueType::Single: return "Single";
    case ValueType::Double: return "Double";
    case ValueType::String: return "String";
    case ValueType::ID: return "ID";
    case ValueType::Point: return "Point";
    case ValueType::Enum: return "Enum";
  }
  return "?";
}

Dictionary::Dictionary(const Dictionary& other)
    : buffer_(other.buffer_), entries_(other.entries_), garbage_(other.garbage_) {
  std::copy(std::begin(other.filter_), std::end(other.filter_), std::begin(filter_));
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this != &other) {
    buffer_ = other.buffer_;
    entries_ = other.entries_;
    garbage_ = other.garbage_;
    index_.clear();
    std::copy(std::begin(other.filter_), std::end(other.filter_), std::begin(filter_));
  }
  return *this;
}

void Dictionary::Clear() {
  buffer_.clear();
  entries_.clear();
  garbage_ = 0;
  index_.clear();
  std::fill(std::begin(filter_), std::end(filter_), 0);
}

void Dictionary::AddToFilter(std::uint32_t hash) { filter_[(hash >> 6) & 3] |= 1ull << (hash & 63); }

bool Dictionary::MayContain(std::uint32_t hash) const {
  return (filter_[(hash >> 6) & 3] >> (hash & 63)) & 1;
}

std::string_view Dictionary::KeyOf(const Slot& s) const {
  return std::string_view(buffer_).substr(s.keyOffset, s.keyLength);
}

Dictionary::Entry Dictionary::EntryOf(const Slot& s) const {
  return {std::string_view(buffer_).substr(s.keyOffset, s.keyLength), s.type,
          std::string_view(buffer_).substr(s.valueOffset, s.valueLength)};
}

Dictionary::Entry Dictionary::At(std::size_t index) const { return EntryOf(entries_.at(index)); }

std::size_t Dictionary::Probe(std::string_view key, std::uint32_t hash) const {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (index_[i] == 0) return i;
    const Slot& s = entries_[index_[i] - 1];
    if (s.hash == hash && KeyOf(s) == key) return i;
  }
}

void Dictionary::BuildIndex() const {
  std::size_t size = 64;
  while (size < entries_.size() * 2) size *= 2;
  index_.assign(size, 0);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::size_t at = Probe(KeyOf(entries_[i]), entries_[i].hash);
    if (index_[at] == 0) index_[at] = i + 1;  // a key stored twice: the first one wins
  }
}

std::optional<std::size_t> Dictionary::FindHashed(std::string_view key, std::uint32_t hash) const {
  if (entries_.empty() || !MayContain(hash)) return std::nullopt;
  if (index_.empty()) BuildIndex();
  const std::size_t at = Probe(key, hash);
  if (index_[at] == 0) return std::nullopt;
  return index_[at] - 1;
}

std::optional<std::size_t> Dictionary::Find(std::string_view key) const {
  return FindHashed(key, HashKey(key));
}

std::optional<std::size_t> Dictionary::Find(std::string_view key, std::size_t hint) const {
  if (hint < entries_.size()) {
    const Slot& s = entries_[hint];
    if (s.keyLength == key.size() &&
        std::memcmp(buffer_.data() + s.keyOffset, key.data(), key.size()) == 0)
      return hint;
  }
  return Find(key);
}

void Dictionary::Put(std::string_view key, ValueType type, std::string_view bytes) {
  const std::uint32_t hash = HashKey(key);
  if (auto existing = FindHashed(key, hash)) {
    const Slot& old = entries_[*existing];
    garbage_ += old.valueOffset + old.valueLength - old.keyOffset + 1 +
                encoding::VarUIntSize(old.keyLength);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*existing));
    index_.clear();
  }
  buffer_.push_back(static_cast<char>(type));
  encoding::AppendVarUInt(buffer_, key.size());
  Slot s{};
  s.keyOffset = static_cast<std::uint32_t>(buffer_.size());
  s.keyLength = static_cast<std::uint32_t>(key.size());
  buffer_.append(key);
  s.valueOffset = static_cast<std::uint32_t>(buffer_.size());
  s.valueLength = static_cast<std::uint32_t>(bytes.size());
  s.hash = hash;
  s.type = type;
  buffer_.append(bytes);
  entries_.push_back(s);
  AddToFilter(hash);
  if (!index_.empty()) {
    if (entries_.size() * 2 > index_.size())
      BuildIndex();
    else
      index_[Probe(key, hash)] = static_cast<std::uint32_t>(entries_.size());
  }
  if (garbage_ > 0 && garbage_ * 2 > buffer_.size()) Compact();
}

void Dictionary::Compact() {
  Dictionary fresh;
  fresh.buffer_.reserve(buffer_.size() - garbage_);
  for (const Slot& s : entries_) {
    const Entry e = EntryOf(s);
    fresh.Put(e.Key, e.Type, e.Bytes);
  }
  *this = std::move(fresh);
}

void Dictionary::EncodeTo(std::string& out) const {
  out.clear();
  out.push_back(static_cast<char>(kFormat));
  encoding::AppendVarUInt(out, entries_.size());
  if (garbage_ == 0) {
    out.append(buffer_);
    return;
  }
  for (const Slot& s : entries_)
    out.append(buffer_, s.keyOffset - 1 - encoding::VarUIntSize(s.keyLength),
               s.valueOffset + s.valueLength - s.keyOffset + 1 + encoding::VarUIntSize(s.keyLength));
}

std::string Dictionary::Encode() const {
  std::string out;
  EncodeTo(out);
  return out;
}

bool Dictionary::Decode(std::string_view data, std::string* error) {
  Clear();
  auto fail = [&](const char* why) {
    Clear();
    if (error) *error = why;
    return false;
  };
  if (data.empty()) return fail("empty value data");
  if (static_cast<std::uint8_t>(data[0]) != kFormat) return fail("unknown value encoding");
  std::size_t pos = 1;
  std::uint64_t count = 0;
  if (!encoding::ReadVarUInt(data, pos, count)) return fail("truncated entry count");
  if (count > data.size()) return fail("entry count larger than the data");
  buffer_.assign(data.substr(pos));
  entries_.reserve(static_cast<std::size_t>(count));
  const std::string_view body(buffer_);
  std::size_t p = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (p >= body.size()) return fail("truncated entry");
    const std::uint8_t type = static_cast<std::uint8_t>(body[p++]);
    const int fixed = FixedSize(type);
    if (fixed < 0) return fail("unknown value type");
    std::uint64_t keyLength = 0;
    if (!encoding::ReadVarUInt(body, p, keyLength) || keyLength > body.size() - p)
      return fail("truncated key");
    Slot s{};
    s.type = static_cast<ValueType>(type);
    s.keyOffset = static_cast<std::uint32_t>(p);
    s.keyLength = static_cast<std::uint32_t>(keyLength);
    s.hash = HashKey(body.substr(p, keyLength));
    AddToFilter(s.hash);
    p += keyLength;
    s.valueOffset = static_cast<std::uint32_t>(p);
    if (fixed == 0) {
      std::uint64_t length = 0;
      if (!encoding::ReadVarUInt(body, p, length) || length > body.size() - p)
        return fail("truncated string value");
      p += length;
    } else {
      if (static_cast<std::size_t>(fixed) > body.size() - p) return fail("truncated value");
      p += static_cast<std::size_t>(fixed);
    }
    s.valueLength = static_cast<std::uint32_t>(p - s.valueOffset);
    entries_.push_back(s);
  }
  if (p != body.size()) return fail("trailing bytes after the last entry");
  return true;
}

bool Dictionary::operator==(const Dictionary& other) const {
  if (Count() != other.Count()) return false;
  for (std::size_t i = 0; i < Count(); ++i) {
    const Entry a = At(i);
    const auto j = other.Find(a.Key, i);
    if (!j) return false;
    const Entry b = other.At(*j);
    if (a.Type != b.Type || a.Bytes != b.Bytes) return false;
  }
  return true;
}

std::string Dictionary::ValueText(std::size_t index) const {
  const Entry e = At(index);
  std::size_t p = 0;
  switch (e.Type) {
    case ValueType::Boolean: return e.Bytes[0] ? "True" : "False";
    case ValueType::Byte: return std::to_string(static_cast<std::uint8_t>(e.Bytes[0]));
    case ValueType::Int16: return std::to_string(encoding::Load<std::int16_t>(e.Bytes.data()));
    case ValueType::Int32: return std::to_string(encoding::Load<std::int32_t>(e.Bytes.data()));
    case ValueType::UInt32:
    case ValueType::ID: return std::to_string(encoding::Load<std::uint32_t>(e.Bytes.data()));
    case ValueType::UInt64: return std::to_string(encoding::Load<std::uint64_t>(e.Bytes.data()));
    case ValueType::Enum: return std::to_string(encoding::Load<std::int64_t>(e.Bytes.data()));
    case ValueType::Single: return encoding::FloatText(encoding::Load<float>(e.Bytes.data()));
    case ValueType::Double: return encoding::DoubleText(encoding::Load<double>(e.Bytes.data()));
    case ValueType::Point:
      return "(" + encoding::DoubleText(encoding::Load<double>(e.Bytes.data())) + ", " +
             encoding::DoubleText(encoding::Load<double>(e.Bytes.data() + 8)) + ", " +
             encoding::DoubleText(encoding::Load<double>(e.Bytes.data() + 16)) + ")";
    case ValueType::String: {
      std::uint64_t length = 0;
      encoding::ReadVarUInt(e.Bytes, p, length);
      return "\"" + std::string(e.Bytes.substr(p)) + "\"";
    }
  }
  return "?";
}

}  // namespace plinth::tools
