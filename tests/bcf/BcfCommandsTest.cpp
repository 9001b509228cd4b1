/*
 * Runs the bcf-export and bcf-import commands against a sample drawing with four markers and
 * checks what they report, write and leave alone. Tool calls the command line entry point in this
 * process; Bytes reads whole files, so that "unchanged" can be tested byte for byte. Some tests
 * send the drawing's own export back in, others import sample files that lie beside this source.
 * Clash topics need the clash command to have run on the drawing first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "plinth/app/Cli.h"
#include "plinth/bcf/BcfFile.h"
#include "plinth/bcf/Container.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome Tool(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = app::RunCli(args, in, out, err);
  return {code, out.str(), err.str()};
}

// A file that cannot be opened gives an empty string, so two missing files would compare equal.
// The tests therefore check that a command succeeded before they compare what it wrote.
std::string Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class BcfCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process ID and test name give each test its own folder, also when several run at once.
    dir_ = fs::temp_directory_path() /
           ("plinth-bcfcli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    drawing_ = (dir_ / "d.plinth").string();
    ASSERT_EQ(Tool({"new", drawing_}).code, 0);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string drawing_;
};

TEST_F(BcfCommands, ExportThenImportIntoTheSameDrawingChangesNothing) {
  const std::string out = (dir_ / "o.bcf").string();
  Outcome r = Tool({"bcf-export", drawing_, out, "--bcf", "2.1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "wrote " + out + " (BCF 2.1): 4 topics\n");
  bcf::ContainerEntries entries;
  std::string error;
  ASSERT_TRUE(bcf::ReadContainer(out, bcf::IsBcfEntryNeeded, entries, error));
  // BCF 2.1 keeps its extension lists in a schema file, extensions.xsd; 3.0 uses extensions.xml
  // instead. Its presence shows that --bcf changed the container and not just the message.
  EXPECT_TRUE(entries.count("extensions.xsd"));

  const std::string before = Bytes(drawing_);
  r = Tool({"bcf-import", drawing_, out});
  ASSERT_EQ(r.code, 0) << r.err;
  // The drawing's own topics must be matched to the markers they came from. Without that match the
  // 4 would be added a second time.
  EXPECT_EQ(r.out, "imported " + out + ": 0 markers added, 0 updated, 4 unchanged\n");
  EXPECT_EQ(Bytes(drawing_), before);  // nothing changed, nothing saved
}

TEST_F(BcfCommands, ClashTopicsKeepTheirGuidsFromExportToExport) {
  // The clash results have to be in the drawing file, because the exports below are separate runs
  // that read them from there.
  ASSERT_EQ(Tool({"clash", drawing_}).code, 0);
  // Exports under the given name and reads the file back into one "GUID title" string per topic.
  // It uses EXPECT because the ASSERT macros return without a value, which a lambda that returns a
  // vector does not allow.
  auto topicGuids = [&](const std::string& name) {
    const std::string out = (dir_ / name).string();
    const Outcome r = Tool({"bcf-export", drawing_, out, "--clashes"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The 8 topics are the 4 markers and the 4 clashes.
    EXPECT_EQ(r.out, "wrote " + out + " (BCF 3.0): 8 topics (4 of type Clash)\n");
    bcf::ContainerEntries entries;
    bcf::BcfFile file;
    std::string error;
    EXPECT_TRUE(bcf::ReadContainer(out, bcf::IsBcfEntryNeeded, entries, error)) << error;
    EXPECT_TRUE(bcf::ReadBcfFile(entries, file, error)) << error;
    std::vector<std::string> guids;
    for (const bcf::BcfTopic& t : file.Topics) guids.push_back(t.Guid + " " + t.Title);
    return guids;
  };
  // Each run of the tool opens the drawing anew.
  const std::vector<std::string> first = topicGuids("a.bcf");
  // Compares the vectors element by element, so the order of the topics must stay the same too.
  EXPECT_EQ(topicGuids("b.bcf"), first);

  // Read after both exports, so that the comparison below judges the import alone.
  const std::string before = Bytes(drawing_);
  const Outcome r = Tool({"bcf-import", drawing_, (dir_ / "a.bcf").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // All 8 topics are accounted for: 4 match markers, and the 4 clash topics are reported but do
  // not become markers.
  EXPECT_NE(r.out.find("0 markers added, 0 updated, 4 unchanged\n"
                       "  note: 4 clash topic(s) came back untouched: left to their clash results\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Bytes(drawing_), before);
  EXPECT_NE(Tool({"bcf-export", "--help"}).out.find("--clashes"), std::string::npos);
}

// A tool that syncs by date must not see untouched topics as changed: the first export
// records the dates it gave, and a later one, seconds later, writes the very same file.
TEST_F(BcfCommands, UnchangedTopicsExportTheSameBytes) {
  ASSERT_EQ(Tool({"clash", drawing_}).code, 0);
  // Both versions use the same drawing, so the 3.0 round starts from what the 2.1 exports left in
  // it.
  for (const char* version : {"2.1", "3.0"}) {
    SCOPED_TRACE(version);
    const std::string a = (dir_ / (std::string("a") + version + ".bcf")).string();
    const std::string b = (dir_ / (std::string("b") + version + ".bcf")).string();
    ASSERT_EQ(Tool({"bcf-export", drawing_, a, "--clashes", "--bcf", version}).code, 0);
    // Longer than one second, so a date written to the second would differ if the second export
    // took the current time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(Tool({"bcf-export", drawing_, b, "--clashes", "--bcf", version}).code, 0);
    EXPECT_EQ(Bytes(a), Bytes(b));
  }
}

TEST_F(BcfCommands, ImportSavesNewMarkersAndShowsThem) {
  // The path comes from __FILE__, so the samples are found only while the source tree is where it
  // was compiled.
  const fs::path sample = fs::path(__FILE__).parent_path() / "data/testcases/3.0/Labels.bcf";
  Outcome r = Tool({"bcf-import", drawing_, sample.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1 marker added, 0 updated"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("note: 1 pin(s) placed from a perspective view where the view ray meets the floor level"), std::string::npos) << r.out;
  r = Tool({"markers", drawing_});
  ASSERT_EQ(r.code, 0) << r.err;
  // The sample drawing's 4 markers and the 1 just imported. The count comes from a new run, which
  // shows that the import saved without being told to.
  EXPECT_NE(r.out.find("5 markers in the panel"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Error /   \"Labels\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Architect@example.com  None  \"Here is a viewpoint also\""), std::string::npos)
      << r.out;
}

TEST_F(BcfCommands, InAScriptTheImportIsOneUndoStep) {
  const fs::path sample = fs::path(__FILE__).parent_path() / "data/testcases/2.1/MaximumInformation.bcf";
  // The quotes keep a path with spaces together as one word of the script.
  const Outcome r = Tool({"run", drawing_, "-"}, "bcf-import \"" + sample.string() + "\"\nundo\nmarkers\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("2 markers added"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("undone: bcf-import"), std::string::npos) << r.out;
  // One undo removes both imported markers and leaves the 4 of the sample drawing.
  EXPECT_NE(r.out.find("4 markers in the panel"), std::string::npos) << r.out;
}

TEST_F(BcfCommands, ErrorsAreOneLineAndLeaveTheDrawingAlone) {
  const std::string bogus = (dir_ / "bogus.bcf").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // import reads it.
  std::ofstream(bogus) << "not a zip";
  const std::string before = Bytes(drawing_);
  // The fourth case names the drawing as its own output. Writing there would destroy it, which the
  // byte comparison after the loop would show.
  const struct {
    std::vector<std::string> args;
    int code;  // 1 failed, 2 used the wrong way
    const char* message;
  } cases[] = {
      {{"bcf-import", drawing_, bogus}, 1, "bogus.bcf: not a BCF file (not a zip container)"},
      {{"bcf-import", drawing_}, 2, "usage: plinth-drawing bcf-import FILE IN.bcf"},
      {{"bcf-export", drawing_, (dir_ / "x.bcf").string(), "--bcf", "4.0"}, 2, "--bcf takes 2.1 or 3.0"},
      {{"bcf-export", drawing_, drawing_}, 1, "is the drawing itself"},
      {{"bcf-export", drawing_}, 2, "usage: plinth-drawing bcf-export FILE OUT.bcf [--bcf 2.1|3.0]"},
      {{"bcf-export", (dir_ / "missing.plinth").string(), (dir_ / "x.bcf").string()}, 1, "missing.plinth"},
  };
  for (const auto& c : cases) {
    const Outcome r = Tool(c.args);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The first line feed must be the last character, so the error is one complete line. An empty
    // error would pass here, but it already fails the message check above.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_EQ(Bytes(drawing_), before);
  // Two cases name x.bcf as output, one with a bad version and one with a missing drawing; neither
  // may leave a file behind.
  EXPECT_FALSE(fs::exists(dir_ / "x.bcf"));
  EXPECT_NE(Tool({"--help"}).out.find("bcf-import"), std::string::npos);
  EXPECT_NE(Tool({"bcf-export", "--help"}).out.find("--bcf 2.1|3.0"), std::string::npos);
}

}  // namespace
}  // namespace plinth::test
