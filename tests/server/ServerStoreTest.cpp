// The server store against a real PostgreSQL server: a throwaway cluster that
// tests/server/pg-cluster.sh makes (PLINTH_PG_SOCKET names its socket folder; roles alice
// and bob, databases "plinth" and "other" owned by alice). What the server holds is checked
// with psql, not with our own reader.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <mutex>
#include <random>
#include <thread>

#include "plinth/app/SampleDrawing.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/store/RowStore.h"
#include "plinth/host/store/UnknownEntity.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/library/Registration.h"
#include "plinth/server/Address.h"
#include "plinth/server/Pq.h"
#include "plinth/server/ServerStore.h"

namespace plinth::server::test {
namespace {

using databases::Database;

std::string Socket() {
  const char* s = std::getenv("PLINTH_PG_SOCKET");
  return s ? s : "";
}

std::string AddressOf(const std::string& user, const std::string& drawing, const std::string& db = "plinth") {
  return "postgresql:///" + db + "?host=" + Socket() + "&user=" + user +
         (drawing.empty() ? "" : "&drawing=" + drawing);
}

// What psql prints for one query, unaligned and without headers.
std::string Psql(const std::string& sql, const std::string& db = "plinth", const std::string& user = "alice") {
  const std::string command = std::string(std::getenv("PLINTH_PG_BIN")) + "/psql -X -A -t -q -h '" + Socket() +
                              "' -U " + user + " -d " + db + " -c \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

class ServerStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Socket().empty()) GTEST_SKIP() << "no PostgreSQL cluster (run through tests/server/pg-cluster.sh)";
    std::string done;
    const store::Result r = InitServer(AddressOf("alice", ""), done);
    ASSERT_TRUE(r) << r.Message;
    Psql("GRANT USAGE ON SCHEMA plinth TO bob; GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA plinth TO bob");
    dir_ = std::filesystem::temp_directory_path() /
           ("plinth-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // Puts the sample drawing on the server under `drawing`.
  void PutSample(const std::string& drawing) {
    Database db;
    app::BuildSampleDrawing(db);
    const std::string file = (dir_ / (drawing + ".plinth")).string();
    ASSERT_TRUE(store::SaveNewDrawing(db, file, false));
    Copy(file, AddressOf("alice", drawing));
  }

  static std::unique_ptr<store::RowStore> StoreAt(const std::string& where) {
    if (!IsServerAddress(where)) return std::make_unique<store::FileRowStore>(where);
    store::Result failure;
    std::unique_ptr<store::RowStore> s = ServerStore::Connect(where, failure);
    EXPECT_TRUE(s) << failure.Message;
    return s;
  }

  static void Copy(const std::string& from, const std::string& to) {
    store::DrawingRows rows;
    const std::unique_ptr<store::RowStore> source = StoreAt(from);
    ASSERT_TRUE(source);
    const store::Result read = source->ReadRows(rows);
    ASSERT_TRUE(read) << read.Message;
    const std::unique_ptr<store::RowStore> target = StoreAt(to);
    ASSERT_TRUE(target);
    const store::Result written = target->WriteNewDrawing(rows);
    ASSERT_TRUE(written) << written.Message;
  }

  // A client with the drawing open.
  struct Client {
    std::unique_ptr<ServerStore> store;
    Database db;
  };
  static std::unique_ptr<Client> OpenAs(const std::string& user, const std::string& drawing) {
    auto c = std::make_unique<Client>();
    store::Result failure;
    c->store = ServerStore::Connect(AddressOf(user, drawing), failure);
    EXPECT_TRUE(c->store) << failure.Message;
    if (!c->store) return nullptr;
    const store::Result r = c->store->Open(c->db, entities::drawing::Registry().Factory());
    EXPECT_TRUE(r) << r.Message;
    return c;
  }

  static void SetName(Database& db, std::uint32_t id, const std::string& name) {
    databases::DbEntity* e = db.FindEntity(id);
    ASSERT_NE(e, nullptr);
    db.BeginStep("set Name");
    ASSERT_TRUE(e->SetParameter("Name", name));
    db.EndStep();
  }

  std::filesystem::path dir_;
  static inline int counter_ = 0;
};

// The sample drawing's layer "Supply air duct".
constexpr std::uint32_t kLayer = 11;
constexpr std::uint32_t kOtherLayer = 10;

std::string LayerNameOnServer(const std::string& drawing, std::uint32_t id) {
  // The name is inside the row's bytes: look for it there rather than decoding with our code.
  return Psql("SELECT changed_by || ' ' || version FROM plinth.entities e JOIN plinth.drawings d ON "
              "d.id = e.drawing WHERE d.name = '" + drawing + "' AND e.id = " + std::to_string(id));
}

TEST_F(ServerStoreTest, TheSecondOfTwoSavesOfOneLayerIsRefusedNamingItAndTheFirstIsKept) {
  PutSample("layers");
  auto alice = OpenAs("alice", "layers"), bob = OpenAs("bob", "layers");
  ASSERT_TRUE(alice && bob);
  SetName(alice->db, kLayer, "M-Duct");
  SetName(bob->db, kLayer, "Bob's duct");
  // A save is one exchange with the server; a refused one takes a second, its ROLLBACK.
  const std::uint64_t aliceBefore = alice->store->RoundTrips(), bobBefore = bob->store->RoundTrips();
  const store::Result first = alice->store->SaveChanges(alice->db);
  ASSERT_TRUE(first) << first.Message;
  const store::Result second = bob->store->SaveChanges(bob->db);
  EXPECT_EQ(alice->store->RoundTrips() - aliceBefore, 1u);
  EXPECT_EQ(bob->store->RoundTrips() - bobBefore, 2u);
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.Message.starts_with("#11 Drawing.Layer.Layer \"Bob's duct\" was changed by alice at "))
      << second.Message;
  EXPECT_TRUE(second.Message.ends_with("; nothing was saved")) << second.Message;
  EXPECT_EQ(second.Message.find('\n'), std::string::npos);
  EXPECT_EQ(LayerNameOnServer("layers", kLayer), "alice 2");
  EXPECT_EQ(Psql("SELECT position('\\x4d2d44756374'::bytea IN data) > 0 FROM plinth.entities WHERE id = 11 "
                 "AND drawing = (SELECT id FROM plinth.drawings WHERE name = 'layers')"),
            "t");  // "M-Duct"
  EXPECT_EQ(Psql("SELECT revision FROM plinth.drawings WHERE name = 'layers'"), "2");
  EXPECT_EQ(Psql("SELECT string_agg(saved_by, ',' ORDER BY r.revision) FROM plinth.revisions r JOIN "
                 "plinth.drawings d ON d.id = r.drawing WHERE d.name = 'layers'"),
            "alice,alice");
}

// Server rows are outside input: one taken away by hand is a conflict like any other.
TEST_F(ServerStoreTest, ARowRemovedFromTheServerByHandIsRefusedAsAConflict) {
  PutSample("byhand");
  auto alice = OpenAs("alice", "byhand");
  ASSERT_TRUE(alice);
  Psql("DELETE FROM plinth.entities WHERE id = 11 AND drawing = (SELECT id FROM plinth.drawings WHERE name = "
       "'byhand')",
       "plinth", "postgres");
  SetName(alice->db, kLayer, "M-Duct");
  const store::Result r = alice->store->SaveChanges(alice->db);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Message, "#11 Drawing.Layer.Layer \"M-Duct\" is no longer on the server; nothing was saved");
}

TEST_F(ServerStoreTest, ARefusedSaveWritesNothingAndNamesEveryConflictingEntity) {
  PutSample("partial");
  auto alice = OpenAs("alice", "partial"), bob = OpenAs("bob", "partial");
  ASSERT_TRUE(alice && bob);
  SetName(alice->db, kLayer, "M-Duct");
  SetName(alice->db, kOtherLayer, "A-Wall");
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  const std::string before = Psql("SELECT string_agg(id || ':' || version || ':' || md5(coalesce(data, '')), ',' "
                                  "ORDER BY id) FROM plinth.entities");
  // Bob changes one row nobody else touched, and both rows alice changed (one deleted).
  SetName(bob->db, 9, "Bob's general");
  SetName(bob->db, kLayer, "Bob's duct");
  bob->db.BeginStep("delete");
  ASSERT_TRUE(bob->db.Delete(kOtherLayer));
  bob->db.EndStep();
  const store::Result refused = bob->store->SaveChanges(bob->db);
  ASSERT_FALSE(refused);
  // A row deleted here is named as this client last read it.
  EXPECT_NE(refused.Message.find("#10 Drawing.Layer.Layer \"Architecture\" was changed by alice at "),
            std::string::npos)
      << refused.Message;
  EXPECT_NE(refused.Message.find("\n#11 Drawing.Layer.Layer \"Bob's duct\" was changed by alice at "),
            std::string::npos)
      << refused.Message;
  EXPECT_EQ(refused.Message.find("#9 "), std::string::npos);
  EXPECT_EQ(Psql("SELECT string_agg(id || ':' || version || ':' || md5(coalesce(data, '')), ',' ORDER BY id) "
                 "FROM plinth.entities"),
            before);
  EXPECT_EQ(Psql("SELECT revision FROM plinth.drawings WHERE name = 'partial'"), "2");
}

TEST_F(ServerStoreTest, ADeletedEntityLeavesATombstoneAndAnEditOfItIsRefused) {
  PutSample("deletes");
  auto alice = OpenAs("alice", "deletes"), bob = OpenAs("bob", "deletes");
  ASSERT_TRUE(alice && bob);
  alice->db.BeginStep("delete");
  ASSERT_TRUE(alice->db.Delete(kLayer));
  alice->db.EndStep();
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  EXPECT_EQ(Psql("SELECT deleted, data IS NULL, version FROM plinth.entities WHERE id = 11 AND drawing = "
                 "(SELECT id FROM plinth.drawings WHERE name = 'deletes')"),
            "t|t|2");
  SetName(bob->db, kLayer, "Bob's duct");
  const store::Result refused = bob->store->SaveChanges(bob->db);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.Message.find("#11 Drawing.Layer.Layer \"Bob's duct\" was deleted by alice"), std::string::npos)
      << refused.Message;
  // A client that opens now does not see it.
  auto carol = OpenAs("alice", "deletes");
  ASSERT_TRUE(carol);
  EXPECT_EQ(carol->db.FindEntity(kLayer), nullptr);
  EXPECT_NE(carol->db.FindEntity(kOtherLayer), nullptr);
}

TEST_F(ServerStoreTest, ASaveThatRefersToAnEntitySomeoneElseDeletedIsRefused) {
  PutSample("references");
  auto alice = OpenAs("alice", "references"), bob = OpenAs("bob", "references");
  ASSERT_TRUE(alice && bob);
  // Alice deletes layout #33 (forced: viewport #34 lies on it); Bob changes that viewport.
  alice->db.BeginStep("delete");
  ASSERT_TRUE(alice->db.Delete(33));
  alice->db.EndStep();
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  bob->db.BeginStep("scale");
  ASSERT_TRUE(bob->db.FindEntity(34)->SetParameter("ScaleDenominator", "50"));
  bob->db.EndStep();
  const store::Result refused = bob->store->SaveChanges(bob->db);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.Message.starts_with("#34 Drawing.Viewport.Viewport \"Level 2\" refers to #33 "
                                          "Drawing.Layout.Layout, which alice deleted at "))
      << refused.Message;
  EXPECT_EQ(Psql("SELECT version FROM plinth.entities WHERE id = 34 AND drawing = "
                 "(SELECT id FROM plinth.drawings WHERE name = 'references')"),
            "1");
  // Alice's own forced delete went in with her save, and her unchanged viewport is no conflict.
  SetName(alice->db, kLayer, "M-Duct");
  EXPECT_TRUE(alice->store->SaveChanges(alice->db));
}

// The references a drawing's own check knows, each checked against a delete by someone else;
// other IDs in a row (a mask's layer entries) are no references.
TEST_F(ServerStoreTest, EveryReferenceTheDrawingCheckKnowsIsCheckedAgainstOthersDeletes) {
  struct Case {
    const char* drawing;
    std::uint32_t deleted, changed;
    const char* parameter;
    const char* value;
    const char* refused;  // the start of the message, or "" when the save goes in
  };
  const Case cases[] = {
      {"ref-purpose", 7, kLayer, "Name", "M-Duct",
       "#11 Drawing.Layer.Layer \"M-Duct\" refers to #7 System.Purpose.Purpose, which alice deleted at "},
      {"ref-parts", 8, kLayer, "Name", "M-Duct",
       "#11 Drawing.Layer.Layer \"M-Duct\" refers to #8 System.PartsSubSet.PartsSubSet, which alice deleted at "},
      {"ref-target", 53, 54, "StringLine", "B-B",
       "#54 General.SectionViewMark.SectionViewMark refers to #53 Drawing.Viewport.Viewport, which alice deleted at "},
      {"ref-mask", kOtherLayer, 31, "Name", "Level 1A", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    PutSample(c.drawing);
    auto alice = OpenAs("alice", c.drawing), bob = OpenAs("bob", c.drawing);
    ASSERT_TRUE(alice && bob);
    alice->db.BeginStep("delete");
    ASSERT_TRUE(alice->db.Delete(c.deleted));
    alice->db.EndStep();
    ASSERT_TRUE(alice->store->SaveChanges(alice->db));
    bob->db.BeginStep("set");
    ASSERT_TRUE(bob->db.FindEntity(c.changed)->SetParameter(c.parameter, c.value));
    bob->db.EndStep();
    const store::Result r = bob->store->SaveChanges(bob->db);
    if (*c.refused) {
      ASSERT_FALSE(r);
      EXPECT_TRUE(r.Message.starts_with(c.refused)) << r.Message;
    } else {
      EXPECT_TRUE(r) << r.Message;
    }
  }
}

TEST_F(ServerStoreTest, ADeleteIsRefusedWhenSomeoneElseMeanwhileMadeAnEntityReferToIt) {
  PutSample("referred");
  auto alice = OpenAs("alice", "referred"), bob = OpenAs("bob", "referred");
  ASSERT_TRUE(alice && bob);
  // Bob gives layer #9 the purpose #7; alice, who has not seen that, deletes #7 (layer #11,
  // which she sees refers to it, is hers to leave behind, as a forced delete does).
  bob->db.BeginStep("set");
  ASSERT_TRUE(bob->db.FindEntity(9)->SetParameter("PurposeID", "7"));
  bob->db.EndStep();
  ASSERT_TRUE(bob->store->SaveChanges(bob->db));
  alice->db.BeginStep("delete");
  ASSERT_TRUE(alice->db.Delete(7));
  alice->db.EndStep();
  const store::Result refused = alice->store->SaveChanges(alice->db);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.Message.starts_with("#7 System.Purpose.Purpose \"Supply air\" is referred to by #9 "
                                          "Drawing.Layer.Layer \"General\", which bob changed at "))
      << refused.Message;
  EXPECT_EQ(refused.Message.find('\n'), std::string::npos) << refused.Message;
  EXPECT_EQ(Psql("SELECT deleted FROM plinth.entities WHERE id = 7 AND drawing = "
                 "(SELECT id FROM plinth.drawings WHERE name = 'referred')"),
            "f");
  // Bob's own later delete of it, knowing his reference, goes in.
  bob->db.BeginStep("delete");
  ASSERT_TRUE(bob->db.Delete(7));
  bob->db.EndStep();
  const store::Result forced = bob->store->SaveChanges(bob->db);
  EXPECT_TRUE(forced) << forced.Message;
}

TEST_F(ServerStoreTest, CatchingUpTakesOthersRowsKeepsOwnChangesAndAsksWhereBothChanged) {
  PutSample("catchup");
  auto alice = OpenAs("alice", "catchup"), bob = OpenAs("bob", "catchup");
  ASSERT_TRUE(alice && bob);
  SetName(alice->db, 9, "A-General");
  SetName(alice->db, kOtherLayer, "A-Wall");
  SetName(alice->db, kLayer, "A-Duct");
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  // Bob changed #12 alone, and #10 and #11 as alice did, and deleted #9 that she changed:
  // he keeps his #11 and his delete, takes her #10.
  bob->db.BeginStep("delete");
  ASSERT_TRUE(bob->db.Delete(9));
  bob->db.EndStep();
  SetName(bob->db, 12, "B-Folder");
  SetName(bob->db, kOtherLayer, "B-Wall");
  SetName(bob->db, kLayer, "B-Duct");
  std::vector<std::string> asked;
  std::size_t taken = 0;
  const store::Result r = bob->store->CatchUp(
      bob->db, entities::drawing::Registry().Factory(),
      [&](const ServerStore::BothChanged& both) {
        asked.push_back(both.Line);
        return both.ID == kLayer || both.ID == 9;
      },
      taken);
  ASSERT_TRUE(r) << r.Message;
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_TRUE(asked[0].starts_with("#9 Drawing.Layer.Layer \"General\": changed here and changed by alice at ")) << asked[0];
  EXPECT_TRUE(asked[1].starts_with("#10 Drawing.Layer.Layer \"B-Wall\": changed here and changed by alice at ")) << asked[1];
  EXPECT_TRUE(asked[2].starts_with("#11 Drawing.Layer.Layer \"B-Duct\"")) << asked[2];
  EXPECT_EQ(taken, 1u);  // #10
  const auto name = [&](std::uint32_t id) {
    std::optional<std::string> v;
    bob->db.FindEntity(id)->GetParameter("Name", v);
    return v.value_or("");
  };
  EXPECT_EQ(bob->db.FindEntity(9), nullptr);
  EXPECT_EQ(name(kOtherLayer), "A-Wall");
  EXPECT_EQ(name(kLayer), "B-Duct");
  EXPECT_EQ(name(12), "B-Folder");
  const store::Result saved = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(saved) << saved.Message;
  EXPECT_EQ(Psql("SELECT string_agg(e.id || ':' || changed_by || ':' || version, ',' ORDER BY e.id) FROM "
                 "plinth.entities e JOIN plinth.drawings d ON d.id = e.drawing WHERE d.name = 'catchup' AND "
                 "e.id BETWEEN 9 AND 12"),
            "9:bob:3,10:alice:2,11:bob:3,12:bob:2");
}

// Catching up takes others' rows in place and keeps this client's undo steps, but for those
// that touch a row someone else changed and the earlier ones that share an entity with them;
// undoing a kept step is an ordinary change, refused at save when someone changed the row.
TEST_F(ServerStoreTest, CatchingUpKeepsTheUndoStepsThatTouchNoRowSomeoneElseChanged) {
  PutSample("undo");
  auto alice = OpenAs("alice", "undo"), bob = OpenAs("bob", "undo");
  ASSERT_TRUE(alice && bob);
  const auto name = [&](std::uint32_t id) {
    std::optional<std::string> v;
    databases::DbEntity* e = bob->db.FindEntity(id);
    if (e) e->GetParameter("Name", v);
    return e ? v.value_or("") : "(none)";
  };
  databases::DbEntity* duct = bob->db.FindEntity(kLayer);
  SetName(bob->db, 9, "B-General");  // kept: nobody else touched #9
  SetName(bob->db, 12, "B-Folder");  // forgotten: shares #12 with the next step
  bob->db.BeginStep("two");          // forgotten: alice changed #11
  ASSERT_TRUE(bob->db.FindEntity(kLayer)->SetParameter("Name", "B-Duct"));
  ASSERT_TRUE(bob->db.FindEntity(12)->SetParameter("Name", "B-Folder 2"));
  bob->db.EndStep();
  SetName(bob->db, 12, "B-Folder 3");  // kept: after the forgotten step, on what it left
  // Alice renames #11, deletes #10 and adds a layer.
  SetName(alice->db, kLayer, "A-Duct");
  alice->db.BeginStep("edit");
  ASSERT_TRUE(alice->db.Delete(kOtherLayer));
  const std::uint32_t added = alice->db.Add(alice->db.FindEntity(9)->Clone());
  alice->db.EndStep();
  ASSERT_NE(added, 0u);
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));

  std::size_t taken = 0;
  const store::Result r = bob->store->CatchUp(
      bob->db, entities::drawing::Registry().Factory(), [](const ServerStore::BothChanged&) { return false; }, taken);
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(taken, 3u);
  EXPECT_EQ(bob->db.FindEntity(kLayer), duct);  // taken in place
  EXPECT_EQ(name(kLayer), "A-Duct");
  EXPECT_EQ(name(kOtherLayer), "(none)");
  EXPECT_EQ(name(added), "General");
  EXPECT_EQ(bob->db.History().UndoDepth(), 2u);
  EXPECT_EQ(bob->db.History().RedoDepth(), 0u);
  EXPECT_TRUE(bob->db.Changes().Changed.count(9) && bob->db.Changes().Changed.count(12));
  EXPECT_FALSE(bob->db.Changes().Changed.count(kLayer) || bob->db.Changes().Added.count(added));

  // Bob saves; then alice (anew) renames #9 over his save.
  ASSERT_TRUE(bob->store->SaveChanges(bob->db));
  auto carol = OpenAs("alice", "undo");
  ASSERT_TRUE(carol);
  SetName(carol->db, 9, "A-General");
  ASSERT_TRUE(carol->store->SaveChanges(carol->db));
  // Undoing his two kept steps is a change like any other: the save of #9 is refused.
  ASSERT_TRUE(bob->db.Undo());
  EXPECT_EQ(name(12), "B-Folder 2");
  ASSERT_TRUE(bob->db.Undo());
  EXPECT_EQ(name(9), "General");
  EXPECT_FALSE(bob->db.Undo());
  EXPECT_EQ(name(kLayer), "A-Duct");
  const store::Result refused = bob->store->SaveChanges(bob->db);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.Message.starts_with("#9 Drawing.Layer.Layer \"General\" was changed by alice at "))
      << refused.Message;
  // He takes hers for #9, and the rest of his undo goes in.
  ASSERT_TRUE(bob->store->CatchUp(
      bob->db, entities::drawing::Registry().Factory(), [](const ServerStore::BothChanged&) { return false; }, taken));
  EXPECT_EQ(taken, 1u);
  EXPECT_EQ(name(9), "A-General");
  EXPECT_EQ(bob->db.History().RedoDepth(), 1u);  // the step that touched #9 is forgotten
  const store::Result saved = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(saved) << saved.Message;
  EXPECT_EQ(Psql("SELECT string_agg(e.id || ':' || changed_by || ':' || version, ',' ORDER BY e.id) FROM "
                 "plinth.entities e JOIN plinth.drawings d ON d.id = e.drawing WHERE d.name = 'undo' AND "
                 "e.id BETWEEN 9 AND 12"),
            "9:alice:3,10:alice:2,11:alice:2,12:bob:3");
}

TEST_F(ServerStoreTest, AReadOnlyRoleOrALostConnectionSavesNothingAndTheClientGoesOn) {
  PutSample("faults");
  auto bob = OpenAs("bob", "faults");
  ASSERT_TRUE(bob);
  Psql("REVOKE INSERT, UPDATE ON ALL TABLES IN SCHEMA plinth FROM bob");
  SetName(bob->db, kLayer, "Bob's duct");
  const store::Result readOnly = bob->store->SaveChanges(bob->db);
  Psql("GRANT INSERT, UPDATE ON ALL TABLES IN SCHEMA plinth TO bob");
  ASSERT_FALSE(readOnly);
  EXPECT_NE(readOnly.Message.find("permission denied"), std::string::npos) << readOnly.Message;
  EXPECT_TRUE(readOnly.Message.ends_with("; nothing was saved")) << readOnly.Message;
  EXPECT_EQ(readOnly.Message.find('\n'), std::string::npos);
  EXPECT_EQ(LayerNameOnServer("faults", kLayer), "alice 1");
  // The server ends bob's connection while he is idle (an administrator): the next save
  // connects again and goes in.
  Psql("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = 'bob'", "plinth", "postgres");
  const store::Result saved = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(saved) << saved.Message;
  EXPECT_EQ(LayerNameOnServer("faults", kLayer), "bob 2");
}

// Clears the statement hook when a test ends, run or not.
struct HookCleared {
  ~HookCleared() { pq::SetStatementHookForTests("", pq::HookAt::BeforeSending, {}); }
};

std::string SavesOnServer(const std::string& drawing) {
  return Psql("SELECT d.revision || ' ' || count(r.*) FROM plinth.drawings d LEFT JOIN plinth.revisions r ON "
              "r.drawing = d.id WHERE d.name = '" + drawing + "' GROUP BY d.revision");
}

// Waits (a few seconds at most) until others see the drawing at `revision`: the COMMIT of
// the save that takes it has gone through.
void WaitForRevision(const std::string& drawing, int revision) {
  for (int i = 0; i < 500; ++i) {
    if (Psql("SELECT revision >= " + std::to_string(revision) + " FROM plinth.drawings WHERE name = '" + drawing +
             "'") == "t")
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The connection is lost while the COMMIT is on its way: before it reached the server, or
// once the server committed (seen as the end of the connection, or as a read that fails).
// The client waits for the old server process to end, looks its save ID up, says which it
// was, and goes on.
TEST_F(ServerStoreTest, ALostCommitIsLookedUpAndReportedAsSavedOrNotSaved) {
  PutSample("lost");
  auto bob = OpenAs("bob", "lost");
  ASSERT_TRUE(bob);
  const HookCleared cleared;
  const std::string address = AddressOf("bob", "lost");
  struct Case {
    pq::HookAt at;
    pq::Connection::Drop how;
    const char* name;
    std::string message, layer, saves;
    bool saved;
  };
  const Case cases[] = {
      {pq::HookAt::BeforeSending, pq::Connection::Drop::Closed, "Never sent",
       address + ": the connection was lost while saving; not saved", "alice 1", "1 1", false},
      {pq::HookAt::AnswerArrived, pq::Connection::Drop::Closed, "Answer lost",
       "the connection was lost while saving; saved as revision 2", "bob 2", "2 2", true},
      {pq::HookAt::AnswerArrived, pq::Connection::Drop::ReadFails, "Read failed",
       "the connection was lost while saving; saved as revision 3", "bob 3", "3 3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetName(bob->db, kLayer, c.name);
    pq::SetStatementHookForTests("COMMIT", c.at, [&c](pq::Connection& connection) {
      if (c.saved) WaitForRevision("lost", c.saves[0] - '0');
      connection.DropForTests(c.how);
    });
    const store::Result r = bob->store->SaveChanges(bob->db);
    EXPECT_EQ(static_cast<bool>(r), c.saved);
    EXPECT_EQ(r.Message, c.message);
    EXPECT_EQ(LayerNameOnServer("lost", kLayer), c.layer);
    EXPECT_EQ(SavesOnServer("lost"), c.saves);
    EXPECT_EQ(bob->db.Changes().IsEmpty(), c.saved);
  }
  // The server cannot be asked at once (bob may not log in for a moment): the outcome stays
  // unknown, and the next save looks it up before anything else.
  SetName(bob->db, kLayer, "Unknown");
  pq::SetStatementHookForTests("COMMIT", pq::HookAt::AnswerArrived, [](pq::Connection& connection) {
    WaitForRevision("lost", 4);
    connection.DropForTests();
    Psql("ALTER ROLE bob NOLOGIN", "plinth", "postgres");
  });
  const store::Result unknown = bob->store->SaveChanges(bob->db);
  Psql("ALTER ROLE bob LOGIN", "plinth", "postgres");
  EXPECT_FALSE(unknown);
  EXPECT_TRUE(unknown.Message.ends_with("; whether the save went in is unknown: the next save looks it up first"))
      << unknown.Message;
  EXPECT_EQ(LayerNameOnServer("lost", kLayer), "bob 4");
  const store::Result settled = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(settled) << settled.Message;
  EXPECT_EQ(settled.Message, "the save whose connection was lost went in as revision 4");
  EXPECT_EQ(SavesOnServer("lost"), "4 4");
  // The client goes on where it was: the next save is checked against what went in.
  SetName(bob->db, kLayer, "After");
  const store::Result next = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(next) << next.Message;
  EXPECT_EQ(next.Message, "");
  EXPECT_EQ(LayerNameOnServer("lost", kLayer), "bob 5");
}

// A save that never went out whole on a sound connection (libpq refused to send a statement
// of it) cannot have gone in: it says so at once, the client keeps its own server process,
// and its changes go in with the next save.
TEST_F(ServerStoreTest, ASaveNotSentWholeOnASoundConnectionIsNotSavedAndTheClientGoesOn) {
  PutSample("unsent");
  auto bob = OpenAs("bob", "unsent");
  ASSERT_TRUE(bob);
  const HookCleared cleared;
  const std::string session = "SELECT pid FROM pg_stat_activity WHERE usename = 'bob'";
  const std::string before = Psql(session);
  for (const char* statement : {"BEGIN", "COMMIT"}) {
    SCOPED_TRACE(statement);
    SetName(bob->db, kLayer, statement);
    pq::SetStatementHookForTests(statement, pq::HookAt::NotSent, [](pq::Connection&) {});
    const store::Result r = bob->store->SaveChanges(bob->db);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Message.starts_with(AddressOf("bob", "unsent") +
                                      ": cannot save: the save could not be sent to the server"))
        << r.Message;
    EXPECT_TRUE(r.Message.ends_with("; not saved")) << r.Message;
    EXPECT_EQ(LayerNameOnServer("unsent", kLayer), "alice 1");
    EXPECT_EQ(SavesOnServer("unsent"), "1 1");
    EXPECT_FALSE(bob->db.Changes().IsEmpty());
  }
  EXPECT_EQ(Psql(session), before);
  const store::Result saved = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(saved) << saved.Message;
  EXPECT_EQ(LayerNameOnServer("unsent", kLayer), "bob 2");
}

// The connection is lost while the COMMIT of a new drawing's rows is on its way: the
// write's save ID is looked up as a save's is, and the copy says which it was.
TEST_F(ServerStoreTest, ALostCommitOfANewDrawingIsLookedUpAndReportedAsSavedOrNotSaved) {
  Database db;
  app::BuildSampleDrawing(db);
  const std::string file = (dir_ / "new.plinth").string();
  ASSERT_TRUE(store::SaveNewDrawing(db, file, false));
  store::DrawingRows rows;
  ASSERT_TRUE(StoreAt(file)->ReadRows(rows));
  const HookCleared cleared;
  struct Case {
    pq::HookAt at;
    std::string drawing, message;
    bool saved;
  };
  const Case cases[] = {
      {pq::HookAt::BeforeSending, "newlost1",
       AddressOf("alice", "newlost1") + ": the connection was lost while writing the drawing; not saved", false},
      {pq::HookAt::AnswerArrived, "newlost2", "the connection was lost while writing the drawing; saved as revision 1",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    const std::unique_ptr<store::RowStore> target = StoreAt(AddressOf("alice", c.drawing));
    ASSERT_TRUE(target);
    pq::SetStatementHookForTests("COMMIT", c.at, [&c](pq::Connection& connection) {
      if (c.saved) WaitForRevision(c.drawing, 1);
      connection.DropForTests();
    });
    const store::Result r = target->WriteNewDrawing(rows);
    EXPECT_EQ(static_cast<bool>(r), c.saved);
    EXPECT_EQ(r.Message, c.message);
    EXPECT_EQ(Psql("SELECT count(e.*) FROM plinth.drawings d JOIN plinth.entities e ON e.drawing = d.id "
                   "WHERE d.name = '" + c.drawing + "'"),
              c.saved ? std::to_string(rows.Rows.size()) : "0");
  }
}

// A client killed (SIGKILL) while its large save is on the server, every row sent and the
// COMMIT not yet: the server keeps nothing of it, and the next client saves as usual.
TEST_F(ServerStoreTest, AClientKilledInTheMiddleOfALargeSaveLeavesNothing) {
  PutSample("killed");
  const std::string rows = "SELECT count(*) || ' ' || md5(string_agg(id || ':' || version || ':' || "
                           "md5(coalesce(data, '')), ',' ORDER BY id)) FROM plinth.entities";
  const std::string before = Psql(rows), saves = SavesOnServer("killed");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Its own connection, made after the fork; it never returns to the test.
    pq::SetStatementHookForTests("COMMIT", pq::HookAt::BeforeSending, [](pq::Connection&) { ::raise(SIGKILL); });
    std::unique_ptr<Client> c = OpenAs("bob", "killed");
    if (!c) ::_exit(2);
    databases::DbEntity* layer = c->db.FindEntity(kLayer);
    c->db.BeginStep("many layers");
    for (int i = 0; i < 2000; ++i) c->db.Add(layer->Clone());
    layer->SetParameter("Name", "Killed");
    c->db.EndStep();
    c->store->SaveChanges(c->db);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;
  EXPECT_EQ(Psql(rows), before);
  EXPECT_EQ(SavesOnServer("killed"), saves);
  // The dead client's transaction holds no lock: the drawing row is free again.
  auto alice = OpenAs("alice", "killed");
  ASSERT_TRUE(alice);
  SetName(alice->db, kLayer, "Alive");
  const store::Result saved = alice->store->SaveChanges(alice->db);
  ASSERT_TRUE(saved) << saved.Message;
  EXPECT_EQ(LayerNameOnServer("killed", kLayer), "alice 2");
}

// A server restart while the client is idle costs nothing (the next save connects again);
// one in the middle of a save leaves nothing of it, says so in one line, and the client's
// changes go in with its next save.
TEST_F(ServerStoreTest, AServerRestartLosesNoSaveAndTheClientGoesOn) {
  const char* restart = std::getenv("PLINTH_PG_RESTART");
  if (!restart) GTEST_SKIP() << "no restart program (run through tests/server/pg-cluster.sh)";
  PutSample("restart");
  auto bob = OpenAs("bob", "restart");
  ASSERT_TRUE(bob);
  const HookCleared cleared;
  SetName(bob->db, kLayer, "Idle");
  ASSERT_EQ(std::system(restart), 0);
  store::Result r = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(LayerNameOnServer("restart", kLayer), "bob 2");

  SetName(bob->db, kLayer, "Busy");
  int restarted = -1;
  pq::SetStatementHookForTests("COMMIT", pq::HookAt::BeforeSending,
                               [&](pq::Connection&) { restarted = std::system(restart); });
  r = bob->store->SaveChanges(bob->db);
  EXPECT_EQ(restarted, 0);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Message, AddressOf("bob", "restart") + ": the connection was lost while saving; not saved");
  EXPECT_EQ(LayerNameOnServer("restart", kLayer), "bob 2");
  EXPECT_EQ(SavesOnServer("restart"), "2 2");
  r = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(LayerNameOnServer("restart", kLayer), "bob 3");
  // With nothing of his own to save, a catch-up after a restart connects again too.
  ASSERT_EQ(std::system(restart), 0);
  std::size_t taken = 0;
  r = bob->store->CatchUp(bob->db, entities::drawing::Registry().Factory(),
                          [](const ServerStore::BothChanged&) { return false; }, taken);
  EXPECT_TRUE(r) << r.Message;
}

TEST_F(ServerStoreTest, InitMakesTheReadWriteAndReadOnlyRolesWhereTheCallerMay) {
  std::string done;
  ASSERT_TRUE(InitServer(AddressOf("alice", ""), done));
  EXPECT_NE(done.find("not made"), std::string::npos) << done;  // alice may not make roles
  ASSERT_TRUE(InitServer(AddressOf("postgres", ""), done));
  EXPECT_NE(done.find("roles plinth_writer and plinth_reader granted"), std::string::npos) << done;
  EXPECT_EQ(Psql("SELECT has_table_privilege('plinth_reader', 'plinth.entities', 'SELECT'),"
                 " has_table_privilege('plinth_reader', 'plinth.entities', 'UPDATE'),"
                 " has_any_column_privilege('plinth_writer', 'plinth.entities', 'UPDATE'),"
                 " has_table_privilege('plinth_writer', 'plinth.entities', 'DELETE')"),
            "t|f|t|f");
}

// Who changed a row and when are the server's to say: a writer may neither claim them nor
// change the schema's version, an entity row's are set anew whenever it changes, and the
// writers' grants are all a save and a copy need.
TEST_F(ServerStoreTest, WritersCannotClaimWhoChangedARowAndTheServerSetsIt) {
  std::string done;
  ASSERT_TRUE(InitServer(AddressOf("postgres", ""), done)) << done;
  Psql("CREATE ROLE carol LOGIN IN ROLE plinth_writer", "plinth", "postgres");
  Database db;
  app::BuildSampleDrawing(db);
  const std::string file = (dir_ / "stamped.plinth").string();
  ASSERT_TRUE(store::SaveNewDrawing(db, file, false));
  Copy(file, AddressOf("carol", "stamped"));
  auto carol = OpenAs("carol", "stamped");
  ASSERT_TRUE(carol);
  SetName(carol->db, kLayer, "Carol's duct");
  carol->db.BeginStep("add a layer");
  carol->db.Add(carol->db.FindEntity(kLayer)->Clone());
  carol->db.EndStep();
  const store::Result saved = carol->store->SaveChanges(carol->db);
  ASSERT_TRUE(saved) << saved.Message;
  const std::string drawing = "(SELECT id FROM plinth.drawings WHERE name = 'stamped')";
  EXPECT_EQ(Psql("SELECT string_agg(changed_by || ' ' || version, ',' ORDER BY id) FROM plinth.entities"
                 " WHERE revision = 2 AND drawing = " + drawing),
            "carol 2,carol 1");
  const char* claims[] = {
      "UPDATE plinth.entities SET changed_by = 'mallory' WHERE id = 11",
      "UPDATE plinth.entities SET changed_at = now() - interval '1 day' WHERE id = 11",
      ("INSERT INTO plinth.entities(drawing, id, type, data, revision, changed_by)"
       " SELECT id, 99999, 'x', decode('00', 'hex'), 1, 'mallory' FROM plinth.drawings WHERE name = 'stamped'"),
      "UPDATE plinth.revisions SET saved_by = 'mallory'",
      "UPDATE plinth.revisions SET saved_at = now() - interval '1 day'",
      "UPDATE plinth.drawings SET created_by = 'mallory'",
      "UPDATE plinth.schema_info SET version = 9",
  };
  for (const char* claim : claims)
    EXPECT_NE(Psql(claim, "plinth", "carol").find("permission denied"), std::string::npos) << claim;
  EXPECT_EQ(Psql("SELECT version FROM plinth.schema_info", "plinth", "carol"), "3");
  EXPECT_EQ(Psql("SELECT string_agg(saved_by, ',' ORDER BY revision) FROM plinth.revisions WHERE drawing = " + drawing),
            "carol,carol");
  // A role that may write the column (the owner) still cannot make a row say someone else changed it.
  Psql("UPDATE plinth.entities SET changed_by = 'mallory', version = version + 1 WHERE id = 11 AND drawing = " +
       drawing);
  EXPECT_EQ(LayerNameOnServer("stamped", kLayer), "alice 3");
}

// A database of the schema before is refused until server-init brings it up to date, and
// the writers' whole-table grants of before with it.
TEST_F(ServerStoreTest, ADatabaseOfTheSchemaBeforeIsBroughtUpToDateByInit) {
  Psql("CREATE DATABASE upgraded OWNER alice", "plinth", "postgres");
  for (const char* role : {"plinth_writer", "plinth_reader"})
    Psql(std::string("CREATE ROLE ") + role + " NOLOGIN", "plinth", "postgres");
  std::string done;
  ASSERT_TRUE(InitServer(AddressOf("alice", "", "upgraded"), done)) << done;
  // As the schema before left it.
  Psql("DROP TRIGGER entities_stamp ON plinth.entities; DROP FUNCTION plinth.entities_stamp();"
       " GRANT INSERT, UPDATE ON ALL TABLES IN SCHEMA plinth TO plinth_writer;"
       " UPDATE plinth.schema_info SET version = 2",
       "upgraded");
  store::Result failure;
  EXPECT_FALSE(ServerStore::Connect(AddressOf("alice", "x", "upgraded"), failure));
  EXPECT_NE(failure.Message.find("older schema (version 2, this program needs 3)"), std::string::npos)
      << failure.Message;
  ASSERT_TRUE(InitServer(AddressOf("alice", "", "upgraded"), done)) << done;
  EXPECT_EQ(done, "brought the schema from version 2 to 3; roles plinth_writer and plinth_reader granted");
  EXPECT_EQ(Psql("SELECT has_column_privilege('plinth_writer', 'plinth.entities', 'changed_by', 'UPDATE'),"
                 " has_column_privilege('plinth_writer', 'plinth.entities', 'data', 'UPDATE'),"
                 " has_table_privilege('plinth_writer', 'plinth.schema_info', 'UPDATE'),"
                 " (SELECT count(*) FROM pg_trigger WHERE tgname = 'entities_stamp')",
                 "upgraded"),
            "f|t|f|1");
}

TEST_F(ServerStoreTest, ClientsAddingMoreThanABlockReserveMoreAndNeverShareOrReuseAnID) {
  PutSample("ids");
  const auto openWithBlock = [](const std::string& user) {
    auto c = std::make_unique<Client>();
    store::Result failure;
    c->store = ServerStore::Connect(AddressOf(user, "ids"), failure);
    EXPECT_TRUE(c->store) << failure.Message;
    if (!c->store) return std::unique_ptr<Client>();
    c->store->SetIDBlock(3);
    EXPECT_TRUE(c->store->Open(c->db, entities::drawing::Registry().Factory()));
    return c;
  };
  auto alice = openWithBlock("alice"), bob = openWithBlock("bob");
  ASSERT_TRUE(alice && bob);
  std::vector<std::uint32_t> given;
  const auto add = [&](Client& c, int n) {
    c.db.BeginStep("add");
    for (int i = 0; i < n; ++i) {
      const std::uint32_t id = c.db.Add(store::UnknownEntity::Make("Test.Added.Row", tools::Dictionary().Encode()));
      ASSERT_NE(id, 0u) << c.db.IDRangeFailure();
      given.push_back(id);
    }
    c.db.EndStep();
  };
  // Turn about, each past the end of its block more than once.
  add(*alice, 4);
  add(*bob, 5);
  add(*alice, 4);
  const store::Result first = alice->store->SaveChanges(alice->db);
  ASSERT_TRUE(first) << first.Message;
  const store::Result second = bob->store->SaveChanges(bob->db);
  ASSERT_TRUE(second) << second.Message;
  std::vector<std::uint32_t> sorted = given;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_GT(sorted.front(), 56u);  // above every ID the drawing had
  EXPECT_EQ(Psql("SELECT count(DISTINCT e.id) FROM plinth.entities e JOIN plinth.drawings d ON d.id = e.drawing "
                 "WHERE d.name = 'ids' AND e.type = 'Test.Added.Row'"),
            "13");
  // Catching up keeps what is left of alice's block: her next add reserves nothing.
  const std::string counter = Psql("SELECT next_id FROM plinth.drawings WHERE name = 'ids'");
  std::size_t taken = 0;
  ASSERT_TRUE(alice->store->CatchUp(
      alice->db, entities::drawing::Registry().Factory(), [](const ServerStore::BothChanged&) { return false; }, taken));
  EXPECT_EQ(taken, 5u);
  add(*alice, 1);
  EXPECT_EQ(Psql("SELECT next_id FROM plinth.drawings WHERE name = 'ids'"), counter);
  // An entity deleted again leaves its ID used: a later client gives a new one, above all.
  alice->db.BeginStep("delete");
  ASSERT_TRUE(alice->db.Delete(given[0]));
  alice->db.EndStep();
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  auto carol = openWithBlock("alice");
  ASSERT_TRUE(carol);
  add(*carol, 1);
  EXPECT_GT(given.back(), sorted.back());
  // Once its store is gone, a client gives what is left of its block and then says why not more.
  carol->store.reset();
  carol->db.BeginStep("add");
  std::uint32_t last = 1;
  for (int i = 0; i < 3 && last != 0; ++i)
    last = carol->db.Add(store::UnknownEntity::Make("Test.Added.Row", tools::Dictionary().Encode()));
  carol->db.EndStep();
  EXPECT_EQ(last, 0u);
  EXPECT_NE(carol->db.IDRangeFailure().find("closed"), std::string::npos) << carol->db.IDRangeFailure();
}

// Reads a drawing file's rows with SQLite itself.
std::string FileRows(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, type, hex(data) FROM entities ORDER BY id", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < 3; ++c) out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))) + (c == 2 ? "\n" : "|");
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

TEST_F(ServerStoreTest, FileToServerToFileKeepsEveryRowByteForByteAndTheNextID) {
  Database db;
  app::BuildSampleDrawing(db);
  const std::string file = (dir_ / "round.plinth").string(), back = (dir_ / "back.plinth").string();
  ASSERT_TRUE(store::SaveNewDrawing(db, file, false));
  Copy(file, AddressOf("alice", "round"));
  Copy(AddressOf("alice", "round"), back);
  const std::string rows = FileRows(file);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(FileRows(back), rows);
  // The server's rows, as psql shows them, are the file's.
  std::string server = Psql("SELECT string_agg(id || '|' || type || '|' || upper(encode(data, 'hex')), E'\\n' ORDER BY id) "
                            "FROM plinth.entities WHERE drawing = (SELECT id FROM plinth.drawings WHERE name = 'round')");
  EXPECT_EQ(server + "\n", rows);
  Database reopened;
  ASSERT_TRUE(store::OpenDrawing(back, reopened, entities::drawing::Registry().Factory()));
  EXPECT_EQ(reopened.NextID(), db.NextID());
  // A drawing of that name is never overwritten.
  store::DrawingRows none;
  store::Result failure;
  auto again = ServerStore::Connect(AddressOf("alice", "round"), failure);
  ASSERT_TRUE(again) << failure.Message;
  const store::Result refused = again->WriteNewDrawing(none);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.Message.find("already exists"), std::string::npos) << refused.Message;
}

TEST_F(ServerStoreTest, ARowRefusedByTheServerInTheMiddleOfACopyLeavesNothing) {
  store::DrawingRows rows;
  const std::string empty = tools::Dictionary().Encode();
  for (std::uint32_t id = 1; id <= 1000; ++id) rows.Rows.push_back({id, "Test.Row.Row", empty});
  rows.NextID = 1001;
  store::Result failure;
  auto s = ServerStore::Connect(AddressOf("alice", "pipelined"), failure);
  ASSERT_TRUE(s) << failure.Message;
  // Text that libpq would cut at the NUL is refused before anything is sent.
  rows.Rows[700].TypeKey = std::string("bad\0key", 7);
  EXPECT_FALSE(s->WriteNewDrawing(rows));
  // A row the server itself refuses (text not valid in its encoding), after 700 went out.
  rows.Rows[700].TypeKey = "bad\xff";
  const store::Result refused = s->WriteNewDrawing(rows);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.Message.find("nothing was written"), std::string::npos) << refused.Message;
  EXPECT_EQ(Psql("SELECT count(*) FROM plinth.drawings WHERE name = 'pipelined'"), "0");
  EXPECT_EQ(Psql("SELECT count(*) FROM plinth.entities WHERE type = 'Test.Row.Row'"), "0");
  rows.Rows[700].TypeKey = "Test.Row.Row";
  const store::Result r = s->WriteNewDrawing(rows);
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(Psql("SELECT count(*), min(e.id), max(e.id) FROM plinth.entities e JOIN plinth.drawings d ON "
                 "d.id = e.drawing WHERE d.name = 'pipelined'"),
            "1000|1|1000");
}

TEST_F(ServerStoreTest, ARowRefusedByTheServerAfterOthersWentOutInTheSameSaveLeavesNothing) {
  PutSample("refused-row");
  auto alice = OpenAs("alice", "refused-row");
  ASSERT_TRUE(alice);
  // The updates go out first; the new row after them is text the server refuses.
  SetName(alice->db, kLayer, "M-Duct");
  alice->db.BeginStep("add");
  const std::uint32_t added = alice->db.Add(store::UnknownEntity::Make("Bad.Type.\xff", tools::Dictionary().Encode()));
  alice->db.EndStep();
  ASSERT_NE(added, 0u);
  const store::Result refused = alice->store->SaveChanges(alice->db);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.Message.find("nothing was saved"), std::string::npos) << refused.Message;
  EXPECT_EQ(LayerNameOnServer("refused-row", kLayer), "alice 1");
  EXPECT_EQ(Psql("SELECT revision FROM plinth.drawings WHERE name = 'refused-row'"), "1");
  // The client is usable again: without the bad row the same save goes in.
  alice->db.BeginStep("delete");
  ASSERT_TRUE(alice->db.Delete(added));
  alice->db.EndStep();
  const store::Result saved = alice->store->SaveChanges(alice->db);
  ASSERT_TRUE(saved) << saved.Message;
  EXPECT_EQ(LayerNameOnServer("refused-row", kLayer), "alice 2");
}

TEST_F(ServerStoreTest, ADatabaseThatIsNotOursOrOfANewerSchemaIsRefused) {
  Psql("DROP SCHEMA IF EXISTS plinth CASCADE; CREATE SCHEMA plinth; CREATE TABLE plinth.drawings(x int)", "other");
  store::Result failure;
  EXPECT_FALSE(ServerStore::Connect(AddressOf("alice", "d", "other"), failure));
  EXPECT_NE(failure.Message.find("not one of ours"), std::string::npos) << failure.Message;
  std::string done;
  const store::Result init = InitServer(AddressOf("alice", "", "other"), done);
  EXPECT_FALSE(init);
  EXPECT_EQ(Psql("SELECT count(*) FROM pg_tables WHERE schemaname = 'plinth'", "other"), "1");

  Psql("DROP SCHEMA plinth CASCADE", "other");
  ASSERT_TRUE(InitServer(AddressOf("alice", "", "other"), done));
  Psql("UPDATE plinth.schema_info SET version = 99", "other");
  EXPECT_FALSE(ServerStore::Connect(AddressOf("alice", "d", "other"), failure));
  EXPECT_NE(failure.Message.find("newer version (schema 99"), std::string::npos) << failure.Message;
  // One of an older schema is not used as it is: it is brought up to date by server-init.
  Psql("UPDATE plinth.schema_info SET version = 1", "other");
  EXPECT_FALSE(ServerStore::Connect(AddressOf("alice", "d", "other"), failure));
  EXPECT_NE(failure.Message.find("older schema (version 1, this program needs 3): run plinth-drawing server-init"),
            std::string::npos)
      << failure.Message;
  Psql("DROP SCHEMA plinth CASCADE", "other");
  EXPECT_FALSE(ServerStore::Connect(AddressOf("alice", "d", "other"), failure));
  EXPECT_NE(failure.Message.find("server-init"), std::string::npos) << failure.Message;
}

// Entity rows are checked against their drawing once per statement, not by a foreign key:
// the server still never holds a row without its drawing.
TEST_F(ServerStoreTest, AnEntityRowNeverLacksOrOutlivesItsDrawing) {
  PutSample("owned");
  const std::string drawing = "(SELECT id FROM plinth.drawings WHERE name = 'owned')";
  EXPECT_NE(Psql("INSERT INTO plinth.entities(drawing, id, type, data, revision) VALUES (-1, 1, 'T', '\\x00', 1)")
                .find("names a drawing that does not exist"),
            std::string::npos);
  EXPECT_NE(Psql("UPDATE plinth.entities SET drawing = -1 WHERE id = 11 AND drawing = " + drawing)
                .find("do not move between drawings"),
            std::string::npos);
  EXPECT_NE(Psql("BEGIN ISOLATION LEVEL REPEATABLE READ; DELETE FROM plinth.drawings WHERE name = 'owned'; COMMIT",
                 "plinth", "postgres")
                .find("read committed"),
            std::string::npos);
  EXPECT_EQ(Psql("SELECT count(*) > 50 FROM plinth.entities WHERE drawing = " + drawing), "t");
  const std::string id = Psql("SELECT id FROM plinth.drawings WHERE name = 'owned'");
  Psql("DELETE FROM plinth.drawings WHERE name = 'owned'", "plinth", "postgres");
  EXPECT_EQ(Psql("SELECT count(*) FROM plinth.entities WHERE drawing = " + id), "0");
}

TEST_F(ServerStoreTest, DamagedRowsOnTheServerAreRefusedLikeAFilesRows) {
  PutSample("damaged");
  Psql("UPDATE plinth.entities SET data = '\\xdeadbeef' WHERE id = 11 AND drawing = "
       "(SELECT id FROM plinth.drawings WHERE name = 'damaged')");
  store::Result failure;
  auto s = ServerStore::Connect(AddressOf("alice", "damaged"), failure);
  ASSERT_TRUE(s) << failure.Message;
  Database db;
  const store::Result r = s->Open(db, entities::drawing::Registry().Factory());
  EXPECT_FALSE(r);
  EXPECT_NE(r.Message.find("entity row 11 is damaged"), std::string::npos) << r.Message;
  EXPECT_EQ(db.Count(), 0u);
}

TEST_F(ServerStoreTest, ConcurrentWritersLeaveTheStateOfTheAcceptedSavesInRevisionOrder) {
  PutSample("busy");
  // 8 writers, 2,000 edits of the names of four entities, one or three edits a save.
  constexpr int kWriters = 8, kEdits = 250;
  constexpr std::uint32_t kFirst = 9, kLast = 12;
  struct Accepted {
    std::int64_t revision;
    std::map<std::uint32_t, std::string> names;
  };
  std::vector<Accepted> accepted;
  std::mutex mutex;
  std::atomic<int> refused{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      std::mt19937 random(static_cast<unsigned>(w));
      const std::string user = w % 2 ? "bob" : "alice";
      auto c = OpenAs(user, "busy");
      if (!c) return;
      for (int edit = 0; edit < kEdits;) {
        std::map<std::uint32_t, std::string> names;
        const int n = std::uniform_int_distribution<int>(0, 1)(random) ? 3 : 1;
        for (int k = 0; k < n && edit < kEdits; ++k, ++edit) {
          const std::uint32_t id = std::uniform_int_distribution<std::uint32_t>(kFirst, kLast)(random);
          names[id] = "w" + std::to_string(w) + "-" + std::to_string(edit);
          c->db.BeginStep("set");
          c->db.FindEntity(id)->SetParameter("Name", names[id]);
          c->db.EndStep();
        }
        if (c->store->SaveChanges(c->db)) {
          std::lock_guard<std::mutex> lock(mutex);
          accepted.push_back({c->store->Revision(), names});
        } else {
          ++refused;
          c = OpenAs(user, "busy");  // start again from what the server holds
          if (!c) return;
        }
      }
    });
  for (std::thread& t : writers) t.join();
  ASSERT_FALSE(accepted.empty());
  EXPECT_GT(refused.load(), 0);
  // Replaying the accepted saves in revision order: each entity has the name of the last
  // save that changed it, that save's revision, and one version per save that changed it.
  std::sort(accepted.begin(), accepted.end(), [](const Accepted& a, const Accepted& b) { return a.revision < b.revision; });
  for (std::size_t i = 0; i < accepted.size(); ++i) ASSERT_EQ(accepted[i].revision, static_cast<std::int64_t>(i) + 2);
  std::map<std::uint32_t, std::tuple<std::string, std::int64_t, int>> expected;
  for (const Accepted& a : accepted)
    for (const auto& [id, name] : a.names) {
      auto& [lastName, revision, saves] = expected[id];
      lastName = name;
      revision = a.revision;
      ++saves;
    }
  std::string want;
  for (std::uint32_t id = kFirst; id <= kLast; ++id) {
    if (!expected.count(id)) continue;
    const auto& [name, revision, saves] = expected[id];
    want += (want.empty() ? "" : ",") + std::to_string(id) + ":" + std::to_string(saves + 1) + ":" +
            std::to_string(revision) + ":true";
  }
  std::string query = "SELECT string_agg(e.id || ':' || e.version || ':' || e.revision || ':' || CASE e.id";
  for (const auto& [id, e] : expected)
    query += " WHEN " + std::to_string(id) + " THEN position(convert_to('" + std::get<0>(e) + "', 'UTF8') in e.data) > 0";
  query += " END, ',' ORDER BY e.id) FROM plinth.entities e JOIN plinth.drawings d ON d.id = e.drawing "
           "WHERE d.name = 'busy' AND e.id BETWEEN 9 AND 12 AND e.version > 1";
  EXPECT_EQ(Psql(query), want);
  EXPECT_EQ(Psql("SELECT revision FROM plinth.drawings WHERE name = 'busy'"), std::to_string(accepted.size() + 1));
  EXPECT_EQ(Psql("SELECT count(*) FROM plinth.revisions r JOIN plinth.drawings d ON d.id = r.drawing "
                 "WHERE d.name = 'busy'"),
            std::to_string(accepted.size() + 1));
}

TEST_F(ServerStoreTest, AListenerHearsEverySaveOnceInOrderAndCatchesUpAfterBeingAway) {
  PutSample("notices");
  store::Result failure;
  auto listener = ServerStore::Connect(AddressOf("bob", "notices"), failure);
  ASSERT_TRUE(listener) << failure.Message;
  std::vector<std::pair<std::int64_t, std::string>> heard;
  std::atomic<bool> listening{false};
  std::mutex mutex;
  std::thread watch([&] {
    const store::Result r = listener->Watch(-1, 20,
        [&](std::int64_t revision, const std::string& line) {
          std::lock_guard<std::mutex> lock(mutex);
          heard.emplace_back(revision, line);
        },
        [&] {
          listening = true;
          std::lock_guard<std::mutex> lock(mutex);
          return heard.size() < 3;
        });
    EXPECT_TRUE(r) << r.Message;
  });
  while (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto alice = OpenAs("alice", "notices");
  ASSERT_TRUE(alice);
  SetName(alice->db, kLayer, "M-Duct");
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  SetName(alice->db, kOtherLayer, "A-Wall");
  SetName(alice->db, 9, "G-General");
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  watch.join();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].first, 2);
  EXPECT_TRUE(heard[0].second.starts_with("#11 Drawing.Layer.Layer \"M-Duct\" changed by alice at ")) << heard[0].second;
  EXPECT_EQ(heard[1].first, 3);
  EXPECT_TRUE(heard[1].second.starts_with("#9 Drawing.Layer.Layer \"G-General\"")) << heard[1].second;
  EXPECT_EQ(heard[2].first, 3);
  EXPECT_TRUE(heard[2].second.starts_with("#10 Drawing.Layer.Layer \"A-Wall\"")) << heard[2].second;
  // Back after being away: everything after the revision it last saw, and nothing twice.
  std::vector<std::string> caught;
  const store::Result r = listener->Watch(2, 20, [&](std::int64_t, const std::string& line) { caught.push_back(line); },
                                          [] { return false; });
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(caught.size(), 2u);
}

// A listener whose connection the server ends comes back by itself and misses nothing.
TEST_F(ServerStoreTest, AListenerWhoseConnectionDropsComesBackAndMissesNothing) {
  PutSample("dropped");
  store::Result failure;
  auto listener = ServerStore::Connect(AddressOf("bob", "dropped"), failure);
  ASSERT_TRUE(listener) << failure.Message;
  auto alice = OpenAs("alice", "dropped");
  ASSERT_TRUE(alice);
  std::vector<std::string> heard;
  std::atomic<int> rounds{0};
  std::mutex mutex;
  std::thread watch([&] {
    const store::Result r = listener->Watch(-1, 20,
        [&](std::int64_t, const std::string& line) {
          std::lock_guard<std::mutex> lock(mutex);
          heard.push_back(line);
        },
        [&] {
          ++rounds;
          std::lock_guard<std::mutex> lock(mutex);
          return heard.size() < 2 && rounds < 2000;
        });
    EXPECT_TRUE(r) << r.Message;
  });
  while (rounds == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The listener's connection ends, and a save comes while it is away.
  Psql("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = 'bob'", "plinth", "postgres");
  SetName(alice->db, kLayer, "M-Duct");
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  SetName(alice->db, kOtherLayer, "A-Wall");
  ASSERT_TRUE(alice->store->SaveChanges(alice->db));
  watch.join();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[0].starts_with("#11 Drawing.Layer.Layer \"M-Duct\" changed by alice")) << heard[0];
  EXPECT_TRUE(heard[1].starts_with("#10 Drawing.Layer.Layer \"A-Wall\" changed by alice")) << heard[1];
}

struct AddressCase {
  const char* text;
  bool ok;
  const char* uri;
  const char* drawing;
  const char* shown;
};

TEST(ServerAddress, IsTakenApartWithoutItsDrawingAndNeverWithAPassword) {
  const AddressCase cases[] = {
      {"postgresql://db.example/plans?drawing=Level%201", true, "postgresql://db.example/plans", "Level 1",
       "postgresql://db.example/plans?drawing=Level%201"},
      {"postgres://u@h:5433/d?sslmode=verify-full&drawing=x&connect_timeout=3", true,
       "postgres://u@h:5433/d?sslmode=verify-full&connect_timeout=3", "x",
       "postgres://u@h:5433/d?sslmode=verify-full&drawing=x&connect_timeout=3"},
      {"postgresql:///plinth?host=/tmp/s", true, "postgresql:///plinth?host=/tmp/s", "", "postgresql:///plinth?host=/tmp/s"},
      {"postgresql://u:secret@h/d?drawing=x", false, "", "", "postgresql://u:***@h/d?drawing=x"},
      {"postgresql://h/d?password=secret&drawing=x", false, "", "", "postgresql://h/d?password=***&drawing=x"},
      // libpq takes the user info up to the first '@' before any '/', and decodes query keys.
      {"postgresql://bob:se?cret@h/d?drawing=x", false, "", "", "postgresql://bob:***@h/d?drawing=x"},
      {"postgresql://bob:pa#secret@h/d", false, "", "", "postgresql://bob:***@h/d"},
      {"postgresql://h/d?pass%77ord=secret&drawing=x", false, "", "", "postgresql://h/d?password=***&drawing=x"},
      {"postgresql://h/d?draw%69ng=Level%202", true, "postgresql://h/d", "Level 2", "postgresql://h/d?draw%69ng=Level%202"},
      {"postgresql://h/d?drawing=%zz", false, "", "", "postgresql://h/d?drawing=%zz"},
      {"host=x dbname=y", false, "", "", "host=x dbname=y"},
  };
  for (const AddressCase& c : cases) {
    std::string error;
    const std::optional<Address> a = ParseAddress(c.text, error);
    EXPECT_EQ(a.has_value(), c.ok) << c.text << ": " << error;
    EXPECT_EQ(RedactAddress(c.text), c.shown) << c.text;
    EXPECT_EQ(error.find("secret"), std::string::npos) << c.text;
    if (!a) continue;
    EXPECT_EQ(a->ConnectionURI, c.uri) << c.text;
    EXPECT_EQ(a->Drawing, c.drawing) << c.text;
  }
  EXPECT_FALSE(IsServerAddress("host=x"));
  EXPECT_FALSE(IsServerAddress("postgresql:/x"));
  EXPECT_TRUE(IsServerAddress("postgres://x"));
}

}  // namespace
}  // namespace plinth::server::test
