/*
 * Checks what the command line tool prints: help, JSON, escaped lines, progress status and the
 * failure when nothing can be written. Most tests create a drawing, look up an entity's ID in a
 * listing, change a text and compare the output of later commands. JSON has to give a stored text
 * back exactly, while plain lines have to show it escaped on one line. Tests that need their own
 * output stream call RunCli directly, and the last one runs the built program through the shell.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "CliFixture.h"
#include "plinth/library/Registration.h"

namespace plinth::test {
namespace {

using Json = nlohmann::json;

// Help is asked for in three ways, as --help, as -h after a file name and as the help command, and
// all have to succeed without a drawing on disk.
TEST_F(Cli, VersionAndCommandHelpNameTheArgumentsAndOptions) {
  const Outcome version = RunTool({"--version"});
  EXPECT_EQ(version.code, 0);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(version.out.rfind("plinth-drawing 0.", 0), 0u) << version.out;

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{"params", "--help"}, {"usage: plinth-drawing params FILE ID [--json]", "  ID ", "  --json "}},
      {{"dump", "d.plinth", "-h"}, {"[--id ID]", "  --id ID "}},
      {{"new", "--help"}, {"  --empty ", "  --force "}},
      {{"help", "add"}, {"[NAME=VALUE...]", "Drawing.Layer.Layer", "Drawing.Marker.Marker"}},
      {{"undo", "--help"}, {"usage: plinth-drawing undo FILE", "in a script (run): undo"}},
      {{"history", "--help"}, {"[--json] [--clear]", "  --clear "}},
      {{"run", "--help"}, {"  SCRIPT ", "standard input"}},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool(c.args);
    EXPECT_EQ(o.code, 0) << c.args[0];
    for (const std::string& e : c.expected) EXPECT_NE(o.out.find(e), std::string::npos) << e << "\n" << o.out;
  }
  const Outcome all = RunTool({"--help"});
  // The line break, two spaces and trailing space pin the name to the start of a row, so "new" is
  // not found inside another word or a description.
  for (const char* name : {"new", "add", "delete", "params", "list", "undo", "save"})
    EXPECT_NE(all.out.find("\n  " + std::string(name) + " "), std::string::npos) << name;
}

TEST_F(Cli, ListingsGiveJsonThatKeepsEveryTextExactly) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string marker = IDOf(LineWith(RunTool({"markers", file_}).out, "\"FCU access panel\""));
  // Holds what a JSON writer has to escape or pass through: quotes, a line break, an escape
  // character and two UTF-8 characters of three bytes.
  const std::string title = "Panel \"A\"\nsecond line\x1b[2J \xe7\xa9\xba\xe8\xaa\xbf";
  ASSERT_EQ(RunTool({"set", file_, marker, "Title", title}).code, 0);

  for (const char* command : {"info", "list", "layers", "markers", "dump"}) {
    const Outcome o = RunTool({command, file_, "--json"});
    ASSERT_EQ(o.code, 0) << command << ": " << o.err;
    EXPECT_TRUE(Json::accept(o.out)) << command << ":\n" << o.out;
  }
  const Json markers = Json::parse(RunTool({"markers", file_, "--json"}).out);
  // Shows that the loop met the marker; otherwise a listing without it would pass with no check
  // made.
  bool found = false;
  for (const Json& row : markers["markers"])
    if (std::to_string(row["id"].get<unsigned>()) == marker) {
      found = true;
      EXPECT_EQ(row["title"], title);
      EXPECT_EQ(row["classification"], "Design review");
      EXPECT_EQ(row["comments"].size(), 1u);
    }
  EXPECT_TRUE(found);
  const Json layers = Json::parse(RunTool({"layers", file_, "--json"}).out);
  ASSERT_EQ(layers["layers"].size(), 3u);
  EXPECT_EQ(layers["layers"][1]["name"], "Architecture");
  EXPECT_TRUE(layers["layers"][1]["locked"].get<bool>());
  EXPECT_EQ(layers["layers"][1]["opacity"], 40);
  const Json props = Json::parse(RunTool({"props", file_, marker, "--json"}).out);
  EXPECT_EQ(props["properties"][3]["propertyID"], "Marker.Title");
  EXPECT_EQ(props["properties"][3]["value"], title);
  const Json dump = Json::parse(RunTool({"dump", file_, "--id", marker, "--json"}).out);
  ASSERT_EQ(dump["entities"].size(), 1u);
  // Becomes true only if a key holds the title and has the type String, so a title stored under
  // another type fails as well.
  bool stored = false;
  for (const Json& key : dump["entities"][0]["keys"])
    if (key["value"] == title) stored = key["type"] == "String";
  EXPECT_TRUE(stored) << dump.dump();
}

TEST_F(Cli, StoredTextsWithLineBreaksAndControlsAreEscapedInLines) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string marker = IDOf(LineWith(RunTool({"markers", file_}).out, "\"FCU access panel\""));
  const std::string layer = IDOf(LineWith(RunTool({"layers", file_}).out, "\"General\""));
  ASSERT_EQ(RunTool({"set", file_, marker, "Title", "two\nlines\x1b[31m"}).code, 0);
  // The C++ literal stands for a tab, one backslash and a quoted q. In the layers listing the tab
  // turns into \t, the backslash is doubled and the quotes gain a backslash.
  ASSERT_EQ(RunTool({"set", file_, layer, "Name", "tab\there \\ \"q\""}).code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // The get command prints the value bare, while the other listings put it in quotes. The expected
  // texts include the neighbouring spaces or line end, which pins the place in the row too.
  const std::vector<Case> cases = {
      {{"markers", file_}, "\"two\\nlines\\x1B[31m\""},
      {{"get", file_, marker, "Title"}, "two\\nlines\\x1B[31m\n"},
      {{"params", file_, marker}, "  Title = \"two\\nlines\\x1B[31m\"\n"},
      {{"props", file_, marker}, "  Marker.Title  editable  \"two\\nlines\\x1B[31m\"\n"},
      {{"list", file_}, "  \"two\\nlines\\x1B[31m\"\n"},
      {{"dump", file_, "--id", marker}, "  String  \"two\\nlines\\x1B[31m\"\n"},
      {{"layers", file_}, " \"tab\\there \\\\ \\\"q\\\"\"  category General"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool(c.args);
    ASSERT_EQ(o.code, 0) << c.args[0] << ": " << o.err;
    EXPECT_NE(o.out.find(c.expected), std::string::npos) << c.args[0] << ":\n" << o.out;
    // The escaped form being present is not enough: the raw escape character and the raw line
    // break must also be absent, or the same text could still reach the terminal elsewhere in the
    // output.
    EXPECT_EQ(o.out.find('\x1b'), std::string::npos) << c.args[0];
    EXPECT_EQ(o.out.find("two\nlines"), std::string::npos) << c.args[0];
  }
}

// A stream whose every write fails, as standard output on a full disk does.
class FailingBuffer : public std::streambuf {
 protected:
  // Single characters go through overflow and blocks through xsputn, so both have to fail for the
  // stream to turn bad on any write. A flush alone still succeeds, as sync is not overridden.
  int overflow(int) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(Cli, AnOutputThatCannotBeWrittenIsAFailureAndSavesNothing) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string before = Bytes(file_);
  const std::string layer = IDOf(LineWith(RunTool({"layers", file_}).out, "\"General\""));
  // Two commands only print, and two would change or save the file if they ran to the end. The
  // input stream matters to run alone, whose script ends in a save.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", file_}, std::vector<std::string>{"--version"},
        std::vector<std::string>{"set", file_, layer, "PenColor", "5"},
        std::vector<std::string>{"run", file_}}) {
    for (const bool progress : {false, true}) {
      // Built anew for each round, because a failed stream stays failed and the script is used up
      // once read.
      FailingBuffer failing;
      std::ostream out(&failing);
      std::istringstream in("layers\nsave\n");
      std::ostringstream err;
      app::CliOptions options;
      options.Progress = progress;
      EXPECT_EQ(app::RunCli(args, in, out, err, options), 1) << args[0];
      EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << err.str();
    }
  }
  // Compared after all eight runs, four commands with progress off and on.
  EXPECT_EQ(Bytes(file_), before);
}

TEST_F(Cli, ProgressShowsOnTheTerminalOnlyAndIsErasedBeforeOutput) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string script = "info\nlayers\n";
  // The run without progress is the reference: nothing on the error stream, and the output that
  // the second run has to repeat exactly.
  const Outcome quiet = RunTool({"run", file_}, script);
  ASSERT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.err, "");

  app::CliOptions terminal;
  terminal.Progress = true;
  // With no delay the status appears even in a run as short as this one.
  terminal.ProgressDelay = std::chrono::milliseconds(0);
  const Outcome shown = RunTool({"run", file_}, script, terminal);
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, quiet.out);  // standard output is untouched
  EXPECT_NE(shown.err.find("opening " + file_), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("standard input: line 2 of 2"), std::string::npos) << shown.err;
  // The last four characters return to the start of the line and clear it to its end. Together
  // with the absence of line breaks this keeps the status on a single line that leaves nothing
  // behind.
  EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\x1b[K");  // the status is erased at the end
  EXPECT_EQ(shown.err.find('\n'), std::string::npos);
}

// Uses the real program because the error text comes from the system. On Linux, writes to
// /dev/full fail as on a disk without space.
TEST_F(Cli, TheToolFailsOnAFullStandardOutput) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string cmd = std::string(PLINTH_TOOL_PATH) + " info " + file_ + " >/dev/full 2>" +
                          (dir_ / "err.txt").string();
  const int status = std::system(cmd.c_str());
  // The result of system is a wait status, not the exit code, and WEXITSTATUS has a meaning only
  // after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Bytes(dir_ / "err.txt"), "plinth-drawing: cannot write the output: No space left on device\n");
}

}  // namespace
}  // namespace plinth::test
