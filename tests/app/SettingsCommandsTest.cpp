/*
 * Checks the commands that list settings and that change drawing-information values, by running
 * the tool on a new sample drawing and reading its output back. LayoutValues cuts the lines of one
 * layout out of a listing, so that a test can compare a layout before a change, after it and after
 * undo. A change made by a direct command is in the file for the next call, whereas the scripted
 * change is examined within the output of a single run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/CliFixture.h"

namespace plinth::test {
namespace {

// The drawing-information lines of one layout in a `settings` listing: "NAME = VALUE" each.
std::vector<std::string> LayoutValues(const std::string& out, const std::string& layoutName) {
  // A line starting with "  #" opens a layout and switches collecting on or off; six spaces mark a
  // value, and that indent is dropped. The name is compared with its quotes, so "Level 1" does not
  // match "Level 10".
  std::vector<std::string> values;
  // A listing without that heading makes substr throw, which fails the test.
  std::istringstream in(out.substr(out.find("drawing information of")));
  std::string line;
  bool inLayout = false;
  while (std::getline(in, line)) {
    if (line.rfind("  #", 0) == 0)
      inLayout = line.find("\"" + layoutName + "\"") != std::string::npos;
    else if (inLayout && line.rfind("      ", 0) == 0)
      values.push_back(line.substr(6));
  }
  return values;
}

class SettingsCommands : public Cli {
 protected:
  void SetUp() override {
    Cli::SetUp();
    ASSERT_EQ(RunTool({"new", file_}).code, 0);
  }
};

TEST_F(SettingsCommands, ListsDocumentAndSystemInformationAndEachLayoutsValues) {
  const Outcome r = RunTool({"settings", file_});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("  \"Project\" = \"Office tower\"  (initial)\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  \"Client\" = \"Harbour Estates\"  (set)\n"), std::string::npos);
  EXPECT_NE(LineWith(r.out, "file name").find("\"d.plinth\""), std::string::npos) << r.out;
  EXPECT_NE(LineWith(r.out, "folder").find(dir_.string()), std::string::npos);
  EXPECT_NE(r.out.find("\"SearchPanelBeamComfirmed.0\" = \""), std::string::npos);
  EXPECT_EQ(
      LayoutValues(r.out, "Level 1"),
      (std::vector<std::string>{"\"Drawn by\" = \"K. Ito\"", "\"Checked by\" = \"A. Mori\""}));
  EXPECT_EQ(LayoutValues(r.out, "Sections"),
            (std::vector<std::string>{"\"Drawn by\" = \"M. Sato\"", "\"Checked by\" = \"\""}));

  const Outcome j = RunTool({"settings", file_, "--json"});
  ASSERT_EQ(j.code, 0) << j.err;
  const nlohmann::json doc = nlohmann::json::parse(j.out);
  EXPECT_EQ(doc["systemInformation"]["fileName"], "d.plinth");
  EXPECT_EQ(doc["documentInformation"][0]["name"], "Project");
  ASSERT_EQ(doc["layouts"].size(), 3u);
  EXPECT_EQ(doc["layouts"][1]["name"], "Sections");
  EXPECT_EQ(doc["layouts"][1]["drawingInformation"][0]["value"], "M. Sato");
}

TEST_F(SettingsCommands, SetsAValueForTheCurrentTabGroupAsOneUndoStep) {
  const std::string before = RunTool({"settings", file_}).out;
  const Outcome r = RunTool({"run", file_, "-"},
                            "drawing-info \"Drawn by\" \"A. Mori\" --target group\nsettings\n"
                            "undo\nsettings\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("on the tab group \"Plans\" of layout #"), std::string::npos) << r.out;
  // The search for the second listing starts one character after the first. With no listing at
  // all, npos + 1 is 0, the search runs from the start and again gives npos, which the assertion
  // below catches.
  const std::size_t second =
      r.out.find("document settings #", r.out.find("document settings #") + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string changed = r.out.substr(0, second);
  const std::string undone = r.out.substr(second);
  EXPECT_EQ(LayoutValues(changed, "Level 1")[0], "\"Drawn by\" = \"A. Mori\"");
  EXPECT_EQ(LayoutValues(changed, "Level 2")[0], "\"Drawn by\" = \"A. Mori\"");
  EXPECT_EQ(LayoutValues(changed, "Sections")[0], "\"Drawn by\" = \"M. Sato\"") << "another group";
  // One undo has to bring back both layouts of the group, which shows that the command made one
  // step and not one per layout.
  EXPECT_EQ(LayoutValues(undone, "Level 1"), LayoutValues(before, "Level 1"));
  EXPECT_EQ(LayoutValues(undone, "Level 2"), LayoutValues(before, "Level 2"));
}

TEST_F(SettingsCommands, SavesOnTheCommandLineEscapesTextsAndRefusesUndefinedNames) {
  const Outcome set =
      RunTool({"drawing-info", file_, "Checked by", "line 1\nline 2", "--target", "all"});
  ASSERT_EQ(set.code, 0) << set.err;
  const std::string listing = RunTool({"settings", file_}).out;
  // The line feed is printed as a backslash and "n". A raw one would split the value over two
  // lines, and LayoutValues would lose the second half.
  EXPECT_EQ(LayoutValues(listing, "Sections")[1], "\"Checked by\" = \"line 1\\nline 2\"");

  Outcome r = RunTool({"drawing-info", file_, "Nope", "x"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no drawing-information property \"Nope\" is defined"), std::string::npos);
  r = RunTool({"drawing-info", file_, "Drawn by", "x", "--target", "some"});
  // A misused option gives 2, while a well-formed request that cannot be carried out gives 1.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--target takes current, group or all"), std::string::npos) << r.err;
  r = RunTool({"drawing-info", file_, "Drawn by", "x", "--layout", "1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no layout with ID 1"), std::string::npos) << r.err;

  // Through `set`, a document-information name with no definition is refused as such, not
  // as a bad value.
  const std::string head = RunTool({"settings", file_}).out;
  // The heading text has 19 characters, so in "document settings #5\n" the line feed is at 20 and
  // the ID is 20 - 19 = 1 character long.
  const std::string id = head.substr(std::string("document settings #").size(),
                                     head.find('\n') - std::string("document settings #").size());
  r = RunTool({"set", file_, id, "DocumentInfoProperty_Nope", "x"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("DocumentInfoProperty_Nope takes no value"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace plinth::test
