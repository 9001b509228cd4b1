/*
 * Checks the viewports listing, as text and as JSON, and the script commands that fit, move and
 * rename viewports. Tool runs the command line entry point in this process, and ViewportID turns a
 * viewport's name into the ID the scripts need. Each test works on its own fresh sample drawing,
 * and many expected values are facts of that sample. Script edits stay in memory until a save, so
 * a test that reads the file again sees only saved changes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "plinth/app/Cli.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

ToolRun Tool(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = app::RunCli(args, in, out, err);
  return {code, out.str(), err.str()};
}

// The ID of the viewport listed under that name.
std::string ViewportID(const std::string& listing, const std::string& name) {
  // The quotes are part of the search, so "Plan 1F" does not match the longer title "Plan 1F 1/30
  // [Plan]". The first hit must be the viewport's own line: names also appear in "refers to"
  // lines, and a hit there would give the wrong ID.
  const std::size_t at = listing.find("\"" + name + "\"");
  if (at == std::string::npos) return "";
  const std::size_t hash = listing.rfind('#', at);
  // Drops the hash sign and the space before the quote. In a line that starts viewport #21 "Plan
  // 1F" the hash is at 9 and the quote at 13, so 13 - 9 - 2 leaves the 2 characters "21".
  return listing.substr(hash + 1, at - hash - 2);
}

class ViewportCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process ID and test name together keep parallel tests out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("plinth-viewports-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "d.plinth").string();
    ASSERT_EQ(Tool({"new", file_}).code, 0);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string file_;
};

TEST_F(ViewportCommands, ListsTheRecordsOfTheSampleSheetFrontFirst) {
  const ToolRun r = Tool({"viewports", file_});
  ASSERT_EQ(r.code, 0) << r.err;
  // Detail B was brought to the front; the plan has its polygon and hollow outline, the
  // plant room its clip box and hidden unit.
  const std::string first = r.out.substr(0, r.out.find('\n'));
  EXPECT_EQ(first.substr(0, first.find(" on layout #")), "viewport #" + ViewportID(r.out, "Detail B") + " \"Detail B\"");
  // Takes the rest of the line, so the sort number must also be the last thing on it.
  EXPECT_EQ(first.substr(first.find(", sort")), ", sort 4");
  EXPECT_NE(r.out.find("clip polygon 5 points"), std::string::npos);
  EXPECT_NE(r.out.find("hollow outline 1 outer, 1 holes"), std::string::npos);
  EXPECT_NE(r.out.find("clip box (0, 0, 0) to (6000, 3000, 3000)"), std::string::npos);
  EXPECT_NE(r.out.find("  hidden #"), std::string::npos);
  EXPECT_NE(r.out.find("scale 1/25"), std::string::npos);
}

TEST_F(ViewportCommands, UndoOfFitAndMoveRestoresTheRecords) {
  const std::string before = Tool({"viewports", file_}).out;
  const std::string plant = ViewportID(before, "Plant room");
  const std::string plan = ViewportID(before, "Plan 1F");
  ASSERT_FALSE(plant.empty());
  // The "-" reads the script from standard input. Each undo takes back one command, the move first
  // and then the fit, so two are needed to reach the start.
  const ToolRun r = Tool({"run", file_, "-"},
                     "fit " + plant + " --revise\nmove " + plan + " 10 -5\nviewports\nundo\nundo\nviewports\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // Searching from "moved" on skips the output of the fit, which may name a viewport too.
  const std::size_t first = r.out.find("viewport #", r.out.find("moved"));
  const std::size_t undone = r.out.find("undone");
  const std::string changed = r.out.substr(first, undone - first);
  // The second listing is all that follows the line of the last undo.
  const std::string restored = r.out.substr(r.out.find('\n', r.out.rfind("undone")) + 1);
  EXPECT_NE(changed, before);
  // The plan's frame starts at x 20, so the move by 10 puts it at 30; the -5 brings y to 105.
  EXPECT_NE(changed.find("frame (30, 105) 600 x 464"), std::string::npos);
  EXPECT_EQ(restored, before);
}

TEST_F(ViewportCommands, AFitReachesTheFileAndBadInputIsRefused) {
  const std::string plant = ViewportID(Tool({"viewports", file_}).out, "Plant room");
  // The save matters here: the next call opens the file again and would otherwise find the old
  // title.
  ASSERT_EQ(Tool({"run", file_, "-"}, "fit " + plant + " --revise\nsave\n").code, 0);
  // The runs inside the clip box reach 10500 across the 120-high frame: 1/87.5, snapped to 1/100.
  EXPECT_NE(Tool({"viewports", file_}).out.find("\"Plant room 1/100 [Plan]\""), std::string::npos);
  // ID 1 is in use in the sample, but by a floor height, so the lookup must go by type as well as
  // by number.
  const ToolRun notViewport = Tool({"run", file_, "-"}, "fit 1\n");
  EXPECT_NE(notViewport.code, 0);
  EXPECT_NE(notViewport.err.find("no viewport with ID 1"), std::string::npos);
  const ToolRun badDistance = Tool({"run", file_, "-"}, "move " + plant + " left 3\n");
  EXPECT_NE(badDistance.err.find("not a distance: \"left\""), std::string::npos);
  // Each distance is finite, but together they would put the frame at infinity.
  const std::string before = Tool({"viewports", file_}).out;
  // 3e38 fits in a single-precision float, whose largest value is about 3.4e38, but the sum of
  // 6e38 does not. The first move succeeds and the second stops the script before its save, so the
  // file keeps neither.
  const ToolRun tooFar = Tool({"run", file_, "-"}, "move " + plant + " 3e38 0\nmove " + plant + " 3e38 0\nsave\n");
  EXPECT_EQ(tooFar.code, 1);
  EXPECT_NE(tooFar.err.find("line 2: viewport #" + plant + " cannot move that far"), std::string::npos) << tooFar.err;
  EXPECT_EQ(Tool({"viewports", file_}).out, before);
}

TEST_F(ViewportCommands, NamesTitlesPropertiesAndMessages) {
  // The IDs are read up front because the script below empties the plant room's name, after which
  // it could not be found by it.
  const std::string listing = Tool({"viewports", file_}).out;
  const std::string plan = ViewportID(listing, "Plan 1F");
  const std::string plant = ViewportID(listing, "Plant room");
  const std::string detail = ViewportID(listing, "Detail B");
  EXPECT_NE(listing.find("  refers to \"Detail A\", \"Detail B\"\n"), std::string::npos) << listing;

  // Nothing is saved, so the checks on the listing and properties read this run's own output, and
  // the comma case below starts from the unchanged sample.
  const ToolRun r = Tool({"run", file_, "-"}, "set " + plant + " Name \"\"\nset " + plan +
                                                  " Lock True\nviewports\nprops " + plan + "\ncheck\n");
  EXPECT_EQ(r.code, 0) << r.err;
  // The plant room now takes its layout's name and title.
  EXPECT_NE(r.out.find("  title \"Level 1 1/25 [Plan]\"\n  name follows the layout\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  ViewportPlacement.LocationX  read-only  \"20\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Viewport.Lock  editable  \"True\"\n"), std::string::npos);
  // The sample's plan prints its frame, so its frame pens can be edited.
  EXPECT_NE(r.out.find("  FramePrint.FramePenColor  editable  \"7\"\n"), std::string::npos);
  // A name the viewport's own check rejects is refused with its message.
  const ToolRun comma = Tool({"run", file_, "-"}, "set " + detail + " Name \"A,B\"\n");
  EXPECT_EQ(comma.code, 1);
  EXPECT_NE(comma.err.find("line 1: #" + detail + " Drawing.Viewport.Viewport: refused, the drawing is unchanged: "
                           "Cannot use ',' for name\n"),
            std::string::npos)
      << comma.err;
}

TEST_F(ViewportCommands, JsonListing) {
  const ToolRun r = Tool({"viewports", file_, "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  // The same viewports as the lines, in the same order.
  std::istringstream lines(Tool({"viewports", file_}).out);
  std::vector<std::string> names;
  // Only lines that begin with "viewport #" open a record; the indented detail lines are passed
  // over. The first quoted text on such a line is the name.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("viewport #", 0) == 0) {
      const std::size_t open = line.find('"');
      names.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
    }
  // Has to stop the test on a mismatch, since the loop below indexes the JSON array by the count
  // of names.
  ASSERT_EQ(j["viewports"].size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(j["viewports"][i]["name"], names[i]);
  // Points into j, so it is valid only as long as j is.
  const nlohmann::json* plan = nullptr;
  for (const auto& v : j["viewports"])
    if (v["name"] == "Plan 1F") plan = &v;
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ((*plan)["title"], "Plan 1F 1/30 [Plan]");
  EXPECT_EQ((*plan)["scaleDenominator"], 30.0);
  EXPECT_EQ((*plan)["dependOnLayout"], false);
  EXPECT_EQ((*plan)["referencedViewportNames"], (std::vector<std::string>{"Detail A", "Detail B"}));
}

}  // namespace
}  // namespace plinth::test
