/*
 * Runs the layouts, rename-layout, sort-tabs and marks commands on a new sample drawing and checks
 * the text they print. The fixture makes the drawing before each test, and the tests read entity
 * IDs out of the listings instead of fixing them in code. The undo test prints a listing after
 * each change within one script, splits the output into blocks and compares whole blocks to show
 * which states are equal.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tests/app/CliFixture.h"

namespace plinth::test {
namespace {

// Each `layouts` listing of a script's output: its header line and the indented
// lines after it.
std::vector<std::string> Listings(const std::string &out) {
  std::vector<std::string> listings;
  std::istringstream in(out);
  std::string line;
  bool inListing = false;
  while (std::getline(in, line)) {
    if (line.find(" in tab order") != std::string::npos) {
      listings.emplace_back();
      inListing = true;
    } else if (line.empty() || line[0] != ' ') {
      // An unindented line closes the block, so what other script commands print after it stays
      // out until the next header.
      inListing = false;
    }
    // getline strips the line break; putting it back lets a block equal the output of a single
    // layouts command byte for byte.
    if (inListing)
      listings.back() += line + "\n";
  }
  return listings;
}

class LayoutCommands : public Cli {
protected:
  void SetUp() override {
    Cli::SetUp();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // drawing.
    ASSERT_EQ(RunTool({"new", file_}).code, 0);
  }
};

TEST_F(LayoutCommands, ListsTheSampleTabsInOrderWithTheirSheetsAndViewports) {
  const Outcome r = RunTool({"layouts", file_});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "3 layouts in tab order");
  const std::string level2 = LineWith(r.out, "\"Level 2\"  group");
  EXPECT_NE(level2.find("  3. #"), std::string::npos) << level2;
  EXPECT_NE(level2.find("group \"Plans\"  paper \"A1 Landscape\" 841 x 594"),
            std::string::npos)
      << level2;
  EXPECT_NE(
      LineWith(r.out, "  2. #")
          .find("\"Sections\"  group \"Sections\"  paper \"A3 Landscape\""),
      std::string::npos);
  EXPECT_NE(LineWith(r.out, "viewport #").find("\"Detail B\""),
            std::string::npos);
  EXPECT_NE(LineWith(r.out, "(named after the layout)").find("\"Level 2\""),
            std::string::npos);
  // The Sections sheet holds the one section viewport, the one the section mark cuts.
  const std::string sections = r.out.substr(r.out.find("  2. #"));
  const std::string onSections = sections.substr(0, sections.find("  3. #"));
  // The first and the last match are at the same position, so there is no second viewport line in
  // this slice.
  EXPECT_EQ(onSections.find("viewport #"), onSections.rfind("viewport #")) << onSections;
  const std::string marks = RunTool({"marks", file_}).out;
  EXPECT_NE(marks.find("target viewport #" + IDOf(LineWith(onSections, "\"Section A-A\"")) + " \"Section A-A\""),
            std::string::npos)
      << onSections << marks;
}

TEST_F(LayoutCommands, RenameAndSortAreEachOneUndoStep) {
  const std::string before = RunTool({"layouts", file_}).out;
  const std::string level2 = IDOf(LineWith(before, "\"Level 2\"  group"));
  ASSERT_FALSE(level2.empty());
  // The six listings show the start, the rename, the sort, one undo, a second undo and both redos.
  // If either command took two undo steps, l[3] or l[4] would show a state in between instead of
  // matching l[1] or the start.
  const Outcome r =
      RunTool({"run", file_, "-"},
              "layouts\nrename-layout " + level2 +
                  " \"Level 2 west\"\nlayouts\nsort-tabs\nlayouts\n"
                  "undo\nlayouts\nundo\nlayouts\nredo\nredo\nlayouts\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> l = Listings(r.out);
  ASSERT_EQ(l.size(), 6u) << r.out;
  EXPECT_EQ(l[0], before);
  // The rename reaches the viewport named after the layout; the order is
  // unchanged.
  EXPECT_NE(LineWith(l[1], "  3. #").find("\"Level 2 west\""),
            std::string::npos)
      << l[1];
  EXPECT_NE(LineWith(l[1], "(named after the layout)").find("\"Level 2 west\""),
            std::string::npos);
  // Sorting brings the second plan next to the first.
  EXPECT_NE(LineWith(l[2], "  2. #").find("\"Level 2 west\""),
            std::string::npos)
      << l[2];
  EXPECT_NE(LineWith(l[2], "  3. #").find("\"Sections\""), std::string::npos);
  EXPECT_EQ(l[3], l[1]);
  EXPECT_EQ(l[4], before);
  EXPECT_EQ(l[5], l[2]);
}

TEST_F(LayoutCommands, RefusesWhatIsNoLayoutAndAnEmptyName) {
  const std::string listing = RunTool({"layouts", file_}).out;
  // This ID belongs to an existing entity of another kind, so the refusal below concerns what the
  // entity is, not a missing ID.
  const std::string viewport = IDOf(LineWith(listing, "viewport #"));
  const std::string layout = IDOf(LineWith(listing, "  1. #"));
  Outcome r =
      RunTool({"run", file_, "-"}, "rename-layout " + viewport + " X\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no layout with ID " + viewport), std::string::npos)
      << r.err;
  r = RunTool({"run", file_, "-"}, "rename-layout " + layout + " \"\"\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("a layout name cannot be empty"), std::string::npos)
      << r.err;
}

} // namespace
} // namespace plinth::test
