/*
 * Puts setting-holder entities into a Database and checks three effects of each change: how many
 * snapshots it takes, what the database then publishes, and what undo gives back. A test adds its
 * entity through AddTo, notes BackupCount as a baseline, calls a setter and compares the counts.
 * The holders differ: floor heights and grid lines ignore an equal setting, while systematic
 * orders take a snapshot even for one. Undo works by step, so the place of EndStep decides how
 * much one Undo takes back.
 */
#include <gtest/gtest.h>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/settings/ArchitectureBaseLine.h"
#include "plinth/settings/CustomPatterns.h"
#include "plinth/settings/FloorHeight.h"
#include "plinth/settings/SystematicOrder.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;
using databases::Database;
using databases::DatabaseEventArg;

// Floors(2) adds "1F" with 0 and 3500, then "2F" with 3500 and 3500. Equal n gives equal settings,
// which the comparisons below rely on, and n = 0 gives a setting with no floors.
tools::FloorHeightSetting Floors(int n) {
  tools::FloorHeightSetting s;
  for (int i = 0; i < n; ++i) s.AddFloor(std::to_string(i + 1) + "F", 3500.0 * i, 3500.0);
  return s;
}

template <class T>
T& AddTo(Database& db, std::unique_ptr<T> e = std::make_unique<T>()) {
  // The reference is taken before the move, because e is null afterwards. The database owns the
  // entity, so the reference must not outlive db.
  T& ref = *e;
  db.Add(std::move(e));
  // Closing the step keeps the add out of the step a later setter opens, and Refresh clears the
  // requests the add left behind.
  db.EndStep();
  db.Refresh();
  return ref;
}

TEST(FloorHeight, EmptyOrEqualSettingTakesNoSnapshotAndPublishesNothing) {
  Database db;
  auto& fh = AddTo<ed::FloorHeight>(db);
  const std::size_t backups = db.BackupCount();
  fh.SetSetting(Floors(0));
  fh.SetSetting(nullptr);
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_TRUE(db.PendingRequests().empty());

  fh.SetSetting(Floors(2));
  EXPECT_EQ(db.BackupCount(), backups + 1);
  EXPECT_EQ(db.FloorHeightSetting(), Floors(2));
  EXPECT_EQ(db.RequestCount("SetUpdateDrawEntity"), 1u);
  EXPECT_EQ(db.RequestCount("UpdateExternalFloorHeightSetting"), 1u);

  // A setting equal to the held one takes no second snapshot.
  fh.SetSetting(Floors(2));
  EXPECT_EQ(db.BackupCount(), backups + 1);

  fh.SetSetting(Floors(0));  // taken as none: drops the record
  EXPECT_FALSE(fh.HasSetting());
  EXPECT_EQ(db.FloorHeightSetting().FloorCount(), 0u);
}

TEST(FloorHeight, ReadDropsARecordWithoutFloors) {
  ed::FloorHeight source;
  source.SetSetting(Floors(1));
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  source.Write(w);
  // Makes sure the source really wrote something, or the second half would compare nothing of
  // interest.
  ASSERT_GT(d.Count(), 0u);

  tools::Dictionary noFloors;
  tools::DictionaryWriter(noFloors).WriteInt32("Item.Count", 0);
  ed::FloorHeight read;
  tools::DictionaryReader r(noFloors);
  read.Read(r);
  EXPECT_FALSE(read.HasSetting());
  EXPECT_EQ(read.GetSetting().FloorCount(), 0u);

  // The same object reads again, so a dropped record must not stop a later one from loading.
  tools::DictionaryReader r2(d);
  read.Read(r2);
  EXPECT_EQ(read.GetSetting(), Floors(1));
}

TEST(FloorHeight, DatabaseEventsPublishAndRequestRedrawsByCode) {
  struct Case {
    int code;
    bool add;
    std::size_t redraws;
  };
  // Opening and closing change the published setting without a redraw; restore and delete do both.
  for (const Case c : {Case{DatabaseEventArg::AddOpening, true, 0}, Case{DatabaseEventArg::AddRestore, true, 1},
                       Case{DatabaseEventArg::RemoveClosing, false, 0}, Case{DatabaseEventArg::Delete, false, 1}}) {
    Database db;
    auto owned = std::make_unique<ed::FloorHeight>();
    // Set before the entity joins a database, so the event call below is what is tested.
    owned->SetSetting(Floors(3));
    ed::FloorHeight& fh = *owned;
    db.AddWhileOpening(std::move(owned), 1);
    db.Refresh();
    if (c.add)
      fh.AddToDatabaseEvent({c.code});
    else
      fh.RemoveToDatabaseEvent({c.code});
    EXPECT_EQ(db.FloorHeightSetting().FloorCount(), c.add ? 3u : 0u) << c.code;
    EXPECT_EQ(db.RequestCount("SetUpdateDrawEntity"), c.redraws) << c.code;
    EXPECT_EQ(db.RequestCount("UpdateExternalFloorHeightSetting"), c.redraws) << c.code;
  }
}

TEST(FloorHeight, UndoAndRedoRestoreTheEntityAndThePublishedSetting) {
  Database db;
  auto& fh = AddTo<ed::FloorHeight>(db);
  fh.SetSetting(Floors(1));
  db.EndStep();
  fh.SetSetting(Floors(4));
  db.EndStep();
  // Empties the requests of both setters, so the count of 1 below belongs to the undo alone.
  db.Refresh();
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(fh.GetSetting(), Floors(1));
  EXPECT_EQ(db.FloorHeightSetting(), Floors(1));
  EXPECT_EQ(db.RequestCount("SetUpdateDrawEntity"), 1u);
  ASSERT_TRUE(db.Undo());
  EXPECT_FALSE(fh.HasSetting());
  EXPECT_EQ(db.FloorHeightSetting().FloorCount(), 0u);
  ASSERT_TRUE(db.Redo());
  ASSERT_TRUE(db.Redo());
  EXPECT_EQ(db.FloorHeightSetting(), Floors(4));
}

TEST(ArchitectureBaseLine, KeepsGridLinesAndPublishesNothing) {
  Database db;
  auto& grid = AddTo<ed::ArchitectureBaseLine>(db);
  tools::ArchitectureBaseLineSetting s;
  s.Add("X1", {0, 0, 0}, {0, 100, 0});
  const std::size_t backups = db.BackupCount();
  grid.SetSetting(tools::ArchitectureBaseLineSetting());
  EXPECT_EQ(db.BackupCount(), backups);
  grid.SetSetting(s);
  grid.SetSetting(s);
  EXPECT_EQ(db.BackupCount(), backups + 1);
  EXPECT_TRUE(db.PendingRequests().empty());
  db.Undo();
  EXPECT_FALSE(grid.HasSetting());
  EXPECT_EQ(grid.GetSetting().Count(), 0u);
}

TEST(CustomPatterns, EveryChangeSnapshotsAndPublishes) {
  Database db;
  auto& mine = AddTo<ed::CustomPatterns>(db);
  ed::CustomPatterns other;
  other.Add("A", {1.0f});
  other.Add("B", {2.0f, 0.5f});
  other.Add("C", {0.1f, 0.2f, 0.3f});

  // AddRange takes one snapshot per pattern, three here, yet they share the step that EndStep
  // closes.
  const std::size_t backups = db.BackupCount();
  mine.AddRange(&other);
  db.EndStep();
  EXPECT_EQ(db.BackupCount(), backups + 3);
  EXPECT_EQ(db.Patterns().CustomPatterns(), mine.Get());
  EXPECT_EQ(mine.GetValues().size(), 3u);
  const std::int16_t b = mine.Find("B");
  EXPECT_TRUE(mine.IsEqualPattern(b, {2.0f, 0.5f}));
  EXPECT_TRUE(db.Patterns().Patterns.IsEnableIndex(b));

  mine.Remove(b);
  EXPECT_FALSE(mine.Contains(b));
  EXPECT_FALSE(db.Patterns().Patterns.IsEnableIndex(b));
  db.EndStep();
  db.Undo();
  EXPECT_TRUE(mine.Contains(b));
  EXPECT_TRUE(db.Patterns().CustomPatterns().Contains(b));

  // The cast gives the null a pointer type, so the call names the overload that takes another
  // holder.
  mine.Set(static_cast<const ed::CustomPatterns*>(nullptr));
  mine.Clear();
  EXPECT_EQ(db.Patterns().CustomPatterns().Count(), 0u);
  mine.AddRange(&mine);  // nothing to add from an empty table
  EXPECT_EQ(mine.GetValues().size(), 0u);
}

TEST(SystematicOrder, ReadsListsWithMissingElementsAndAbsentCounts) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  w.WriteInt32("Item.Count", 3);
  w.WriteString("Item.0", "Supply");
  w.WriteString("Item.2", "Exhaust");
  ed::SystematicOrder order;
  tools::DictionaryReader r(d);
  order.Read(r);
  // The missing Item.1 becomes an empty string, so "Exhaust" keeps index 2. The duct list has no
  // count at all and reads as empty.
  EXPECT_EQ(order.Order(), (std::vector<std::string>{"Supply", "", "Exhaust"}));
  EXPECT_TRUE(order.DuctOrder().empty());
}

TEST(SystematicOrder, SettersAlwaysSnapshotAndGettersCopy) {
  Database db;
  auto& order = AddTo<ed::SystematicOrder>(db);
  const std::size_t backups = db.BackupCount();
  order.SetOrder({"A"});
  order.SetOrder({"A"});
  order.SetDuctOrder({"SA", "RA"});
  EXPECT_EQ(db.BackupCount(), backups + 3);
  auto copy = order.DuctOrder();
  copy.push_back("EA");
  EXPECT_EQ(order.DuctOrder().size(), 2u);
  // No EndStep separates the three setters, so one Undo takes back both lists.
  db.Undo();
  EXPECT_TRUE(order.Order().empty());
  EXPECT_TRUE(order.DuctOrder().empty());
}

}  // namespace
}  // namespace plinth::test
