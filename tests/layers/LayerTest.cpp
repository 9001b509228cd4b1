/*
 * Checks the layer entity together with the host's layer record, which has to follow it through
 * setters, adding, deleting, undo and redo. A typical test adds a layer, changes it, and then
 * compares the entity with its record, the number of undo snapshots and the redraw requests
 * gathered since the last Refresh. Several values differ between what a getter shows and what is
 * stored, so the stored side is read through GetLayerInfo or the written dictionary. The
 * persistence tests at the start work on layers outside any database.
 */
#include <gtest/gtest.h>

#include <functional>

#include "plinth/host/drawing/LayerTable.h"
#include "plinth/host/entities/FindEntitiesByGroupID.h"
#include "plinth/host/entities/Purpose.h"
#include "plinth/host/tools/IdDictionary.h"
#include "plinth/layers/Layer.h"
#include "tests/layers/LayerTestSupport.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;
using Category = ed::Layer::LayerCategory;
using databases::ReplacedInformation;

// Names under which Requests() lists the two redraws a layer can ask for; the tests expect this
// one ahead of the other.
constexpr const char* kShading = "SetUpdateShadingEntity";
constexpr const char* kByLayer = "SetUpdateDrawEntityByLayer";

// The host record holds what the entity holds.
void ExpectRecordMatches(const ed::Layer& l, const drawing::Layer& r) {
  // The single-pen getters answer 0 unless the layer is a purpose layer, while the record keeps
  // the stored numbers. Comparing those two fields and the group names with the layer info avoids
  // a false mismatch.
  const tools::LayerInfo stored = l.GetLayerInfo();
  EXPECT_EQ(r.ID, l.ID());
  EXPECT_EQ(r.Name, l.Name());
  EXPECT_EQ(r.PenColor, l.PenColor());
  EXPECT_EQ(r.PenWidth, l.PenWidth());
  EXPECT_EQ(r.PenPattern, l.PenPattern());
  EXPECT_EQ(r.CGColor, l.CGColor());
  EXPECT_EQ(r.PurposeID, l.PurposeID());
  EXPECT_EQ(r.PartsSubSetID, l.PartsSubSetID());
  EXPECT_EQ(r.EnabledSinglePen, l.EnabledSinglePen());
  EXPECT_EQ(r.SinglePenWidth, stored.SinglePenWidth);
  EXPECT_EQ(r.SinglePenPattern, stored.SinglePenPattern);
  EXPECT_EQ(r.Category, l.Category());
  EXPECT_TRUE(r.GroupNames == stored.GroupNames);
  EXPECT_EQ(r.Filename, l.Filename());
  EXPECT_EQ(r.SearchPoint, l.SearchPoint());
  EXPECT_EQ(r.HideOfCreateLayout, l.HideOfCreateLayout());
  EXPECT_EQ(r.UseNotSearchColor, l.UseNotSearchColor());
  EXPECT_EQ(r.NotSearchColor, l.NotSearchColor());
}

// Writes just the three keys that decide the category on reading; the rest of the layer takes its
// defaults.
void Store(tools::Dictionary& d, Category category, std::uint32_t purpose, std::uint32_t subset) {
  tools::DictionaryWriter w(d);
  w.WriteUInt32("PurposeID", purpose);
  w.WriteUInt32("PartsSubSetID", subset);
  w.WriteEnum("Category", category);
}

// Adds purposes to the database, for the tests in which a layer's single pen or division depends
// on the purpose it refers to.
class LayerTest : public LayersFixture {
 protected:
  std::uint32_t AddPurpose(bool useSingle, const char* groupName) {
    auto p = std::make_unique<entities::Purpose>();
    p->SetName("Supply air");
    p->SetUseSingle(useSingle);
    // A null groupName asks for a purpose without category. It is swapped for "" here because a
    // string must not be built from a null pointer, and the next line then leaves the category
    // unset.
    const tools::PurposeCategory category{"Air conditioning", groupName ? groupName : ""};
    if (groupName) p->SetPurposeCategory(&category);
    const std::uint32_t id = db.Add(std::move(p));
    db.EndStep();
    return id;
  }
};

TEST(LayerPersistence, WritesTheKeysInOrderWithGroupNamesInInsertionOrder) {
  ed::Layer l;
  l.SetGroupName("Zone", "North");
  // Without a key the name goes under the default key "グループ". It is added second and must be
  // stored as Key1, so the entries are not sorted.
  l.SetGroupName("Air");
  l.SetGroupName("System", "SA-1");
  l.SetOldName("Old");
  const tools::Dictionary d = Written(l);
  // The order is part of the check. The file name is stored as "FileName", while the parameter of
  // the same value is spelled "Filename".
  const std::vector<std::string> expected = {
      "Name", "PenColor", "PenWidth", "PenPattern", "CGColor", "PurposeID", "PartsSubSetID",
      "SinglePenWidth", "SinglePenPattern", "Category", "GroupNames.Count",
      "GroupNames.Key0", "GroupNames.Value0", "GroupNames.Key1", "GroupNames.Value1",
      "GroupNames.Key2", "GroupNames.Value2", "FileName", "OldName", "SearchPoint",
      "HideOfCreateLayout", "UseNotSearchColor", "NotSearchColor"};
  EXPECT_EQ(KeysOf(d), expected);
  tools::DictionaryReader r(d);
  std::int32_t count = 0;
  std::string key1, value1;
  std::uint32_t purpose = 99;
  EXPECT_TRUE(r.ReadInt32("GroupNames.Count", count));
  r.ReadString("GroupNames.Key1", key1);
  r.ReadString("GroupNames.Value1", value1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(key1, "グループ");
  EXPECT_EQ(value1, "Air");
  // IDs of other entities are stored as plain numbers.
  EXPECT_TRUE(r.ReadUInt32("PurposeID", purpose));
  EXPECT_EQ(d.At(*d.Find("PurposeID")).Type, tools::ValueType::UInt32);
}

TEST(LayerPersistence, CategoryIsNormalisedOnRead) {
  struct Case {
    Category stored;
    std::uint32_t purpose, subset;
    Category expected;
  };
  // A stored Purpose category needs a purpose or a parts subset to stand on. With both IDs 0 it
  // becomes General, either ID alone keeps it, and Architecture needs neither.
  for (const Case& c : {Case{Category::Purpose, 0, 0, Category::General},
                        Case{Category::Purpose, 0, 6, Category::Purpose},
                        Case{Category::Purpose, 5, 0, Category::Purpose},
                        Case{Category::Architecture, 0, 0, Category::Architecture}}) {
    tools::Dictionary d;
    Store(d, c.stored, c.purpose, c.subset);
    EXPECT_EQ(ReadBack<ed::Layer>(d)->Category(), c.expected)
        << static_cast<int>(c.stored) << " purpose " << c.purpose << " subset " << c.subset;
  }
}

TEST(LayerPersistence, GroupNamesReadToleratesMissingAndRepeatedKeys) {
  tools::Dictionary d;
  {
    tools::DictionaryWriter w(d);
    w.WriteInt32("GroupNames.Count", 4);
    w.WriteString("GroupNames.Key0", "A");
    w.WriteString("GroupNames.Value0", "first");
    w.WriteString("GroupNames.Value1", "keyless");  // no key: the empty key
    w.WriteString("GroupNames.Key2", "A");
    w.WriteString("GroupNames.Value2", "second");  // a later equal key wins
    w.WriteString("GroupNames.Key3", "B");         // no value: the empty name
  }
  auto l = ReadBack<ed::Layer>(d);
  // Four stored entries give three keys: the repeated "A" keeps the place of its first appearance
  // and takes the value of its last.
  EXPECT_EQ(l->GroupNameKeys(), (std::vector<std::string>{"A", "", "B"}));
  EXPECT_EQ(l->GroupName("A"), "second");
  EXPECT_EQ(l->GroupName(""), "keyless");
  // An empty name is shown as "Unset group", the same text as for a key that does not exist.
  EXPECT_EQ(l->GroupName("B"), "Unset group");

  // A second read replaces the group names rather than adding to them.
  tools::Dictionary one;
  // A count of 0 is enough to clear the names, since reading replaces the whole list.
  tools::DictionaryWriter(one).WriteInt32("GroupNames.Count", 0);
  tools::DictionaryReader r(one);
  l->Read(r);
  EXPECT_TRUE(l->GroupNameKeys().empty());
}

TEST_F(LayerTest, SinglePenValuesTakeEffectOnlyForPurposeLayers) {
  auto fresh = std::make_unique<ed::Layer>();
  fresh->SetSinglePenWidth(5);
  fresh->SetSinglePenPattern(3);
  auto& l = Add(std::move(fresh));
  std::optional<std::string> text;
  // The layer is still General, so the getters and the parameter text show 0, although 5 and 3 are
  // stored.
  EXPECT_EQ(l.SinglePenWidth(), 0);
  EXPECT_EQ(l.SinglePenPattern(), 0);
  ASSERT_TRUE(l.GetParameter("SinglePenWidth", text));
  EXPECT_EQ(text, "0");
  const drawing::Layer* r = db.Layers().FindLayer(l.ID());
  ASSERT_NE(r, nullptr);
  // The record and the saved dictionary carry the stored 5 and not the 0 shown, so no number is
  // lost while the layer is General.
  EXPECT_EQ(r->SinglePenWidth, 5);
  std::int16_t stored = 0;
  const tools::Dictionary d = Written(l);
  tools::DictionaryReader(d).ReadInt16("SinglePenWidth", stored);
  EXPECT_EQ(stored, 5);

  // Changing the category alone brings the stored numbers into view; they are not set again.
  l.SetCategory(Category::Purpose);
  EXPECT_EQ(l.SinglePenWidth(), 5);
  EXPECT_EQ(l.SinglePenPattern(), 3);
}

// A general layer shows 0 for its single-pen values; setting that text back is no change and
// must not overwrite the stored numbers, while another number is still stored.
TEST_F(LayerTest, SinglePenTextSetBackKeepsTheStoredNumbers) {
  for (const char* parameter : {"SinglePenWidth", "SinglePenPattern"}) {
    auto fresh = std::make_unique<ed::Layer>();
    // The fourth and fifth arguments are the single-pen width and pattern. Both are 5, so
    // overwriting either with the shown 0 would be noticed below.
    fresh->InitDesign(7, 1, 1, 5, 5, 0);
    auto& l = Add(std::move(fresh));
    std::optional<std::string> shown;
    ASSERT_TRUE(l.GetParameter(parameter, shown));
    ASSERT_EQ(shown, "0");
    const std::size_t backups = db.BackupCount();
    // Setting the shown text succeeds without storing anything, which is why neither a snapshot
    // nor a request may appear.
    EXPECT_TRUE(l.SetParameter(parameter, *shown)) << parameter;
    EXPECT_EQ(db.BackupCount(), backups) << parameter;
    EXPECT_TRUE(Requests().empty()) << parameter;
    l.SetCategory(Category::Purpose);
    EXPECT_EQ(l.SinglePenWidth(), 5) << parameter;
    EXPECT_EQ(l.SinglePenPattern(), 5) << parameter;
    ExpectRecordMatches(l, *db.Layers().FindLayer(l.ID()));

    // Back to General, so the setter again compares against a shown 0; "3" differs from that and
    // from the stored 5 and has to be stored.
    l.SetCategory(Category::General);
    ASSERT_TRUE(l.SetParameter(parameter, "3"));
    const tools::LayerInfo stored = l.GetLayerInfo();
    const bool width = std::string(parameter) == "SinglePenWidth";
    EXPECT_EQ(width ? stored.SinglePenWidth : stored.SinglePenPattern, 3) << parameter;
  }
}

TEST_F(LayerTest, EnabledSinglePenNeedsAPurposeLayerWhosePurposeUsesSingle) {
  const std::uint32_t single = AddPurpose(true, nullptr);
  const std::uint32_t notSingle = AddPurpose(false, nullptr);
  // Gives an ID that exists but belongs to another kind of entity; as a layer's purpose it must
  // count as no purpose, just like the missing 999.
  const std::uint32_t symbol = db.Add(std::make_unique<entities::Symbol>());
  struct Case {
    Category category;
    std::uint32_t purpose;
    bool expected;
  };
  for (const Case& c : {Case{Category::Purpose, single, true}, Case{Category::Purpose, notSingle, false},
                        Case{Category::General, single, false}, Case{Category::Purpose, symbol, false},
                        Case{Category::Purpose, 999, false}, Case{Category::Purpose, 0, false}}) {
    auto& l = Add(std::make_unique<ed::Layer>());
    l.SetPurposeID(c.purpose);
    // The category is set last, so for the first case the single pen becomes enabled only now.
    // SetCategory therefore has to refresh the derived flag in the record, not just the category.
    l.SetCategory(c.category);
    EXPECT_EQ(l.EnabledSinglePen(), c.expected) << "purpose " << c.purpose;
    EXPECT_EQ(db.Layers().FindLayer(l.ID())->EnabledSinglePen, c.expected) << "purpose " << c.purpose;
  }
}

TEST_F(LayerTest, DivisionKeyFollowsPurposeCategoryElseLayerCategory) {
  const std::uint32_t withCategory = AddPurpose(false, "空調");
  const std::uint32_t withoutCategory = AddPurpose(false, nullptr);
  struct Case {
    Category category;
    std::uint32_t purpose;
    std::uint32_t subset;
    const char* expected;
  };
  // A purpose's own category decides before the layer's. Once a purpose ID is set, the
  // Architecture category no longer counts: with the missing purpose 999 the key is "汎用" and not
  // "建築".
  for (const Case& c : {Case{Category::Architecture, 0, 0, "建築"}, Case{Category::General, 0, 0, "汎用"},
                        Case{Category::Purpose, 0, 7, "汎用"},
                        Case{Category::Architecture, withCategory, 0, "空調"},
                        Case{Category::Purpose, withoutCategory, 0, "汎用"},
                        Case{Category::Architecture, 999, 0, "汎用"}}) {
    auto& l = Add(std::make_unique<ed::Layer>());
    l.SetCategory(c.category);
    l.SetPurposeID(c.purpose);
    l.SetPartsSubSetID(c.subset);
    EXPECT_EQ(l.DivisionKey(), c.expected) << "purpose " << c.purpose;
  }
  ed::Layer l;
  l.SetName("Duct");
  // The key is file name, backslash, layer name; the backslash stays when there is no file name.
  EXPECT_EQ(l.KeyName(), "\\Duct");
  l.SetFilename("a.plinth");
  EXPECT_EQ(l.KeyName(), "a.plinth\\Duct");
}

TEST_F(LayerTest, UnsetGroupIsTheNameOfNoGroup) {
  auto& l = Add<ed::Layer>();
  EXPECT_EQ(l.GroupName(), "Unset group");
  EXPECT_EQ(l.GroupName("any"), "Unset group");

  std::size_t backups = db.BackupCount();
  // The layer already shows this text, so setting it is no change: it makes no snapshot and adds
  // no key.
  l.SetGroupName("Unset group");
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_TRUE(l.GroupNameKeys().empty());

  l.SetGroupName("");  // an empty entry is a change
  EXPECT_EQ(db.BackupCount(), backups + 1);
  EXPECT_EQ(l.GroupNameKeys(), std::vector<std::string>{"グループ"});
  EXPECT_EQ(l.GroupName(), "Unset group");

  l.SetGroupName("Zone", "North");
  // The display text is turned into the empty text before storing. Otherwise a layer without a
  // group would carry a real group of that name.
  l.SetGroupName("Zone", "Unset group");  // stored as the empty text, here and in the record
  const drawing::Layer* r = db.Layers().FindLayer(l.ID());
  ASSERT_NE(r->GroupNames.Find("Zone"), nullptr);
  EXPECT_EQ(*r->GroupNames.Find("Zone"), "");
  ExpectRecordMatches(l, *r);
  EXPECT_TRUE(Requests().empty());

  backups = db.BackupCount();
  // This variant skips both the snapshot and the conversion to the empty text.
  l.SetGroupName_NoBackup("Unset group");  // kept as it is
  EXPECT_EQ(db.BackupCount(), backups);
  // GroupName would answer "Unset group" for an empty entry too, so only the raw entry shows which
  // of the two is stored.
  tools::LayerInfo info = l.GetLayerInfo();
  EXPECT_EQ(*info.GroupNames.Find("グループ"), "Unset group");
}

// Each setter copies its value into the layer record and asks for exactly its redraws.
TEST_F(LayerTest, SettersCopyIntoTheRecordAndRequestTheirRedraws) {
  struct Case {
    const char* parameter;
    const char* value;
    std::vector<std::string> requests;
  };
  // All cases run on one layer in this order, so earlier values stay in place. The category
  // becomes Architecture and never Purpose, which is why the single-pen values keep reading 0.
  const std::vector<Case> cases = {
      {"Name", "Renamed", {}},
      {"PenColor", "3", {kShading, kByLayer}},
      {"PenWidth", "4", {kShading, kByLayer}},
      {"PenPattern", "2", {kShading, kByLayer}},
      {"CGColor", "255", {kShading}},
      {"PurposeID", "77", {}},
      {"PartsSubSetID", "78", {}},
      {"SinglePenWidth", "6", {kByLayer}},
      {"SinglePenPattern", "7", {kByLayer}},
      {"Category", "Architecture", {}},
      {"Filename", "other.plinth", {}},
      {"OldName", "Before", {}},
      {"SearchPoint", "True", {kByLayer}},
      {"HideOfCreateLayout", "True", {}},
      {"UseNotSearchColor", "True", {kByLayer}},
      {"NotSearchColor", "12", {kByLayer}},
  };
  auto& l = Add<ed::Layer>();
  for (const Case& c : cases) {
    const std::size_t backups = db.BackupCount();
    ASSERT_TRUE(l.SetParameter(c.parameter, c.value)) << c.parameter;
    std::optional<std::string> now;
    ASSERT_TRUE(l.GetParameter(c.parameter, now));
    if (std::string(c.parameter).rfind("SinglePen", 0) != 0) {  // those read 0 until category 2
      EXPECT_EQ(now, c.value) << c.parameter;
    }
    EXPECT_EQ(db.BackupCount(), backups + 1) << c.parameter;
    EXPECT_EQ(Requests(), c.requests) << c.parameter;
    ExpectRecordMatches(l, *db.Layers().FindLayer(l.ID()));
    // Empties the list of requests, so what is seen next comes from the repeated set alone.
    db.Refresh();

    // The same value again: no snapshot, no request.
    ASSERT_TRUE(l.SetParameter(c.parameter, c.value));
    EXPECT_EQ(db.BackupCount(), backups + 1) << c.parameter;
    EXPECT_TRUE(Requests().empty()) << c.parameter;
  }
  // The layer lists no properties of its own.
  EXPECT_TRUE(l.GetPropertyIDs({}).empty());
}

TEST_F(LayerTest, TextThatDoesNotConvertChangesNothing) {
  auto& l = Add<ed::Layer>();
  const std::size_t backups = db.BackupCount();
  // Each text fails for its own reason: no number, too large for 16 bits, negative for an unsigned
  // value, an unknown category name, a category given as a number, and a truth value other than
  // the accepted words.
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"PenColor", "red"}, {"PenWidth", "70000"}, {"CGColor", "-1"}, {"Category", "Purpose2"},
           {"Category", "2"}, {"SearchPoint", "yes"}}) {
    EXPECT_FALSE(l.SetParameter(name, text)) << name << " = " << text;
  }
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_EQ(l.PenColor(), 7);
  EXPECT_EQ(l.Category(), Category::General);
}

TEST_F(LayerTest, WithoutRecordASetterStillStoresAndNotifies) {
  auto& l = Add<ed::Layer>();
  // Takes away the record alone and leaves the entity. The setter must cope with that and must not
  // create a new record; that is left to the restore event.
  db.Layers().RemoveLayer(l.ID());
  l.SetPenColor(2);
  EXPECT_EQ(l.PenColor(), 2);
  EXPECT_EQ(Requests(), (std::vector<std::string>{kShading, kByLayer}));
  EXPECT_EQ(db.Layers().FindLayer(l.ID()), nullptr);
}

TEST_F(LayerTest, NotSearchColorInfoRedrawsOnlyWhenAsked) {
  auto& l = Add<ed::Layer>();
  const std::size_t backups = db.BackupCount();
  // Asking for the redraw does not force one: both values equal the defaults, so nothing is stored
  // or requested.
  l.SetNotSearchColorInfo(false, 0, true);  // both unchanged
  EXPECT_EQ(db.BackupCount(), backups);
  // The two values change together under a single snapshot, and the record follows even though no
  // redraw is asked for.
  l.SetNotSearchColorInfo(true, 5, false);
  EXPECT_EQ(db.BackupCount(), backups + 1);
  EXPECT_TRUE(Requests().empty());
  ExpectRecordMatches(l, *db.Layers().FindLayer(l.ID()));
  l.SetNotSearchColorInfo(true, 6, true);
  EXPECT_EQ(Requests(), std::vector<std::string>{kByLayer});
  EXPECT_EQ(db.Layers().FindLayer(l.ID())->NotSearchColor, 6);
}

TEST_F(LayerTest, PatternRenumberingMapsKeepsValidAndResetsInvalidNumbers) {
  tools::CustomPatterns custom;
  // Registered before the layers are built, so that its number counts as valid and survives a
  // renumbering whose map is empty.
  const std::int16_t customNo = custom.Add("Dash", {2.0f, 1.0f});
  db.Patterns().SetCustomPatterns(custom);
  struct Case {
    std::int16_t pen, single;
    std::vector<std::pair<std::int16_t, std::int16_t>> map;
    std::int16_t expectedPen, expectedSingle;
  };
  // A number found in the map takes the mapped value as it stands, so 3 -> 600 gives 600. One not
  // in the map stays if a pattern has it, and otherwise falls back to 1, as 500 does.
  for (const Case& c : {Case{3, 500, {}, 3, 1}, Case{500, 3, {}, 1, 3}, Case{customNo, 9, {}, customNo, 9},
                        Case{500, 3, {{500, 4}, {3, 600}}, 4, 600}, Case{2, 5, {{7, 8}}, 2, 5}}) {
    auto fresh = std::make_unique<ed::Layer>();
    fresh->InitDesign(7, 1, c.pen, 0, c.single, 0);
    // The getter would show 0 for the single-pen pattern of a General layer, which would hide the
    // result of the renumbering.
    fresh->SetCategory(Category::Purpose);
    fresh->SetPurposeID(1);
    auto& l = Add(std::move(fresh));
    tools::Int16Dictionary map;
    for (const auto& [from, to] : c.map) map.Add(from, to);
    const std::size_t backups = db.BackupCount();
    l.ReplacedPatternNo(map);
    EXPECT_EQ(l.PenPattern(), c.expectedPen) << c.pen;
    EXPECT_EQ(l.SinglePenPattern(), c.expectedSingle) << c.single;
    const bool changed = c.expectedPen != c.pen || c.expectedSingle != c.single;
    // Pen and single-pen pattern share one snapshot: in the fourth case both change and the count
    // still rises by one.
    EXPECT_EQ(db.BackupCount(), backups + (changed ? 1 : 0)) << c.pen;
    EXPECT_TRUE(Requests().empty());
    ExpectRecordMatches(l, *db.Layers().FindLayer(l.ID()));
  }
}

TEST_F(LayerTest, EntityRenumberingCutsLinksTheMapDoesNotCover) {
  auto& l = Add<ed::Layer>();
  l.SetPurposeID(5);
  l.SetPartsSubSetID(6);
  tools::UInt32Dictionary map;
  // The map covers 5 but not 6. Entity links differ from pattern numbers here: an ID without an
  // entry is cut to 0 instead of being kept.
  map.Add(5, 50);
  l.ReplacedEntityID(ReplacedInformation(map));
  EXPECT_EQ(l.PurposeID(), 50u);
  EXPECT_EQ(l.PartsSubSetID(), 0u);
  ExpectRecordMatches(l, *db.Layers().FindLayer(l.ID()));
}

TEST_F(LayerTest, RecordLivesWithTheEntityThroughAddRemoveAndUndo) {
  auto fresh = std::make_unique<ed::Layer>();
  fresh->SetName("Duct");
  fresh->SetGroupName("Air");
  fresh->SetFilename("a.plinth");
  fresh->SetHideOfCreateLayout(true);
  auto& l = Add(std::move(fresh));
  const std::uint32_t id = l.ID();
  ASSERT_NE(db.Layers().FindLayer(id), nullptr);
  ExpectRecordMatches(l, *db.Layers().FindLayer(id));
  EXPECT_EQ(db.Layers().FindLayer("Duct"), db.Layers().FindLayer(id));

  // Undoing each edit puts entity and record back together.
  const tools::Dictionary before = Written(l);
  // The five edits form one step, so a single undo has to take all of them back, in the entity and
  // in the record.
  db.BeginStep("edit");
  l.SetPenColor(1);
  l.SetCategory(Category::Purpose);
  l.SetPartsSubSetID(3);
  l.SetGroupName("Zone", "North");
  l.SetName("Renamed");
  db.EndStep();
  // Clears the requests made by the edits, so that those checked after the undo come from the undo
  // itself.
  db.Refresh();
  ASSERT_TRUE(db.Undo());
  EXPECT_TRUE(Written(l) == before);
  ExpectRecordMatches(l, *db.Layers().FindLayer(id));
  EXPECT_EQ(Requests(), (std::vector<std::string>{kShading, kByLayer}));
  ASSERT_TRUE(db.Redo());
  EXPECT_EQ(l.Name(), "Renamed");
  ExpectRecordMatches(l, *db.Layers().FindLayer(id));

  // Deleting drops the record and the layer's draw layers; undo brings the record back.
  drawing::Layout* sheet = db.Layouts().Add(std::make_unique<drawing::Layout>(100));
  drawing::Viewport* window = db.Viewports().Add(std::make_unique<drawing::Viewport>(200));
  sheet->AddDrawLayer(id);
  // A second ID that has nothing to do with the deleted layer; it has to stay in the sheet's list
  // when the layer's own ID is taken out.
  sheet->AddDrawLayer(999);
  window->AddDrawLayer(id);
  ASSERT_TRUE(db.Delete(id));
  db.EndStep();
  EXPECT_EQ(db.Layers().FindLayer(id), nullptr);
  EXPECT_EQ(db.Layouts()[100]->DrawLayers(), std::vector<std::uint32_t>{999});
  EXPECT_FALSE(db.Viewports()[200]->HasDrawLayer(id));
  ASSERT_TRUE(db.Undo());
  // Found again by ID, because the reference l must not be used once its layer has been deleted.
  auto* back = dynamic_cast<ed::Layer*>(db.FindEntity(id));
  ASSERT_NE(back, nullptr);
  ExpectRecordMatches(*back, *db.Layers().FindLayer(id));
}

// The record and the undo snapshots hold the layer's texts and group names without copying
// them, yet each stays its own value: the host editing the record, or the layer changing
// after a snapshot, leaves the other as it was.
TEST_F(LayerTest, RecordAndSnapshotsStayApartFromTheLayer) {
  auto fresh = std::make_unique<ed::Layer>();
  fresh->SetName("Duct");
  fresh->SetGroupName("Air");
  fresh->SetFilename("a.plinth");
  auto& l = Add(std::move(fresh));
  // The reference is held across the edits and the undo below, so the checks depend on the record
  // being updated in place and not replaced by a new object.
  drawing::Layer& record = *db.Layers().FindLayer(l.ID());
  const tools::Dictionary stored = Written(l);

  // Writes straight into the record, past the entity. The layer must not notice, even where both
  // started from the same text.
  record.Name = "Edited by the host";
  record.Filename = "";
  record.GroupNames.Set("グループ", "Host group");
  record.GroupNames.Set("Zone", "North");
  EXPECT_TRUE(Written(l) == stored);
  EXPECT_EQ(l.GroupNameKeys(), std::vector<std::string>{"グループ"});

  const std::unique_ptr<databases::DbEntity> snapshot = l.Clone();
  db.BeginStep("edit");
  l.SetName("Renamed");
  l.SetGroupName("Water");
  l.SetFilename("b.plinth");
  db.EndStep();
  EXPECT_TRUE(Written(*snapshot) == stored);
  EXPECT_EQ(record.Name, "Renamed");
  // A group name setter touches its own key in the record and nothing else, so the host's "Zone"
  // entry survives. SetLayerInfo behaves differently and replaces all the names.
  EXPECT_EQ(*record.GroupNames.Find("グループ"), "Water");
  EXPECT_EQ(*record.GroupNames.Find("Zone"), "North");  // the host's own entry stays
  ASSERT_TRUE(db.Undo());
  EXPECT_TRUE(Written(l) == stored);
  // Undo writes the layer's own values, so the record gets "Duct" and not the text the host had
  // put there before the step.
  EXPECT_EQ(record.Name, "Duct");
  EXPECT_EQ(record.Filename, "a.plinth");
}

TEST_F(LayerTest, RestoreRecreatesAMissingRecord) {
  auto& l = Add<ed::Layer>();
  l.SetPenColor(3);
  db.Layers().RemoveLayer(l.ID());
  // Drops the redraws asked for by the pen colour, so the requests checked at the end belong to
  // the restore event.
  db.Refresh();
  l.RestoreToDatabaseEvent({});
  ASSERT_NE(db.Layers().FindLayer(l.ID()), nullptr);
  ExpectRecordMatches(l, *db.Layers().FindLayer(l.ID()));
  EXPECT_EQ(Requests(), (std::vector<std::string>{kShading, kByLayer}));
}

TEST_F(LayerTest, LayerInfoCarriesTheSettingsBetweenLayers) {
  const std::uint32_t purpose = AddPurpose(true, "空調");
  auto subset = std::make_unique<entities::PartsSubSet>();
  subset->SetName("Ducts");
  const std::uint32_t subsetID = db.Add(std::move(subset));
  db.EndStep();

  auto& source = Add<ed::Layer>();
  source.SetName("Duct");
  source.InitDesign(4, 2, 3, 5, 6, 0xABCDEFu);
  source.SetPurposeID(purpose);
  source.SetPartsSubSetID(subsetID);
  // With this category the single-pen getters show 0, which makes the 5 expected from the layer
  // info below meaningful.
  source.SetCategory(Category::Architecture);
  source.SetGroupName("Air");
  source.SetGroupName("Zone", "North");
  source.SetFilename("b.plinth");
  source.SetSearchPoint(true);
  source.SetNotSearchColorInfo(true, 9, false);
  tools::LayerInfo info = source.GetLayerInfo();
  // The info carries the names of the linked purpose and subset, looked up in the database. Their
  // IDs are handed to SetLayerInfo as separate arguments.
  EXPECT_EQ(info.PurposeName, "Supply air");
  EXPECT_EQ(info.PartsSubSetName, "Ducts");
  EXPECT_EQ(info.SinglePenWidth, 5);  // the stored number, not the getter's 0
  EXPECT_EQ(info.Category, tools::LayerInfo::LayerCategory::Architecture);
  EXPECT_FALSE(info.Division.has_value());

  // An entity that is missing leaves the transfer record's name as it was.
  source.SetPartsSubSetID(12345);
  EXPECT_EQ(source.GetLayerInfo().PartsSubSetName, "");
  source.SetPartsSubSetID(subsetID);

  auto target = std::make_unique<ed::Layer>();
  target->SetGroupName("Old", "Stale");
  auto& t = Add(std::move(target));
  // Without an info there is nothing to take over, and the call answers false.
  EXPECT_FALSE(t.SetLayerInfo(1, 2, nullptr));
  // Put in by hand, because GetLayerInfo leaves the division empty.
  info.Division = "Mechanical";
  ASSERT_TRUE(t.SetLayerInfo(purpose, subsetID, &info));
  EXPECT_EQ(t.Name(), "Duct");
  EXPECT_EQ(t.PurposeID(), purpose);
  EXPECT_EQ(t.PartsSubSetID(), subsetID);
  EXPECT_EQ(t.Category(), Category::Architecture);
  // "Old" is gone: the names are replaced as a whole and keep the order they had in the source.
  EXPECT_EQ(t.GroupNameKeys(), (std::vector<std::string>{"グループ", "Zone"}));
  EXPECT_EQ(t.Division(), "Mechanical");
  EXPECT_EQ(t.NotSearchColor(), 9);
  // The record's group names are replaced too: no stale entry stays behind.
  ExpectRecordMatches(t, *db.Layers().FindLayer(t.ID()));
  EXPECT_EQ(db.Layers().FindLayer(t.ID())->GroupNames.Find("Old"), nullptr);

  // The division is neither stored nor copied.
  EXPECT_FALSE(ReadBack<ed::Layer>(Written(t))->Division().has_value());
  EXPECT_FALSE(dynamic_cast<ed::Layer&>(*t.Clone()).Division().has_value());
}

// The operations that change a layer without a snapshot still mark it for the next save.
TEST_F(LayerTest, ChangesWithoutSnapshotReachTheNextSave) {
  ed::Layer source;
  source.SetName("Pipe");
  const std::vector<std::pair<const char*, std::function<void(ed::Layer&)>>> changes{
      {"InitDesign", [](ed::Layer& l) { l.InitDesign(3, 2, 1, 0, 0, 9); }},
      {"InitSearchPoint", [](ed::Layer& l) { l.InitSearchPoint(true); }},
      {"CopyLayer", [&](ed::Layer& l) { l.CopyLayer(source); }},
  };
  for (const auto& [name, change] : changes) {
    auto& l = Add(std::make_unique<ed::Layer>());
    // Adding the layer marks it as changed too. Resetting the marks here ensures that the entry
    // found below comes from the operation under test.
    db.MarkSaved();
    change(l);
    EXPECT_EQ(db.Changes().Changed.count(l.ID()), 1u) << name;
  }
}

TEST_F(LayerTest, CopyLayerTakesOverAllButOldNameWithoutSnapshot) {
  ed::Layer source;
  source.SetName("Pipe");
  source.SetOldName("Old pipe");
  source.InitDesign(2, 3, 4, 5, 6, 7);
  source.SetCategory(Category::Purpose);
  source.SetPurposeID(40);
  source.SetGroupName("Water");
  source.SetHideOfCreateLayout(true);
  auto fresh = std::make_unique<ed::Layer>();
  fresh->SetOldName("Mine");
  // A key the source does not have, to show that copying replaces the group names and does not
  // merge them.
  fresh->SetGroupName("Zone", "South");
  auto& l = Add(std::move(fresh));
  const std::size_t backups = db.BackupCount();
  l.CopyLayer(source);
  // With no snapshot the copy cannot be undone by itself, and it asks for no redraw either; a
  // caller that needs one of these has to see to it.
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(l.OldName(), "Mine");
  EXPECT_EQ(l.GroupNameKeys(), std::vector<std::string>{"グループ"});
  ExpectRecordMatches(l, *db.Layers().FindLayer(l.ID()));
  // The old name is the one value the copy left alone, so it is brought into line before the
  // comparison. The layer's ID is not among the written keys and cannot make the two differ.
  l.SetOldName("Old pipe");
  // Apart from the old name, the two now write the same keys.
  EXPECT_TRUE(Written(l) == Written(source));
}

}  // namespace
}  // namespace plinth::test
