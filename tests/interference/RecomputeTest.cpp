#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plinth/frame/LanguageText.h"
#include "plinth/host/application/Application.h"
#include "tests/interference/ClashFixture.h"

namespace plinth::test {
namespace {

using entities::InterferenceItem;

struct Recompute : ClashFixture {
  // A beam across X = 0 (300 wide, 600 deep) and a pipe through it along X.
  entities::Beam& AddBeam() { return AddRun<entities::Beam>({0, -5000, 0}, {0, 5000, 0}, 300, 600); }
  entities::Sleeve& AddSleeve(Point a, Point b, double diameter) {
    return AddRun<entities::Sleeve>(a, b, diameter);
  }
};

TEST_F(Recompute, AvoidanceAmountsAgainstHandComputedCrossings) {
  // Pipe 1 (D100 at z = 0) under pipe 2 (D100 at z = 30): clear above once raised past
  // 130, below once lowered past 70; each amount is the bisection's clear end, truncated,
  // plus one unit.
  struct Case {
    double z2;
    std::int32_t plus, minus;
  };
  for (const Case& c : {Case{30, 131, 71}, Case{-30, 71, 131}}) {
    ClashDrawing f;
    f.AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100);
    f.AddPipe({0, -1000, c.z2}, {0, 1000, c.z2}, 100);
    auto results = f.Check();
    ASSERT_EQ(results.size(), 1u);
    ed::Interference& r = *results[0];
    EXPECT_EQ(r.GetAvoidingInterferenceAmountMinus(), c.minus) << c.z2;
    EXPECT_FALSE(r.AmountEnable());
    r.SetAmountProc();
    EXPECT_TRUE(r.AmountEnable());
    EXPECT_EQ(r.AmountPlus(), c.plus) << c.z2;
    EXPECT_EQ(r.AmountMinus(), c.minus) << c.z2;
    EXPECT_EQ(f.panel.Rows()[0].AmountPlus, c.plus);
  }
}

TEST_F(Recompute, LackOfSeparationMovesToItsLayerAndHasZeroAmounts) {
  AddLayer(std::string(ed::LanguageText::Interference::Text02));
  const auto& lackLayer = AddLayer(std::string(ed::LanguageText::Interference::Text01));
  // 100 apart between surfaces, 150 demanded around pipe 1.
  auto& pipe1 = AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100, 150);
  AddPipe({0, -1000, 200}, {0, 1000, 200}, 100);
  auto results = Check();
  ASSERT_EQ(results.size(), 1u);
  ed::Interference& r = *results[0];
  EXPECT_TRUE(r.IsLackOfSeparation());
  EXPECT_EQ(r.LayerID(), lackLayer.ID());
  EXPECT_NEAR(r.CrossPoint().Z, 100.0, 1.0);  // the middle of the gap
  EXPECT_FALSE(r.Polylines().has_value());
  r.SetAmountProc();
  EXPECT_TRUE(r.AmountEnable());
  EXPECT_EQ(r.AmountPlus(), 0);
  EXPECT_EQ(r.AmountMinus(), 0);
  // Closer still: they cross, and the result moves to the crossing layer.
  Move(pipe1, {0, 0, 150});
  EXPECT_FALSE(r.IsLackOfSeparation());
  EXPECT_EQ(r.LayerID(), db.Layers().FindLayer(std::string(ed::LanguageText::Interference::Text02))->ID);
  EXPECT_FALSE(r.AmountEnable());  // stale after every recomputation
}

TEST_F(Recompute, SeparationDropKeepsTheClearanceOnce) {
  // Duct 1 fills z -50..50 and demands 75; duct 2 above it fills z 100..200: a gap of 50.
  // Raised by 75, duct 1 fills 25..125 and stops crossing duct 2 when lowered past 25, so
  // the drop is 1 + 25 = 26, which leaves a gap of 76 under a clearance of 75.
  AddRun<entities::Duct>({-1000, 0, 0}, {1000, 0, 0}, 200, 100, 75);
  AddRun<entities::Duct>({0, -1000, 150}, {0, 1000, 150}, 200, 100);
  auto results = Check();
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]->IsLackOfSeparation());
  EXPECT_EQ(results[0]->GetAvoidingInterferenceAmountMinus(), 26);
}

TEST_F(Recompute, SwitchWithoutTheNamedLayerKeepsTheLayer) {
  auto& mine = AddLayer("Mine");
  AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100, 150);
  AddPipe({0, -1000, 200}, {0, 1000, 200}, 100);
  auto results = Check();
  ASSERT_EQ(results.size(), 1u);
  db.BeginStep("Layer");
  results[0]->SetLayerID(mine.ID());
  db.EndStep();
  EXPECT_TRUE(results[0]->IsLackOfSeparation());
  EXPECT_EQ(results[0]->LayerID(), mine.ID());
}

TEST_F(Recompute, SleeveHoldsACrossingOnlyWhenItContainsTheWholeCrossLine) {
  AddBeam();
  AddPipe({-1000, 0, 0}, {1000, 0, 0}, 50);      // through a sleeve as long as the beam is wide
  AddPipe({-1000, 2000, 0}, {1000, 2000, 0}, 50);  // through a short sleeve
  AddPipe({-1000, 4000, 0}, {1000, 4000, 0}, 50);  // no sleeve
  AddSleeve({-150, 0, 0}, {150, 0, 0}, 100);
  AddSleeve({-100, 2000, 0}, {100, 2000, 0}, 100);
  auto results = Check();
  ASSERT_EQ(results.size(), 2u);
  // The short sleeve: the cross line reaches outside it; the result sits at the middle of
  // the longest cross segment and keeps the cross lines.
  ed::Interference& shortSleeve = *results[0];
  ASSERT_TRUE(shortSleeve.Polylines().has_value());
  ASSERT_EQ((*shortSleeve.Polylines())[0].size(), 2u);
  EXPECT_NEAR(shortSleeve.CrossPoint().X, 0.0, 0.01);
  EXPECT_NEAR(shortSleeve.CrossPoint().Y, 2000.0, 0.01);
  EXPECT_NEAR(shortSleeve.GetRange().Radius, 150.0, 0.01);
  // Without sleeve: no cross lines at all.
  EXPECT_FALSE(results[1]->Polylines().has_value());
  EXPECT_EQ(results[0]->InterferenceNo(), 1);
  EXPECT_EQ(results[1]->InterferenceNo(), 2);
}

TEST_F(Recompute, FacilityCrossingsAndDuplicates) {
  // Two pieces of equipment crossing inside a sleeve: valid without any sleeve test.
  AddRun<entities::Equipment>({-500, 0, 0}, {500, 0, 0}, 400, 400);
  AddRun<entities::Equipment>({0, -500, 0}, {0, 500, 0}, 400, 400);
  AddSleeve({0, 0, -1000}, {0, 0, 1000}, 3000);
  // Two identical ducts, one drawn the other way round: the result is at the middle.
  AddRun<entities::Duct>({0, 3000, 0}, {1000, 3000, 0}, 300, 200);
  AddRun<entities::Duct>({1000, 3000, 0}, {0, 3000, 0}, 300, 200);
  auto results = Check();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0]->Polylines().has_value());
  EXPECT_EQ(results[1]->CrossPoint(), Point(500, 3000, 0));
}

TEST_F(Recompute, CheckSkipsRunsWhoseStoredValuesAreOutOfRange) {
  // Two pipes cross a duct; the rows of the second pipe and of a third one hold values no
  // setter takes (a damaged or hostile file). The check leaves those out and names them.
  AddRun<entities::Duct>({0, -1000, 0}, {0, 1000, 0}, 300, 200);
  AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100);
  std::vector<std::uint32_t> damaged;
  for (const double width : {1e200, 1e38, static_cast<double>(NAN)}) {
    tools::Dictionary d;
    tools::DictionaryWriter w(d);
    w.WritePoint("BasePoint", {-1000, 500, 0});
    w.WritePoint("EndPoint", {1000, 500, 0});
    w.WriteDouble("Width", width);
    damaged.push_back(Add(ReadBack<entities::Pipe>(d)).ID());
  }
  const ed::InterferenceCheckResult result = ed::RunInterferenceCheck(db, {});
  EXPECT_EQ(result.Skipped, damaged);
  EXPECT_EQ(result.Targets, 2u);
  ASSERT_EQ(result.Created.size(), 1u);
}

TEST(RecomputeHelpers, CrossLinesRangeAndBisectionLimits) {
  ed::Interference r;
  const std::vector<Point> odd{{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0, 30, 0}, {5, 5, 5}};
  r.SetCrossLines(&odd);
  ASSERT_EQ(r.Polylines()->size(), 1u);
  EXPECT_EQ((*r.Polylines())[0].size(), 4u);  // the odd last point is dropped
  EXPECT_EQ(r.GetRange().Center, Point(0, 15, 0));
  EXPECT_EQ(r.GetRange().Radius, 15.0);
  const std::vector<Point> one{{7, 7, 7}};
  r.SetCrossLines(&one);
  EXPECT_EQ(r.GetRange().Radius, 0.0);
  EXPECT_EQ(r.GetRange().Center, Point());
  r.SetCrossLines(nullptr);
  EXPECT_FALSE(r.Polylines().has_value());

  EXPECT_EQ(ed::Interference::GetHeight({}), 0.0f);
  // An interval of at most 1 answers its max end without testing anything; non-finite
  // ends end the search at once instead of looping.
  const InterferenceItem empty(nullptr, {});
  EXPECT_EQ(ed::Interference::GetAmount(empty, empty, 3.0f, 3.5f), 3.5f);
  EXPECT_EQ(ed::Interference::GetAmount(empty, empty, 0.0f, INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(ed::Interference::GetAmount(empty, empty, 0.0f, NAN)));
}

TEST_F(Recompute, MissingShapeDeletesOnRecomputation) {
  auto& pipe1 = AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100);
  AddPipe({0, -1000, 0}, {0, 1000, 0}, 100);
  auto results = Check();
  ASSERT_EQ(results.size(), 1u);
  const std::uint32_t id = results[0]->ID();
  db.BeginStep("Shrink");
  pipe1.SetWidth(0);  // no shape any more
  db.EndStep();
  EXPECT_EQ(Result(id), nullptr);
  EXPECT_TRUE(panel.Rows().empty());
}

}  // namespace
}  // namespace plinth::test

namespace plinth::test {

// A result made by the check carries the pen's colour for its shaded pin (a transparent ring
// otherwise) and lists its parameters, the computed ones as read-only.
TEST(CheckedResult, TakesThePenColourAndListsItsParameters) {
  ClashDrawing f;
  f.AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100);
  f.AddPipe({0, -1000, 30}, {0, 1000, 30}, 100);
  auto results = f.Check();
  ASSERT_EQ(results.size(), 1u);
  const auto& colors = application::Application::Current().Colors;
  ASSERT_TRUE(colors.IsEnableIndex(results[0]->PenColor()));
  EXPECT_EQ(results[0]->CGColor(), colors.ARGB(results[0]->PenColor()));

  const auto infos = results[0]->ListParameters();
  auto find = [&](const std::string& name) {
    return std::find_if(infos.begin(), infos.end(), [&](const auto& i) { return i.Name == name; });
  };
  ASSERT_NE(find("InterferenceNo"), infos.end());
  EXPECT_FALSE(find("InterferenceNo")->Settable);
  ASSERT_NE(find("PenColor"), infos.end());
  EXPECT_TRUE(find("PenColor")->Settable);
}

}  // namespace plinth::test
