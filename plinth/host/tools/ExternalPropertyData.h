#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// The values taken from the external property sources: one table per source, named after
// its setting, with the source's column names and rows of texts.
//
// Stored keys under a prefix P: P + "Count" (int32), then for table i, with T = P + i + ".":
// T + "SettingName" (String), the list T + "Column." (Count, one String each), T +
// "Row.Count" (int32) and for row r the list T + "Row." + r + "." (Count, one String each).
class ExternalPropertyData {
 public:
  struct Table {
    std::string SettingName;
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;  // each row in the order of Columns
    friend bool operator==(const Table&, const Table&) = default;
  };

  // Replaces the table of the same setting name, or adds it at the end.
  void Set(Table table);
  // The table of that setting, or nullptr.
  const Table* Find(std::string_view settingName) const;
  // Answers whether a table of that setting was removed.
  bool Remove(std::string_view settingName);
  // The text in the column of that name of the first row whose column `keyColumn` holds
  // `keyValue`; none when the table, a column or the row is missing.
  std::optional<std::string> Lookup(std::string_view settingName, std::string_view keyColumn,
                                    std::string_view keyValue, std::string_view column) const;
  const std::vector<Table>& Tables() const { return tables_; }
  std::size_t Count() const { return tables_.size(); }
  bool IsEmpty() const { return tables_.empty(); }
  void Clear() { tables_.clear(); }

  bool IsEqual(const ExternalPropertyData& other) const { return tables_ == other.tables_; }
  bool operator==(const ExternalPropertyData& other) const { return IsEqual(other); }
  void Copy(const ExternalPropertyData& from) { *this = from; }
  ExternalPropertyData Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the tables by the stored ones; of tables stored under one setting name the
  // later wins, at the place of the first.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  std::vector<Table> tables_;
};

}  // namespace plinth::tools
