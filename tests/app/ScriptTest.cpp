/*
 * Feeds scripts to the run command, from a file or from standard input, and checks how they are
 * read, checked and refused. Each test makes its own drawing, takes the ID of the layer "General"
 * from the layers listing where it needs one, and builds script text around it. Results are judged
 * by exit code, output and the drawing's bytes. A script is checked as a whole first, so a mistake
 * on a late line must stop the lines before it too.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "CliFixture.h"

namespace plinth::test {
namespace {

TEST_F(Cli, ScriptsTakeAByteOrderMarkCommentsAndCrLf) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string layer = IDOf(LineWith(RunTool({"layers", file_}).out, "\"General\""));
  const std::string script = "\xEF\xBB\xBFinfo   # counts\r\n"
                             "# a whole-line comment\n"
                             "set " + layer + " Name \"General # 2\"  # the hash in quotes stays\n"
                             "set " + layer + " OldName Gen#1 # a hash inside a word stays\n"
                             "save\n";
  // The temporary stream closes at the end of this statement, so the script is on disk before it
  // is run. Binary mode keeps the CR LF as written.
  std::ofstream(dir_ / "s.txt", std::ios::binary) << script;
  // Taken before the script renames the layer, so the second pass below holds only while the
  // output of info does not depend on layer names.
  const std::string info = RunTool({"info", file_}).out;
  // The first pass names a script file; the second names none and so reads the text on standard
  // input.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"run", file_, (dir_ / "s.txt").string()},
                                               std::vector<std::string>{"run", file_}}) {
    const Outcome o = RunTool(args, "\xEF\xBB\xBFinfo # counts\nget " + layer + " Name\n");
    ASSERT_EQ(o.code, 0) << o.err;
    // rfind with position 0 matches only at the very start of the output.
    EXPECT_EQ(o.out.rfind(info, 0), 0u) << o.out;  // the first line ran as info
  }
  // The file's script set both names: a hash in quotes or inside a word begins no comment.
  EXPECT_EQ(RunTool({"get", file_, layer, "Name"}).out, "General # 2\n");
  EXPECT_EQ(RunTool({"get", file_, layer, "OldName"}).out, "Gen#1\n");
}

TEST_F(Cli, AScriptIsCheckedWholeBeforeItsFirstLineRuns) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string before = Bytes(file_);
  const std::string layer = IDOf(LineWith(RunTool({"layers", file_}).out, "\"General\""));
  struct Case {
    std::string script;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"info\nset " + layer + " PenColor 5\nsave\nfrobnicate\n", "line 4: unknown command \"frobnicate\""},
      {"set " + layer + " PenColor 5\nsave\nset " + layer + " PenColor\n", "line 3: usage: set ID NAME VALUE"},
      {"set " + layer + " PenColor 5\nsave\nlayers --wide\n", "line 3: layers: unknown option \"--wide\""},
      {"set " + layer + " PenColor 5\nsave\nget 1 \"open\n", "line 3: unclosed quote"},
      {"save\nrun other.txt\n", "line 2: unknown command \"run\""},
      {"save\nadd Drawing.Layer.Layer Name\n", "line 2: expected NAME=VALUE"},
      // Commands only offered in scripts show their script form.
      {"save\nmove 1 2\n", "line 2: usage: move VIEWPORT DX DY\n"},
      {"save\nfit 1 --wide\n", "line 2: fit: unknown option \"--wide\"; usage: fit VIEWPORT [--revise]\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool({"run", file_}, c.script);
    EXPECT_EQ(o.code, 2) << c.script;
    EXPECT_EQ(o.out, "") << c.script;  // nothing ran
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  EXPECT_EQ(Bytes(file_), before);
}

// An unreadable script ends with code 1, whereas a script with a faulty line ends with code 2.
TEST_F(Cli, ADirectoryOrAMissingFileIsNoScript) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const Outcome dir = RunTool({"run", file_, dir_.string()});
  EXPECT_EQ(dir.code, 1);
  EXPECT_NE(dir.err.find("is a directory"), std::string::npos) << dir.err;
  const Outcome missing = RunTool({"run", file_, (dir_ / "none.txt").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot read script"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace plinth::test
