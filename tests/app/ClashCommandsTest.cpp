/*
 * Drives the clash commands in-process and checks the text they print. Each test starts from a
 * drawing freshly made by `new`, whose sample content supplies the pipes, beam, duct and sleeve
 * behind the expected numbers, so changing that content changes these counts. Separate calls share
 * nothing but the file, while a `run` script is one session in which undo and redo work.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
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

std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The entity ID of the first pipe of the given size in a `clashes` listing.
std::string PipeID(const std::string& listing, const std::string& name) {
  // The name is matched with its spaces and bracket so that part of a longer name cannot match,
  // and the ID is cut from the nearest "#" before it: "#12 Pipe D80 [General]" gives "12". The
  // name must be in the listing.
  const std::size_t at = listing.find(" " + name + " [");
  const std::size_t hash = listing.rfind('#', at);
  return listing.substr(hash + 1, at - hash - 1);
}

class ClashCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (fs::temp_directory_path() /
             ("plinth-clash-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              ".plinth"))
                .string();
    // `new` refuses to replace an existing file, so a leftover of the same name would fail the
    // set-up.
    fs::remove(file_);
    ASSERT_EQ(Tool({"new", file_}).code, 0);
  }
  void TearDown() override { fs::remove(file_); }
  std::string file_;
};

TEST_F(ClashCommands, CheckFindsCrossingsAndSeparationsAndSavesThem) {
  EXPECT_EQ(Tool({"clashes", file_}).out.rfind("0 results\n1 exclusion\n", 0), 0u);
  const ToolRun check = Tool({"clash", file_});
  ASSERT_EQ(check.code, 0) << check.err;
  // Six pairs meet: one is held by the sleeve, one was excluded.
  EXPECT_NE(check.out.find("6 candidate pairs, 4 new results"), std::string::npos) << check.out;
  const ToolRun listed = Tool({"clashes", file_});
  // Two crossings and two separations make up the 4 new results: 6 pairs less the sleeve's and the
  // excluded one.
  EXPECT_EQ(Count(listed.out, "  crossing\n"), 2u) << listed.out;
  EXPECT_EQ(Count(listed.out, "  separation\n"), 2u);
  EXPECT_NE(listed.out.find("Pipe D80 [General]  x  #"), std::string::npos);
  EXPECT_NE(listed.out.find("Beam 400x700 [Architecture]"), std::string::npos);
  EXPECT_NE(listed.out.find("amounts up 691 mm down 91 mm  tooltip \"  The quantity of clashes Top:691 Bottom:91\""),
            std::string::npos);
  EXPECT_NE(listed.out.find("1 exclusion\n"), std::string::npos);
  // Pipe D100 runs through the sleeve: only its separation from the duct is a result.
  EXPECT_EQ(Count(listed.out, "Pipe D100 [General]"), 1u);
  // A second check adds nothing.
  EXPECT_NE(Tool({"clash", file_}).out.find("0 new results"), std::string::npos);
}

TEST_F(ClashCommands, MovingAPipeRecomputesOrEndsResultsUndoably) {
  ASSERT_EQ(Tool({"clash", file_}).code, 0);
  const std::string pipe = PipeID(Tool({"clashes", file_}).out, "Pipe D80");
  // The first move goes along Y and the second lifts the pipe by 1000; undo takes back the lift
  // alone. The position is therefore in the first and third listings, and the second is down to 2
  // of the 4 results.
  const ToolRun run = Tool({"run", file_, "-"},
                           "set " + pipe + " Move \"(0, 500, 0)\"\nclashes\n"
                           "set " + pipe + " Move \"(0, 0, 1000)\"\nclashes\nundo\nclashes\nsave\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Count(run.out, "at (4000, 6500, 3100)"), 2u) << run.out;  // moved along, then back
  EXPECT_NE(run.out.find("2 results\n"), std::string::npos);          // lifted clear of both
  // The script saved after the undo, so the file holds the moved pipe with its results recomputed.
  const ToolRun after = Tool({"clashes", file_});
  EXPECT_EQ(Count(after.out, "  crossing\n"), 2u);
  EXPECT_NE(after.out.find("at (4000, 6500, 3100)"), std::string::npos);
}

TEST_F(ClashCommands, OneUndoTakesBackTheCheckWithItsAmounts) {
  const ToolRun run = Tool({"run", file_, "-"}, "clash\nundo\nclashes\nredo\nclashes\n");
  ASSERT_EQ(run.code, 0) << run.err;
  // Searching from the undone listing onwards keeps text printed by the check itself from
  // satisfying the assertions about redo.
  const std::size_t undone = run.out.find("0 results\n");
  ASSERT_NE(undone, std::string::npos) << run.out;
  // Redo brings the results back with their amounts, not bare.
  const std::string redone = run.out.substr(undone);
  EXPECT_NE(redone.find("4 results\n"), std::string::npos) << run.out;
  EXPECT_NE(redone.find("amounts up 691 mm down 91 mm"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace plinth::test
