/*
 * Draws the sample drawing's sheets as SVG text and holds them against stored pictures, byte for
 * byte. Layouts are drawn as built and again after an interference check, both compared through
 * ExpectGolden; a third test saves and reopens the drawing and compares the two databases' sheets
 * with each other instead. In an update run ExpectGolden writes its file and returns, so nothing
 * is compared with the stored pictures.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plinth/app/SampleDrawing.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/interference/InterferenceCheck.h"
#include "plinth/library/Registration.h"
#include "plinth/render/SheetRenderer.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "Level 1" -> "level-1".
std::string FileStem(const std::string& name) {
  std::string stem;
  // The unsigned char matters: std::isalnum and std::tolower are undefined for negative values.
  // Names that differ only in case or punctuation share a stem.
  for (unsigned char c : name) stem += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-';
  return stem;
}

// Compares the sheet with its golden file, or writes the file when PLINTH_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& svg, const std::string& stem) {
  const fs::path file = fs::path(PLINTH_GOLDEN_DIR) / (stem + ".svg");
  // Only the value "1" switches to writing; with any other value the files are compared.
  if (const char* update = std::getenv("PLINTH_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(file, std::ios::binary) << svg;
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << file << " is missing; run with PLINTH_UPDATE_GOLDEN=1 and look at the picture";
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both whole SVG texts on a mismatch.
  EXPECT_TRUE(svg == Read(file)) << stem << ".svg differs from the sheet drawn now; if the change is meant, run "
                                 << "with PLINTH_UPDATE_GOLDEN=1 and look at the picture";
}

TEST(GoldenSheets, TheSampleSheetsDrawAsTheirFiles) {
  databases::Database db;
  app::BuildSampleDrawing(db);
  std::size_t drawn = 0;
  for (const drawing::Layout* layout : db.Layouts().Records()) {
    SCOPED_TRACE(layout->Name);
    const std::optional<std::string> svg = render::RenderLayoutSheet(db, layout->ID);
    ASSERT_TRUE(svg);
    // Drawing twice gives the same text.
    EXPECT_EQ(*svg, *render::RenderLayoutSheet(db, layout->ID));
    ExpectGolden(*svg, FileStem(layout->Name));
    ++drawn;
  }
  // Keeps the test from passing on an empty or shortened layout table.
  EXPECT_GE(drawn, 3u);
}

TEST(GoldenSheets, ASavedAndReopenedDrawingDrawsTheSameSheets) {
  databases::Database made;
  app::BuildSampleDrawing(made);
  // The process id keeps test runs at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("render-golden-" + std::to_string(::getpid()) + ".plinth");
  fs::remove(file);
  ASSERT_TRUE(store::SaveNewDrawing(made, file.string(), false));
  databases::Database opened;
  ASSERT_TRUE(entities::drawing::OpenDrawing(file.string(), opened));
  fs::remove(file);
  for (const drawing::Layout* layout : made.Layouts().Records()) {
    SCOPED_TRACE(layout->Name);
    // The ID from the first database is looked up in the second, so layout IDs must survive saving
    // too.
    EXPECT_TRUE(render::RenderLayoutSheet(made, layout->ID) == render::RenderLayoutSheet(opened, layout->ID));
  }
}

TEST(GoldenSheets, ThePlanAndSectionSheetsShowTheClashMarksAfterACheck) {
  databases::Database db;
  app::BuildSampleDrawing(db);
  db.OpenInterferencePanel();
  const entities::drawing::InterferenceCheckResult result = entities::drawing::RunInterferenceCheck(db);
  ASSERT_FALSE(result.Created.empty());
  std::size_t drawn = 0;
  for (const drawing::Layout* layout : db.Layouts().Records()) {
    if (layout->Name != "Level 1" && layout->Name != "Sections") continue;
    const std::string svg = *render::RenderLayoutSheet(db, layout->ID);
    EXPECT_NE(svg.find("<circle"), std::string::npos);
    // The suffix gives these pictures their own files, such as level-1-clashes.svg beside
    // level-1.svg.
    ExpectGolden(svg, FileStem(layout->Name) + "-clashes");
    ++drawn;
  }
  EXPECT_EQ(drawn, 2u);
}

}  // namespace
}  // namespace plinth::test
