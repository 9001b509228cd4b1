#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// Named text values (the values of user-defined properties), in the order the names were
// first set. Names are unique and compared exactly.
//
// Stored keys under a prefix P: P + "Count" (int32), then for entry i P + i + ".Name" and
// P + i + ".Value" (String).
class CustomProperties {
 public:
  using Entry = std::pair<std::string, std::string>;  // name, value

  CustomProperties() = default;
  CustomProperties(std::initializer_list<Entry> entries);

  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  // The value of `name`, or none.
  std::optional<std::string> Get(std::string_view name) const;
  // Replaces the value of `name`, or adds it at the end.
  void Set(std::string_view name, std::string value);
  // Answers whether `name` was there.
  bool Remove(std::string_view name);
  void Clear();
  std::size_t Count() const { return entries_.size(); }
  bool IsEmpty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }

  // Same entries in the same order.
  bool IsEqual(const CustomProperties& other) const { return entries_ == other.entries_; }
  bool operator==(const CustomProperties& other) const { return IsEqual(other); }
  void Copy(const CustomProperties& from) { *this = from; }
  CustomProperties Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the entries by the stored ones. An entry without a name key is dropped; of
  // entries stored under one name the later value wins, at the place of the first.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  const std::string* Find(std::string_view name) const;
  void Reindex();

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // name -> position in entries_
};

}  // namespace plinth::tools
