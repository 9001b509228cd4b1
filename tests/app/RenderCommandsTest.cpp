/*
 * Runs the tool's render and shows commands on a freshly made sample drawing and checks exit
 * codes, printed text and the files left on disk. The fixture makes the drawing before each test,
 * so a test may add to it without touching the next. One sheet's SVG from standard output serves
 * as the reference for the same sheet written to a file and into a folder. The refusal cases share
 * one set of obstacles on disk, and what must not exist is checked after they have all run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/app/CliFixture.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;

class RenderCommands : public Cli {
 protected:
  // The base set-up runs first because the new command needs file_. A failed ASSERT here is fatal,
  // so googletest skips the test body instead of running it without a drawing.
  void SetUp() override {
    Cli::SetUp();
    ASSERT_EQ(RunTool({"new", file_}).code, 0);
  }
  std::string At(const char* name) const { return (dir_ / name).string(); }
};

TEST_F(RenderCommands, OneLayoutGoesToStandardOutputOrAFileAndEveryLayoutIntoAFolder) {
  const Outcome one = RunTool({"render", file_, "--layout", "Sections"});
  ASSERT_EQ(one.code, 0) << one.err;
  // rfind with position 0 can match only at the start, so this is a prefix test: nothing may be
  // printed before the XML declaration.
  EXPECT_EQ(one.out.rfind("<?xml", 0), 0u);
  EXPECT_NE(one.out.find("<title>Sections</title>"), std::string::npos);

  const Outcome toFile = RunTool({"render", file_, "--layout", "Sections", "-o", At("a.svg")});
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  EXPECT_EQ(Bytes(dir_ / "a.svg"), one.out);

  const Outcome all = RunTool({"render", file_, "-o", At("sheets") + "/"});
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(Bytes(dir_ / "sheets" / "Sections.svg"), one.out);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "sheets")) names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no fixed order, so the names are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Level 1.svg", "Level 2.svg", "Sections.svg"}));
  EXPECT_NE(LineWith(all.out, "Level 2.svg").find("841 x 594"), std::string::npos) << all.out;
  // Drawing does not change the drawing file.
  const std::string drawing = Bytes(file_);
  // This second run names the folder without the trailing slash and finds it already filled, so
  // both spellings and drawing over earlier sheets must succeed.
  ASSERT_EQ(RunTool({"render", file_, "-o", At("sheets")}).code, 0);
  EXPECT_EQ(Bytes(file_), drawing);
}

TEST_F(RenderCommands, RefusesOutputThatWouldHarmOrSurprise) {
  fs::create_directory(dir_ / "taken.svg");
  // The link dangles: elsewhere.svg is never created here, so finding it later would mean that the
  // tool wrote through the link.
  fs::create_symlink(dir_ / "elsewhere.svg", dir_ / "link.svg");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool runs.
  std::ofstream(dir_ / "plain") << "x";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--layout", "Sections", "-o", At("sheet.txt")}, "must end in .svg"},
      {{"--layout", "Sections", "-o", At("taken.svg")}, "exists and is not a plain file"},
      {{"--layout", "Sections", "-o", At("link.svg")}, "is a symbolic link"},
      {{"--layout", "Sections", "-o", At("missing/sheet.svg")}, "no such folder"},
      {{"--layout", "Sections", "-o", At("plain") + "/sheet.svg"}, "is not a folder"},
      {{"-o", At("plain")}, "exists and is not a folder"},
      {{"-o", At("missing/sheets")}, "no such folder"},
      {{"-o", At("link.svg")}, "is a symbolic link"},
      {{"-o", "-"}, "not to standard output"},
      {{"--layout", "Nowhere"}, "no layout named or numbered \"Nowhere\""},
  };
  // With --layout the -o value is taken as a file, without it as a folder, which is why link.svg
  // and plain are tried both ways. These refusals exit with 1; a command line lacking a usable
  // output exits with 2.
  for (const auto& [options, message] : cases) {
    std::vector<std::string> args{"render", file_};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome r = RunTool(args);
    EXPECT_EQ(r.code, 1) << message;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  // A refused path must not leave its parent folder behind either.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.svg"));
  EXPECT_FALSE(fs::exists(dir_ / "sheet.txt"));
  EXPECT_EQ(RunTool({"render", file_}).code, 2);  // neither a layout nor a folder
  // An empty output names nothing; it is not standard output.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--layout", "Sections", "-o", ""}, {"-o", ""}}) {
    std::vector<std::string> args{"render", file_};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome r = RunTool(args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("-o needs a file"), std::string::npos) << r.err;
  }

  // A name that two layouts carry is refused with both IDs.
  ASSERT_EQ(RunTool({"add", file_, "Drawing.Layout.Layout", "Name=Sections"}).code, 0);
  const Outcome ambiguous = RunTool({"render", file_, "--layout", "Sections"});
  EXPECT_EQ(ambiguous.code, 1);
  EXPECT_NE(ambiguous.err.find("layout name \"Sections\" is ambiguous (#"), std::string::npos) << ambiguous.err;
}

TEST_F(RenderCommands, ShowsListsWhatAViewportShowsAndWhyItLeavesOutTheRest) {
  const Outcome r = RunTool({"shows", file_, "Plant room"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"Plant room\" on layout #"), std::string::npos) << r.out;
  // Each reason is sought in the object's own line, so a reason printed for another object cannot
  // satisfy the check.
  EXPECT_NE(LineWith(r.out, "\"Pump P-1\"").find("left out  #"), std::string::npos) << r.out;
  EXPECT_NE(LineWith(r.out, "\"Pump P-1\"").find(": hidden by list"), std::string::npos) << r.out;
  EXPECT_NE(LineWith(r.out, "\"Exhaust fan EF-1\"").find(": outside the clip box"), std::string::npos) << r.out;
  EXPECT_NE(LineWith(r.out, "Architecture.Beam.Beam").find(": layer masked"), std::string::npos) << r.out;
  EXPECT_NE(LineWith(r.out, "\"AHU-1 casing\"").find("shown     #"), std::string::npos) << r.out;

  const Outcome json = RunTool({"shows", file_, "Plant room", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  EXPECT_NE(json.out.find("\"reason\": \"hidden by list\""), std::string::npos) << json.out;

  EXPECT_NE(RunTool({"shows", file_, "No such view"}).err.find("no viewport named"), std::string::npos);
}

}  // namespace
}  // namespace plinth::test
