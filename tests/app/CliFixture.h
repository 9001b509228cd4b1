#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plinth/app/Cli.h"

namespace plinth::test {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Runs the tool in-process with `input` as standard input.
Outcome RunTool(const std::vector<std::string>& args, const std::string& input = "",
                const app::CliOptions& options = {});

std::string Bytes(const std::filesystem::path& p);

// The line of the output that contains `needle`, or "".
std::string LineWith(const std::string& text, const std::string& needle);

// The entity ID after the first "#" of a listing line.
std::string IDOf(const std::string& line);

// A fresh folder per test, with the path of a drawing file in it (not yet made).
class Cli : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir_;
  std::string file_;
};

}  // namespace plinth::test
