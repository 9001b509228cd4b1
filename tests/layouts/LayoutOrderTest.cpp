#include <gtest/gtest.h>

#include "plinth/layouts/LayoutOrder.h"
#include "tests/layouts/LayoutFixture.h"

namespace plinth::test {
namespace {

using Arg = databases::DatabaseEventArg;
using IDs = std::vector<std::uint32_t>;
using Names = std::vector<std::string>;

// Fills the entity while it belongs to no database, so the setters have nowhere to leave a
// snapshot or request that a later count would pick up.
std::unique_ptr<ed::LayoutOrder> OrderOf(IDs order, Names groups = {}) {
  auto e = std::make_unique<ed::LayoutOrder>();
  e->SetOrder(order);
  e->SetGroupOrder(groups);
  return e;
}

class LayoutOrderTest : public LayoutFixture {};

TEST_F(LayoutOrderTest,
       WritesIDsAndNamesAsIndexedListsAndReadsAbsentKeysAsEmptyArrays) {
  auto e = OrderOf({7, 3}, {"B", ""});
  const tools::Dictionary d = Written(*e);
  EXPECT_EQ(KeysOf(d),
            (Names{"Item.Count", "Item.0", "Item.1", "GroupItem.Count",
                   "GroupItem.0", "GroupItem.1"}));
  EXPECT_EQ(d.At(*d.Find("Item.0")).Type, tools::ValueType::ID);
  auto back = ReadBack<ed::LayoutOrder>(d);
  EXPECT_EQ(back->Order(), (IDs{7, 3}));
  EXPECT_EQ(back->GroupOrder(), (Names{"B", ""}));

  // A new entity writes no list, and one read from nothing writes none again (its arrays
  // stay absent, which reads as empty); a stored empty array is written back.
  ed::LayoutOrder fresh;
  EXPECT_EQ(Written(fresh).Count(), 0u);
  auto empty = ReadBack<ed::LayoutOrder>(tools::Dictionary{});
  EXPECT_TRUE(empty->Order().empty());
  EXPECT_EQ(Written(*empty).Count(), 0u);
  auto none = OrderOf({}, {});
  auto emptyLists = ReadBack<ed::LayoutOrder>(Written(*none));
  EXPECT_EQ(KeysOf(Written(*emptyLists)), (Names{"Item.Count", "GroupItem.Count"}));
}

TEST_F(LayoutOrderTest,
       EveryAssignmentTakesASnapshotPushesAndInvalidatesTheTabPanel) {
  AddRecord(1, "One");
  AddRecord(2, "Two");
  auto &e = Add(OrderOf({1, 2}));
  // Taken after Add, whose own step must not be counted. The second SetOrder assigns the value
  // already held and still costs a snapshot and a request, so two calls give backups + 2.
  const std::size_t backups = db.BackupCount();
  e.SetOrder({2, 1});
  e.SetOrder({2, 1});
  EXPECT_EQ(db.BackupCount(), backups + 2);
  EXPECT_EQ(Count("InvalidateTabPanel"), 2u);
  EXPECT_EQ(db.LayoutOrder(), (IDs{2, 1}));
  EXPECT_EQ(Tabs(), (IDs{2, 1}));
  e.SetGroupOrder({"G"});
  EXPECT_EQ(db.LayoutGroupOrder(), (Names{"G"}));
}

TEST_F(
    LayoutOrderTest,
    DatabaseEventsPushOrEmptyTheArraysAndInvalidateExceptWhileOpeningOrClosing) {
  AddRecord(1, "One");
  AddRecord(2, "Two");
  AddRecord(3, "Three");
  auto opened = OrderOf({3, 1}, {"A"});
  ASSERT_TRUE(db.AddWhileOpening(std::move(opened), 10));
  EXPECT_EQ(db.LayoutOrder(), (IDs{3, 1}));
  EXPECT_EQ(db.LayoutGroupOrder(), (Names{"A"}));
  EXPECT_EQ(Count("InvalidateTabPanel"), 0u);
  // Layouts the order does not name follow by ID.
  EXPECT_EQ(Tabs(), (IDs{3, 1, 2}));

  auto &e = dynamic_cast<ed::LayoutOrder &>(*db.FindEntity(10));
  db.BeginStep("reorder");
  e.SetOrder({1, 2, 3});
  db.EndStep();
  db.Refresh();
  // The Refresh before this empties the request list, so the one invalidation counted below
  // belongs to the undo and not to SetOrder.
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(db.LayoutOrder(), (IDs{3, 1}));
  EXPECT_EQ(Count("InvalidateTabPanel"), 1u);
  EXPECT_EQ(Tabs(), (IDs{3, 1, 2}));
  ASSERT_TRUE(db.Redo());
  EXPECT_EQ(Tabs(), (IDs{1, 2, 3}));

  db.Refresh();
  ASSERT_TRUE(db.Delete(10));
  EXPECT_TRUE(db.LayoutOrder().empty());
  EXPECT_TRUE(db.LayoutGroupOrder().empty());
  EXPECT_EQ(Count("InvalidateTabPanel"), 1u);

  Add(OrderOf({2}));
  // Closing empties the arrays as a delete does, but requests nothing. Add has already refreshed,
  // so the count starts at zero.
  db.Close();
  EXPECT_TRUE(db.LayoutOrder().empty());
  EXPECT_EQ(Count("InvalidateTabPanel"), 0u);
}

TEST_F(LayoutOrderTest, OrderParameterTravelsAsAnIDList) {
  auto &e = Add(OrderOf({4, 2, 9}));
  std::optional<std::string> value;
  ASSERT_TRUE(e.GetParameter("Order", value));
  EXPECT_EQ(value, "4,2,9");
  EXPECT_TRUE(e.SetParameter("Order", "9,4"));
  EXPECT_EQ(e.Order(), (IDs{9, 4}));
  // Unlike SetOrder, the parameter takes no snapshot for the list already held. "9,x" is refused
  // as a whole, so its readable 9 is not stored either.
  const std::size_t backups = db.BackupCount();
  EXPECT_TRUE(e.SetParameter("Order", "9,4"));
  EXPECT_FALSE(e.SetParameter("Order", "9,x"));
  EXPECT_FALSE(e.SetParameter("GroupOrder", "A"));
  EXPECT_EQ(e.Order(), (IDs{9, 4}));
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_TRUE(e.GetPropertyIDs({}).empty());
}

// Tabs 1 (A), 2 (B), 3 (A), 4 (C), 5 (no group) and 6 (no record) for the sort
// cases.
struct SortCase {
  const char *Name;
  IDs Order;
  Names GroupOrder;
  IDs Expected;
  bool Changes; // whether the order is assigned (snapshot, invalidation)
};
// Shown by its name, so that the test's name is the same in every build.
void PrintTo(const SortCase &c, std::ostream *os) { *os << c.Name; }

class LayoutOrderSortTest : public LayoutFixture,
                            public ::testing::WithParamInterface<SortCase> {};

// Groups named in GroupOrder come first, the others follow by where their first tab stands, and
// tabs keep their relative order within a group. For {1, 2, 3, 4} with {B, A}, B gives 2, A gives
// 1 and 3, and the unnamed C adds 4: {2, 1, 3, 4}.
TEST_P(LayoutOrderSortTest, GroupsTabsByTabGroup) {
  const SortCase &c = GetParam();
  AddRecord(1, "One", "A");
  AddRecord(2, "Two", "B");
  AddRecord(3, "Three", "A");
  AddRecord(4, "Four", "C");
  AddRecord(5, "Five");
  auto &e = Add(OrderOf(c.Order, c.GroupOrder));
  const std::size_t backups = db.BackupCount();
  e.Sort(true);
  EXPECT_EQ(e.Order(), c.Expected);
  EXPECT_EQ(db.LayoutOrder(), c.Expected);
  EXPECT_EQ(e.GroupOrder(), c.GroupOrder);
  EXPECT_EQ(db.BackupCount(), backups + (c.Changes ? 1 : 0));
  EXPECT_EQ(Count("InvalidateTabPanel"), c.Changes ? 1u : 0u);
  EXPECT_EQ(Count("UpdateTabPanel"), c.Changes ? 1u : 0u);
}

// IDs without a record have no group and drop out of a sort, so {6, 7} with A named becomes empty.
// With only an empty name nothing is sorted and {6, 7} stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutOrderSortTest,
    ::testing::Values(
        SortCase{"GroupOrderFirstThenGroupsByFirstTab",
                 {1, 2, 3, 4},
                 {"B", "A"},
                 {2, 1, 3, 4},
                 true},
        SortCase{"WithoutGroupOrderByFirstTab",
                 {2, 1, 4, 3},
                 {},
                 {2, 1, 3, 4},
                 true},
        SortCase{"UngroupedTabsFormTheUnsetGroup",
                 {5, 1, 2, 3},
                 {},
                 {5, 1, 3, 2},
                 true},
        SortCase{"UnsetCanBeNamedInTheGroupOrder",
                 {5, 1, 2},
                 {"B", "Unset"},
                 {2, 5, 1},
                 true},
        SortCase{
            "EmptyAndRepeatedNamesPassedOverAndLayoutsWithoutRecordDropped",
            {6, 3, 2, 1},
            {"", "A", "A"},
            {3, 1, 2},
            true},
        SortCase{"OneTabIsLeftAlone", {3}, {"A"}, {3}, false},
        SortCase{
            "NoRecordAndAGroupNamedEmptiesTheOrder", {6, 7}, {"A"}, {}, true},
        SortCase{"NoRecordAndNoGroupNamedKeepsTheOrder",
                 {6, 7},
                 {""},
                 {6, 7},
                 false}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(LayoutOrderTest,
       SortUpdatesTheTabPanelOnlyWhenAskedAndDoesNothingOutsideADatabase) {
  AddRecord(1, "One", "B");
  AddRecord(2, "Two", "A");
  auto &e = Add(OrderOf({1, 2}, {"A"}));
  e.Sort(false);
  EXPECT_EQ(e.Order(), (IDs{2, 1}));
  EXPECT_EQ(Count("UpdateTabPanel"), 0u);
  EXPECT_EQ(Tabs(), (IDs{2, 1}));

  // Without a database there are no records to look groups up in, so the order stays {1, 2}.
  auto detached = OrderOf({1, 2}, {"A"});
  detached->Sort(true);
  EXPECT_EQ(detached->Order(), (IDs{1, 2}));
}

} // namespace
} // namespace plinth::test
