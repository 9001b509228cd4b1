/*
 * Checks how section marks are listed by the marks command and moved by the drag command in
 * scripts. Tool calls the command line entry point in this process and collects its output as
 * strings. The fixture gives each test a folder with a fresh sample drawing, and the tests cut the
 * mark's ID and a viewport's ID out of the listing to build their scripts. Edits reach later calls
 * through the drawing file, and so only after a save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>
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

// The ID of the sample drawing's section mark, from the first listing line "  #ID ...".
std::string MarkID(const std::string& listing) {
  // The marker is 3 characters long and the ID ends at the next space: in "  #57 " the hash
  // variable is 0, the space is at 5, and 5 - 0 - 3 gives the 2 characters "57". With no mark
  // listed the result is empty, which callers must test before using it.
  const std::size_t hash = listing.find("  #");
  if (hash == std::string::npos) return "";
  return listing.substr(hash + 3, listing.find(' ', hash + 3) - hash - 3);
}

// The ID of the first viewport the listing shows the mark in ("in viewport #ID ...").
std::string FirstShownIn(const std::string& listing) {
  // The same cut as in MarkID, with 13 as the length of "in viewport #".
  const std::size_t at = listing.find("in viewport #");
  if (at == std::string::npos) return "";
  return listing.substr(at + 13, listing.find(' ', at + 13) - at - 13);
}

class SectionMarksCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and the test's name keep tests that run side by side in separate folders.
    dir_ = fs::temp_directory_path() /
           ("plinth-marks-" + std::to_string(::getpid()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that ended before TearDown may have left under the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "d.plinth").string();
    ASSERT_EQ(Tool({"new", file_}).code, 0);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string file_;
};

TEST_F(SectionMarksCli, MarksListsTheSampleMarkWithItsTexts) {
  const ToolRun r = Tool({"marks", file_});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1 section mark\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"A-A\" (automatic)  left \"A\"  right \"A\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"Section A-A\"  line (1000, 6000, 1800) to (15000, 6000, 1800)  height 3600"),
            std::string::npos)
      << r.out;

  const ToolRun json = Tool({"marks", file_, "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const auto doc = nlohmann::json::parse(json.out);
  // ASSERT rather than EXPECT, because the next line indexes the array.
  ASSERT_EQ(doc["sectionMarks"].size(), 1u);
  const auto& mark = doc["sectionMarks"][0];
  EXPECT_EQ(mark["text"], "A-A");
  EXPECT_TRUE(mark["automatic"].get<bool>());
  EXPECT_EQ(mark["leftEnd"]["x"], 1000.0);  // the section viewport's clip box
  EXPECT_EQ(mark["leftEnd"]["y"], 6000.0);
  // Shown in two plans, each with its own scale and offsets and so its own points.
  ASSERT_EQ(mark["viewports"].size(), 2u);
  const auto& plan = mark["viewports"][0];
  const auto& plant = mark["viewports"][1];
  // 1/30 has no exact binary form, so the comparison allows for rounding.
  EXPECT_DOUBLE_EQ(plan["scale"].get<double>(), 1.0 / 30.0);
  EXPECT_EQ(plant["scale"], 0.04);
  EXPECT_EQ(plan["left"]["arrow"]["x"], 500.0);   // 1000 less the shift of 500
  EXPECT_EQ(plant["left"]["arrow"]["x"], -200.0);  // 1000 less the shift of 1200
  // On paper the arm has one length, so in the model it grows with the scale's denominator: 10 x
  // 30 = 300 above y 6000 here, 10 x 25 = 250 below.
  EXPECT_EQ(plan["left"]["arm"]["y"], 6300.0);     // a 10 mm arm at 1/30
  EXPECT_EQ(plant["left"]["arm"]["y"], 6250.0);    // and at 1/25
  // doc is const, so operator[] cannot add a missing key; rightText has to be there as an explicit
  // null.
  EXPECT_TRUE(plant["rightText"].is_null());
}

TEST_F(SectionMarksCli, UndoOfAGripDragRestoresTheOffsets) {
  const std::string before = Tool({"marks", file_}).out;
  const std::string id = MarkID(before);
  const std::string plan = FirstShownIn(before);
  ASSERT_NE(id, "") << before;
  ASSERT_NE(plan, "") << before;
  // The output is one line for the drag, a listing, the undo line, a listing, the redo line, a
  // listing and the line for the save. The cuts below rely on this order.
  const ToolRun r =
      Tool({"run", file_},
           "drag " + id + " " + plan + " LeftPoint 30 40\nmarks\nundo\nmarks\nredo\nmarks\nsave\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::size_t undone = r.out.find("undone: drag LeftPoint\n");
  const std::size_t redone = r.out.find("redone\n");
  ASSERT_NE(undone, std::string::npos) << r.out;
  ASSERT_NE(redone, std::string::npos) << r.out;
  // Starts after the drag's own line and ends at the undo line.
  const std::string dragged = r.out.substr(r.out.find('\n') + 1, undone - r.out.find('\n') - 1);
  // 23 is the length of "undone: drag LeftPoint" with its line feed, and 7 below that of "redone"
  // with its own. A change to either message needs a new number here.
  const std::string restored = r.out.substr(undone + 23, redone - undone - 23);
  const std::string again = r.out.substr(redone + 7, r.out.find("saved") - redone - 7);
  // The drag counts from the line's end at (1000, 6000), not from the arrow's old place: the shift
  // of 500 is replaced by -30. 1000 less -30 is 1030, and 6000 plus 40 is 6040.
  EXPECT_NE(dragged.find("in viewport #" + plan + "  scale 0.0333333333333333  left arrow shift (-30, 40)"),
            std::string::npos)
      << dragged;
  EXPECT_NE(dragged.find("left   arrow (1030, 6040, 1800)"), std::string::npos) << dragged;
  EXPECT_EQ(restored, before);
  EXPECT_EQ(again, dragged);
  EXPECT_EQ(Tool({"marks", file_}).out, dragged);  // saved with the drag
}

TEST_F(SectionMarksCli, BadDragsAreOneLineErrors) {
  const std::string listing = Tool({"marks", file_}).out;
  const std::string id = MarkID(listing);
  const std::string plan = FirstShownIn(listing);
  ASSERT_NE(plan, "") << listing;
  const std::string before = Tool({"marks", file_}).out;
  struct Case {
    std::string line;
    std::string message;
  };
  // 1e308 and -1e300 are finite and pass as distances, so they are refused only when the drag is
  // applied; nan is already refused as a distance.
  const Case cases[] = {
      {"drag 1 21 LeftPoint 1 1", "#1 Drawing.FloorHeight.FloorHeight is not a section mark"},
      {"drag 999 21 LeftPoint 1 1", "no entity with ID 999"},
      {"drag " + id + " x LeftPoint 1 1", "not a viewport ID: \"x\""},
      {"drag " + id + " 21 Middle 1 1", "no grip \"Middle\""},
      {"drag " + id + " 21 LeftPoint 1 far", "not a distance: \"far\""},
      {"drag " + id + " 999 LeftPoint 1 1", "no viewport with ID 999"},
      {"drag " + id + " " + plan + " LeftPoint 1e308 0",
       "#" + id + " General.SectionViewMark.SectionViewMark cannot be dragged that far"},
      {"drag " + id + " " + plan + " RightTextPoint 0 -1e300",
       "#" + id + " General.SectionViewMark.SectionViewMark cannot be dragged that far"},
      {"drag " + id + " " + plan + " LeftPoint nan 0", "not a distance: \"nan\""},
  };
  for (const Case& c : cases) {
    const ToolRun r = Tool({"run", file_}, c.line + "\n");
    EXPECT_EQ(r.code, 1) << c.line;
    EXPECT_NE(r.err.find("plinth-drawing: line 1: " + c.message), std::string::npos) << r.err;
    // Exactly one line feed means that the error is a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(Tool({"marks", file_}).out, before);
}

}  // namespace
}  // namespace plinth::test
