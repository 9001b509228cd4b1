// Layouts and viewports are taken by name or by ID with one rule: "#12" is always an ID,
// and input that could mean two of them is refused. In a script "#12" goes in quotes (a #
// that starts a word begins a comment).

#include <gtest/gtest.h>

#include "CliFixture.h"

namespace plinth::test {
namespace {

TEST_F(Cli, LayoutsAndViewportsAreTakenByNameOrIDAndAmbiguityIsRefused) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string layouts = RunTool({"layouts", file_}).out;
  const std::string level1 = IDOf(LineWith(layouts, "\"Level 1\""));
  const std::string sections = IDOf(LineWith(layouts, "\"Sections\""));
  struct Case {
    std::string script;
    int code;
    std::string expected;  // in the output, or in the error
  };
  const std::vector<Case> cases{
      {"rename-layout \"Level 1\" Ground\n", 0, "layout #" + level1 + " renamed \"Ground\""},
      {"rename-layout \"#" + level1 + "\" Ground\n", 0, "layout #" + level1 + " renamed \"Ground\""},
      {"rename-layout " + level1 + " Ground\n", 0, "layout #" + level1 + " renamed \"Ground\""},
      {"fit \"Plan 1F\"\n", 0, ""},
      {"rename-layout Nowhere X\n", 1, "no layout named or numbered \"Nowhere\""},
      {"rename-layout \"#999\" X\n", 1, "no layout with ID 999"},
      // A layout named as another layout's ID: the bare number could be either.
      {"rename-layout " + sections + " " + level1 + "\nrename-layout " + level1 + " X\n", 1,
       "line 2: \"" + level1 + "\" is the ID of layout #" + level1 + " and the name of #" + sections + "; write #" +
           level1 + " for the ID"},
      {"rename-layout " + sections + " " + level1 + "\nrename-layout \"#" + level1 + "\" X\n", 0,
       "layout #" + level1 + " renamed \"X\""},
      {"move \"Plan 1F\" 1 1\nmove \"No such view\" 1 1\n", 1, "line 2: no viewport named or numbered"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool({"run", file_}, c.script);
    EXPECT_EQ(o.code, c.code) << c.script << o.err;
    EXPECT_NE((c.code ? o.err : o.out).find(c.expected), std::string::npos) << c.script << o.out << o.err;
  }
}

TEST_F(Cli, RunHelpListsTheScriptCommandsAndShapeListsEndWithoutComma) {
  const std::string help = RunTool({"run", "--help"}).out;
  for (const char* command : {"undo", "redo", "save", "fit", "move", "set", "layouts"})
    EXPECT_NE(help.find("\n  " + std::string(command) + " "), std::string::npos) << command << "\n" << help;
  EXPECT_EQ(help.find("\n  new "), std::string::npos);  // not offered in a script
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string markers = RunTool({"markers", file_}).out;
  EXPECT_NE(markers.find("shapes Pin,Cloud  "), std::string::npos) << markers;
  EXPECT_EQ(markers.find(",  layout"), std::string::npos) << markers;
}

}  // namespace
}  // namespace plinth::test
