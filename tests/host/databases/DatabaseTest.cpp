#include <gtest/gtest.h>

#include <algorithm>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "tests/support/ProbeEntity.h"

namespace plinth::test {
namespace {

using databases::Database;

// Adds a probe in a step of its own, so that a later Undo takes back the test's edit and not this
// add as well. The database owns the entity; the returned pointer serves only as long as the
// entity is kept there.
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
  // ID 2 is free after the delete, yet the next entity gets 3, so an old ID held elsewhere cannot
  // come to mean another entity.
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
  // 100 goes in before 50, so the listing must sort them and cannot rely on the order of arrival.
  ASSERT_TRUE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), 100));
  ASSERT_TRUE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), 50));
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 50, 100}));
  db.Close();
  EXPECT_TRUE(ids().empty());
  // After Close an ID may be chosen afresh, and the listing holds nothing from before.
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
  // With the highest 32-bit ID taken there is no next one, so Add answers 0 and stores nothing. 0
  // is free to mean failure because it is refused as an ID; an ID already in use is refused too.
  ASSERT_TRUE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), UINT32_MAX));
  EXPECT_FALSE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), UINT32_MAX));
  EXPECT_FALSE(db.AddWhileOpening(std::make_unique<ProbeEntity>(), 0));
  EXPECT_EQ(db.Add(std::make_unique<ProbeEntity>()), 0u);
  EXPECT_EQ(db.Count(), 1u);
}

// A database limited to reserved IDs gives those, asks for more when they run out (taking
// only IDs above every one it gave), and gives none when no more can be had.
TEST(Database, GivesOnlyReservedIDsAndAsksForMoreWhenTheyRunOut) {
  Database db;
  std::vector<Database::IDRange> ranges = {{10, 12}, {5, 8}, {20, 20}};
  std::size_t asked = 0;
  db.LimitIDs(3, [&](std::string& why) -> std::optional<Database::IDRange> {
    if (asked < ranges.size()) return ranges[asked++];
    why = "no server";
    return std::nullopt;
  });
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(AddProbe(db)->ID());
  // 1 and 2 below the first limit, then 10 and 11; a range below what was given, or an empty
  // one, gives nothing; then no range at all, with its reason.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 10, 11}));
  EXPECT_EQ(db.Add(std::make_unique<ProbeEntity>()), 0u);
  EXPECT_EQ(db.IDRangeFailure(), "no IDs were reserved");
  EXPECT_EQ(db.Add(std::make_unique<ProbeEntity>()), 0u);
  EXPECT_EQ(db.IDRangeFailure(), "no IDs were reserved");
  EXPECT_EQ(db.Add(std::make_unique<ProbeEntity>()), 0u);
  EXPECT_EQ(db.IDRangeFailure(), "no server");
  EXPECT_EQ(asked, 3u);
  EXPECT_EQ(db.Count(), 4u);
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
  // The edits 1 to 2 and 2 to 3 each ask for a backup, but only the first snapshot, with value 1,
  // is kept. That is enough to undo the step, as the value in between is never shown again.
  EXPECT_EQ(db.BackupCount() - before, 2u);
  EXPECT_EQ(db.History().SnapshotsInLastStep(), 1u);

  p->log.clear();
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(p->Value(), 1);
  // The entity hears of one restore for the whole step, not one for each edit.
  EXPECT_EQ(p->log, std::vector<std::string>{"restore:3:1"});
  ASSERT_TRUE(db.Redo());
  EXPECT_EQ(p->Value(), 3);
  EXPECT_FALSE(db.Redo());
}

TEST(Database, BackupOutsideAStepOpensOneUntilTheNextBoundary) {
  Database db;
  ProbeEntity* p = AddProbe(db, 1);
  p->SetValue(2);
  // The second edit joins the step that the first one opened, which is why a single Undo takes
  // back both.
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
  // The entity left the database with the undone add, so it is looked up again by ID instead of
  // being reached through an old pointer.
  auto* p = dynamic_cast<ProbeEntity*>(db.FindEntity(id));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->log.back(), "add:3");

  db.BeginStep("delete");
  // The edit and the delete share a step. Undo has to bring the entity back and then return its
  // value to 0, not stop at the 7 it had when deleted.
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
  // Editing after an undo opens a new step, and from then on the undone value 2 can no longer be
  // reached.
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
  // The link is stored on the follower alone, yet it can be asked for from both ends.
  EXPECT_EQ(follower->GetLinkedList(), std::vector<std::uint32_t>{target->ID()});
  EXPECT_EQ(target->GetLinkedList(), std::vector<std::uint32_t>{follower->ID()});

  follower->log.clear();
  db.BeginStep("change");
  target->SetValue(4);
  db.EndStep();
  EXPECT_EQ(follower->log, std::vector<std::string>{"changed:Follow(1)"});

  follower->log.clear();
  // No step is opened or ended here: the follower has heard of the deletion by the time Delete
  // returns.
  target->Delete();
  EXPECT_EQ(follower->log, std::vector<std::string>{"deleted:Follow(1)"});
}

TEST(Database, ExternalReferencesAndTheirStatus) {
  Database db;
  auto ext = std::make_unique<Database>();
  ProbeEntity* inExt = AddProbe(*ext, 9);
  db.AddExternalReference(7, std::move(ext), 2);
  // An external entity is found by two numbers, the reference's ID and its ID within that
  // reference's own database. The second may equal an ID in the host database without a clash.
  EXPECT_EQ(db.FindEntity(7, inExt->ID()), inExt);
  EXPECT_TRUE(inExt->IsExternal());
  EXPECT_EQ(inExt->ExternalID(), 7u);
  EXPECT_EQ(db.GetExternalReferenceStatus(7), 2);
  // An unknown reference answers 0, the same status that below makes a known reference's entities
  // unfindable.
  EXPECT_EQ(db.GetExternalReferenceStatus(8), 0);
  db.SetExternalReferenceStatus(7, 0);
  EXPECT_EQ(db.FindEntity(7, inExt->ID()), nullptr);
}

TEST(Database, TracksChangesSinceTheLastSave) {
  Database db;
  ProbeEntity* a = AddProbe(db);
  ProbeEntity* b = AddProbe(db);
  db.MarkSaved();
  // The edit, the delete and the add run without an EndStep between them, so they form one step.
  a->SetValue(3);
  const std::uint32_t bID = b->ID();
  db.Delete(bID);
  const std::uint32_t c = db.Add(std::make_unique<ProbeEntity>());
  EXPECT_EQ(db.Changes().Changed, (std::unordered_set<std::uint32_t>{a->ID()}));
  EXPECT_EQ(db.Changes().Removed, (std::unordered_set<std::uint32_t>{bID}));
  EXPECT_EQ(db.Changes().Added, (std::unordered_set<std::uint32_t>{c}));
  // Saving empties the change sets but does not split the open step, so the single Undo below
  // reverses all three actions. Against the saved state the roles swap: the deleted entity counts
  // as added and the added one as removed.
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
  // Requests wait in the order they were made, along with their arguments.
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

  // After the map from 5 to 50 is applied, item A points to 50, while item B keeps 6 because the
  // map does not name it.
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
  // The counters are static because they are read after the entity is gone. The second starts at
  // -1, so a 0 later proves that the restore event really ran.
  static inline int destroyed = 0;
  static inline int destroyedBeforeRestoreReturned = -1;
  int touched = 0;
  ~SelfDeletingEntity() override { ++destroyed; }
  // The copy has to be of this same class, or it would lose the restore event that the test
  // depends on.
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

// States from elsewhere (another user's save) are taken in place, added or taken out, with
// the undo events, as no change to save; a bad list changes nothing.
TEST(Database, TakesInStatesFromElsewhereOutsideUndoAndTheChangeSet) {
  Database db;
  ProbeEntity* a = AddProbe(db, 1);
  AddProbe(db, 2);
  db.MarkSaved();
  const std::size_t steps = db.History().UndoDepth();
  const auto probe = [](int value) {
    auto p = std::make_unique<ProbeEntity>();
    p->SetValue(value);
    return p;
  };
  std::vector<Database::OpenedEntity> bad;
  bad.emplace_back(1, probe(10));
  std::uint32_t badID = 0;
  EXPECT_FALSE(db.TakeInFromElsewhere(std::move(bad), {1}, &badID));
  EXPECT_EQ(badID, 1u);
  EXPECT_EQ(a->Value(), 1);
  a->log.clear();
  std::vector<Database::OpenedEntity> in;
  in.emplace_back(7, probe(70));
  in.emplace_back(1, probe(10));
  ASSERT_TRUE(db.TakeInFromElsewhere(std::move(in), {2}));
  EXPECT_EQ(db.FindEntity(1), a);  // the same entity, its state copied in
  EXPECT_EQ(a->Value(), 10);
  EXPECT_EQ(a->log, (std::vector<std::string>{"restore:3:10"}));
  EXPECT_EQ(db.FindEntity(2), nullptr);
  ASSERT_NE(db.FindEntity(7), nullptr);
  EXPECT_EQ(static_cast<ProbeEntity*>(db.FindEntity(7))->log, (std::vector<std::string>{"add:3"}));
  EXPECT_TRUE(db.Changes().IsEmpty());
  EXPECT_EQ(db.History().UndoDepth(), steps);
  EXPECT_EQ(db.BackupCount(), 0u);
}

// A step that touches a given entity is forgotten, and with it each step further from now
// that shares an entity with a forgotten one; the others are kept and still undo and redo.
TEST(UndoHistory, ForgetsTheStepsTouchingEntitiesAndThoseChainedBehindThem) {
  Database db;
  ProbeEntity* a = AddProbe(db, 0);
  ProbeEntity* b = AddProbe(db, 0);
  ProbeEntity* c = AddProbe(db, 0);
  db.History().Clear();
  const auto step = [&db](std::vector<std::pair<ProbeEntity*, int>> values) {
    db.BeginStep("step");
    for (auto& [e, v] : values) e->SetValue(v);
    db.EndStep();
  };
  step({{a, 1}});          // kept: shares nothing with a forgotten step
  step({{b, 1}});          // forgotten: shares b with the next
  step({{b, 2}, {c, 1}});  // forgotten: touches c
  step({{b, 3}});          // kept: after the forgotten ones
  step({{a, 2}});          // undone below; kept on the redo stack
  step({{c, 2}});          // undone below; forgotten from the redo stack
  ASSERT_TRUE(db.Undo());
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(db.History().ForgetStepsTouching({c->ID()}), 3u);
  EXPECT_EQ(db.History().UndoDepth(), 2u);
  EXPECT_EQ(db.History().RedoDepth(), 1u);
  ASSERT_TRUE(db.Redo());
  EXPECT_EQ(a->Value(), 2);
  ASSERT_TRUE(db.Undo());
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(b->Value(), 2);
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(a->Value(), 0);
  EXPECT_FALSE(db.Undo());
  EXPECT_EQ(c->Value(), 1);
}

TEST(UndoHistory, EntityDeletedByItsOwnRestoreEventLivesUntilTheUndoEnds) {
  Database db;
  auto owned = std::make_unique<SelfDeletingEntity>();
  const std::uint32_t id = db.Add(std::move(owned));
  db.EndStep();
  auto* e = dynamic_cast<SelfDeletingEntity*>(db.FindEntity(id));
  db.BeginStep("change");
  e->SetValue(4);
  db.EndStep();
  // Counting starts here, so that instances destroyed during the set-up do not matter.
  SelfDeletingEntity::destroyed = 0;
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(SelfDeletingEntity::destroyedBeforeRestoreReturned, 0);
  EXPECT_EQ(db.FindEntity(id), nullptr);
  // The entity was deleted during the undo, so the undo must not list it as added.
  EXPECT_EQ(db.Changes().Added.count(id), 0u);
  EXPECT_GE(SelfDeletingEntity::destroyed, 1);  // freed once the undo is over
}

}  // namespace
}  // namespace plinth::test
