#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "plinth/app/SampleDrawing.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::test {
namespace {

// The entity's stored dictionary, for comparisons.
tools::Dictionary Stored(databases::DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

// Every name an entity lists answers GetParameter; a settable one accepts its own value
// without a snapshot, a read-only one refuses any value and keeps what it shows.
TEST(ListedParameters, EveryListedNameAnswersAndReadOnlyOnesRefuseValues) {
  databases::Database db;
  app::BuildSampleDrawing(db);
  std::size_t listed = 0, readOnly = 0;
  for (databases::DbEntity* e : db.Entities()) {
    for (const auto& info : e->ListParameters()) {
      ++listed;
      std::optional<std::string> value;
      ASSERT_TRUE(e->GetParameter(info.Name, value)) << e->EntityType() << " " << info.Name;
      const std::size_t backups = db.BackupCount();
      const tools::Dictionary before = Stored(*e);
      if (info.Settable) {
        EXPECT_TRUE(e->SetParameter(info.Name, value.value_or(""))) << e->EntityType() << " " << info.Name;
      } else {
        ++readOnly;
        EXPECT_FALSE(e->SetParameter(info.Name, "1")) << e->EntityType() << " " << info.Name;
        std::optional<std::string> after;
        e->GetParameter(info.Name, after);
        EXPECT_EQ(after, value) << info.Name;
      }
      // For a viewport a snapshot is wrong only when nothing stored changed (its own scale
      // still remembers the scroll position; its own name ends a name that followed the
      // layout), and so for a section mark's text (its automatic text written back is stored
      // as typed); every other class takes none for its own value.
      const bool mayStore = e->EntityType() == "Drawing.Viewport.Viewport" ||
                            (e->EntityType() == "General.SectionViewMark.SectionViewMark" &&
                             info.Name == "StringLine");
      if (!mayStore || Stored(*e) == before) {
        EXPECT_EQ(db.BackupCount(), backups) << e->EntityType() << " " << info.Name;
      }
    }
  }
  EXPECT_GT(listed, 0u);
  EXPECT_GT(readOnly, 0u);  // the marker's pin and GUID values
}

TEST_F(Cli, ParamsNamesEveryParameterWithItsValueAndWhetherItCanBeSet) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string layer = IDOf(LineWith(RunTool({"layers", file_}).out, "\"Architecture\""));
  const std::string marker = IDOf(LineWith(RunTool({"markers", file_}).out, "\"FCU access panel\""));
  const std::string purpose = IDOf(LineWith(RunTool({"list", file_}).out, "System.Purpose.Purpose"));

  const Outcome layerParams = RunTool({"params", file_, layer});
  ASSERT_EQ(layerParams.code, 0) << layerParams.err;
  EXPECT_NE(layerParams.out.find("  Filename = \"building.plinth\"\n"), std::string::npos) << layerParams.out;
  EXPECT_NE(layerParams.out.find("  PenColor = \"8\"\n"), std::string::npos);
  EXPECT_EQ(layerParams.out.find("read-only"), std::string::npos);

  const Outcome markerParams = RunTool({"params", file_, marker});
  EXPECT_NE(markerParams.out.find("  Title = \"FCU access panel\"\n"), std::string::npos) << markerParams.out;
  EXPECT_NE(markerParams.out.find("  PinHeight = \"2700\"  (read-only)\n"), std::string::npos)
      << markerParams.out;
  EXPECT_NE(RunTool({"params", file_, purpose}).out.find("  UseSingle = \"True\"\n"), std::string::npos);

  // The names params shows are the names get and set take.
  EXPECT_EQ(RunTool({"get", file_, marker, "PinHeight"}).out, "2700\n");
  EXPECT_EQ(RunTool({"get", file_, layer, "Filename"}).out, "building.plinth\n");

  const auto json = nlohmann::json::parse(RunTool({"params", file_, marker, "--json"}).out);
  EXPECT_EQ(json["typeKey"], "Drawing.Marker.Marker");
  bool sawGuid = false;
  for (const auto& p : json["parameters"])
    if (p["name"] == "MarkerGUID") {
      sawGuid = true;
      EXPECT_FALSE(p["settable"].get<bool>());
      EXPECT_FALSE(p["value"].get<std::string>().empty());
    }
  EXPECT_TRUE(sawGuid) << json.dump();

  // A marker's pin values are read-only on the marker and set on the pin itself.
  const std::string pin = IDOf(RunTool({"list", file_, "General.Marker.Pin"}).out);
  const std::string first = IDOf(LineWith(RunTool({"list", file_}).out, "\"Supply duct through beam B12\""));
  EXPECT_NE(RunTool({"params", file_, pin}).out.find("  BaseFloor = \"1F\"\n  Height = \"2700\"\n"),
            std::string::npos);
  ASSERT_EQ(RunTool({"set", file_, pin, "Height", "3100.5"}).code, 0);
  EXPECT_EQ(RunTool({"get", file_, first, "PinHeight"}).out, "3100.5\n");
}

TEST_F(Cli, AReadOnlyParameterAnswersReadOnlyAndChangesNothing) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string before = Bytes(file_);
  const std::string marker = IDOf(LineWith(RunTool({"markers", file_}).out, "\"FCU access panel\""));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", file_, marker, "PinHeight", "3000"},
        std::vector<std::string>{"add", file_, "Drawing.Marker.Marker", "MarkerGUID=x"}}) {
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find(" is read-only\n"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("not a valid value"), std::string::npos) << o.err;
  }
  EXPECT_EQ(Bytes(file_), before);
}

}  // namespace
}  // namespace plinth::test
