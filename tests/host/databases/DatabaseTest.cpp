#include <gtest/gtest.h>

#include <algorithm>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "tests/support/ProbeEntity.h"

namespace plinth::test {
namespace {

using databases::Database;

ProbeEntity* AddProbe(Database& db, int value = 0) {
  auto probe = std::make_unique<ProbeEntity>();
  probe->SetValue(value);  // not in a database yet: no snapshot
  ProbeEntity* raw = probe.get();
  db.Add(std::move(probe));
  db.EndStep();
  return raw;
}

TEST(Database, GivesIDsThatAreNeverReused) {
  Database db;
  ProbeEntity* a = AddProbe(db);
  ProbeEntity* b = AddProbe(db);
  EXPECT_EQ(a->ID(), 1u);
  EXPECT_EQ(b->ID(), 2u);
  const std::uint32_t bID = b->ID();
  ASSERT_TRUE(db.Delete(bID));
  EXPECT_EQ(db.FindEntity(bID), nullptr);
  EXPECT_EQ(AddProbe(db)->ID(), 3u);
  EXPECT_FALSE(db.Delete(99));
}

// Entities() answers in ID order whatever order entities came and went in: added with
// rising IDs, the last or a middle one deleted, a deleted one brought back by undo, one
// added out of turn while opening.
TEST(Database, ListsEntitiesInIDOrderAfterAddsDeletesAndUndo) {
  Database db;
  const auto ids = [&db] {
    std::vector<std::uint32_t> out;
    for (const databases::DbEntity* e : db.Entities()) out.push_back(e->ID());
    return out;
  };
  for (int i = 0; i < 5; ++i) AddProbe(db);
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  db.BeginStep("delete last");
  ASSERT_TRUE(db.Delete(5));
  db.EndStep();
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  db.BeginStep("delete middle");
  ASSERT_TRUE(db.Delete(2));
  db.EndStep();
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 3, 4}));
  AddProbe(db);
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 3, 4, 6}));
  ASSERT_TRUE(db.Undo());  // the add of 6
  ASSERT_TRUE(db.Undo());  // 2 comes back
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  ASSERT_TRUE(db.Undo());  // 5 comes back
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  ASSERT_TRUE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), 100));
  ASSERT_TRUE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), 50));
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 50, 100}));
  db.Close();
  EXPECT_TRUE(ids().empty());
  ASSERT_TRUE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), 7));
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{7}));
}

// Entities are found by ID wherever their IDs lie: opened densely or far apart, then with
// the gap between filled in one by one, deleted and brought back; each hears the opening
// event once.
TEST(Database, FindsEntitiesByIDWhereverTheIDsLie) {
  for (const std::vector<std::uint32_t>& opened :
       {std::vector<std::uint32_t>{1, 2, 3, 5}, std::vector<std::uint32_t>{1, 2, 3, 1000, 4000000000u}}) {
    Database db;
    std::vector<Database::OpenedEntity> read;
    std::vector<ProbeEntity*> probes;
    for (const std::uint32_t id : opened) {
      auto probe = std::make_unique<ProbeEntity>();
      probes.push_back(probe.get());
      read.emplace_back(id, std::move(probe));
    }
    ASSERT_TRUE(db.AddAllWhileOpening(std::move(read)));
    for (std::size_t i = 0; i < opened.size(); ++i) {
      EXPECT_EQ(db.FindEntity(opened[i]), probes[i]) << opened[i];
      EXPECT_EQ(probes[i]->log, std::vector<std::string>{"add:4"}) << opened[i];
    }
    EXPECT_EQ(db.FindEntity(4), nullptr);
    EXPECT_EQ(db.FindEntity(999), nullptr);
    // Filling the gap up to the far ID, and past it.
    for (std::uint32_t id = 6; id <= 1200; ++id) {
      if (id == 1000) continue;
      ASSERT_TRUE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), id));
      ASSERT_NE(db.FindEntity(id), nullptr);
      for (std::size_t i = 0; i < opened.size(); ++i) ASSERT_EQ(db.FindEntity(opened[i]), probes[i]) << id;
    }
    EXPECT_FALSE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), opened.back()));
    const std::size_t count = db.Count();
    EXPECT_EQ(count, opened.size() + 1194);  // 6 to 1200 but 1000
    const std::vector<databases::DbEntity*> all = db.Entities();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto* a, auto* b) { return a->ID() < b->ID(); }));
    const std::uint32_t far = opened.back();
    db.BeginStep("delete");
    ASSERT_TRUE(db.Delete(far));
    db.EndStep();
    EXPECT_EQ(db.FindEntity(far), nullptr);
    EXPECT_EQ(db.Count(), count - 1);
    ASSERT_TRUE(db.Undo());
    EXPECT_EQ(db.FindEntity(far), probes.back());
    EXPECT_EQ(db.Count(), count);
  }
}

TEST(Database, RefusesNewEntitiesOnceEveryIDIsGiven) {
  Database db;
  ASSERT_TRUE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), UINT32_MAX));
  EXPECT_FALSE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), UINT32_MAX));
  EXPECT_FALSE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), 0));
  EXPECT_EQ(db.Add(std::make_unique<ProbeEntity>()), 0u);
  EXPECT_EQ(db.Count(), 1u);
}

TEST(Database, StepKeepsFirstSnapshotAndCountsEveryBackup) {
  Database db;
  ProbeEntity* p = AddProbe(db, 1);
  const std::size_t before = db.BackupCount();
  db.BeginStep("edit");
  p->SetValue(2);
  p->SetValue(3);
  p->SetValue(3);  // equal: no Backup call at all
  db.EndStep();
  EXPECT_EQ(db.BackupCount() - before, 2u);
  EXPECT_EQ(db.History().SnapshotsInLastStep(), 1u);

  p->log.clear();
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(p->Value(), 1);
  EXPECT_EQ(p->log, std::vector<std::string>{"restore:3:1"});
  ASSERT_TRUE(db.Redo());
  EXPECT_EQ(p->Value(), 3);
  EXPECT_FALSE(db.Redo());
}

TEST(Database, BackupOutsideAStepOpensOneUntilTheNextBoundary) {
  Database db;
  ProbeEntity* p = AddProbe(db, 1);
  p->SetValue(2);
  p->SetName("x");
  EXPECT_TRUE(db.History().IsStepOpen());
  ASSERT_TRUE(db.Undo());  // closes and undoes the implicit step as one
  EXPECT_EQ(p->Value(), 1);
  EXPECT_EQ(p->Name(), "");
}

TEST(Database, AddAndDeleteArePartOfTheStep) {
  Database db;
  db.BeginStep("add");
  const std::uint32_t id = db.Add(std::make_unique<ProbeEntity>());
  db.EndStep();
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(db.FindEntity(id), nullptr);
  ASSERT_TRUE(db.Redo());
  auto* p = dynamic_cast<ProbeEntity*>(db.FindEntity(id));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->log.back(), "add:3");

  db.BeginStep("delete");
  p->SetValue(7);
  ASSERT_TRUE(p->Delete());
  db.EndStep();
  EXPECT_EQ(db.FindEntity(id), nullptr);
  ASSERT_TRUE(db.Undo());
  p = dynamic_cast<ProbeEntity*>(db.FindEntity(id));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Value(), 0);  // the change before the delete is undone too
  ASSERT_TRUE(db.Redo());
  EXPECT_EQ(db.FindEntity(id), nullptr);
}

TEST(Database, NewStepDropsRedo) {
  Database db;
  ProbeEntity* p = AddProbe(db, 1);
  p->SetValue(2);
  db.Undo();
  EXPECT_TRUE(db.History().CanRedo());
  p->SetValue(5);
  db.EndStep();
  EXPECT_FALSE(db.Redo());
  EXPECT_EQ(p->Value(), 5);
}

TEST(Database, LinkedEntitiesHearOfChangesAndDeletion) {
  Database db;
  ProbeEntity* target = AddProbe(db);
  ProbeEntity* follower = AddProbe(db);
  follower->AddLinkageItem("Follow(" + std::to_string(target->ID()) + ")", target);
  EXPECT_EQ(follower->GetLinkedList(), std::vector<std::uint32_t>{target->ID()});
  EXPECT_EQ(target->GetLinkedList(), std::vector<std::uint32_t>{follower->ID()});

  follower->log.clear();
  db.BeginStep("change");
  target->SetValue(4);
  db.EndStep();
  EXPECT_EQ(follower->log, std::vector<std::string>{"changed:Follow(1)"});

  follower->log.clear();
  target->Delete();
  EXPECT_EQ(follower->log, std::vector<std::string>{"deleted:Follow(1)"});
}

TEST(Database, ExternalReferencesAndTheirStatus) {
  Database db;
  auto ext = std::make_unique<Database>();
  ProbeEntity* inExt = AddProbe(*ext, 9);
  db.AddExternalReference(7, std::move(ext), 2);
  EXPECT_EQ(db.FindEntity(7, inExt->ID()), inExt);
  EXPECT_TRUE(inExt->IsExternal());
  EXPECT_EQ(inExt->ExternalID(), 7u);
  EXPECT_EQ(db.GetExternalReferenceStatus(7), 2);
  EXPECT_EQ(db.GetExternalReferenceStatus(8), 0);
  db.SetExternalReferenceStatus(7, 0);
  EXPECT_EQ(db.FindEntity(7, inExt->ID()), nullptr);
}

TEST(Database, TracksChangesSinceTheLastSave) {
  Database db;
  ProbeEntity* a = AddProbe(db);
  ProbeEntity* b = AddProbe(db);
  db.MarkSaved();
  a->SetValue(3);
  const std::uint32_t bID = b->ID();
  db.Delete(bID);
  const std::uint32_t c = db.Add(std::make_unique<ProbeEntity>());
  EXPECT_EQ(db.Changes().Changed, (std::unordered_set<std::uint32_t>{a->ID()}));
  EXPECT_EQ(db.Changes().Removed, (std::unordered_set<std::uint32_t>{bID}));
  EXPECT_EQ(db.Changes().Added, (std::unordered_set<std::uint32_t>{c}));
  db.MarkSaved();
  db.Undo();  // the add, delete and change go back: each is a change against the saved file
  EXPECT_EQ(db.Changes().Added, (std::unordered_set<std::uint32_t>{bID}));
  EXPECT_EQ(db.Changes().Removed, (std::unordered_set<std::uint32_t>{c}));
  EXPECT_EQ(db.Changes().Changed, (std::unordered_set<std::uint32_t>{a->ID()}));
}

TEST(Database, RefreshRequestsStayPendingUntilRefresh) {
  Database db;
  db.SetRedrawWindow(4);
  db.SetUpdateDrawEntity();
  ASSERT_EQ(db.PendingRequests().size(), 2u);
  EXPECT_EQ(db.PendingRequests()[0], (databases::RefreshRequest{"SetRedrawWindow", {4}}));
  EXPECT_EQ(db.RequestCount("SetUpdateDrawEntity"), 1u);
  db.Refresh();
  EXPECT_TRUE(db.PendingRequests().empty());
}

TEST(DbEntity, PersistsLinkageItemsAndRenumbersThem) {
  ProbeEntity p;
  p.AddLinkageItem("A", 5, "x", "");
  p.AddLinkageItem("B", 6);
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  p.Write(w);
  ProbeEntity q;
  tools::DictionaryReader r(d);
  q.Read(r);
  EXPECT_EQ(q.GetLinkageItems(), p.GetLinkageItems());

  databases::ReplacedInformation info;
  info.Add(5, 50);
  q.ReplacedEntityID(info);
  EXPECT_EQ(q.GetLinkageItem("A")->ID, 50u);
  EXPECT_EQ(q.GetLinkageItem("B")->ID, 6u);
}

}  // namespace
}  // namespace plinth::test

namespace plinth::test {
namespace {

// Deletes itself when undo or redo restores it, then keeps working on its own fields.
class SelfDeletingEntity : public ProbeEntity {
 public:
  static inline int destroyed = 0;
  static inline int destroyedBeforeRestoreReturned = -1;
  int touched = 0;
  ~SelfDeletingEntity() override { ++destroyed; }
  std::unique_ptr<databases::DbEntity> Clone() const override {
    auto e = std::make_unique<SelfDeletingEntity>();
    e->Copy(*this);
    return e;
  }
  void RestoreToDatabaseEvent(databases::DatabaseEventArg) override {
    const int before = destroyed;
    Delete();
    ++touched;  // still this object's memory
    destroyedBeforeRestoreReturned = destroyed - before;
  }
};

TEST(UndoHistory, EntityDeletedByItsOwnRestoreEventLivesUntilTheUndoEnds) {
  Database db;
  auto owned = std::make_unique<SelfDeletingEntity>();
  const std::uint32_t id = db.Add(std::move(owned));
  db.EndStep();
  auto* e = dynamic_cast<SelfDeletingEntity*>(db.FindEntity(id));
  db.BeginStep("change");
  e->SetValue(4);
  db.EndStep();
  SelfDeletingEntity::destroyed = 0;
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(SelfDeletingEntity::destroyedBeforeRestoreReturned, 0);
  EXPECT_EQ(db.FindEntity(id), nullptr);
  EXPECT_EQ(db.Changes().Added.count(id), 0u);
  EXPECT_GE(SelfDeletingEntity::destroyed, 1);  // freed once the undo is over
}

}  // namespace
}  // namespace plinth::test
