/*
 * Runs the render command with DXF output and checks its exit codes, messages and written bytes.
 * The fixture extends the shared Cli fixture and puts a new sample drawing at file_ before each
 * test, so every render starts from the same content. One test follows the accepted path through
 * both DXF versions, a repeated write and the SVG format. The other walks a table of refused
 * option sets, then looks in the folder for files that must not have appeared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/CliFixture.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;

class RenderDxf : public Cli {
 protected:
  void SetUp() override {
    Cli::SetUp();
    ASSERT_EQ(RunTool({"new", file_}).code, 0);
  }
  std::string At(const char* name) const { return (dir_ / name).string(); }
};

TEST_F(RenderDxf, EveryLayoutGoesIntoOneFileOfTheVersionAsked) {
  // No --dxf is given here, so this also fixes R2000 as the default version.
  const Outcome r2000 = RunTool({"render", file_, "--format", "dxf", "-o", At("sheets.dxf")});
  ASSERT_EQ(r2000.code, 0) << r2000.err;
  EXPECT_NE(r2000.out.find("3 layouts  DXF R2000"), std::string::npos) << r2000.out;
  const std::string bytes = Bytes(dir_ / "sheets.dxf");
  // A DXF value stands on the line after its group code, here 1. AC1015 is the version code of
  // R2000, and AC1018 below that of R2004.
  EXPECT_NE(bytes.find("\n$ACADVER\n1\nAC1015\n"), std::string::npos);
  // The line feeds on both sides let a layout name match only as a whole line.
  for (const char* name : {"\nLevel 1\n", "\nSections\n", "\nLevel 2\n"}) EXPECT_NE(bytes.find(name), std::string::npos);

  const Outcome r2004 = RunTool({"render", file_, "--format", "dxf", "--dxf", "2004", "-o", At("sheets-2004.dxf")});
  ASSERT_EQ(r2004.code, 0) << r2004.err;
  EXPECT_NE(Bytes(dir_ / "sheets-2004.dxf").find("\n$ACADVER\n1\nAC1018\n"), std::string::npos);
  // Writing again gives the same bytes; the drawing file is not changed.
  const std::string drawing = Bytes(file_);
  ASSERT_EQ(RunTool({"render", file_, "--format", "dxf", "-o", At("again.dxf")}).code, 0);
  EXPECT_EQ(Bytes(dir_ / "again.dxf"), bytes);
  EXPECT_EQ(Bytes(file_), drawing);
  // --format svg is what render did before.
  const Outcome svg = RunTool({"render", file_, "--format", "svg", "--layout", "Sections"});
  ASSERT_EQ(svg.code, 0) << svg.err;
  EXPECT_EQ(svg.out, RunTool({"render", file_, "--layout", "Sections"}).out);
}

TEST_F(RenderDxf, RefusesWhatItCannotWrite) {
  // The link's target does not exist, so the check for elsewhere.dxf at the end shows whether a
  // render wrote through the link.
  fs::create_symlink(dir_ / "elsewhere.dxf", dir_ / "link.dxf");
  // Code 1 marks an output that cannot be written, code 2 options that are wrong or do not go
  // together.
  const struct {
    std::vector<std::string> options;
    int code;
    std::string message;
  } cases[] = {
      {{"--format", "dxf", "-o", At("sheets.svg")}, 1, "must end in .dxf"},
      {{"--format", "dxf", "-o", At("link.dxf")}, 1, "is a symbolic link"},
      {{"--format", "dxf", "-o", At("missing/sheets.dxf")}, 1, "no such folder"},
      {{"--format", "dxf", "-o", "-"}, 1, "not to standard output"},
      {{"--format", "dxf"}, 2, "give -o FILE.dxf"},
      {{"--format", "dxf", "--dxf", "2010", "-o", At("a.dxf")}, 2, "--dxf takes 2000 or 2004"},
      {{"--format", "dxf", "--layout", "Sections", "-o", At("a.dxf")}, 2, "leave out --layout"},
      {{"--format", "bmp", "-o", At("a.bmp")}, 2, "--format takes svg, png, pdf or dxf"},
      {{"--format", "dxf", "--dpi", "300", "-o", At("a.dxf")}, 2, "--dpi is for PNG images"},
      {{"-o", At("sheets.dxf"), "--dxf", "2010"}, 2, "--dxf takes 2000 or 2004"},  // the extension picks DXF
      {{"--dxf", "2004", "--layout", "Sections"}, 2, "--dxf goes with --format dxf"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"render", file_};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome r = RunTool(args);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  const std::string empty = At("empty.pdw");
  ASSERT_EQ(RunTool({"new", empty, "--empty"}).code, 0);
  const Outcome none = RunTool({"render", empty, "--format", "dxf", "-o", At("a.dxf")});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no layout with a paper size"), std::string::npos) << none.err;
  // Several cases name a.dxf, so a refusal must come before the output file is created.
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.dxf"));
  EXPECT_FALSE(fs::exists(dir_ / "sheets.svg"));
  EXPECT_FALSE(fs::exists(dir_ / "a.dxf"));
}

}  // namespace
}  // namespace plinth::test
