// import-ifc on the command line: what it prints, that clash and bcf-export then work on the
// model, and that every kind of bad input, or a reader that crashes or hangs, costs one line
// and exit 1 with the drawing left byte for byte as it was.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plinth/app/Cli.h"
#include "plinth/bcf/Container.h"
#include "plinth/ifc/IfcReader.h"

namespace plinth::ifc {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(PLINTH_IFC_FIXTURES) + "/" + name; }

// The reader's path comes from a macro set by the build. An empty result means that no reader was
// built, and the tests that need one skip themselves on it.
std::string ReaderPath() {
#ifdef PLINTH_IFC_READER_PATH
  return PLINTH_IFC_READER_PATH;
#else
  return "";
#endif
}

struct Outcome {
  int code;
  std::string out, err;
};

// Runs the tool inside the test process with empty standard input, so a test sees the exit code
// and both output streams exactly as the command left them.
Outcome Tool(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  const int code = app::RunCli(args, in, out, err);
  return {code, out.str(), err.str()};
}

// Binary mode keeps the bytes as they are on disk, so comparing two results shows whether the file
// changed at all.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test works in a directory of its own, named by process id and test name, so tests run in
// parallel do not touch each other's drawing. The reader to run is chosen through the
// PLINTH_IFC_READER environment variable, which a test may set again after SetUp.
class IfcCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("plinth-ifc-cli-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a directory left by an earlier run that was cut off could carry
    // the same name and bring its old files along.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "d.plinth").string();
    setenv("PLINTH_IFC_READER", ReaderPath().c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process, so a script path set by one test must not outlive
    // the directory that held the script.
    unsetenv("PLINTH_IFC_READER");
    fs::remove_all(dir_);
  }
  // A stand-in for the reader program: a shell script.
  std::string Script(const std::string& name, const std::string& body) {
    const fs::path p = dir_ / name;
    // The temporary stream is destroyed at the end of this statement, so the script is written out
    // and closed before anything runs it.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    chmod(p.c_str(), 0755);
    return p.string();
  }
  fs::path dir_;
  std::string file_;
};

// The drawing's origin is kept in the file: a second model imported later, by another run of
// the tool, lines up with the first through the map.
TEST_F(IfcCli, TheSecondModelTakesTheOriginTheFileKeeps) {
  if (ReaderPath().empty()) GTEST_SKIP() << "the IFC reader is not built (no IFC++)";
  ASSERT_EQ(Tool({"new", file_, "--empty"}).code, 0);
  Outcome o = Tool({"import-ifc", file_, Fixture("geo-c-ifc4.ifc")});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("warning: the map conversion's origin (9900000, 9990000, 0) m is taken as the drawing's origin"),
            std::string::npos)
      << o.out;
  o = Tool({"import-ifc", file_, Fixture("geo-d-ifc4.ifc")});
  ASSERT_EQ(o.code, 0) << o.err;
  // The first import warns because it fixes the origin; this one finds an origin already kept in
  // the file and has nothing to warn about.
  EXPECT_EQ(o.out.find("warning"), std::string::npos) << o.out;
  o = Tool({"list", file_});
  // The loop below reads entity 5, so the test stops here if Pipe D got another id.
  ASSERT_NE(o.out.find("#5  Piping.Pipe.Pipe  \"Pipe D\""), std::string::npos) << o.out;
  for (const char* id : {"2", "5"}) {
    EXPECT_EQ(Tool({"get", file_, id, "BasePoint"}).out, "(1000, 0, 3000)\n") << id;
    EXPECT_EQ(Tool({"get", file_, id, "EndPoint"}).out, "(3000, 0, 3000)\n") << id;
  }
}

TEST_F(IfcCli, ImportThenClashAndBcfNameTheGlobalIds) {
  if (ReaderPath().empty()) GTEST_SKIP() << "the IFC reader is not built (no IFC++)";
  ASSERT_EQ(Tool({"new", file_, "--empty"}).code, 0);
  Outcome o = Tool({"import-ifc", file_, Fixture("known-answers-ifc4.ifc"), "--clearance", "100"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("(IFC4): 8 added, 0 updated, 0 unchanged, 0 deleted, 0 skipped"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("  IfcPipeSegment: 2 added,"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("  floor heights: 1 storey of the model"), std::string::npos) << o.out;
  EXPECT_NE(Tool({"list", file_}).out.find("\"Pipe P1\""), std::string::npos);
  o = Tool({"clash", file_});
  ASSERT_EQ(o.code, 0) << o.err;
  // One result is the crossing of pipe P1 with the beam, the other the separation between duct D1
  // and pipe P2, which exists only because of the 100 mm clearance given at import.
  EXPECT_NE(o.out.find("2 new results"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Pipe D100 [IfcPipeSegment]  x  #7 Beam 300x600 [IfcBeam]"), std::string::npos) << o.out;
  const std::string bcf = (dir_ / "out.bcf").string();
  o = Tool({"bcf-export", file_, bcf, "--clashes"});
  ASSERT_EQ(o.code, 0) << o.err;
  // Each clash topic's viewpoint names its two elements by their GlobalIds.
  bcf::ContainerEntries entries;
  std::string error;
  ASSERT_TRUE(bcf::ReadContainer(bcf, [](const std::string& n) { return n.ends_with(".bcfv"); }, entries, error))
      << error;
  std::string viewpoints;
  // The viewpoints are joined into one text, so the check below proves that each id is named
  // somewhere, not which topic names it.
  for (const auto& [name, bytes] : entries) viewpoints += bytes;
  for (const char* id : {"1PipeP1_______________", "1Beam_________________", "1DuctD1_______________",
                         "1PipeP2_______________"})
    EXPECT_NE(viewpoints.find(std::string("IfcGuid=\"") + id + "\""), std::string::npos) << id;
  // The same model again (zipped): nothing changes, nothing is written.
  const std::string before = Bytes(file_);
  o = Tool({"import-ifc", file_, Fixture("known-answers-ifc4.ifczip"), "--clearance", "100"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("0 added, 0 updated, 8 unchanged"), std::string::npos) << o.out;
  EXPECT_EQ(Bytes(file_), before);
}

TEST_F(IfcCli, FloorHeightsTheDrawingHoldsAreKept) {
  if (ReaderPath().empty()) GTEST_SKIP() << "the IFC reader is not built (no IFC++)";
  ASSERT_EQ(Tool({"new", file_}).code, 0);  // the sample drawing has its floors
  const Outcome o = Tool({"import-ifc", file_, Fixture("known-answers-ifc4.ifc")});
  ASSERT_EQ(o.code, 0) << o.err;
  // The same model imported into an empty drawing prints a floor heights line; its absence here
  // shows that the model's storey was not taken over.
  EXPECT_EQ(o.out.find("floor heights"), std::string::npos) << o.out;
}

TEST_F(IfcCli, LayersByStorey) {
  if (ReaderPath().empty()) GTEST_SKIP() << "the IFC reader is not built (no IFC++)";
  ASSERT_EQ(Tool({"new", file_, "--empty"}).code, 0);
  ASSERT_EQ(Tool({"import-ifc", file_, Fixture("known-answers-ifc4.ifc"), "--layers", "storey"}).code, 0);
  const Outcome o = Tool({"layers", file_});
  EXPECT_NE(o.out.find("Level 1"), std::string::npos) << o.out;
  // Layers are named by IFC class by default, so a class name here would mean that the option
  // added storey layers without replacing those.
  EXPECT_EQ(o.out.find("IfcBeam"), std::string::npos) << o.out;
}

TEST_F(IfcCli, LayersBySystem) {
  if (ReaderPath().empty()) GTEST_SKIP() << "the IFC reader is not built (no IFC++)";
  ASSERT_EQ(Tool({"new", file_, "--empty"}).code, 0);
  ASSERT_EQ(Tool({"import-ifc", file_, Fixture("traps-ifc4.ifc"), "--layers", "system"}).code, 0);
  const Outcome o = Tool({"layers", file_});
  EXPECT_NE(o.out.find("Chilled water"), std::string::npos) << o.out;
  // Elements that belong to no system are gathered on a layer of their own.
  EXPECT_NE(o.out.find("IFC (no system)"), std::string::npos) << o.out;
}

TEST_F(IfcCli, BadInputIsOneLineAndExit1WithTheDrawingUntouched) {
  ASSERT_EQ(Tool({"new", file_}).code, 0);
  const std::string before = Bytes(file_);
  struct Case {
    std::string model;
    std::string reader;  // "" the real one
    const char* inError;
  };
  // The first six cases pair a bad model with the real reader; the last four pair a good model
  // with a reader that fails. The garbage script ends with status 0, so only its output can give
  // it away.
  std::vector<Case> cases = {
      {Fixture("no-such-file.ifc"), "", "cannot open"},
      {Fixture("not-ifc.ifc"), "", "not an IFC file"},
      {Fixture("schema-ifc4x3.ifc"), "", "IFC4X3_ADD2 is not supported"},
      {Fixture("truncated-ifc4.ifc"), "", "cut short"},
      {Fixture("no-products-ifc4.ifc"), "", "no building elements"},
      {Fixture("far-away-ifc4.ifc"), "", "beyond 10^7 m"},
      {Fixture("known-answers-ifc4.ifc"), Script("crash.sh", "kill -SEGV $$"), "failed on this file (signal 11"},
      {Fixture("known-answers-ifc4.ifc"), Script("garbage.sh", "printf 'PLINTH-IFC 1\\nE\\tx\\n'"), "damaged"},
      {Fixture("known-answers-ifc4.ifc"), Script("exit.sh", "exit 7"), "exit status 7"},
      {Fixture("known-answers-ifc4.ifc"), (dir_ / "missing-reader").string(), "not installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " " + c.reader);
    // Without a built reader, the cases that need it are passed over. The nonexistent model stays
    // in, as its error must come even when there is no reader to start.
    if (ReaderPath().empty() && c.reader.empty() && c.model.find("no-such") == std::string::npos) continue;
    setenv("PLINTH_IFC_READER", (c.reader.empty() ? ReaderPath() : c.reader).c_str(), 1);
    const Outcome o = Tool({"import-ifc", file_, c.model});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find(c.inError), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(Bytes(file_), before);
  }
  // The variable still names the reader that does not exist, from the last case. Exit 2 instead of
  // 1 therefore shows that bad option values are refused before the reader is needed.
  EXPECT_EQ(Tool({"import-ifc", file_, Fixture("known-answers-ifc4.ifc"), "--clearance", "-1"}).code, 2);
  EXPECT_EQ(Tool({"import-ifc", file_, Fixture("known-answers-ifc4.ifc"), "--layers", "floor"}).code, 2);
  EXPECT_EQ(Bytes(file_), before);
}

TEST_F(IfcCli, AHangingOrSpinningReaderIsStopped) {
  IfcReadOptions options;
  // A sleeping script uses almost no CPU time, so only the 500 ms timeout can end it.
  options.ReaderPath = Script("hang.sh", "sleep 30");
  options.Timeout = std::chrono::milliseconds(500);
  IfcModelData model;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ReadIfcModel(Fixture("known-answers-ifc4.ifc"), options, model, error));
  EXPECT_NE(error.find("did not finish"), std::string::npos) << error;
  // The script sleeps for 30 s, so returning within 10 s shows that the call did not wait for it
  // to end by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  // The loop burns CPU in the shell itself. With 1 s of CPU time against a 60 s timeout, the CPU
  // limit is reached first, and the error must name it.
  options.ReaderPath = Script("spin.sh", "while :; do :; done");
  options.Timeout = std::chrono::seconds(60);
  options.CpuSeconds = 1;
  EXPECT_FALSE(ReadIfcModel(Fixture("known-answers-ifc4.ifc"), options, model, error));
  EXPECT_NE(error.find("CPU time"), std::string::npos) << error;
}

}  // namespace
}  // namespace plinth::ifc
