// The undo steps a drawing file keeps across runs of the tool.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/library/Registration.h"

namespace plinth::test {
namespace {

// Every entity row of the file, as "id type hex(data)" lines; or a query's rows.
std::string Rows(const std::string& path, const char* sql = "SELECT id, type, hex(data) FROM entities ORDER BY id") {
  // An open or prepare failure gives an empty text, the same as a query without rows, so a caller
  // that relies on the rows has to rule out an empty result itself. Both cleanup calls accept a
  // null pointer and therefore run on the failure paths too.
  sqlite3* db = nullptr;
  std::string text;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW) {
        // Columns are joined by one space and a row ends in a newline, so a count of 1 comes back
        // as "1\n". The column text is copied at once because SQLite may free it at the next step.
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
          const unsigned char* v = sqlite3_column_text(s, i);
          text += (i ? " " : "") + std::string(v ? reinterpret_cast<const char*>(v) : "NULL");
        }
        text += "\n";
      }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return text;
}

// The key goes into the SQL as it stands, so it must not hold a single quote. The value keeps the
// newline of its row, which does no harm while results are compared only with each other.
std::string Meta(const std::string& path, const std::string& key) {
  const std::string sql = "SELECT value FROM meta WHERE key = '" + key + "'";
  return Rows(path, sql.c_str());
}

// Takes the entity rows before the first edit and after the last one, then walks back to the first
// state and forward to the last.
TEST_F(Cli, CommandLineEditsAreUndoneAndRedoneAcrossRunsRowForRow) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string list = RunTool({"list", file_}).out;
  const std::string layer = IDOf(LineWith(list, "Drawing.Layer.Layer"));
  const std::string viewport = IDOf(LineWith(list, "\"Plan 1F\""));
  const std::string first = Rows(file_);
  // Without this, two failed reads would compare as equal further down.
  ASSERT_FALSE(first.empty());

  ASSERT_EQ(RunTool({"set", file_, layer, "PenColor", "5"}).code, 0);
  ASSERT_EQ(RunTool({"add", file_, "Drawing.Layer.Layer", "Name=Risers"}).code, 0);
  ASSERT_EQ(RunTool({"delete", file_, viewport, "--force"}).code, 0);
  const std::string last = Rows(file_);
  // Read after the add, so it already counts the ID the new layer took. Undoing that add must not
  // hand the ID out again.
  const std::string nextID = Meta(file_, "NextID");

  const Outcome history = RunTool({"history", file_, "--json"});
  ASSERT_EQ(history.code, 0) << history.err;
  const nlohmann::json steps = nlohmann::json::parse(history.out)["steps"];
  ASSERT_EQ(steps.size(), 3u) << history.out;
  EXPECT_EQ(steps[0]["name"], "set #" + layer + " PenColor");
  // The step holds its entity IDs as numbers, while the ID cut from the listing is text.
  EXPECT_EQ(steps[0]["entities"], nlohmann::json::array({std::stoi(layer)}));
  EXPECT_EQ(steps[1]["name"], "add Drawing.Layer.Layer");
  EXPECT_EQ(steps[2]["name"], "delete #" + viewport + " Drawing.Viewport.Viewport");
  EXPECT_EQ(steps[2]["time"].get<std::string>().size(), 20u);  // 2027-01-02T06:30:00Z
  EXPECT_NE(RunTool({"history", file_}).out.find("3 steps, oldest first\n  1. "), std::string::npos);

  std::string revision = Meta(file_, "Revision");
  // Undo runs from the newest step to the oldest, so the names come in the reverse order of the
  // edits.
  for (const char* expected : {"undone: delete #", "undone: add Drawing.Layer.Layer", "undone: set #"}) {
    const Outcome o = RunTool({"undo", file_});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out.rfind(expected, 0), 0u) << o.out;
    // A new revision mark each time; the next ID is never taken back.
    EXPECT_NE(Meta(file_, "Revision"), revision);
    // Moving the mark on compares an undo with the one before it, not just with the state before
    // the loop.
    revision = Meta(file_, "Revision");
    EXPECT_EQ(Meta(file_, "NextID"), nextID);
  }
  // Only the entities table is compared, since the revision in the meta table has to differ by
  // now.
  EXPECT_EQ(Rows(file_), first);
  // The three steps are used up, so a fourth undo has to fail with a message instead of passing
  // quietly.
  const Outcome none = RunTool({"undo", file_});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("nothing to undo"), std::string::npos) << none.err;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(RunTool({"redo", file_}).code, 0);
  EXPECT_EQ(Rows(file_), last);
  EXPECT_EQ(RunTool({"redo", file_}).code, 1);
  EXPECT_EQ(RunTool({"check", file_}).code, 0);

  // After an undo a new edit drops what could have been redone.
  ASSERT_EQ(RunTool({"undo", file_}).code, 0);
  // The undo left two steps before the current position and one after it. This edit replaces the
  // one after it, so the history counts 2 + 1 = 3 steps; keeping the undone delete would make 4.
  ASSERT_EQ(RunTool({"set", file_, layer, "PenColor", "6"}).code, 0);
  EXPECT_EQ(RunTool({"redo", file_}).code, 1);
  EXPECT_EQ(nlohmann::json::parse(RunTool({"history", file_, "--json"}).out)["steps"].size(), 3u);
}

TEST_F(Cli, UndoRefusesOverAnotherSaveAndClearDropsTheSteps) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string layer = IDOf(LineWith(RunTool({"list", file_}).out, "Drawing.Layer.Layer"));
  ASSERT_EQ(RunTool({"set", file_, layer, "PenColor", "5"}).code, 0);
  // A save that keeps no step (a script's) is another program's work to the steps.
  ASSERT_EQ(RunTool({"run", file_}, "set " + layer + " Name Other\nsave\n").code, 0);
  // The whole file is compared, not just its entity rows, so a refused undo may not even touch the
  // meta values.
  const std::string before = Bytes(file_);
  const Outcome refused = RunTool({"undo", file_});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("saved by another program since the last step; not undone"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Bytes(file_), before);

  const Outcome cleared = RunTool({"history", file_, "--clear"});
  ASSERT_EQ(cleared.code, 0) << cleared.err;
  // Clearing removes the undo tables themselves, not just their rows.
  EXPECT_EQ(Rows(file_, "SELECT name FROM sqlite_master WHERE name LIKE 'undo%'"), "");
  EXPECT_EQ(RunTool({"history", file_}).out, "0 steps, oldest first\n");
  EXPECT_EQ(RunTool({"info", file_}).code, 0);
  // An export (a save to another file) takes no step along.
  ASSERT_EQ(RunTool({"set", file_, layer, "PenColor", "6"}).code, 0);
  // The next edit after a clear builds the table again and starts from one step.
  EXPECT_EQ(Rows(file_, "SELECT count(*) FROM undo_steps"), "1\n");
  databases::Database db;
  ASSERT_TRUE(entities::drawing::OpenDrawing(file_, db).Ok);
  // Both ways of saving to another path are tried, with a file name of their own so that the
  // second save does not meet the first one's file.
  for (const bool changesOnly : {false, true}) {
    const std::string copy = (dir_ / (changesOnly ? "changes.plinth" : "new.plinth")).string();
    const store::Result r = changesOnly ? store::SaveDrawingChanges(db, copy) : store::SaveNewDrawing(db, copy, false);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(Rows(copy, "SELECT name FROM sqlite_master WHERE name LIKE 'undo%'"), "") << copy;
    // The copy must hold the same entities, so the lack of undo tables is not due to an empty
    // file.
    EXPECT_EQ(Rows(copy), Rows(file_));
  }
}

}  // namespace
}  // namespace plinth::test
