// Every listing that offers --json: the document parses, and it holds the texts and entity
// IDs that the lines show.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "CliFixture.h"
#include "plinth/app/internal/CliSupport.h"

namespace plinth::test {
namespace {

using Json = nlohmann::json;

// Every text (keys of objects too) and every whole number the document holds, at any depth.
void Collect(const Json& j, std::set<std::string>& texts, std::set<long long>& numbers) {
  if (j.is_string()) texts.insert(j.get<std::string>());
  if (j.is_number_integer() || j.is_number_unsigned()) numbers.insert(j.get<long long>());
  if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<long long>(j.get<double>())))
    numbers.insert(static_cast<long long>(j.get<double>()));
  if (j.is_object())
    for (const auto& [key, value] : j.items()) texts.insert(key);
  if (j.is_structured())
    for (const Json& item : j) Collect(item, texts, numbers);
}

// The quoted texts of the lines ("..." with \" inside) and the numbers after a "#".
void Scan(const std::string& lines, std::vector<std::string>& quoted, std::vector<long long>& ids) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == '#' && i + 1 < lines.size() && std::isdigit(static_cast<unsigned char>(lines[i + 1]))) {
      std::size_t end = i + 1;
      while (end < lines.size() && std::isdigit(static_cast<unsigned char>(lines[end]))) ++end;
      // "#3366cc" is a colour, not an ID.
      if (end < lines.size() && std::isalnum(static_cast<unsigned char>(lines[end]))) {
        i = end - 1;
        continue;
      }
      ids.push_back(std::stoll(lines.substr(i + 1, end - i - 1)));
      i = end - 1;
    } else if (lines[i] == '"') {
      std::string text;
      std::size_t j = i + 1;
      for (; j < lines.size() && lines[j] != '"' && lines[j] != '\n'; ++j) {
        if (lines[j] == '\\' && j + 1 < lines.size()) text += lines[j++];
        text += lines[j];
      }
      if (j < lines.size() && lines[j] == '"') quoted.push_back(text);
      i = j;
    }
  }
}

TEST_F(Cli, EveryListingsJsonParsesAndHoldsWhatItsLinesShow) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  ASSERT_EQ(RunTool({"clash", file_}).code, 0);  // also the one step of the history
  const std::string list = RunTool({"list", file_}).out;
  const std::string viewport = IDOf(LineWith(list, "\"Plan 1F\""));
  const std::string layer = IDOf(LineWith(list, "Drawing.Layer.Layer"));
  struct Case {
    std::string command;
    std::vector<std::string> args;
    bool quotedTexts = true;  // every quoted text of the lines is a text of the document
  };
  const std::vector<Case> cases{
      {"info", {}},
      {"list", {}},
      {"layers", {}},
      {"markers", {}},
      {"marks", {}},
      {"dump", {"--id", layer}},
      {"props", {layer}},
      {"params", {layer}},
      {"viewports", {}},
      {"layouts", {}},
      {"clash", {}, false},  // a second check finds no new results; the panel is the same
      {"clashes", {}},
      {"check", {}},
      {"settings", {}},
      {"shows", {viewport}},
      {"history", {}},
  };
  // Every command that offers --json is in the table (run has its own test below).
  for (const auto& entry : app::Commands())
    for (const app::Option& o : entry.second.options) {
      const std::string& name = entry.first;
      // watch listens to a server (its --json is tested with the server store).
      if (o.name != "--json" || name == "run" || name == "watch") continue;
      EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.command == name; }))
            << name << " offers --json but is not in the table";
    }

  for (const Case& c : cases) {
    std::vector<std::string> args{c.command, file_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome text = RunTool(args);
    args.push_back("--json");
    const Outcome json = RunTool(args);
    ASSERT_EQ(json.code, text.code) << c.command << ": " << json.err;
    ASSERT_TRUE(Json::accept(json.out)) << c.command << ":\n" << json.out;
    std::set<std::string> texts;
    std::set<long long> numbers;
    Collect(Json::parse(json.out), texts, numbers);
    EXPECT_FALSE(texts.empty() && numbers.empty()) << c.command;
    std::vector<std::string> quoted;
    std::vector<long long> ids;
    Scan(text.out, quoted, ids);
    for (long long id : ids) EXPECT_TRUE(numbers.count(id)) << c.command << ": #" << id << " is not in\n" << json.out;
    if (!c.quotedTexts) continue;
    for (const std::string& shown : quoted) {
      if (shown.find('\\') != std::string::npos) continue;  // escaped in the lines
      EXPECT_TRUE(texts.count(shown)) << c.command << ": \"" << shown << "\" is not in\n" << json.out;
    }
  }
}

TEST_F(Cli, RunWithJsonPrintsOneDocumentPerLine) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string layer = IDOf(LineWith(RunTool({"list", file_}).out, "Drawing.Layer.Layer"));
  const Outcome o = RunTool({"run", file_, "--json"},
                            "info\nlayouts\nset " + layer + " Name Risers\nlayers\nundo\ncheck\n");
  ASSERT_EQ(o.code, 0) << o.err;
  std::vector<Json> lines;
  std::size_t start = 0;
  while (start < o.out.size()) {
    const std::size_t end = o.out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << o.out;
    ASSERT_TRUE(Json::accept(o.out.substr(start, end - start))) << o.out.substr(start, end - start);
    lines.push_back(Json::parse(o.out.substr(start, end - start)));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 6u) << o.out;
  EXPECT_TRUE(lines[1].contains("layouts"));
  // A command without a document of its own gives its lines as one text.
  EXPECT_EQ(lines[2]["line"], 3);
  EXPECT_EQ(lines[2]["command"], "set");
  EXPECT_EQ(lines[2]["text"].get<std::string>().rfind("Name = \"Risers\"\n", 0), 0u) << lines[2];
  EXPECT_EQ(lines[4]["command"], "undo");
  EXPECT_EQ(lines[5]["invalid"], 0);
}

}  // namespace
}  // namespace plinth::test
