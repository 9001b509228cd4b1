// Property tests over random edits of the sample drawing: the changed-rows save writes what
// a full save writes, and undoing every step gives back every stored dictionary.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "plinth/app/SampleDrawing.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/layers/Layer.h"
#include "plinth/viewports/Viewport.h"
#include "tests/store/RandomEdits.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/store/ToolProcess.h"

namespace plinth::store::test {
namespace {

using databases::Database;

std::string SampleFile(const TempDir& dir) {
  Database db;
  app::BuildSampleDrawing(db);
  const std::string path = dir.PathOf("sample.plinth");
  EXPECT_TRUE(SaveDrawing(db, path));
  return path;
}

TEST(ChangeTracking, ChangedRowsSaveEqualsAFullSaveAfterRandomEditsUndoAndRedo) {
  TempDir dir;
  const std::string sample = SampleFile(dir);
  const int runs = PropertyRuns(30);
  for (int run = 0; run < runs; ++run) {
    std::mt19937 random(1000u + static_cast<unsigned>(run));
    const std::string own = dir.PathOf("own.plinth"), full = dir.PathOf("full.plinth");
    std::filesystem::copy_file(sample, own, std::filesystem::copy_options::overwrite_existing);
    Database db;
    ASSERT_TRUE(OpenDrawing(own, db, LibraryFactory()));
    std::string log;
    for (int save = 0; save < 4; ++save) {
      for (int step = 0; step < 12; ++step) {
        const int what = std::uniform_int_distribution<int>(0, 5)(random);
        if (what == 0) log += db.Undo() ? "undo; " : "";
        else if (what == 1) log += db.Redo() ? "redo; " : "";
        else log += RandomEdit(db, random) + "; ";
      }
      const Result changed = SaveDrawingChanges(db, own);
      ASSERT_TRUE(changed) << changed.Message;
      const std::string revision = db.Document().FileRevision();
      std::filesystem::remove(full);
      ASSERT_TRUE(SaveDrawing(db, full));
      db.Document().SetFileName(own);
      db.Document().SetFileRevision(revision);
      ASSERT_EQ(StoredRows(own), StoredRows(full)) << "run " << run << ": " << log;
    }
  }
}

TEST(UndoHistory, UndoingEveryRandomStepGivesBackEveryStoredDictionary) {
  TempDir dir;
  const std::string sample = SampleFile(dir);
  const int runs = PropertyRuns(30);
  int changedRuns = 0;  // the edits must change something for the test to mean anything
  for (int run = 0; run < runs; ++run) {
    std::mt19937 random(5000u + static_cast<unsigned>(run));
    Database db;
    ASSERT_TRUE(OpenDrawing(sample, db, LibraryFactory()));
    const StoredState start = StateOf(db);
    std::string log;
    const int steps = std::uniform_int_distribution<int>(1, 40)(random);
    for (int step = 0; step < steps; ++step) log += RandomEdit(db, random) + "; ";
    const StoredState end = StateOf(db);
    if (end != start) ++changedRuns;
    while (db.Undo()) {
    }
    ASSERT_EQ(StateOf(db), start) << "run " << run << ": " << log;
    while (db.Redo()) {
    }
    ASSERT_EQ(StateOf(db), end) << "run " << run << ": " << log;
  }
  EXPECT_GE(2 * changedRuns, runs);
}

// The rows of a drawing file as their dictionaries, in a readable form: the same drawing
// whatever order the keys were written in.
std::map<std::int64_t, std::string> RowListings(const std::string& path) {
  std::map<std::int64_t, std::string> rows;
  for (const StoredRow& row : StoredRows(path)) {
    tools::Dictionary d;
    EXPECT_TRUE(d.Decode(row.Data)) << row.ID;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < d.Count(); ++i)
      entries.push_back(std::string(d.At(i).Key) + "=" + d.ValueText(i));
    std::sort(entries.begin(), entries.end());
    std::string listing = row.Type;
    for (const std::string& e : entries) listing += "\n  " + e;
    rows[row.ID] = listing;
  }
  return rows;
}

// Opens `from` and saves it whole to `to`.
void OpenAndSave(const std::string& from, const std::string& to) {
  Database db;
  ASSERT_TRUE(OpenDrawing(from, db, LibraryFactory()));
  std::filesystem::remove(to);
  ASSERT_TRUE(SaveDrawing(db, to));
}

// Open, save, open is the same drawing, for every class the sample holds: after random
// edits, a saved drawing opened and saved again gives the same rows when opened and saved
// once more (the first reopening may tidy what the edits left, such as the IDs of deleted
// entities a viewport hid).
TEST(ChangeTracking, OpenSaveOpenGivesTheSameRowsAfterRandomEdits) {
  TempDir dir;
  const std::string sample = SampleFile(dir);
  const std::string edited = dir.PathOf("edited.plinth"), second = dir.PathOf("second.plinth"),
                    third = dir.PathOf("third.plinth");
  const int runs = PropertyRuns(30);
  for (int run = 0; run < runs; ++run) {
    std::mt19937 random(9000u + static_cast<unsigned>(run));
    Database db;
    ASSERT_TRUE(OpenDrawing(sample, db, LibraryFactory()));
    std::string log;
    const int steps = std::uniform_int_distribution<int>(1, 40)(random);
    for (int step = 0; step < steps; ++step) {
      const int what = std::uniform_int_distribution<int>(0, 7)(random);
      if (what == 0) log += db.Undo() ? "undo; " : "";
      else log += RandomEdit(db, random) + "; ";
    }
    std::filesystem::remove(edited);
    ASSERT_TRUE(SaveDrawing(db, edited));
    OpenAndSave(edited, second);
    OpenAndSave(second, third);
    ASSERT_EQ(RowListings(third), RowListings(second)) << "run " << run << ": " << log;
  }
}

// A viewport that hid an entity since deleted drops its ID when the drawing opens and saves
// an empty hide list; that row, opened and saved again, stays as it is.
TEST(ChangeTracking, AViewportsEmptiedHideListSurvivesOpenSaveOpen) {
  TempDir dir;
  const std::string first = dir.PathOf("first.plinth"), second = dir.PathOf("second.plinth"),
                    third = dir.PathOf("third.plinth");
  {
    Database db;
    app::BuildSampleDrawing(db);
    const auto viewports = db.FindEntities<entities::drawing::Viewport>();
    ASSERT_FALSE(viewports.empty());
    const tools::UInt32Collection hide{9999};  // an entity the drawing no longer has
    viewports[0]->SetHideEntityIDs(&hide);
    ASSERT_TRUE(SaveDrawing(db, first));
  }
  OpenAndSave(first, second);
  OpenAndSave(second, third);
  EXPECT_EQ(RowListings(third), RowListings(second));
}

// Changes that take no snapshot reach the changed-rows save: a layer's *_NoBackup setters,
// linkage edits, and the host's own edit of the live layer mask that the mask entity pulls.
TEST(ChangeTracking, ChangesWithoutASnapshotReachTheChangedRowsSave) {
  TempDir dir;
  const std::string path = SampleFile(dir);
  std::uint32_t layerID = 0, otherID = 0;
  {
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, LibraryFactory()));
    const auto layers = db.FindEntities<entities::drawing::Layer>();
    ASSERT_GE(layers.size(), 2u);
    layerID = layers[0]->ID();
    otherID = layers[1]->ID();
    layers[0]->SetName_NoBackup("Renamed without a snapshot");
    layers[1]->AddLinkageItem("Probe", layerID);
    db.LayerMask().SetDisplay(layerID, false);
    EXPECT_EQ(db.BackupCount(), 0u);
    const Result r = SaveDrawingChanges(db, path);
    ASSERT_TRUE(r) << r.Message;
  }
  Database db;
  ASSERT_TRUE(OpenDrawing(path, db, LibraryFactory()));
  EXPECT_EQ(dynamic_cast<entities::drawing::Layer&>(*db.FindEntity(layerID)).Name(),
            "Renamed without a snapshot");
  EXPECT_NE(db.FindEntity(otherID)->GetLinkageItem("Probe"), nullptr);
  EXPECT_FALSE(db.LayerMask().Display(layerID));
}

// A GUID given at open, to a row stored without one or with one another row holds, is a
// change: the changed-rows save writes it, so the next open finds the GUID the session used.
TEST(ChangeTracking, GuidsGivenAtOpenReachTheChangedRowsSave) {
  TempDir dir;
  const std::string path = SampleFile(dir);
  std::vector<std::uint32_t> ids;
  {
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, LibraryFactory()));
    for (const databases::DbEntity* e : db.Entities())
      if (e->EnableGUID()) ids.push_back(e->ID());
  }
  ASSERT_GE(ids.size(), 3u);
  // The first loses its GUID; the second takes the third's.
  const auto rewrite = [&path](std::uint32_t id, const std::string* guid) {
    tools::Dictionary stored, changed;
    ASSERT_TRUE(stored.Decode(RowData(path, id)));
    for (std::size_t i = 0; i < stored.Count(); ++i) {
      const auto entry = stored.At(i);
      if (entry.Key != "DbEntity.GUID") changed.Put(entry.Key, entry.Type, entry.Bytes);
      else if (guid) changed.Put(entry.Key, entry.Type, *guid);
    }
    const std::string bytes = changed.Encode();
    ExecSql(path, "UPDATE entities SET data = ?1 WHERE id = " + std::to_string(id), &bytes);
  };
  tools::Dictionary third;
  ASSERT_TRUE(third.Decode(RowData(path, ids[2])));
  std::string shared;
  for (std::size_t i = 0; i < third.Count(); ++i)
    if (third.At(i).Key == "DbEntity.GUID") shared = std::string(third.At(i).Bytes);
  ASSERT_FALSE(shared.empty());
  rewrite(ids[0], nullptr);
  rewrite(ids[1], &shared);
  std::vector<std::string> session;
  {
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, LibraryFactory()));
    for (const std::uint32_t id : ids) session.push_back(db.FindEntity(id)->GUID());
    EXPECT_FALSE(session[0].empty());
    EXPECT_NE(session[1], session[2]);
    const Result r = SaveDrawingChanges(db, path);
    ASSERT_TRUE(r) << r.Message;
  }
  Database db;
  ASSERT_TRUE(OpenDrawing(path, db, LibraryFactory()));
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(db.FindEntity(ids[i])->GUID(), session[i]) << ids[i];
}

// Opening a drawing this version saved changes nothing, so that a save after it has no row
// to look at beyond the host-state writers.
TEST(ChangeTracking, OpeningASavedDrawingMarksNothingChanged) {
  TempDir dir;
  const std::string path = SampleFile(dir);
  for (int open = 0; open < 2; ++open) {
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, LibraryFactory()));
    const databases::ChangeSet& changes = db.Changes();
    std::string changed;
    for (const std::uint32_t id : changes.Changed) changed += std::to_string(id) + " ";
    EXPECT_TRUE(changes.IsEmpty()) << "changed: " << changed << "added " << changes.Added.size()
                                   << " removed " << changes.Removed.size();
    ASSERT_TRUE(SaveDrawingChanges(db, path));
  }
}

// The tool's `set` writes the changed row alone: a row stored in another (valid) key order
// than this version writes stays byte for byte as it was.
TEST(ChangeTracking, SetWritesOnlyTheChangedRow) {
  TempDir dir;
  const std::string path = SampleFile(dir);
  std::uint32_t untouched = 0, edited = 0;
  {
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, LibraryFactory()));
    const auto layers = db.FindEntities<entities::drawing::Layer>();
    untouched = layers[0]->ID();
    edited = layers[1]->ID();
  }
  tools::Dictionary stored, reversed;
  ASSERT_TRUE(stored.Decode(RowData(path, untouched)));
  for (std::size_t i = stored.Count(); i-- > 0;)
    reversed.Put(stored.At(i).Key, stored.At(i).Type, stored.At(i).Bytes);
  const std::string reversedBytes = reversed.Encode();
  ExecSql(path, "UPDATE entities SET data = ?1 WHERE id = " + std::to_string(untouched), &reversedBytes);

  const ToolRun set = RunTool({"set", path, std::to_string(edited), "Name", "Changed"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(RowData(path, untouched), reversedBytes);
  Database db;
  ASSERT_TRUE(OpenDrawing(path, db, LibraryFactory()));
  EXPECT_EQ(dynamic_cast<entities::drawing::Layer&>(*db.FindEntity(edited)).Name(), "Changed");
}

}  // namespace
}  // namespace plinth::store::test
