// Plot sets and PNG sheets checked by readers that are not ours: poppler's pdfinfo, pdffonts
// and pdftotext, and qpdf. A test whose reader is not installed is skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "tests/app/CliFixture.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;

// Quotes a word for the shell.
std::string Shell(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The standard output of a command line, or nullopt when it failed.
std::optional<std::string> Capture(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

bool Have(const char* tool) { return Capture(std::string("command -v ") + tool + " >/dev/null").has_value(); }

#define REQUIRE_TOOL(tool) \
  if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (poppler-utils, qpdf)"

constexpr double kPointsPerMM = 72.0 / 25.4;

class PlotCommands : public Cli {
 protected:
  void SetUp() override {
    Cli::SetUp();
    ASSERT_EQ(RunTool({"new", file_}).code, 0);
    set_ = (dir_ / "set.pdf").string();
  }
  std::string Text(int page, const std::string& pdf) const {
    return Capture("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Shell(pdf) + " -")
        .value_or("");
  }
  std::string set_;
};

TEST_F(PlotCommands, OnePagePerLayoutAtItsPaperSizeWithFontsEmbeddedAndTheSameBytesEachTime) {
  REQUIRE_TOOL("pdfinfo");
  REQUIRE_TOOL("pdffonts");
  const Outcome plotted = RunTool({"plot", file_, "-o", set_});
  ASSERT_EQ(plotted.code, 0) << plotted.err;
  const std::string info = Capture("pdfinfo -f 1 -l 99 " + Shell(set_)).value_or("");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Office tower"), std::string::npos) << info;
  EXPECT_NE(info.find("Subject:         Issued for coordination"), std::string::npos) << info;
  // Tab order: Level 1 (A1), Sections (A3), Level 2 (A1), each landscape.
  const std::pair<double, double> sizes[] = {{841, 594}, {420, 297}, {841, 594}};
  const std::regex pageSize(R"(Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+) pts)");
  int pages = 0;
  for (std::sregex_iterator it(info.begin(), info.end(), pageSize), end; it != end; ++it, ++pages) {
    const int page = std::stoi((*it)[1]);
    ASSERT_LE(page, 3);
    EXPECT_NEAR(std::stod((*it)[2]), sizes[page - 1].first * kPointsPerMM, 0.5) << "page " << page;
    EXPECT_NEAR(std::stod((*it)[3]), sizes[page - 1].second * kPointsPerMM, 0.5) << "page " << page;
  }
  EXPECT_EQ(pages, 3) << info;

  const std::string fonts = Capture("pdffonts " + Shell(set_)).value_or("");
  std::istringstream rows(fonts);
  std::string row;
  int listed = 0;
  for (int n = 0; std::getline(rows, row); ++n) {
    if (n < 2 || row.empty()) continue;  // the heading
    ++listed;
    EXPECT_NE(row.find(" yes yes yes "), std::string::npos) << "not embedded as a subset: " << row;
  }
  EXPECT_GT(listed, 0) << fonts;

  const std::string bytes = Bytes(set_);
  ASSERT_EQ(RunTool({"plot", file_, "-o", set_}).code, 0);
  EXPECT_TRUE(Bytes(set_) == bytes) << "the same drawing plotted to different bytes";
}

TEST_F(PlotCommands, AProgressLineNamesEachPageAndIsErasedBeforeTheOutput) {
  app::CliOptions options;
  options.Progress = true;
  options.ProgressDelay = std::chrono::milliseconds(0);
  const Outcome plotted = RunTool({"plot", file_, "-o", set_}, "", options);
  ASSERT_EQ(plotted.code, 0) << plotted.err;
  for (const char* page : {"plotting page 1 of 3, \"Level 1\"", "plotting page 3 of 3, \"Level 2\""})
    EXPECT_NE(plotted.err.find(page), std::string::npos) << plotted.err;
  EXPECT_EQ(plotted.out.rfind("wrote ", 0), 0u) << plotted.out;
}

TEST_F(PlotCommands, PageLabelsAndOutlineEntriesNameTheLayouts) {
  REQUIRE_TOOL("qpdf");
  ASSERT_EQ(RunTool({"plot", file_, "-o", set_, "--layout", "Level 2", "--layout", "Sections"}).code, 0);
  const std::optional<std::string> text = Capture("qpdf --json " + Shell(set_));
  ASSERT_TRUE(text);
  const nlohmann::json j = nlohmann::json::parse(*text);
  // A label is a prefix and an optional decimal number (cairo splits "Level 2" into both).
  std::vector<std::string> labels;
  for (const auto& l : j.at("pagelabels")) {
    std::string label = l.at("label").value("/P", std::string("u:")).substr(2);
    if (l.at("label").contains("/S")) label += std::to_string(l.at("label").value("/St", 1));
    labels.push_back(label);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Level 2", "Sections"}));
  std::vector<std::pair<std::string, int>> outlines;
  for (const auto& o : j.at("outlines")) outlines.emplace_back(o.at("title"), o.at("destpageposfrom1"));
  EXPECT_EQ(outlines, (std::vector<std::pair<std::string, int>>{{"Level 2", 1}, {"Sections", 2}}));
}

TEST_F(PlotCommands, TheTitleBlockShowsEachSheetsValuesAtItsPlaceOnEveryPaperSize) {
  REQUIRE_TOOL("pdftotext");
  ASSERT_EQ(RunTool({"plot", file_, "-o", set_}).code, 0);
  struct Page {
    int page;
    std::vector<std::string> words;
  };
  const Page pages[] = {
      {1, {"Level 1", "K. Ito", "A. Mori", "1 of 3", "Office tower", "Harbour Estates", "Issued for coordination"}},
      {2, {"Sections", "M. Sato", "2 of 3", "1:25"}},
      {3, {"Level 2", "K. Ito", "3 of 3", "1:30"}},
  };
  for (const Page& p : pages) {
    const std::string text = Text(p.page, set_);
    for (const std::string& w : p.words) EXPECT_NE(text.find(w), std::string::npos) << "page " << p.page << ": " << w;
    // The drawing file's date, as YYYY-MM-DD.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\b20\d\d-\d\d-\d\d\b)"))) << text;
  }
  EXPECT_EQ(Text(2, set_).find("K. Ito"), std::string::npos);
  // The viewport of "Level 2" prints neither its frame nor its label: the name is the title
  // block's alone.
  const std::string level2 = Text(3, set_);
  EXPECT_EQ(level2.find("Level 2"), level2.rfind("Level 2")) << level2;
  // A sheet plotted alone keeps its number in the set.
  ASSERT_EQ(RunTool({"plot", file_, "-o", set_, "--layout", "Level 2"}).code, 0);
  EXPECT_NE(Text(1, set_).find("3 of 3"), std::string::npos);

  // The value "Sections" sits at (251.5 mm, 35.3 mm) on the A3 frame's sheet; on the A1
  // sheets the title block keeps its distance to the right edge: 421 mm further right.
  ASSERT_EQ(RunTool({"plot", file_, "-o", set_}).code, 0);
  const std::string bbox = Capture("pdftotext -bbox " + Shell(set_) + " -").value_or("");
  auto firstWord = [&](const std::string& word, int page) -> std::optional<std::pair<double, double>> {
    std::size_t at = 0;
    for (int p = 0; p < page; ++p) at = bbox.find("<page ", at) + 1;
    const std::regex re("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">" + word +
                        "</word>");
    std::smatch m;
    const std::string rest = bbox.substr(at, bbox.find("</page>", at) - at);
    if (!std::regex_search(rest, m, re)) return std::nullopt;
    return std::make_pair(std::stod(m[1]), std::stod(m[2]));
  };
  const auto onA3 = firstWord("Sections", 2);
  ASSERT_TRUE(onA3) << bbox.substr(0, 2000);
  EXPECT_NEAR(onA3->first, 251.5 * kPointsPerMM, 1.0);
  // The baseline is 35.3 mm above the lower edge; the word's box ends a little below it.
  EXPECT_NEAR(onA3->second, (297 - 35.3) * kPointsPerMM, 3.0);
  const auto onA1 = firstWord("Level", 1);
  ASSERT_TRUE(onA1);
  // "Level 1" appears in the viewport labels too; the title block's is the rightmost.
  std::size_t page1 = bbox.find("<page "), page2 = bbox.find("<page ", page1 + 1);
  const std::string first = bbox.substr(page1, page2 - page1);
  double rightmost = 0;
  const std::regex level("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">Level</word>");
  for (std::sregex_iterator it(first.begin(), first.end(), level), end; it != end; ++it)
    rightmost = std::max(rightmost, std::stod((*it)[1]));
  EXPECT_NEAR(rightmost, (251.5 + 421) * kPointsPerMM, 1.0);
}

TEST_F(PlotCommands, JapaneseTextsPrintWithRealGlyphsOfTheJapaneseFace) {
  REQUIRE_TOOL("pdftotext");
  REQUIRE_TOOL("pdffonts");
  ASSERT_EQ(RunTool({"plot", file_, "-o", set_, "--layout", "Sections"}).code, 0);
  // A character without a glyph would print as a drawn box that no text extraction reads.
  const std::string text = Text(1, set_);
  for (const char* word : {"工事名称", "発注者", "図面番号", "縮尺"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
  const std::string fonts = Capture("pdffonts " + Shell(set_)).value_or("");
  EXPECT_NE(fonts.find("IPAGothic"), std::string::npos) << fonts;
}

// The PNG's size in pixels and its pHYs resolution, read from the chunks.
struct PngFacts {
  std::uint32_t width = 0, height = 0, perMetreX = 0, perMetreY = 0;
  bool phys = false;
};

std::uint32_t BigEndian(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

PngFacts ReadPng(const std::string& png) {
  PngFacts f;
  if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) return f;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = BigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") f.width = BigEndian(png, at + 8), f.height = BigEndian(png, at + 12);
    if (type == "pHYs" && png[at + 16] == 1)
      f.phys = true, f.perMetreX = BigEndian(png, at + 8), f.perMetreY = BigEndian(png, at + 12);
    at += 12 + length;
  }
  return f;
}

TEST_F(PlotCommands, PngSheetsCarryTheirResolutionAndRefuseSizesCairoCannotHold) {
  const std::string png = (dir_ / "s.png").string();
  const Outcome drawn = RunTool({"render", file_, "--layout", "Sections", "-o", png, "--dpi", "150"});
  ASSERT_EQ(drawn.code, 0) << drawn.err;
  const PngFacts f = ReadPng(Bytes(png));
  EXPECT_EQ(f.width, static_cast<std::uint32_t>(std::ceil(420 / 25.4 * 150 - 1e-9)));
  EXPECT_EQ(f.height, static_cast<std::uint32_t>(std::ceil(297 / 25.4 * 150 - 1e-9)));
  EXPECT_TRUE(f.phys);
  EXPECT_EQ(f.perMetreX, 5906u);  // 150 dpi
  EXPECT_EQ(f.perMetreY, 5906u);

  const std::string big = (dir_ / "big.png").string();
  // A1 at 1200 dpi is 39,732 pixels wide.
  const Outcome tooBig = RunTool({"render", file_, "--layout", "Level 1", "-o", big, "--dpi", "1200"});
  EXPECT_EQ(tooBig.code, 1);
  EXPECT_NE(tooBig.err.find("at most 32767"), std::string::npos) << tooBig.err;
  const std::pair<const char*, const char*> refused[] = {{"0", "--dpi takes"}, {"1e9", "--dpi takes"},
                                                         {"nan", "--dpi takes"}, {"x", "--dpi takes"}};
  for (const auto& [dpi, message] : refused) {
    const Outcome o = RunTool({"render", file_, "--layout", "Sections", "-o", big, "--dpi", dpi});
    EXPECT_EQ(o.code, 2) << dpi;
    EXPECT_NE(o.err.find(message), std::string::npos) << dpi << ": " << o.err;
  }
  EXPECT_FALSE(fs::exists(big));
  // Monochrome: every colour prints black, the paper's white and edge stay.
  const Outcome mono = RunTool({"render", file_, "--layout", "Level 1", "--colors", "monochrome"});
  ASSERT_EQ(mono.code, 0) << mono.err;
  std::set<std::string> colours;
  const std::regex colour("(?:stroke|fill)=\"(#[0-9a-f]{6})\"");
  for (std::sregex_iterator it(mono.out.begin(), mono.out.end(), colour), end; it != end; ++it)
    colours.insert((*it)[1]);
  EXPECT_EQ(colours, (std::set<std::string>{"#000000", "#808080", "#ffffff"}));
  // Every layout into a folder, as PDF, one file per layout.
  ASSERT_EQ(RunTool({"render", file_, "-o", (dir_ / "pdfs").string(), "--format", "pdf"}).code, 0);
  EXPECT_TRUE(fs::exists(dir_ / "pdfs" / "Level 2.pdf"));
  EXPECT_EQ(Bytes(dir_ / "pdfs" / "Sections.pdf").rfind("%PDF-", 0), 0u);
}

TEST_F(PlotCommands, BadInputIsOneLineAndLeavesNoFile) {
  fs::create_symlink(dir_ / "elsewhere.pdf", dir_ / "link.pdf");
  // A layout without paper.
  const Outcome listed = RunTool({"layouts", file_});
  const std::string sections = IDOf(LineWith(listed.out, "\"Sections\""));
  ASSERT_FALSE(sections.empty()) << listed.out;
  ASSERT_EQ(RunTool({"set", file_, sections, "PaperWidth", "0"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {{"-o", set_, "--layout", "Roof"}, 1, "no layout named or numbered \"Roof\""},
      {{"-o", (dir_ / "missing" / "set.pdf").string()}, 1, "no such folder"},
      {{"-o", (dir_ / "link.pdf").string()}, 1, "is a symbolic link"},
      {{"-o", "/dev/null"}, 1, "must end in .pdf"},
      {{"-o", set_, "--layout", "Sections"}, 1, "has no paper size"},
      {{"-o", set_, "--colors", "sepia"}, 2, "--colors takes"},
      {{}, 2, "give -o SET.pdf"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"plot", file_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.code, c.code) << c.message << ": " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
  // A pipe (as a device would be) and a folder where the file should be.
  fs::create_directory(dir_ / "taken.pdf");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.pdf").c_str(), 0600), 0);
  for (const char* name : {"pipe.pdf", "taken.pdf"}) {
    const Outcome o = RunTool({"plot", file_, "-o", (dir_ / name).string()});
    EXPECT_EQ(o.code, 1) << name;
    EXPECT_NE(o.err.find("exists and is not a plain file"), std::string::npos) << o.err;
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"d.plinth", "link.pdf", "pipe.pdf", "sample-frame.plinth", "taken.pdf"}));
  // The layouts with paper still plot; the one without is said to be left out.
  const Outcome rest = RunTool({"plot", file_, "-o", set_});
  ASSERT_EQ(rest.code, 0) << rest.err;
  EXPECT_NE(rest.out.find("2 pages"), std::string::npos) << rest.out;
  EXPECT_NE(rest.out.find("without paper size not plotted"), std::string::npos) << rest.out;
}

TEST_F(PlotCommands, AFrameThatCannotBeReadIsAWarningAndFramesFollowTheSetting) {
  REQUIRE_TOOL("pdftotext");
  const fs::path frame = dir_ / "sample-frame.plinth";
  const fs::path moved = dir_ / "frames" / "a.plinth";
  fs::create_directory(dir_ / "frames");
  fs::rename(frame, moved);
  const Outcome missing = RunTool({"plot", file_, "-o", set_});
  ASSERT_EQ(missing.code, 0) << missing.err;
  EXPECT_NE(missing.err.find("warning: the drawing frame cannot be read"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
  EXPECT_EQ(Text(1, set_).find("Harbour Estates"), std::string::npos);
  // Not a drawing at all: a warning as well.
  std::ofstream(frame) << "not a drawing";
  const Outcome unreadable = RunTool({"render", file_, "--layout", "Sections", "-o", (dir_ / "s.svg").string()});
  EXPECT_EQ(unreadable.code, 0) << unreadable.err;
  EXPECT_NE(unreadable.err.find("warning: the drawing frame cannot be read"), std::string::npos) << unreadable.err;

  // Attaching it again from its new place, on one layout only.
  const Outcome attached = RunTool({"frame", file_, "--from", moved.string(), "--layouts", "Sections"});
  ASSERT_EQ(attached.code, 0) << attached.err;
  EXPECT_NE(attached.out.find("\"frames/a.plinth\" on 1 layout"), std::string::npos) << attached.out;
  const Outcome plotted = RunTool({"plot", file_, "-o", set_});
  ASSERT_EQ(plotted.code, 0) << plotted.err;
  EXPECT_TRUE(plotted.err.empty()) << plotted.err;
  EXPECT_EQ(Text(1, set_).find("Harbour Estates"), std::string::npos);
  EXPECT_NE(Text(2, set_).find("Harbour Estates"), std::string::npos);
  // The frame shows in SVG too.
  const Outcome svg = RunTool({"render", file_, "--layout", "Sections"});
  EXPECT_NE(svg.out.find(">Harbour Estates</text>"), std::string::npos);
  // A file that holds no frame is refused when attached.
  const Outcome notAFrame = RunTool({"frame", file_, "--from", file_});
  EXPECT_EQ(notAFrame.code, 1);
  EXPECT_NE(notAFrame.err.find("no layout with a paper size and sheet lines or texts"), std::string::npos)
      << notAFrame.err;
  ASSERT_EQ(RunTool({"frame", file_, "--detach"}).code, 0);
  ASSERT_EQ(RunTool({"plot", file_, "-o", set_}).code, 0);
  EXPECT_EQ(Text(2, set_).find("Harbour Estates"), std::string::npos);
}

// cairo and Pango are loaded only when a PDF or PNG is drawn: where they cannot be loaded (an
// empty libcairo.so.2 found first here), the tool still starts, SVG sheets are drawn, and a
// plot or PNG fails with one line naming the library, writing nothing.
TEST_F(PlotCommands, WithoutCairoPdfAndPngFailWithOneLineAndSvgIsDrawn) {
  const fs::path lib = dir_ / "nolib";
  fs::create_directories(lib);
  std::ofstream(lib / "libcairo.so.2").close();
  auto run = [&](const std::string& args) {
    const std::string cmd = "LD_LIBRARY_PATH=" + Shell(lib.string()) + " " + PLINTH_TOOL_PATH + " " + args + " 2>" +
                            Shell((dir_ / "err.txt").string()) + " >/dev/null";
    const int status = std::system(cmd.c_str());
    return std::make_pair(status, Bytes(dir_ / "err.txt"));
  };
  const std::string png = (dir_ / "s.png").string();
  for (const std::string& args : {"plot " + Shell(file_) + " -o " + Shell(set_),
                                  "render " + Shell(file_) + " --layout Sections -o " + Shell(png)}) {
    const auto [status, err] = run(args);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args << ": " << status << " " << err;
    EXPECT_EQ(err.rfind("plinth-drawing: ", 0), 0u) << err;
    EXPECT_NE(err.find("(libcairo.so.2) could not be loaded"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_FALSE(fs::exists(set_));
  EXPECT_FALSE(fs::exists(png));
  const std::string svg = (dir_ / "s.svg").string();
  const auto [status, err] = run("render " + Shell(file_) + " --layout Sections -o " + Shell(svg));
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(Bytes(svg).find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace plinth::test
