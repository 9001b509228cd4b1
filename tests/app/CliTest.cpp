/*
 * Checks what the command-line tool promises a terminal user: exit codes, one-line errors, files
 * left untouched on failure, and scripts with undo, redo and save. Most tests call the tool
 * in-process through RunTool on a drawing in the fixture's folder, and each such call is a session
 * of its own, so only what was saved reaches the next one. The last test starts the built
 * executable instead, to cover the real process exit and standard error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliFixture.h"
#include "plinth/app/Cli.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;

TEST_F(Cli, NewInfoAndDumpShowTheSettingHolders) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const Outcome info = RunTool({"info", file_});
  ASSERT_EQ(info.code, 0) << info.err;
  for (const char* key : {"Drawing.FloorHeight.FloorHeight", "Drawing.ArchitectureBaseLine.ArchitectureBaseLine",
                          "Drawing.CustomPatterns.CustomPatterns", "Drawing.SystematicOrder.SystematicOrder"})
    EXPECT_NE(info.out.find(key), std::string::npos) << key;
  const Outcome dump = RunTool({"dump", file_});
  ASSERT_EQ(dump.code, 0);
  EXPECT_NE(dump.out.find("Item.Count  Int32"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("DuctItem.0  String  \"SA\""), std::string::npos) << dump.out;
  EXPECT_EQ(RunTool({"new", file_}).code, 1);  // never replaces without --force
}

TEST_F(Cli, ErrorsAreOneLineAndLeaveTheFileAlone) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  // The whole file is compared byte for byte at the end, so even a rewrite with the same entities
  // but different bytes would fail.
  const std::string before = Bytes(file_);
  struct Case {
    std::vector<std::string> args;
    int code;  // 2: used the wrong way; 1: failed
    std::string message;
  };
  // The exit code separates the two kinds of failure: a command line that cannot be understood
  // gives 2 and mostly answers with usage, while a well-formed command that the drawing cannot
  // satisfy gives 1.
  const std::vector<Case> cases = {
      {{"get", file_, "1", "NoSuchName"}, 1, "has no parameter \"NoSuchName\""},
      {{"set", file_, "1", "NoSuchName", "1"}, 1, "has no parameter"},
      {{"props", file_, "999"}, 1, "no entity with ID 999"},
      {{"props", file_, "abc"}, 1, "not an entity ID"},
      {{"run", file_}, 1, "line 2: nothing to redo"},
      {{"frobnicate", file_}, 2, "unknown command"},
      {{"info"}, 2, "usage: plinth-drawing info FILE"},
      {{"get", file_, "1"}, 2, "usage: plinth-drawing get FILE ID NAME"},
      {{"info", file_, "--colour"}, 2, "unknown option \"--colour\""},
      {{"dump", file_, "--id"}, 2, "--id needs a value ID"},
      {{"fit", file_, "1"}, 2, "fit is a command for scripts"},
      {{"undo", file_}, 1, "nothing to undo"},
      {{"add", file_, "Drawing.Layer.Layer", "Name"}, 2, "expected NAME=VALUE"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool(c.args, "info\nredo\nsave\n");
    EXPECT_EQ(o.code, c.code) << c.args[0] << ": " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
  EXPECT_EQ(RunTool({}).code, 2);
  EXPECT_EQ(Bytes(file_), before);
}

TEST_F(Cli, ForeignAndDamagedFilesAreRefused) {
  const std::string text = (dir_ / "notes.txt").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(text) << "not a drawing\n";
  const Outcome o = RunTool({"info", text});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("not a drawing file"), std::string::npos) << o.err;
  EXPECT_EQ(Bytes(text), "not a drawing\n");
  EXPECT_EQ(RunTool({"info", (dir_ / "missing.plinth").string()}).code, 1);
}

TEST_F(Cli, ScriptsRunCommandsWithUndoRedoAndSave) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  // The comment and the blank line must be skipped without an error, or the script would stop
  // before `save`.
  const Outcome o = RunTool({"run", file_}, "# a comment\n\ninfo\nprops 1\ncheck\nsave\n");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find(" checked, 0 invalid"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("saved"), std::string::npos);
  EXPECT_EQ(RunTool({"run", file_}, "undo\n").code, 1);  // a fresh session has nothing to undo
  // A refused value stops the script with the line that failed.
  const std::string id = IDOf(LineWith(RunTool({"layers", file_}).out, "\"General\""));
  const Outcome refused =
      RunTool({"run", file_}, "set " + id + " PenWidth 4\nset " + id + " PenWidth wide\n");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("line 2: "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("is not a valid value for PenWidth"), std::string::npos) << refused.err;
  EXPECT_EQ(RunTool({"--help"}).code, 0);
  EXPECT_EQ(RunTool({"set", "--help"}).code, 0);
  // A command without arguments shows no empty heading for them.
  EXPECT_EQ(RunTool({"sort-tabs", "--help"}).out,
            "usage: sort-tabs\n  regroup the layout tabs by tab group\n\nonly in a script (run)\n");
}

TEST_F(Cli, UndoInAScriptRestoresTheLayerAndItsHostRecord) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string before = LineWith(RunTool({"layers", file_}).out, "\"Supply air duct\"");
  ASSERT_NE(before, "");
  const std::string id = IDOf(before);
  // The layer is listed three times: after the change, after undo and after redo. That is where
  // the three rows below come from.
  const Outcome o = RunTool({"run", file_}, "set " + id + " PenWidth 5\nlayers\nundo\nlayers\nredo\nlayers\n");
  ASSERT_EQ(o.code, 0) << o.err;
  std::vector<std::string> rows;
  std::istringstream lines(o.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("\"Supply air duct\"") != std::string::npos) rows.push_back(line);
  ASSERT_EQ(rows.size(), 3u) << o.out;
  EXPECT_NE(rows[0], before);
  // The pen column starts with colour, then width, so "4/5/" shows the new width 5 beside the
  // colour 4.
  EXPECT_NE(rows[0].find("pen 4/5/"), std::string::npos) << rows[0];
  // Whole rows are compared, so undo must restore everything the listing shows of the layer, not
  // just the width.
  EXPECT_EQ(rows[1], before);
  EXPECT_EQ(rows[2], rows[0]);
}

TEST_F(Cli, UndoInAScriptKeepsTheMarkerPanelRowInStep) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string row = LineWith(RunTool({"markers", file_}).out, "\"Sprinkler head clearance\"");
  ASSERT_NE(row, "");
  const std::string id = IDOf(row);
  const Outcome o = RunTool({"run", file_}, "set " + id + " Title \"Head moved\"\nmarkers\nundo\nmarkers\nredo\nmarkers\nsave\n");
  ASSERT_EQ(o.code, 0) << o.err;
  const std::string out = o.out;
  // Each search starts at the previous hit, which proves the order: new title, undo, old title,
  // redo, new title. A step that is missing gives npos, and the search or assertion after it then
  // fails.
  const std::size_t first = out.find("\"Head moved\"");
  ASSERT_NE(first, std::string::npos) << out;
  const std::size_t undone = out.find("undone:", first);
  ASSERT_NE(undone, std::string::npos);
  const std::size_t restored = out.find("\"Sprinkler head clearance\"", undone);
  ASSERT_NE(restored, std::string::npos) << out;
  EXPECT_NE(out.find("\"Head moved\"", out.find("redone", restored)), std::string::npos) << out;
  // The script saved after the redo, so a new session must read the changed title from the file.
  EXPECT_NE(LineWith(RunTool({"markers", file_}).out, "\"Head moved\""), "");  // saved
}

TEST(CliWords, SplitsQuotedWords) {
  std::vector<std::string> words;
  // Without the C++ escapes the input reads: set 3 Name "Level 1 ""main""" x. Inside quotes a
  // space does not split, and a doubled quote stands for one quote character.
  ASSERT_TRUE(app::SplitWords("set 3 Name \"Level 1 \"\"main\"\"\" x", words));
  EXPECT_EQ(words, (std::vector<std::string>{"set", "3", "Name", "Level 1 \"main\"", "x"}));
  // A quote left open makes the split fail instead of taking the rest of the line as a word.
  EXPECT_FALSE(app::SplitWords("set 3 Name \"open", words));
}

TEST_F(Cli, TheToolExitsNonZeroWithOneLineOnStandardError) {
  const std::string cmd = std::string(PLINTH_TOOL_PATH) + " info " + (dir_ / "none.plinth").string() +
                          " 2>" + (dir_ / "err.txt").string() + " >/dev/null";
  // std::system returns a status whose encoding depends on the platform, so it is only compared
  // with 0.
  const int status = std::system(cmd.c_str());
  EXPECT_NE(status, 0);
  const std::string err = Bytes(dir_ / "err.txt");
  // rfind with start position 0 can match at the very beginning only, which makes this a test for
  // the prefix.
  EXPECT_EQ(err.rfind("plinth-drawing: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace plinth::test
