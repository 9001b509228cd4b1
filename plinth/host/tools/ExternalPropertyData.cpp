/*
 * Keeps one table of texts per setting name and answers lookups of a cell by the value in a key
 * column. Set and Read both keep setting names unique, replacing a table in place when its name
 * comes again, so searching by name has at most one match. Write nests three levels, tables, rows
 * and cells, each level extending the key prefix of the one above, and Read walks the same levels
 * back.
 */
#include "plinth/host/tools/ExternalPropertyData.h"

#include <algorithm>
#include <unordered_map>

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

namespace {

// A template so that the same search yields a mutable iterator for Set and Remove and a const one
// for Find.
template <class Tables>
auto FindTable(Tables& tables, std::string_view name) {
  return std::find_if(tables.begin(), tables.end(),
                      [&](const ExternalPropertyData::Table& t) { return t.SettingName == name; });
}

// Gives the index of the first column of that name, which is also the cell index within each row.
std::optional<std::size_t> ColumnOf(const ExternalPropertyData::Table& table,
                                    std::string_view column) {
  const auto it = std::find(table.Columns.begin(), table.Columns.end(), column);
  if (it == table.Columns.end()) return std::nullopt;
  return static_cast<std::size_t>(it - table.Columns.begin());
}

}  // namespace

void ExternalPropertyData::Set(Table table) {
  const auto it = FindTable(tables_, table.SettingName);
  if (it != tables_.end())
    *it = std::move(table);
  else
    tables_.push_back(std::move(table));
}

const ExternalPropertyData::Table* ExternalPropertyData::Find(std::string_view settingName) const {
  const auto it = FindTable(tables_, settingName);
  // The pointer leads into the vector, so it must not be kept across a later Set, Remove, Read or
  // Clear.
  return it == tables_.end() ? nullptr : &*it;
}

bool ExternalPropertyData::Remove(std::string_view settingName) {
  const auto it = FindTable(tables_, settingName);
  if (it == tables_.end()) return false;
  tables_.erase(it);
  return true;
}

std::optional<std::string> ExternalPropertyData::Lookup(std::string_view settingName,
                                                        std::string_view keyColumn,
                                                        std::string_view keyValue,
                                                        std::string_view column) const {
  const Table* table = Find(settingName);
  if (!table) return std::nullopt;
  // Both names are resolved to indices once, before the rows are walked. With columns ID, Size, a
  // search for ID 7 asking for Size compares cell 0 of each row and returns cell 1 of the match.
  const std::optional<std::size_t> key = ColumnOf(*table, keyColumn);
  const std::optional<std::size_t> value = ColumnOf(*table, column);
  if (!key || !value) return std::nullopt;
  for (const std::vector<std::string>& row : table->Rows) {
    // Rows shorter than the column list lack the missing cells.
    if (*key < row.size() && row[*key] == keyValue) {
      if (*value < row.size()) return row[*value];
      // The first matching row decides: when it is too short for the wanted column, later rows
      // with the same key value are not tried.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void ExternalPropertyData::Write(DictionaryWriter& writer, std::string_view prefix) const {
  WriteList(
      writer, prefix, tables_, [](DictionaryWriter& w, const std::string& tp, const Table& t) {
        w.WriteString(tp + "SettingName", t.SettingName);
        WriteValues(w, tp + "Column.", t.Columns, &DictionaryWriter::WriteString);
        // Rows are a list inside the table's own prefix, so cell 1 of row 2 in table 0 lands under
        // the outer prefix followed by 0.Row.2.1.
        WriteList(
            w, tp + "Row.", t.Rows,
            [](DictionaryWriter& rw, const std::string& rp, const std::vector<std::string>& row) {
              WriteValues(rw, rp, row, &DictionaryWriter::WriteString);
            });
      });
}

void ExternalPropertyData::Read(DictionaryReader& reader, std::string_view prefix) {
  std::vector<Table> stored =
      ReadList<Table>(reader, prefix, [](DictionaryReader& r, const std::string& tp, Table& t) {
        r.ReadString(tp + "SettingName", t.SettingName);
        t.Columns = ReadValues<std::string>(r, tp + "Column.", &DictionaryReader::ReadString);
        t.Rows = ReadList<std::vector<std::string>>(
            r, tp + "Row.",
            [](DictionaryReader& rr, const std::string& rp, std::vector<std::string>& row) {
              row = ReadValues<std::string>(rr, rp, &DictionaryReader::ReadString);
            });
      });
  tables_.clear();
  tables_.reserve(stored.size());
  // Finds repeated names without searching the tables again for each one. Stored tables A, B, A
  // give positions 0 and 1, then the second A overwrites place 0, leaving two tables.
  std::unordered_map<std::string, std::size_t> positions;  // setting name -> place in tables_
  for (Table& t : stored) {
    // The map copies the name, so the table can be moved from afterwards; tables_.size() is the
    // place a new table takes in the push below.
    const auto [it, added] = positions.try_emplace(t.SettingName, tables_.size());
    if (added)
      tables_.push_back(std::move(t));
    else
      tables_[it->second] = std::move(t);
  }
}

}  // namespace plinth::tools
