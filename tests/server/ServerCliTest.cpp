// plinth-drawing on a server address: the commands a file takes work on an address, copy
// goes both ways, and a refused save prints one line per conflicting entity.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <streambuf>

#include "plinth/app/Cli.h"

namespace plinth::app::test {
namespace {

std::string Socket() {
  const char* s = std::getenv("PLINTH_PG_SOCKET");
  return s ? s : "";
}

std::string AddressOf(const std::string& user, const std::string& drawing) {
  return "postgresql:///plinth?host=" + Socket() + "&user=" + user + (drawing.empty() ? "" : "&drawing=" + drawing);
}

struct Outcome {
  int code;
  std::string out, err;
};

Outcome Cli(const std::vector<std::string>& args, std::istream& in) {
  std::ostringstream out, err;
  const int code = RunCli(args, in, out, err);
  return {code, out.str(), err.str()};
}

Outcome Cli(const std::vector<std::string>& args) {
  std::istringstream in;
  return Cli(args, in);
}

// A script that runs `before` when it is first read, that is after the drawing was opened.
class ScriptAfter : public std::streambuf {
 public:
  ScriptAfter(std::string text, std::function<void()> before) : text_(std::move(text)), before_(std::move(before)) {}

 protected:
  int_type underflow() override {
    if (!started_) {
      started_ = true;
      before_();
      setg(text_.data(), text_.data(), text_.data() + text_.size());
    }
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  std::string text_;
  std::function<void()> before_;
  bool started_ = false;
};

class ServerCli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Socket().empty()) GTEST_SKIP() << "no PostgreSQL cluster (run through tests/server/pg-cluster.sh)";
    dir_ = std::filesystem::temp_directory_path() / ("plinth-server-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(ServerCli, CommandsWorkOnAnAddressAndCopyGoesBothWays) {
  const std::string file = PathOf("d.plinth"), back = PathOf("back.plinth"), a = AddressOf("alice", "cli");
  ASSERT_EQ(Cli({"new", file}).code, 0);
  Outcome r = Cli({"server-init", AddressOf("alice", "")});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Cli({"copy", file, a});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "copied 56 entities from " + file + " to " + a + "\n");
  r = Cli({"copy", file, a});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("already exists on the server; nothing was written"), std::string::npos) << r.err;

  r = Cli({"set", a, "11", "Name", "M-Duct"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Cli({"get", a, "11", "Name"});
  EXPECT_EQ(r.out, "M-Duct\n");
  r = Cli({"info", a});
  EXPECT_TRUE(r.out.starts_with(a + ": 56 entities\n")) << r.out;
  std::istringstream script("set 10 Name A-Wall\nsave\nget 10 Name\n");
  r = Cli({"run", a, "-"}, script);
  ASSERT_EQ(r.code, 0) << r.err;
  r = Cli({"copy", a, back});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Cli({"list", back, "Drawing.Layer.Layer"});
  EXPECT_NE(r.out.find("\"M-Duct\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"A-Wall\""), std::string::npos) << r.out;

  r = Cli({"new", a});
  EXPECT_EQ(r.code, 2);
}

TEST_F(ServerCli, ARefusedSaveNamesEachConflictOnALineOfItsOwn) {
  const std::string file = PathOf("c.plinth"), a = AddressOf("alice", "conflict");
  ASSERT_EQ(Cli({"new", file}).code, 0);
  ASSERT_EQ(Cli({"server-init", AddressOf("alice", "")}).code, 0);
  ASSERT_EQ(Cli({"copy", file, a}).code, 0);
  Outcome meanwhile{};
  ScriptAfter buffer("set 11 Name Mine\nset 10 Name \"Mine too\"\nsave\n", [&] {
    meanwhile = Cli({"run", a, "-"}, *std::make_unique<std::istringstream>("set 11 Name Theirs\nset 10 Name \"Theirs too\"\nsave\n"));
  });
  std::istream script(&buffer);
  const Outcome r = Cli({"run", a, "-"}, script);
  ASSERT_EQ(meanwhile.code, 0) << meanwhile.err;
  EXPECT_EQ(r.code, 1);
  std::istringstream lines(r.err);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_NE(first.find("#10 Drawing.Layer.Layer \"Mine too\" was changed by alice at "), std::string::npos) << r.err;
  EXPECT_NE(second.find("#11 Drawing.Layer.Layer \"Mine\" was changed by alice at "), std::string::npos) << r.err;
  EXPECT_TRUE(second.ends_with("; nothing was saved")) << r.err;
  EXPECT_EQ(Cli({"get", a, "11", "Name"}).out, "Theirs\n");
}

TEST_F(ServerCli, AScriptCatchesUpAndThenSaves) {
  const std::string file = PathOf("u.plinth"), a = AddressOf("alice", "catch-cli");
  ASSERT_EQ(Cli({"new", file}).code, 0);
  ASSERT_EQ(Cli({"server-init", AddressOf("alice", "")}).code, 0);
  ASSERT_EQ(Cli({"copy", file, a}).code, 0);
  ScriptAfter buffer("set 11 Name Mine\ncatch-up --keep theirs\nset 10 Name Later\nsave\n", [&] {
    ASSERT_EQ(Cli({"set", a, "11", "Name", "Theirs"}).code, 0);
  });
  std::istream script(&buffer);
  const Outcome r = Cli({"run", a, "-"}, script);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("took 1 row from the server\n  #11 Drawing.Layer.Layer \"Mine\": changed here and changed by alice at "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(": took theirs\nforgot 1 undo step that touched rows changed on the server\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Cli({"get", a, "11", "Name"}).out, "Theirs\n");
  EXPECT_EQ(Cli({"get", a, "10", "Name"}).out, "Later\n");
}

TEST_F(ServerCli, WatchListsTheChangesAfterARevision) {
  const std::string file = PathOf("w.plinth"), a = AddressOf("alice", "watched");
  ASSERT_EQ(Cli({"new", file}).code, 0);
  ASSERT_EQ(Cli({"server-init", AddressOf("alice", "")}).code, 0);
  ASSERT_EQ(Cli({"copy", file, AddressOf("alice", "watched")}).code, 0);
  ASSERT_EQ(Cli({"set", AddressOf("alice", "watched"), "11", "Name", "M-\"Duct\""}).code, 0);
  Outcome r = Cli({"watch", a, "--after", "1", "--until", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("revision 2: #11 Drawing.Layer.Layer \"M-\\\"Duct\\\"\" changed by alice at ")) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  r = Cli({"watch", a, "--after", "1", "--until", "2", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("{\"revision\":2,\"change\":\"#11 Drawing.Layer.Layer ")) << r.out;
  EXPECT_EQ(Cli({"watch", a, "--after", "x"}).code, 2);
}

// A drawing on a server lies in no folder: the frame path it keeps starts from the working
// folder, and its title is the drawing's name, never a piece of its address.
TEST_F(ServerCli, PlotOfAnAddressFindsTheFrameInTheWorkingFolderAndIsTitledByTheDrawing) {
  const std::string file = PathOf("p.plinth"), a = AddressOf("alice", "plotted"), pdf = PathOf("set.pdf");
  ASSERT_EQ(Cli({"new", file}).code, 0);  // with sample-frame.plinth beside it
  ASSERT_EQ(Cli({"server-init", AddressOf("alice", "")}).code, 0);
  ASSERT_EQ(Cli({"delete", file, "55"}).code, 0);  // the document settings, and with them the project's name
  ASSERT_EQ(Cli({"copy", file, a}).code, 0);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(dir_ / "elsewhere");
  std::filesystem::current_path(dir_ / "elsewhere");
  const Outcome away = Cli({"plot", a, "-o", pdf});
  std::filesystem::current_path(dir_);
  const Outcome here = Cli({"plot", a, "-o", pdf});
  // A frame attached to it is kept by its whole path: found from any folder.
  const Outcome attached = Cli({"frame", a, "--from", "sample-frame.plinth"});
  std::filesystem::current_path(dir_ / "elsewhere");
  const Outcome found = Cli({"plot", a, "-o", PathOf("again.pdf")});
  std::filesystem::current_path(before);
  EXPECT_EQ(attached.code, 0) << attached.err;
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_EQ(found.err, "");
  ASSERT_EQ(away.code, 0) << away.err;
  EXPECT_NE(away.err.find("(\"sample-frame.plinth\": no such file)"), std::string::npos) << away.err;
  EXPECT_EQ(away.err.find("postgresql"), std::string::npos) << away.err;
  ASSERT_EQ(here.code, 0) << here.err;
  EXPECT_EQ(here.err, "");
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("/Title (plotted)"), std::string::npos);
}

// The undo history kept between commands belongs to drawing files: on an address undo, redo
// and history say so, and nothing is written at a path made of the address.
TEST_F(ServerCli, UndoBetweenCommandsIsRefusedOnAnAddress) {
  const std::string file = PathOf("h.plinth"), a = AddressOf("alice", "history");
  ASSERT_EQ(Cli({"new", file, "--empty"}).code, 0);
  ASSERT_EQ(Cli({"server-init", AddressOf("alice", "")}).code, 0);
  ASSERT_EQ(Cli({"copy", file, a}).code, 0);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  std::filesystem::create_directories("postgresql:/plinth?host=" + Socket());  // where the address would lead
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"undo", a}, {"redo", a}, {"history", a}, {"history", a, "--clear"}}) {
    const Outcome r = Cli(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_NE(r.err.find(args[0] + ": a drawing on a server keeps no undo history between commands"), std::string::npos)
        << r.err;
  }
  std::size_t written = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("postgresql:")) written += entry.is_regular_file();
  std::filesystem::current_path(before);
  EXPECT_EQ(written, 0u);
}

TEST_F(ServerCli, APasswordInAnAddressIsRefusedAndNeverEchoed) {
  const Outcome r = Cli({"info", "postgresql://alice:hunter2@localhost/plinth?drawing=x"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.find("hunter2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("alice:***@"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("password file"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace plinth::app::test
