/*
 * Runs the tool inside the test process with string streams in place of the console, and picks
 * lines and IDs out of what it printed. The fixture empties a temporary folder before a test and
 * removes it afterwards.
 */
#include "CliFixture.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace plinth::test {

namespace fs = std::filesystem;

Outcome RunTool(const std::vector<std::string>& args, const std::string& input,
                const app::CliOptions& options) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = app::RunCli(args, in, out, err, options);
  return {code, out.str(), err.str()};
}

std::string Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string LineWith(const std::string& text, const std::string& needle) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line.find(needle) != std::string::npos) return line;
  return "";
}

std::string IDOf(const std::string& line) {
  const std::size_t hash = line.find('#');
  // In "#12 Duct" the "#" is at 0 and the space at 3, so 3 - 0 - 1 = 2 characters give "12". With
  // no space after the "#", the count is huge and substr stops at the end of the line.
  return hash == std::string::npos ? "" : line.substr(hash + 1, line.find(' ', hash) - hash - 1);
}

void Cli::SetUp() {
  dir_ = fs::temp_directory_path() /
         ("plinth-cli-" + std::to_string(::getpid()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Process IDs recur, so a folder left by an earlier run may have this name.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  file_ = (dir_ / "d.plinth").string();
}

void Cli::TearDown() { fs::remove_all(dir_); }

}  // namespace plinth::test
