// Property tests over random edits of the sample drawing: the changed-rows save writes what
// a full save writes, and undoing every step gives back every stored dictionary.

#include <gtest/gtest.h>

#include "plinth/app/SampleDrawing.h"
#include "plinth/host/store/DrawingFile.h"
#include "tests/store/RandomEdits.h"
#include "tests/store/StoreTestSupport.h"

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
  EXPECT_GT(changedRuns, runs / 2);
}

}  // namespace
}  // namespace plinth::store::test
