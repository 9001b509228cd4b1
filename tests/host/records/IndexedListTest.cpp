#include "plinth/host/tools/IndexedList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::tools {
namespace {

struct Pipe {
  std::string Name;
  double Size = 0.0;
  std::vector<std::string> Tags;
  bool operator==(const Pipe&) const = default;
};

// The prefix arrives complete with index and trailing dot, such as "Pipes.0.", so field names are
// appended directly and the nested list gets the prefix "Pipes.0.Tags.".
void WritePipe(DictionaryWriter& w, const std::string& p, const Pipe& pipe) {
  w.WriteString(p + "Name", pipe.Name);
  w.WriteDouble(p + "Size", pipe.Size);
  WriteValues(w, p + "Tags.", pipe.Tags, &DictionaryWriter::WriteString);
}

void ReadPipe(DictionaryReader& r, const std::string& p, Pipe& pipe) {
  r.ReadString(p + "Name", pipe.Name);
  r.ReadDouble(p + "Size", pipe.Size);
  // The list is assigned, not merged, so tags already in the pipe are lost even when no count is
  // stored. Name and Size, in contrast, keep their earlier values when their keys are missing.
  pipe.Tags = ReadValues<std::string>(r, p + "Tags.", &DictionaryReader::ReadString);
}

std::vector<std::string> KeysOf(const Dictionary& d) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < d.Count(); ++i) keys.emplace_back(d.At(i).Key);
  return keys;
}

TEST(IndexedList, BuildsKeys) {
  EXPECT_EQ(IndexKey("Item.", 0), "Item.0");
  EXPECT_EQ(IndexKey("Item.", 1234567), "Item.1234567");
  EXPECT_EQ(IndexKey("", 7), "7");
  EXPECT_EQ(FieldKey("P.", 12, "Name"), "P.12.Name");
  EXPECT_EQ(ElementPrefix("P.", 3), "P.3.");
  EXPECT_EQ(CountKey("Item."), "Item.Count");
  // The second argument replaces the default "Count" as a whole, so a trailing dot given there
  // becomes part of the key.
  EXPECT_EQ(CountKey("X.", "Count."), "X.Count.");
}

TEST(IndexedList, SingleValuesWriteCountThenOneKeyEach) {
  Dictionary d;
  DictionaryWriter w(d);
  WriteValues(w, "Item.", std::vector<std::string>{"a", "b"}, &DictionaryWriter::WriteString);
  EXPECT_EQ(KeysOf(d), (std::vector<std::string>{"Item.Count", "Item.0", "Item.1"}));
  EXPECT_EQ(d.At(0).Type, ValueType::Int32);

  DictionaryReader r(d);
  EXPECT_EQ(ReadValues<std::string>(r, "Item.", &DictionaryReader::ReadString),
            (std::vector<std::string>{"a", "b"}));
}

TEST(IndexedList, NestedFieldListsRoundTripUnderAnOwnCountKey) {
  // The second pipe has no tags on purpose: an empty nested list still writes its count key, but
  // no element keys.
  const std::vector<Pipe> pipes = {{"P1", 25.5, {"cold", "main"}}, {"P2", 0.1, {}}};
  Dictionary d;
  DictionaryWriter w(d);
  WriteList(w, "Pipes.", pipes, WritePipe, "Count.");
  EXPECT_EQ(KeysOf(d), (std::vector<std::string>{
                           "Pipes.Count.", "Pipes.0.Name", "Pipes.0.Size", "Pipes.0.Tags.Count",
                           "Pipes.0.Tags.0", "Pipes.0.Tags.1", "Pipes.1.Name", "Pipes.1.Size",
                           "Pipes.1.Tags.Count"}));

  DictionaryReader r(d);
  EXPECT_EQ(ReadList<Pipe>(r, "Pipes.", ReadPipe, "Count."), pipes);
  // The list was stored under "Pipes.Count.", so a lookup of "Pipes.Count" finds nothing and the
  // list reads as empty although its element keys exist.
  DictionaryReader other(d);
  EXPECT_TRUE(ReadList<Pipe>(other, "Pipes.", ReadPipe).empty()) << "the default count key";
}

TEST(IndexedList, MissingElementKeysLeaveTheInitialValue) {
  Dictionary d;
  DictionaryWriter w(d);
  w.WriteInt32("Item.Count", 3);
  w.WriteString("Item.1", "b");
  w.WriteString("Pipes.0.Name", "only a name");
  w.WriteInt32("Pipes.Count", 1);

  w.WriteString("Item.3", "beyond the count");
  DictionaryReader r(d);
  // The count reaches as far as a key backs it: index 2 has none, index 3 is not counted.
  EXPECT_EQ(ReadValues<std::string>(r, "Item.", &DictionaryReader::ReadString),
            (std::vector<std::string>{"", "b"}));
  EXPECT_EQ(ReadValues<std::string>(r, "Item.", &DictionaryReader::ReadString, "Count", "?"),
            (std::vector<std::string>{"?", "b"}));
  const Pipe initial{"", 9.0, {"x"}};
  const std::vector<Pipe> pipes = ReadList<Pipe>(r, "Pipes.", ReadPipe, "Count", initial);
  ASSERT_EQ(pipes.size(), 1u);
  EXPECT_EQ(pipes[0].Name, "only a name");
  EXPECT_EQ(pipes[0].Size, 9.0);
  EXPECT_TRUE(pipes[0].Tags.empty()) << "the nested list has no count: a new empty list";
}

TEST(IndexedList, AbsentNegativeOrWronglyTypedCountsReadAsEmpty) {
  Dictionary d;
  DictionaryWriter w(d);
  w.WriteInt32("Neg.Count", -4);
  w.WriteString("Neg.0", "x");
  // A count stored as text is not converted to a number, so "2" counts as 0.
  w.WriteString("Text.Count", "2");
  DictionaryReader r(d);
  for (const char* prefix : {"Absent.", "Neg.", "Text."}) {
    EXPECT_EQ(ReadCount(r, prefix), 0u) << prefix;
    EXPECT_TRUE(ReadValues<std::string>(r, prefix, &DictionaryReader::ReadString).empty())
        << prefix;
  }
}

// Keys of a dictionary, in any order.
std::multiset<std::string> KeySet(const Dictionary& d) {
  std::multiset<std::string> keys;
  for (std::size_t i = 0; i < d.Count(); ++i) keys.emplace(d.At(i).Key);
  return keys;
}

// A damaged count invents no elements: it is read as far as element keys back it, and a
// count that none backs is left unread, so that writing the list back with the unread keys
// gives the same keys again.
TEST(IndexedList, DamagedHugeCountsInventNoElements) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::uint32_t>> elements;
    std::vector<std::uint32_t> read;
  };
  const Case cases[] = {
      {"no element", {}, {}},
      {"one element", {{"Item.0", 5}}, {5}},
      {"a gap, then the last element", {{"Item.0", 5}, {"Item.2", 7}}, {5, 0, 7}},
      {"a leading zero names no index", {{"Item.01", 5}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dictionary d;
    DictionaryWriter w(d);
    w.WriteInt32("Item.Count", 2'000'000'000);
    for (const auto& [key, id] : c.elements) w.WriteID(key, id);
    w.WriteBoolean("Other", true);
    DictionaryReader r(d);
    const auto ids = ReadValues<std::uint32_t>(r, "Item.", &DictionaryReader::ReadID);
    EXPECT_EQ(ids, c.read);
    bool other = false;
    r.ReadBoolean("Other", other);

    Dictionary back;
    DictionaryWriter bw(back);
    if (!ids.empty()) WriteValues(bw, "Item.", ids, &DictionaryWriter::WriteID);
    bw.WriteBoolean("Other", other);
    bw.KeepUnwritten(r.UnreadEntries());
    if (c.elements.size() < c.read.size()) continue;  // a gap is written back as its value
    EXPECT_EQ(KeySet(back), KeySet(d));
  }
}

// A list of optional elements reads a gap as absent and writes it back as absent: the list
// keeps its length and the row its keys.
TEST(IndexedList, GapsInOptionalListsStayGaps) {
  Dictionary d;
  DictionaryWriter w(d);
  w.WriteInt32("Names.Count", 4);
  w.WriteString("Names.0", "a");
  w.WriteString("Names.2", "c");
  w.WriteInt32("Pipes.Count", 3);
  w.WriteString("Pipes.1.Name", "middle");
  DictionaryReader r(d);
  const auto names = ReadValues<std::optional<std::string>>(r, "Names.", &DictionaryReader::ReadString);
  EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"a", std::nullopt, "c"}));
  const auto pipes = ReadList<std::optional<Pipe>>(r, "Pipes.", ReadPipe);
  ASSERT_EQ(pipes.size(), 2u);
  EXPECT_FALSE(pipes[0].has_value());
  ASSERT_TRUE(pipes[1].has_value());
  EXPECT_EQ(pipes[1]->Name, "middle");

  Dictionary back;
  DictionaryWriter bw(back);
  WriteValues(bw, "Names.", names, &DictionaryWriter::WriteString);
  WriteList(bw, "Pipes.", std::vector<std::optional<Pipe>>{std::nullopt, Pipe{"middle", 0.0, {}}},
            [](DictionaryWriter& bw2, const std::string& p, const Pipe& pipe) {
              bw2.WriteString(p + "Name", pipe.Name);
            });
  EXPECT_EQ(KeySet(back), (std::multiset<std::string>{"Names.Count", "Names.0", "Names.2", "Pipes.Count",
                                                      "Pipes.1.Name"}));
}

}  // namespace
}  // namespace plinth::tools

#include "plinth/host/tools/MarkerManagementInfos.h"

namespace plinth::tools {
namespace {

// Counts nested in the elements of another list share one allowance: a small dictionary
// cannot make the marker organisation hold a number of tabs that grows with the square of
// its size.
// A count reads as far as its elements go, whether the elements have keys of their own
// number each, keys under two prefixes, or fewer elements than counted.
TEST(IndexedList, CountsAreBackedWhateverTheElementsLookLike) {
  struct Case {
    std::vector<std::pair<std::string, std::int32_t>> keys;  // after "L.Count" = 4
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {{{"L.0.A", 1}, {"L.1.A", 1}, {"L.2.A", 1}, {"L.3.A", 1}}, 4},
      {{{"L.0.A", 1}, {"L.0.B", 1}, {"L.1.A", 1}, {"L.2.A", 1}, {"L.2.B", 1}, {"L.3.A", 1}}, 4},
      {{{"L.0.A", 1}, {"L.0.B", 1}, {"L.1.A", 1}, {"L.1.B", 1}, {"Other", 1}, {"L.3.B", 1}}, 4},
      {{{"L.0.A", 1}, {"L.0.B", 1}, {"L.1.A", 1}, {"L.1.B", 1}, {"L.2.A", 1}, {"L.2.B", 1}}, 3},
      {{{"L.0.A", 1}, {"L.0.B", 1}, {"L.4.A", 1}, {"L.40.A", 1}}, 1},
      {{{"Other", 1}, {"L.1", 1}}, 2},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    Dictionary d;
    DictionaryWriter w(d);
    w.WriteInt32("L.Count", 4);
    for (const auto& [key, value] : cases[c].keys) w.WriteInt32(key, value);
    Dictionary decoded;
    ASSERT_TRUE(decoded.Decode(d.Encode()));
    DictionaryReader r(decoded);
    EXPECT_EQ(ReadCount(r, "L."), cases[c].expected) << "case " << c;
  }
  // Two interleaved prefixes counted by one key, as group names are stored.
  for (const std::size_t n : {1u, 2u, 5u}) {
    Dictionary d;
    DictionaryWriter w(d);
    w.WriteInt32("N.Count", static_cast<std::int32_t>(n + 1));
    for (std::size_t i = 0; i < n; ++i) {
      w.WriteString(IndexKey("N.Key", i), "k");
      w.WriteString(IndexKey("N.Value", i), "v");
    }
    DictionaryReader r(d);
    EXPECT_EQ(ReadCount(r, "N.", "Count", {"N.Key", "N.Value"}), n);
  }
}

// Counts nested in the elements of another list share one allowance: a small dictionary
// cannot make the marker organisation hold a number of tabs that grows with the square of
// its size.
TEST(IndexedList, NestedCountsCannotMultiplyTheElements) {
  Dictionary d;
  DictionaryWriter w(d);
  constexpr int kClassifications = 300;
  w.WriteInt32("Classification.Count", kClassifications);
  for (int i = 0; i < kClassifications; ++i)
    w.WriteInt32("Classification." + std::to_string(i) + ".Tab.Count", 1'000'000);
  MarkerManagementInfos infos;
  DictionaryReader r(d);
  infos.Read(r);
  std::size_t tabs = 0;
  for (const auto& c : infos.Classifications()) tabs += c.Tabs.size();
  EXPECT_EQ(infos.Classifications().size(), std::size_t{kClassifications});
  // The counts ask for 300 times 1,000,000 tabs, while the dictionary holds 1 + 300 = 301 entries.
  // The limit is therefore 2 * 301 + 1024 = 1626 tabs over all classifications together, not for
  // each one.
  EXPECT_LE(tabs, 2 * d.Count() + 1024);
}

}  // namespace
}  // namespace plinth::tools
