// Two independent BCF readers from npm (tests/bcf/readers) over the official samples and our
// 2.1 and 3.0 exports: they must find every topic, comment and viewpoint, with the same texts.
// Run by the ctest test bcf_readers, which installs them from the lockfile with `npm ci` and
// names their folder in PLINTH_BCF_READERS; skipped without it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "plinth/app/Cli.h"
#include "plinth/bcf/BcfExchange.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;
using namespace bcf;

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// One line per topic as read.mjs prints it, without the reader's name.
std::set<std::string> Expected(const std::string& path) {
  ContainerEntries entries;
  BcfFile file;
  std::string error;
  EXPECT_TRUE(ReadContainer(path, IsBcfEntryNeeded, entries, error)) << error;
  EXPECT_TRUE(ReadBcfFile(entries, file, error)) << error;
  std::set<std::string> out;
  for (const BcfTopic& t : file.Topics) {
    std::string texts;
    for (std::size_t i = 0; i < t.Comments.size(); ++i) texts += (i ? "\x1f" : "") + t.Comments[i].Text;
    out.insert(t.Guid + "\t" + Hex(t.Title) + "\t" + std::to_string(t.Comments.size()) + "\t" + Hex(texts) + "\t" +
               std::to_string(t.Viewpoints.size()));
  }
  return out;
}

// reader name -> its lines for the file.
std::map<std::string, std::set<std::string>> ReadWithNode(const std::string& readers, const std::string& version,
                                                          const std::string& path) {
  const std::string command = "cd '" + readers + "' && node read.mjs " + version + " '" + path + "' 2>/dev/null";
  std::map<std::string, std::set<std::string>> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) out[line.substr(0, tab)].insert(line.substr(tab + 1));
  }
  return out;
}

int Tool(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  const int code = app::RunCli(args, in, out, err);
  EXPECT_EQ(code, 0) << err.str();
  return code;
}

TEST(BcfReaders, EveryTopicCommentAndViewpointIsRead) {
  const char* readers = std::getenv("PLINTH_BCF_READERS");
  if (!readers || !*readers) GTEST_SKIP() << "PLINTH_BCF_READERS is not set (ctest -R bcf_readers sets it)";
  const fs::path samples = fs::path(__FILE__).parent_path() / "data" / "testcases";
  // A folder of this process's own: two test runs side by side never share one.
  const fs::path dir = fs::temp_directory_path() / ("plinth-bcf-readers-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  std::vector<std::pair<std::string, std::string>> files;  // version, path
  for (const char* version : {"2.1", "3.0"})
    for (const auto& entry : fs::directory_iterator(samples / version)) files.emplace_back(version, entry.path());
  // Our exports: the tool's sample drawing with its clash results and samples of both
  // versions carried through it, in both versions. The 3.0 export leaves out the one sample
  // with coloured components (see below).
  for (const char* version : {"2.1", "3.0"}) {
    const std::string drawing = (dir / (std::string("d") + version + ".plinth")).string();
    Tool({"new", drawing});
    Tool({"clash", drawing});
    for (const char* sample : {"2.1/MaximumInformation.bcf", "2.1/user_assignment.bcf", "3.0/Labels.bcf",
                               "3.0/User assignment.bcf", "3.0/Milestone.bcf"})
      if (std::string(version) == "2.1" || std::string(sample) != "2.1/MaximumInformation.bcf")
        Tool({"bcf-import", drawing, (samples / sample).string()});
    const std::string out = (dir / (std::string("ours-") + version + ".bcf")).string();
    Tool({"bcf-export", drawing, out, "--clashes", "--bcf", version});
    files.emplace_back(version, out);
  }

  for (const auto& [version, path] : files) {
    SCOPED_TRACE(path);
    const std::set<std::string> expected = Expected(path);
    ASSERT_FALSE(expected.empty());
    const auto read = ReadWithNode(readers, version, path);
    for (const char* reader : {"bcf-js", "thatopen"}) {
      SCOPED_TRACE(reader);
      ASSERT_TRUE(read.count(reader)) << "no output from the reader";
      EXPECT_EQ(read.at(reader), expected);
    }
  }

  // Both readers take 3.0 colouring in the 2.1 layout (Color/Component) and fail on the whole
  // file when a viewpoint has it as the 3.0 schema requires (Color/Components/Component). We
  // write the schema's form; this records the readers' limitation, so that a fixed reader
  // shows here.
  const std::string drawing = (dir / "colour.plinth").string();
  const std::string coloured = (dir / "coloured-3.0.bcf").string();
  Tool({"new", drawing});
  Tool({"bcf-import", drawing, (samples / "2.1/MaximumInformation.bcf").string()});
  Tool({"bcf-export", drawing, coloured, "--bcf", "3.0"});
  const auto read = ReadWithNode(readers, "3.0", coloured);
  for (const char* reader : {"bcf-js", "thatopen"}) {
    ASSERT_TRUE(read.count(reader));
    ASSERT_EQ(read.at(reader).size(), 1u);
    EXPECT_TRUE(read.at(reader).begin()->starts_with("error\t")) << reader;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plinth::test
