/*
 * Exercises the property records: name and value lists, property definitions, the link to an
 * outside document with the values taken from it, and external property tables. Many tests go
 * through RoundTrip, which stores a record under a prefix and reads it into a fresh one, so
 * equality shows that the stored keys carry all the state the comparison sees. Tests of partial or
 * damaged storage write raw keys by hand instead, read them into a record that may already hold
 * entries, and check what is kept, dropped or replaced. SampleDefinitions gives the settings tests
 * the same definitions as a new object on each call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "plinth/host/tools/CustomProperties.h"
#include "plinth/host/tools/CustomPropertySettings.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/ExternalDocumentPropertyData.h"
#include "plinth/host/tools/ExternalDocumentPropertySetting.h"
#include "plinth/host/tools/ExternalPropertyData.h"
#include "plinth/host/tools/ExternalPropertySettings.h"

namespace plinth::tools {
namespace {

using Type = CustomPropertySetting::ValueTypes;

// Works for record types that are default constructible and have Write and Read taking a prefix.
// The result comes from a default-constructed record, so whatever it holds beyond the defaults
// came out of the dictionary. A caller that also wants to look at the raw keys passes out and
// receives a copy of the dictionary.
template <class Record>
Record RoundTrip(const Record& record, std::string_view prefix, Dictionary* out = nullptr) {
  Dictionary d;
  DictionaryWriter w(d);
  record.Write(w, prefix);
  DictionaryReader r(d);
  Record read;
  read.Read(r, prefix);
  if (out) *out = d;
  return read;
}

TEST(CustomProperties, KeepsOrderAcrossReplaceAndRemoveAndRoundTrips) {
  CustomProperties p{{"A", "1"}, {"B", ""}, {"C", "3"}};
  // Replacing the value of an existing name keeps its place; removing A and setting it again below
  // puts it at the end.
  p.Set("B", "2");
  EXPECT_TRUE(p.Remove("A"));
  EXPECT_FALSE(p.Remove("A"));
  p.Set("A", "again");
  EXPECT_EQ(p.Entries(),
            (std::vector<CustomProperties::Entry>{{"B", "2"}, {"C", "3"}, {"A", "again"}}));
  EXPECT_EQ(p.Get("C"), "3") << "positions are found again after a removal";
  // Names are compared with case, so c does not find C.
  EXPECT_EQ(p.Get("c"), std::nullopt);
  EXPECT_EQ(RoundTrip(p, "P."), p);

  CustomProperties copy = p.Clone();
  copy.Set("C", "changed");
  EXPECT_EQ(p.Get("C"), "3") << "a clone is independent";
  EXPECT_FALSE(copy.IsEqual(p));
}

TEST(CustomProperties, ReadDropsNamelessEntriesAndLetsTheLaterValueWin) {
  Dictionary d;
  DictionaryWriter w(d);
  // Row 1 has a value but no name and is dropped. Rows 0 and 2 share a name and become one entry
  // with the later value, and the Z already in the record does not survive the read.
  w.WriteInt32("P.Count", 3);
  w.WriteString("P.0.Name", "A");
  w.WriteString("P.0.Value", "old");
  w.WriteString("P.1.Value", "no name");
  w.WriteString("P.2.Name", "A");
  w.WriteString("P.2.Value", "new");
  CustomProperties p{{"Z", "gone"}};
  DictionaryReader r(d);
  p.Read(r, "P.");
  EXPECT_EQ(p.Entries(), (std::vector<CustomProperties::Entry>{{"A", "new"}}));
}

// The definitions differ in their initial value: Maker has a text, Note an empty one and Weight
// none at all. Maker also has two targets, of which the path update test resolves only the first.
CustomPropertySettings SampleDefinitions() {
  CustomPropertySettings s;
  EXPECT_TRUE(s.Add({"Maker",
                     Type::Text,
                     "ACME",
                     {{"Facility.Duct.Duct", "old path"}, {"Unknown.X.X", "kept"}}}));
  EXPECT_TRUE(s.Add({"Note", Type::Text, "", {}}));
  EXPECT_TRUE(s.Add({"Weight", Type::Real, std::nullopt, {}}));
  return s;
}

TEST(CustomPropertySettings, FindsByNameRefusesDuplicatesAndRoundTripsUnderEachPrefix) {
  CustomPropertySettings s = SampleDefinitions();
  // The name alone decides: a different value type does not make it a new definition.
  EXPECT_FALSE(s.Add({"Maker", Type::Integer, std::nullopt, {}}));
  EXPECT_EQ(s.Count(), 3u);
  ASSERT_TRUE(s.Remove("Maker"));
  // Removing the first definition shifts the others down, so finding Weight shows that the lookup
  // by name follows the new positions.
  ASSERT_NE(s.Find("Weight"), nullptr);
  EXPECT_EQ(s.Find("Weight")->ValueType, Type::Real);
  EXPECT_FALSE(s.Contains("Maker"));

  // Maker was removed above, so the full set is built again before it is stored.
  s = SampleDefinitions();
  struct Case {
    std::string_view prefix;
    const char* countKey;
  };
  // The prefix is put directly in front of PropertySetting without a dot, and an empty prefix
  // leaves the plain key.
  for (const Case& c : {Case{"", "PropertySetting.Count"},
                        Case{"DocumentInfo", "DocumentInfoPropertySetting.Count"},
                        Case{"DrawingInfo", "DrawingInfoPropertySetting.Count"}}) {
    Dictionary d;
    const CustomPropertySettings read = RoundTrip(s, c.prefix, &d);
    EXPECT_EQ(read, s) << c.prefix;
    EXPECT_TRUE(d.Find(c.countKey).has_value()) << c.prefix;
    // An absent initial value and an empty one stay apart.
    EXPECT_EQ(read.Find("Note")->InitKey, "");
    EXPECT_EQ(read.Find("Weight")->InitKey, std::nullopt);
    EXPECT_TRUE(read.Find("Note")->IsTextPropertySetting());
    EXPECT_FALSE(read.Find("Weight")->IsTextPropertySetting());
  }
}

// Damaged or foreign rows: a definition without a name or with a repeated one keeps its
// place, so that writing back gives every stored key the index it was read from (dropping
// one moved the next definition's keys, an initial value among them, to its index).
TEST(CustomPropertySettings, ReadKeepsUnknownKindsAndEveryDefinitionInItsPlace) {
  Dictionary d;
  DictionaryWriter w(d);
  // Row 0 has a name and a kind, row 1 only a kind, and row 2 repeats the name of row 0 with an
  // empty initial value. All three must keep their index, and the sample definitions held before
  // the read must go.
  w.WriteInt32("DrawingInfoPropertySetting.Count", 3);
  w.WriteString("DrawingInfoPropertySetting.0.PropertyName", "A");
  w.WriteEnumValue("DrawingInfoPropertySetting.0.ValueType", 17);
  w.WriteEnumValue("DrawingInfoPropertySetting.1.ValueType", 0);
  w.WriteString("DrawingInfoPropertySetting.2.PropertyName", "A");
  w.WriteString("DrawingInfoPropertySetting.2.InitKey", "");
  CustomPropertySettings s = SampleDefinitions();
  DictionaryReader r(d);
  s.Read(r, "DrawingInfo");
  ASSERT_EQ(s.Count(), 3u);
  // Only index 0 was stored with kind 17, so this also shows that the number came through the enum
  // unchanged.
  EXPECT_EQ(static_cast<int>(s.Find("A")->ValueType), 17) << "the first of a name is found";
  EXPECT_EQ(s.Settings()[1].PropertyName, "");
  EXPECT_EQ(s.Settings()[1].InitKey, std::nullopt);
  // Read lets a repeated name in to preserve the stored rows, but Add still refuses one.
  EXPECT_FALSE(s.Add({"A", CustomPropertySetting::ValueTypes::Text, std::nullopt, {}}));
  Dictionary again;
  DictionaryWriter w2(again);
  s.Write(w2, "DrawingInfo");
  // Starts at a value other than 17, so a key that cannot be read shows up as a failure.
  std::int64_t type = 0;
  DictionaryReader(again).ReadEnumValue("DrawingInfoPropertySetting.0.ValueType", type);
  EXPECT_EQ(type, 17) << "a kind of a newer version is written back as it was";
  // These rows were stored without an initial value, and writing must leave the key out: an empty
  // string in its place would be read back as a value that is present.
  for (const char* absent : {"DrawingInfoPropertySetting.0.InitKey", "DrawingInfoPropertySetting.1.InitKey"})
    EXPECT_FALSE(again.Find(absent).has_value()) << absent;
  // The starting text tells a key that was not read from one that holds an empty string.
  std::string init = "(absent)";
  EXPECT_TRUE(DictionaryReader(again).ReadString("DrawingInfoPropertySetting.2.InitKey", init));
  EXPECT_EQ(init, "");
  CustomPropertySettings back;
  DictionaryReader r2(again);
  back.Read(r2, "DrawingInfo");
  EXPECT_EQ(back, s);
}

TEST(CustomPropertySettings, UpdateTargetPathTakesKnownClassesOnly) {
  CustomPropertySettings s = SampleDefinitions();
  // The callback receives the type key of a target and returns its new path, or no value for a
  // class it does not know, in which case the stored path stays.
  s.UpdateTargetPath([](std::string_view typeKey) -> std::optional<std::string> {
    if (typeKey == "Facility.Duct.Duct") return "Duct";
    return std::nullopt;
  });
  const auto& targets = s.Find("Maker")->Targets;
  EXPECT_EQ(targets[0].Path, "Duct");
  EXPECT_EQ(targets[1].Path, "kept");
  s.UpdateTargetPath({});  // no registry: nothing changes
  EXPECT_EQ(s.Find("Maker")->Targets[0].Path, "Duct");
}

TEST(ExternalDocumentPropertySetting, ExistsInitializesAndRoundTrips) {
  ExternalDocumentPropertySetting s("C:/info/project.xlsx",
                                    ExternalDocumentPropertySetting::Status::Missing);
  // Exists tells whether a link is set, not whether the document can be reached: it holds even
  // with the status Missing.
  EXPECT_TRUE(s.Exists());
  EXPECT_EQ(RoundTrip(s, "X."), s);
  ExternalDocumentPropertySetting other = s.Clone();
  other.Initialize();
  EXPECT_FALSE(other.Exists());
  EXPECT_EQ(other.ReferenceStatus, ExternalDocumentPropertySetting::Status::None);
  EXPECT_FALSE(other.IsEqual(s));
  // Read starts from no link, whatever the record held.
  EXPECT_EQ(RoundTrip(other, "X."), ExternalDocumentPropertySetting{});
  other = s.Clone();
  other.Clear();  // the common record operation does what Initialize does
  EXPECT_EQ(other, ExternalDocumentPropertySetting{});
}

TEST(ExternalDocumentPropertyData, TellsDefinedNamesFromGivenValuesAndRoundTrips) {
  ExternalDocumentPropertyData d;
  EXPECT_FALSE(d.HasDocumentInfoProperty());
  // Adding a name defines the property without giving it a value, so it is contained while its
  // value is still absent.
  d.AddDocumentInfoPropertyName("Client");
  EXPECT_TRUE(d.HasDocumentInfoProperty());
  EXPECT_FALSE(d.HasDocumentInfoPropertyValues());
  EXPECT_TRUE(d.ContainsDocumentInfoProperty("Client"));
  EXPECT_EQ(d.DocumentInfoProperty("Client"), std::nullopt);
  d.SetDocumentInfoProperty("Project", "Tower B");
  // An empty string counts as a given value. Client was defined first, so it stays ahead of
  // Project in the list of names.
  d.SetDocumentInfoProperty("Client", "");
  d.AddDocumentInfoPropertyName("Project");  // already defined: keeps its value
  d.AddDrawingInfoPropertyName("Scale");
  // An empty name is ignored, which leaves Scale as the only drawing name.
  d.AddDrawingInfoPropertyName("");
  EXPECT_TRUE(d.HasDocumentInfoPropertyValues());
  EXPECT_EQ(d.GetNamesInDocumentInfoProperty(), (std::vector<std::string>{"Client", "Project"}));
  EXPECT_EQ(d.GetNamesInDrawingInfoProperty(), (std::vector<std::string>{"Scale"}));
  EXPECT_TRUE(d.ContainsDrawingInfoProperty("Scale"));
  // Document and drawing names are kept apart, so Client is unknown on the drawing side.
  EXPECT_FALSE(d.ContainsDrawingInfoProperty("Client"));

  const ExternalDocumentPropertyData read = RoundTrip(d, "D.");
  EXPECT_EQ(read, d);
  EXPECT_EQ(read.DocumentInfoProperty("Project"), "Tower B");
  d.Clear();
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_FALSE(d.HasDocumentInfoPropertyValues());
}

TEST(ExternalDocumentPropertyData, GivesDrawingInfoValuesPerTabGroupLayoutAndName) {
  ExternalDocumentPropertyData d;
  d.AddDrawingInfoPropertyName("Title");
  EXPECT_FALSE(d.HasDrawingInfoPropertyValues()) << "a defined name alone is no value";
  // A value is addressed by tab group, layout and name together. The layout 1F under Plans and the
  // one under the empty tab group are therefore separate, and the later replacement touches only
  // the former.
  d.SetDrawingInfoProperty("Plans", "1F", "Title", "First floor");
  d.SetDrawingInfoProperty("", "1F", "Title", "ungrouped");  // a layout without tab group
  d.SetDrawingInfoProperty("Plans", "2F", "Scale", "1:50");
  d.SetDrawingInfoProperty("Plans", "1F", "Title", "Ground floor");  // replaced in place
  EXPECT_TRUE(d.HasDrawingInfoPropertyValues());
  // Title comes first because it was defined by name at the start; Scale was added by the value
  // set for it.
  EXPECT_EQ(d.GetNamesInDrawingInfoProperty(), (std::vector<std::string>{"Title", "Scale"}))
      << "a value defines its name";

  struct Case {
    const char *tabGroup, *layout, *name;
    std::optional<std::string> value;
  };
  for (const Case& c :
       {Case{"Plans", "1F", "Title", "Ground floor"}, Case{"", "1F", "Title", "ungrouped"},
        Case{"Plans", "2F", "Scale", "1:50"}, Case{"Plans", "2F", "Title", std::nullopt},
        Case{"Other", "1F", "Title", std::nullopt}}) {
    // Both lookups must agree on whether a value is present.
    EXPECT_EQ(d.ContainsDrawingInfoProperty(c.tabGroup, c.layout, c.name), c.value.has_value())
        << c.tabGroup << "/" << c.layout << "/" << c.name;
    EXPECT_EQ(d.DrawingInfoProperty(c.tabGroup, c.layout, c.name), c.value)
        << c.tabGroup << "/" << c.layout << "/" << c.name;
  }

  const ExternalDocumentPropertyData read = RoundTrip(d, "D.");
  EXPECT_EQ(read, d);
  EXPECT_EQ(read.DrawingInfoProperty("Plans", "1F", "Title"), "Ground floor");
  ExternalDocumentPropertyData other = d.Clone();
  other.SetDrawingInfoProperty("Plans", "2F", "Scale", "1:100");
  EXPECT_FALSE(other.IsEqual(d)) << "values take part in the equality";
  d.Clear();
  EXPECT_FALSE(d.HasDrawingInfoPropertyValues());
  EXPECT_FALSE(d.ContainsDrawingInfoProperty("Plans", "2F", "Scale"));
}

TEST(ExternalPropertySettings, ConversionPutsTheNameGUIDFirstOnce) {
  ExternalPropertySettings s;
  s.Version = 1;
  // NameGUID is already a key here but in second place, so the conversion has to move it to the
  // front and not add another. The next setting has no keys and receives it as the only one.
  s.Add({"List", "a.csv", {"Tag", "NameGUID"}, {"Maker"}});
  s.Add({"Other", "b.csv", {}, {}});
  s.Convert_AddNameGUIDasInitialKey();
  EXPECT_EQ(s.Version, ExternalPropertySettings::CurrentVersion);
  EXPECT_EQ(s.Settings()[0].Keys, (std::vector<std::string>{"NameGUID", "Tag"}));
  EXPECT_EQ(s.Settings()[1].Keys, (std::vector<std::string>{"NameGUID"}));
  EXPECT_EQ(RoundTrip(s, "EPS."), s);
}

TEST(ExternalPropertySettings, VersionIsReadAsStoredOrAsTheFirstForListsWithoutOne) {
  struct Case {
    const char* name;
    bool count;
    std::optional<std::int32_t> version;
    std::int32_t expected;
  };
  // The presence of the count key, even with the value 0, marks a list as stored: without a
  // version it reads as 1, while an empty dictionary gives 2. In the last case the 0 is a version
  // that is present, not a missing one, and is kept as stored.
  for (const Case& c :
       {Case{"nothing stored", false, std::nullopt, 2},
        Case{"list without version", true, std::nullopt, 1}, Case{"stored version", true, 0, 0}}) {
    Dictionary d;
    DictionaryWriter w(d);
    if (c.count) w.WriteInt32("EPS.Count", 0);
    if (c.version) w.WriteInt32("EPS.Version", *c.version);
    ExternalPropertySettings s;
    DictionaryReader r(d);
    s.Read(r, "EPS.");
    EXPECT_EQ(s.Version, c.expected) << c.name;
  }
}

TEST(ExternalPropertyData, ReplacesTablesByNameLooksUpCellsAndRoundTrips) {
  ExternalPropertyData data;
  // A table consists of its setting name, its columns and its rows. The row for FCU-2 is shorter
  // than the column list on purpose, to test cells that are not there.
  data.Set({"List", {"Tag", "Maker"}, {{"FCU-1", "ACME"}, {"FCU-2"}}});
  data.Set({"Other", {"Tag"}, {}});
  data.Set({"List", {"Tag", "Maker", "Model"}, {{"FCU-1", "ACME", "X1"}, {"FCU-2"}}});
  ASSERT_EQ(data.Count(), 2u);
  EXPECT_EQ(data.Tables()[0].Columns.size(), 3u) << "replaced in place";
  // The arguments are the table, the key column, the key to look for in it and the wanted column:
  // the row with FCU-1 under Tag has X1 under Model.
  EXPECT_EQ(data.Lookup("List", "Tag", "FCU-1", "Model"), "X1");
  EXPECT_EQ(data.Lookup("List", "Tag", "FCU-2", "Model"), std::nullopt) << "short row";
  EXPECT_EQ(data.Lookup("List", "Tag", "FCU-9", "Maker"), std::nullopt);
  EXPECT_EQ(data.Lookup("List", "Colour", "FCU-1", "Maker"), std::nullopt);
  EXPECT_EQ(data.Lookup("None", "Tag", "FCU-1", "Maker"), std::nullopt);
  // The short row must come back short, and the table without rows must come back as well, for the
  // two to be equal.
  EXPECT_EQ(RoundTrip(data, "EPD."), data);
  {
    Dictionary d;
    DictionaryWriter w(d);
    data.Write(w, "EPD.");
    // Raising the count from 2 to 3 makes the reader reach the table written by hand at index 2.
    w.WriteInt32("EPD.Count", 3);  // a third table under the name of the first
    w.WriteString("EPD.2.SettingName", "List");
    DictionaryReader r(d);
    ExternalPropertyData read;
    read.Read(r, "EPD.");
    ASSERT_EQ(read.Count(), 2u);
    // The later table has only a name, so it replaces the first one whole: no columns or rows are
    // carried over from it.
    EXPECT_EQ(read.Tables()[0], (ExternalPropertyData::Table{"List", {}, {}}))
        << "the later wins, in place";
    EXPECT_EQ(read.Tables()[1].SettingName, "Other");
  }
  EXPECT_TRUE(data.Remove("Other"));
  EXPECT_EQ(data.Find("Other"), nullptr);
}

}  // namespace
}  // namespace plinth::tools
