// The import of the hand-written fixture models (tests/ifc/fixtures, made by make_fixtures.py),
// read by the reader program, into a drawing: what each element becomes, what the clash check
// finds on them, and a re-import that updates in place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "plinth/bcf/Guids.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/ifc/IfcImport.h"
#include "plinth/settings/DocumentSettings.h"
#include "plinth/ifc/IfcReader.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceCheck.h"

namespace plinth::ifc {
namespace {

using entities::StraightRun;
using math::Point;

std::string Fixture(const std::string& name) { return std::string(PLINTH_IFC_FIXTURES) + "/" + name; }

std::string ReaderPath() {
#ifdef PLINTH_IFC_READER_PATH
  return PLINTH_IFC_READER_PATH;
#else
  return "";
#endif
}

#define REQUIRE_READER() \
  if (ReaderPath().empty()) GTEST_SKIP() << "the IFC reader is not built (no IFC++)"

IfcModelData Read(const std::string& path) {
  IfcReadOptions options;
  options.ReaderPath = ReaderPath();
  IfcModelData model;
  std::string error;
  EXPECT_TRUE(ReadIfcModel(path, options, model, error)) << error;
  return model;
}

// The imported runs by name.
std::map<std::string, StraightRun*> RunsByName(databases::Database& db) {
  std::map<std::string, StraightRun*> runs;
  for (databases::DbEntity* e : db.Entities())
    if (auto* r = dynamic_cast<StraightRun*>(e)) runs[r->Name()] = r;
  return runs;
}

// What the clash check finds, as "crossing A x B" / "separation A x B" with the names in order.
std::set<std::string> Clashes(databases::Database& db) {
  entities::drawing::RunInterferenceCheck(db, {});
  std::set<std::string> found;
  for (const auto* i : db.FindEntities<entities::drawing::Interference>()) {
    const auto* a = dynamic_cast<const StraightRun*>(db.FindEntity(i->Target1EntityID()));
    const auto* b = dynamic_cast<const StraightRun*>(db.FindEntity(i->Target2EntityID()));
    if (!a || !b) continue;
    std::string x = a->Name(), y = b->Name();
    if (y < x) std::swap(x, y);
    found.insert(std::string(i->IsLackOfSeparation() ? "separation " : "crossing ") + x + " x " + y);
  }
  return found;
}

void ExpectNear(const Point& actual, const Point& expected, double tolerance = 1e-3) {
  EXPECT_NEAR(actual.X, expected.X, tolerance);
  EXPECT_NEAR(actual.Y, expected.Y, tolerance);
  EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

class IfcImport : public ::testing::Test {
 protected:
  bool Import(const std::string& fixture, const IfcImportOptions& options = {}) { return Import(db_, fixture, options); }
  bool Import(databases::Database& db, const std::string& fixture, const IfcImportOptions& options = {}) {
    const IfcModelData model = Read(Fixture(fixture));
    std::string error;
    const bool ok = ImportIfcModel(db, model, options, summary_, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  databases::Database db_;
  IfcImportSummary summary_;
};

TEST_F(IfcImport, KnownAnswersBecomeTheHostsEntitiesWithTheirShapes) {
  REQUIRE_READER();
  ASSERT_TRUE(Import("known-answers-ifc4.ifc"));
  auto runs = RunsByName(db_);
  struct Case {
    const char* name;
    std::string_view typeKey;
    Point base, end;
    double width, height;
  };
  const Case cases[] = {
      {"Beam B1", entities::Beam::TypeKey, {0, 0, 2800}, {0, 6000, 2800}, 300, 600},
      {"Pipe P1", entities::Pipe::TypeKey, {-2000, 3000, 2800}, {2000, 3000, 2800}, 100, 100},
      {"Wall W1", entities::Wall::TypeKey, {-3000, 5000, 1500}, {3000, 5000, 1500}, 200, 3000},
      {"Duct D1", entities::Duct::TypeKey, {-2000, 4650, 1500}, {2000, 4650, 1500}, 400, 300},
      {"Round duct R1", entities::Pipe::TypeKey, {-2000, 1000, 1500}, {1000, 1000, 1500}, 250, 250},
      {"Column C1", entities::Beam::TypeKey, {2500, 1000, 0}, {2500, 1000, 3000}, 400, 400},
      {"AHU 1", entities::Equipment::TypeKey, {-2000, -1200, 600}, {-2000, -1200, 600}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(runs.count(c.name));
    const StraightRun& r = *runs[c.name];
    EXPECT_EQ(r.EntityType(), c.typeKey);
    if (c.width == 0) continue;  // the unit's box is checked below
    const bool forward = r.BasePoint().IsNear(c.base, 1e-3);
    ExpectNear(forward ? r.BasePoint() : r.EndPoint(), c.base);
    ExpectNear(forward ? r.EndPoint() : r.BasePoint(), c.end);
    EXPECT_NEAR(r.Width(), c.width, 1e-3);
    EXPECT_NEAR(r.Height(), c.height, 1e-3);
  }
  // The air-handling unit: a 1000 x 600 x 1200 box along its longer side.
  const StraightRun& ahu = *runs["AHU 1"];
  EXPECT_NEAR(ahu.BasePoint().DistanceTo(ahu.EndPoint()), 1000, 1e-3);
  EXPECT_NEAR(ahu.Width(), 600, 1e-3);
  EXPECT_NEAR(ahu.Height(), 1200, 1e-3);
  ExpectNear((ahu.BasePoint() + ahu.EndPoint()) * 0.5, {-2000, -1200, 600});
  // GUIDs are the GlobalIds expanded; every element keeps its class and sits on its class's layer.
  EXPECT_EQ(runs["Pipe P1"]->GUID().size(), 36u);
  EXPECT_EQ(runs["Pipe P1"]->SourceClass(), "IfcPipeSegment");
  const drawing::Layer* layer = db_.Layers().FindLayer(runs["Beam B1"]->LayerID());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Name, "IfcBeam");
  EXPECT_EQ(summary_.Total().Added, 8u);
}

TEST_F(IfcImport, ClashFindsExactlyTheCrossingAndWithClearanceTheSeparation) {
  REQUIRE_READER();
  ASSERT_TRUE(Import("known-answers-ifc4.ifc"));
  // The duct 50 mm from the wall is no result: building members demand no clearance.
  EXPECT_EQ(Clashes(db_), (std::set<std::string>{"crossing Beam B1 x Pipe P1"}));

  databases::Database withClearance;
  IfcImportOptions options;
  options.Clearance = 100;
  ASSERT_TRUE(Import(withClearance, "known-answers-ifc4.ifc", options));
  EXPECT_EQ(Clashes(withClearance), (std::set<std::string>{"crossing Beam B1 x Pipe P1", "separation Duct D1 x Pipe P2"}));
}

TEST_F(IfcImport, Ifc2x3FlowSegmentsAreClassifiedThroughTheirTypeObjects) {
  REQUIRE_READER();
  ASSERT_TRUE(Import("flow-segments-ifc2x3.ifc"));
  auto runs = RunsByName(db_);
  ASSERT_TRUE(runs.count("Pipe 1") && runs.count("Duct 1"));
  EXPECT_EQ(runs["Pipe 1"]->EntityType(), entities::Pipe::TypeKey);
  EXPECT_NEAR(runs["Pipe 1"]->Width(), 80, 1e-3);
  EXPECT_EQ(runs["Duct 1"]->EntityType(), entities::Duct::TypeKey);
  EXPECT_NEAR(runs["Duct 1"]->Width(), 500, 1e-3);
  EXPECT_NEAR(runs["Duct 1"]->Height(), 250, 1e-3);
  EXPECT_EQ(runs["Duct 1"]->SourceClass(), "IfcFlowSegment");
  EXPECT_EQ(Clashes(db_), (std::set<std::string>{"crossing Beam B1 x Duct 1"}));
}

TEST_F(IfcImport, TrapsOfRealModelsBringNoFalseClashes) {
  REQUIRE_READER();
  ASSERT_TRUE(Import("traps-ifc4.ifc"));
  auto runs = RunsByName(db_);
  // The insulation covering became its pipe's insulation, not a box of its own.
  ASSERT_TRUE(runs.count("Insulated pipe"));
  EXPECT_NEAR(runs["Insulated pipe"]->Insulation(), 30, 1e-3);
  EXPECT_FALSE(runs.count("Insulation"));
  // The opening is kept as an opening; the fitting knows the pipes joined to it.
  ASSERT_TRUE(runs.count("Opening"));
  EXPECT_EQ(runs["Opening"]->EntityType(), entities::Opening::TypeKey);
  EXPECT_EQ(runs["Coupling"]->Connected().size(), 2u);
  // A diagonal run keeps its real axis, and a rolled riser its section's direction.
  const StraightRun& diagonal = *runs["Diagonal pipe"];
  ExpectNear(diagonal.BasePoint(), {3000, 0, 1000});
  ExpectNear(diagonal.EndPoint(), {3000 + 2000 / std::sqrt(2.0), 2000 / std::sqrt(2.0), 1000});
  EXPECT_NEAR(diagonal.Width(), 100, 1e-3);
  const StraightRun& riser = *runs["Riser"];
  EXPECT_NEAR(riser.Width(), 400, 1e-2);
  EXPECT_NEAR(riser.Height(), 200, 1e-2);
  ExpectNear(riser.Up(), {-0.5, std::sqrt(3.0) / 2, 0}, 1e-5);
  // Drawn (and boxed) as it stands: its plan is the rotated section.
  const math::Box box = runs["Riser"]->GetBoundingBox();
  EXPECT_NEAR(box.Size().X, 400 * std::sqrt(3.0) / 2 + 200 * 0.5, 1e-2);
  EXPECT_NEAR(box.Size().Y, 400 * 0.5 + 200 * std::sqrt(3.0) / 2, 1e-2);
  EXPECT_NEAR(box.Size().Z, 3000, 1e-6);
  // A mapped body is placed through its map and the product's placement.
  const StraightRun& mapped = *runs["Mapped pipe"];
  EXPECT_EQ(mapped.EntityType(), entities::Pipe::TypeKey);
  ExpectNear(mapped.BasePoint(), {7500, 0, 1000});
  ExpectNear(mapped.EndPoint(), {7500, 1500, 1000});
  EXPECT_NEAR(mapped.Width(), 80, 1e-3);
  // A triangulated body in model coordinates gets the box of its principal axes.
  const StraightRun& tessellated = *runs["Tessellated duct"];
  EXPECT_EQ(tessellated.EntityType(), entities::Duct::TypeKey);
  ExpectNear(tessellated.BasePoint(), {8000, 2000, 1500}, 1e-2);
  ExpectNear(tessellated.EndPoint(), {8000 + 2000 / std::sqrt(2.0), 2000 + 2000 / std::sqrt(2.0), 1500}, 1e-2);
  EXPECT_NEAR(tessellated.Width(), 300, 1e-2);
  EXPECT_NEAR(tessellated.Height(), 200, 1e-2);
  // The L-shaped slab is a building member whose box is larger than its body, and says so.
  EXPECT_EQ(runs["L slab"]->EntityType(), entities::Wall::TypeKey);
  bool told = false;
  for (const std::string& w : summary_.Warnings) told |= w.find("1 element fills less than half") != std::string::npos &&
                                                         w.find("L slab") != std::string::npos;
  EXPECT_TRUE(told) << ::testing::PrintToString(summary_.Warnings);
  // Only the duct through the bare wall crosses: not the one through the opening, not the
  // fitting with its pipes (it overlaps them by 25 mm), not the insulated pipe.
  EXPECT_EQ(Clashes(db_), (std::set<std::string>{"crossing Duct through wall x Wall W1"}));
}

TEST_F(IfcImport, FittingWithoutItsPortsWouldClash) {
  REQUIRE_READER();
  IfcModelData model = Read(Fixture("traps-ifc4.ifc"));
  model.Connections.clear();
  std::string error;
  ASSERT_TRUE(ImportIfcModel(db_, model, {}, summary_, error)) << error;
  const std::set<std::string> found = Clashes(db_);
  EXPECT_TRUE(found.count("crossing Coupling x Pipe A"));
  EXPECT_TRUE(found.count("crossing Coupling x Pipe B"));
}

TEST_F(IfcImport, GeoreferencedSiteComesToTheOriginAndInchesToMillimetres) {
  REQUIRE_READER();
  ASSERT_TRUE(Import("georeferenced-ifc4.ifc"));
  auto runs = RunsByName(db_);
  ExpectNear(runs["Pipe G"]->BasePoint(), {1000, 0, 3000});
  ASSERT_FALSE(summary_.Warnings.empty());
  EXPECT_NE(summary_.Warnings.front().find("(500000, 6000000, 50) m"), std::string::npos);

  ASSERT_TRUE(Import("inches-ifc4.ifc"));
  runs = RunsByName(db_);
  EXPECT_NEAR(runs["Pipe 4in"]->Width(), 101.6, 1e-6);
  EXPECT_NEAR(runs["Pipe 4in"]->BasePoint().DistanceTo(runs["Pipe 4in"]->EndPoint()), 2540, 1e-6);
}

// Models of one project line up: the drawing keeps the first model's origin and the others are
// placed by it, through the map where their map conversions differ (turned, or near 10^7 m).
TEST_F(IfcImport, ModelsOfOneProjectLineUpThroughTheDrawingsOrigin) {
  REQUIRE_READER();
  struct Case {
    std::string First, Second, FirstRun, SecondRun;
  };
  for (const Case& c : {Case{"geo-a-ifc4.ifc", "geo-b-ifc4.ifc", "Pipe A", "Pipe B"},
                        Case{"geo-a-ifc4.ifc", "geo-e-ifc4.ifc", "Pipe A", "Pipe E"},
                        Case{"geo-c-ifc4.ifc", "geo-d-ifc4.ifc", "Pipe C", "Pipe D"},
                        Case{"geo-d-ifc4.ifc", "geo-c-ifc4.ifc", "Pipe D", "Pipe C"}}) {
    SCOPED_TRACE(c.First + " then " + c.Second);
    databases::Database db;
    ASSERT_TRUE(Import(db, c.First));
    ASSERT_TRUE(Import(db, c.Second));
    auto runs = RunsByName(db);
    ASSERT_TRUE(runs.count(c.FirstRun) && runs.count(c.SecondRun));
    const StraightRun& a = *runs[c.FirstRun];
    const StraightRun& b = *runs[c.SecondRun];
    // The same pipe on the map: the same axis, whichever way each model runs it.
    const bool same = a.BasePoint().DistanceTo(b.BasePoint()) < 1e-3;
    ExpectNear(b.BasePoint(), same ? a.BasePoint() : a.EndPoint());
    ExpectNear(b.EndPoint(), same ? a.EndPoint() : a.BasePoint());
    EXPECT_NEAR(a.BasePoint().Z, 3000, 1e-6);
  }
  // A model alone: the map conversion's reference point is the origin, not the site's.
  ASSERT_TRUE(Import("geo-b-ifc4.ifc"));
  ExpectNear(RunsByName(db_)["Pipe B"]->BasePoint(), {1000, 0, 3000});
  // Another project's model is placed where the map has it: 9400 km east, 3990 km north and
  // 50 m lower (its heights from 0, B's from 50 m), turned to run north.
  ASSERT_TRUE(Import("geo-c-ifc4.ifc"));
  const StraightRun& far = *RunsByName(db_)["Pipe C"];
  ExpectNear(far.BasePoint(), {9.4e9, 3.99e9 + 1000, -47000});
  ExpectNear(far.EndPoint(), {9.4e9, 3.99e9 + 3000, -47000});
}

TEST_F(IfcImport, TheDrawingsOriginIsKeptInItsSettingsAndUndoneWithTheImport) {
  REQUIRE_READER();
  ASSERT_TRUE(Import("geo-a-ifc4.ifc"));
  const auto settings = db_.FindEntities<entities::drawing::DocumentSettings>();
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings.front()->Settings().GetString("IfcImport.Origin"), "0,0,0");
  EXPECT_EQ(settings.front()->Settings().GetString("IfcImport.MapConversion"), "500000000,6000000000,50000,1,0,1");
  ASSERT_TRUE(db_.Undo());
  EXPECT_TRUE(db_.FindEntities<entities::drawing::DocumentSettings>().empty());

  // Without a map conversion the site's origin is kept; a second model takes it, not its own.
  ASSERT_TRUE(Import("georeferenced-ifc4.ifc"));
  ASSERT_TRUE(Import("known-answers-ifc4.ifc"));
  EXPECT_NEAR(RunsByName(db_)["Pipe P1"]->BasePoint().Y, 3000 - 6e9, 1e-3);
}

// A map conversion that places nothing, or a kept origin that is not numbers, is refused with
// the drawing as it was.
TEST_F(IfcImport, UnusableMapConversionsAndKeptOriginsAreRefused) {
  IfcModelData model;
  model.Project = "1Proj";
  IfcElement e;
  e.GlobalId = "0cSRUx$EX1NRjqiKcYQ$a0";
  e.IfcClass = "IfcPipeSegment";
  e.Vertices = {{0, -50, -50}, {1000, 50, 50}, {0, 50, -50}, {1000, -50, 50}};
  model.Elements.push_back(e);
  struct Case {
    double Abscissa, Ordinate, Scale;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{1, 0, -2}, Case{NAN, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.Abscissa) + " " + std::to_string(c.Scale));
    IfcModelData m = model;
    m.MapOffset = Point(1, 2, 3);
    m.MapXAxisAbscissa = c.Abscissa;
    m.MapXAxisOrdinate = c.Ordinate;
    m.MapScale = c.Scale;
    std::string error;
    EXPECT_FALSE(ImportIfcModel(db_, m, {}, summary_, error));
    EXPECT_NE(error.find("map conversion is not usable"), std::string::npos) << error;
    EXPECT_TRUE(db_.Entities().empty());
  }
  auto settings = std::make_unique<entities::drawing::DocumentSettings>();
  tools::SettingsProvider values;
  values.SetString("IfcImport.Origin", "1,2");
  settings->SetSettings(values);
  db_.Add(std::move(settings));
  std::string error;
  EXPECT_FALSE(ImportIfcModel(db_, model, {}, summary_, error));
  EXPECT_EQ(error, "the drawing's IFC origin \"1,2\" is not three numbers");
  EXPECT_EQ(db_.Entities().size(), 1u);
}

TEST_F(IfcImport, NominalDiameterAndFireRatingAreKeptOnlyWhereGiven) {
  REQUIRE_READER();
  ASSERT_TRUE(Import("properties-ifc4.ifc"));
  auto runs = RunsByName(db_);
  ASSERT_TRUE(runs.count("Pipe N") && runs.count("Wall F") && runs.count("Duct plain"));
  struct Case {
    std::string Run, Diameter, Rating;
  };
  for (const Case& c : {Case{"Pipe N", "100", "EI 30"}, Case{"Pipe T", "50", "EI 90"}, Case{"Wall F", "", "REI 90"},
                        Case{"Duct plain", "", ""}}) {
    SCOPED_TRACE(c.Run);
    std::optional<std::string> value;
    ASSERT_TRUE(runs[c.Run]->GetParameter("NominalDiameter", value));
    EXPECT_EQ(value, c.Diameter);
    ASSERT_TRUE(runs[c.Run]->GetParameter("FireRating", value));
    EXPECT_EQ(value, c.Rating);
  }
  // A second import of the same file changes nothing.
  ASSERT_TRUE(Import("properties-ifc4.ifc"));
  EXPECT_EQ(summary_.Total().Unchanged, 4u);
}

TEST_F(IfcImport, CoordinatesBeyondTheBoundAreRefusedAndTheDrawingIsUntouched) {
  REQUIRE_READER();
  const IfcModelData model = Read(Fixture("far-away-ifc4.ifc"));
  std::string error;
  EXPECT_FALSE(ImportIfcModel(db_, model, {}, summary_, error));
  EXPECT_NE(error.find("beyond 10^7 m"), std::string::npos) << error;
  EXPECT_TRUE(db_.Entities().empty());
  EXPECT_FALSE(db_.History().CanUndo());
}

TEST_F(IfcImport, ReimportUpdatesInPlaceAddsAndDeletesInOneUndoStep) {
  REQUIRE_READER();
  ASSERT_TRUE(Import("known-answers-ifc4.ifc"));
  EXPECT_EQ(Clashes(db_).size(), 1u);
  auto before = RunsByName(db_);
  const std::uint32_t pipeID = before["Pipe P1"]->ID();
  const std::size_t results = db_.FindEntities<entities::drawing::Interference>().size();

  // The next issue: pipe P1 moved up by 200 mm (still through the beam), the column replaced
  // by a proxy of another GlobalId.
  std::ifstream in(Fixture("known-answers-ifc4.ifc"));
  std::stringstream text;
  text << in.rdbuf();
  std::string next = text.str();
  const std::string from = "IFCCARTESIANPOINT((-2000.0000,3000.0000,2800.0000))";
  ASSERT_NE(next.find(from), std::string::npos);
  next.replace(next.find(from), from.size(), "IFCCARTESIANPOINT((-2000.0000,3000.0000,3000.0000))");
  const std::string column = "IFCCOLUMN('1Column";
  next.replace(next.find(column), column.size(), "IFCBUILDINGELEMENTPROXY('1Proxy_");
  const auto path = std::filesystem::temp_directory_path() / ("plinth-ifc-reimport-" + std::to_string(::getpid()) + ".ifc");
  std::ofstream(path) << next;
  const IfcModelData model = Read(path.string());
  std::filesystem::remove(path);
  const std::size_t undoBefore = db_.History().UndoDepth();
  std::string error;
  ASSERT_TRUE(ImportIfcModel(db_, model, {}, summary_, error)) << error;
  EXPECT_EQ(db_.History().UndoDepth(), undoBefore + 1);

  auto after = RunsByName(db_);
  EXPECT_EQ(after["Pipe P1"]->ID(), pipeID);  // the same entity, moved
  ExpectNear(after["Pipe P1"]->BasePoint(), {-2000, 3000, 3000});
  EXPECT_EQ(summary_.ByClass["IfcPipeSegment"].Updated, 1u);
  EXPECT_EQ(summary_.ByClass["IfcPipeSegment"].Unchanged, 1u);
  EXPECT_EQ(summary_.ByClass["IfcColumn"].Deleted, 1u);
  EXPECT_EQ(summary_.ByClass["IfcBuildingElementProxy"].Added, 1u);
  // The result keeps its targets and follows the pipe.
  const auto found = db_.FindEntities<entities::drawing::Interference>();
  ASSERT_EQ(found.size(), results);
  EXPECT_TRUE(found.front()->Target1EntityID() == pipeID || found.front()->Target2EntityID() == pipeID);

  // One undo takes the whole re-import back.
  ASSERT_TRUE(db_.Undo());
  auto undone = RunsByName(db_);
  ExpectNear(undone["Pipe P1"]->BasePoint(), {-2000, 3000, 2800});
  EXPECT_TRUE(undone.count("Column C1"));
}

// A box element of a hand-made model (no reader needed).
IfcElement Box(const std::string& globalId, const std::string& ifcClass, const Point& at) {
  IfcElement e;
  e.GlobalId = globalId;
  e.IfcClass = ifcClass;
  e.Name = globalId;
  for (double x : {0.0, 1000.0})
    for (double y : {0.0, 100.0})
      for (double z : {0.0, 100.0}) e.Vertices.push_back(at + Point(x, y, z));
  return e;
}

TEST_F(IfcImport, InvalidAndRepeatedGlobalIdsFollowTheStatedPolicy) {
  IfcModelData model;
  model.Project = "1Proj";
  model.Elements = {Box("0cSRUx$EX1NRjqiKcYQ$a0", "IfcPipeSegment", {0, 0, 0}),
                    Box("not a guid", "IfcPipeSegment", {0, 1000, 0}),
                    Box("0cSRUx$EX1NRjqiKcYQ$a0", "IfcPipeSegment", {0, 2000, 0}),
                    Box("2cSRUx$EX1NRjqiKcYQ$a0", "IfcPipeSegment", {0, 0, 0})};
  model.Elements.back().Vertices.clear();
  std::string error;
  ASSERT_TRUE(ImportIfcModel(db_, model, {}, summary_, error)) << error;
  auto runs = RunsByName(db_);
  ASSERT_EQ(runs.size(), 2u);  // the repeat and the element without a body are skipped
  EXPECT_EQ(bcf::CompressGuid(runs["0cSRUx$EX1NRjqiKcYQ$a0"]->GUID()), "0cSRUx$EX1NRjqiKcYQ$a0");
  // An invalid GlobalId gets a GUID derived from it: the same on the next import.
  const std::string derived = runs["not a guid"]->GUID();
  EXPECT_EQ(derived.size(), 36u);
  EXPECT_EQ(summary_.ByClass["IfcPipeSegment"].Skipped, 2u);
  ASSERT_EQ(summary_.Warnings.size(), 3u) << ::testing::PrintToString(summary_.Warnings);
  EXPECT_NE(summary_.Warnings[0].find("not a valid GlobalId"), std::string::npos);
  EXPECT_NE(summary_.Warnings[1].find("GlobalId repeated"), std::string::npos);
  EXPECT_NE(summary_.Warnings[2].find("without a body"), std::string::npos);
  ASSERT_TRUE(ImportIfcModel(db_, model, {}, summary_, error)) << error;
  EXPECT_EQ(summary_.Total().Unchanged, 2u);
  EXPECT_EQ(RunsByName(db_)["not a guid"]->GUID(), derived);
}

TEST_F(IfcImport, ARunsInsulationThicknessPropertyIsItsInsulation) {
  IfcModelData model;
  model.Elements = {Box("0cSRUx$EX1NRjqiKcYQ$a0", "IfcPipeSegment", {0, 0, 0})};
  model.Elements[0].Properties["InsulationThickness"] = "25.000000";
  std::string error;
  ASSERT_TRUE(ImportIfcModel(db_, model, {}, summary_, error)) << error;
  EXPECT_EQ(RunsByName(db_)["0cSRUx$EX1NRjqiKcYQ$a0"]->Insulation(), 25.0);
}

TEST_F(IfcImport, NonFiniteCoordinatesAndAnEmptyModelAreRefused) {
  IfcModelData model;
  std::string error;
  EXPECT_FALSE(ImportIfcModel(db_, model, {}, summary_, error));
  EXPECT_NE(error.find("no building elements"), std::string::npos);
  model.Elements = {Box("0cSRUx$EX1NRjqiKcYQ$a0", "IfcPipeSegment", {0, 0, 0})};
  model.Elements[0].Vertices[3].X = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(ImportIfcModel(db_, model, {}, summary_, error));
  EXPECT_NE(error.find("not finite"), std::string::npos);
  EXPECT_TRUE(db_.Entities().empty());
}

TEST_F(IfcImport, AReimportThatReplacesMostElementsWarns) {
  IfcModelData model;
  model.Project = "1Proj";
  const char* first[] = {"0cSRUx$EX1NRjqiKcYQ$a0", "0cSRUx$EX1NRjqiKcYQ$a1", "0cSRUx$EX1NRjqiKcYQ$a2",
                         "0cSRUx$EX1NRjqiKcYQ$a3"};
  const char* second[] = {"1cSRUx$EX1NRjqiKcYQ$a0", "1cSRUx$EX1NRjqiKcYQ$a1", "1cSRUx$EX1NRjqiKcYQ$a2",
                          "0cSRUx$EX1NRjqiKcYQ$a3"};
  for (int i = 0; i < 4; ++i) model.Elements.push_back(Box(first[i], "IfcPipeSegment", {0, 1000.0 * i, 0}));
  std::string error;
  ASSERT_TRUE(ImportIfcModel(db_, model, {}, summary_, error)) << error;
  EXPECT_TRUE(summary_.Warnings.empty());
  for (int i = 0; i < 4; ++i) model.Elements[i].GlobalId = second[i];
  ASSERT_TRUE(ImportIfcModel(db_, model, {}, summary_, error)) << error;
  EXPECT_EQ(summary_.Total().Deleted, 3u);
  EXPECT_EQ(summary_.Total().Added, 3u);
  ASSERT_EQ(summary_.Warnings.size(), 1u);
  EXPECT_NE(summary_.Warnings[0].find("replaced rather than updated"), std::string::npos);
}

}  // namespace
}  // namespace plinth::ifc
