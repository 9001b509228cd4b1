/*
 * Checks the geometry behind clash detection: whether two solids cross, at which point or along
 * which line, and whether a required gap between them is kept. Small builders make pipes and
 * ducts, Item turns an entity into the shape under test, and static InterferenceItem functions
 * compare two such shapes. Later tests cover containment in sleeves and penetration areas, the
 * search for candidate pairs, and texts that give a position relative to grid lines and floors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/InterferenceItem.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/host/tools/PositionText.h"

namespace plinth::entities {
namespace {

using math::Point;

// A value that a setter refuses leaves the pipe as it was, and nothing is reported here; the
// infinite end point in InvalidGeometryGivesNoShape relies on this.
std::unique_ptr<Pipe> MakePipe(Point a, Point b, double diameter, double clearance = 0.0) {
  auto p = std::make_unique<Pipe>();
  p->SetBasePoint(a);
  p->SetEndPoint(b);
  p->SetWidth(diameter);
  p->SetClearance(clearance);
  return p;
}

std::unique_ptr<Duct> MakeDuct(Point a, Point b, double w, double h) {
  auto d = std::make_unique<Duct>();
  d->SetBasePoint(a);
  d->SetEndPoint(b);
  d->SetWidth(w);
  d->SetHeight(h);
  return d;
}

// The result is null when the entity has no shape to test, so dereference it directly only where
// the geometry is known to be valid.
std::unique_ptr<InterferenceItem> Item(const Entity& e, double clearance = 0.0) {
  return e.GetInterferenceItem({clearance}, true, true);
}

TEST(ClashShape, CrossingPipesGiveAPointInsideBoth) {
  auto a = MakePipe({-1000, 0, 0}, {1000, 0, 0}, 100);
  auto b = MakePipe({0, -1000, 30}, {0, 1000, 30}, 100);
  Point p;
  ASSERT_TRUE(InterferenceItem::GetCrossPoint(*Item(*a), *Item(*b), p));
  EXPECT_TRUE(Item(*a)->Contains(p, 1.0));
  EXPECT_TRUE(Item(*b)->Contains(p, 1.0));
  // Lifted clear of each other (centres 101 apart, radii 50 each): no crossing.
  auto c = MakePipe({0, -1000, 101}, {0, 1000, 101}, 100);
  EXPECT_FALSE(InterferenceItem::IsCross(*Item(*a), *Item(*c)));
  EXPECT_FALSE(InterferenceItem::GetCrossPoint(*Item(*a), *Item(*c), p));
}

TEST(ClashShape, CrossPointLiesInsideBothShapes) {
  // Where neither axis runs through the other solid, the point must still lie in both.
  auto beam = std::make_unique<Beam>();
  beam->SetBasePoint({500, -5000, -250});
  beam->SetEndPoint({500, 5000, -250});
  beam->SetWidth(200);
  beam->SetHeight(600);
  // Overlapping the beam in [400,600] x [-50,50] x [20,50]: the duct's axis (z = 85) runs
  // above the beam, the beam's (z = -250) below the duct.
  auto duct = MakeDuct({-1000, 0, 85}, {1000, 0, 85}, 100, 130);
  auto box = MakeDuct({-1000, 0, 0}, {1000, 0, 0}, 400, 200);
  // a is borrowed and b is owned; a null b stands for the beam declared above, which the loop puts
  // in its place.
  struct Case {
    const char* what;
    const Entity* a;
    std::unique_ptr<Entity> b;
  };
  // In the edge case the pipe's axis passes the top of the box (z = 100) at about y = -247, 47
  // outside the side face at y = -200, yet its radius of 71.5 reaches into the box. A test of the
  // axes alone would miss it.
  Case cases[] = {
      {"duct over beam", duct.get(), nullptr},
      {"slanted pipe through an edge", box.get(), MakePipe({658, -689, -1074}, {-396, 301, 1554}, 143)},
      {"slanted thin pipe through a corner", box.get(), MakePipe({-1173, 165, -1355}, {687, -505, 901}, 66)},
  };
  for (Case& c : cases) {
    const Entity& b = c.b ? *c.b : static_cast<const Entity&>(*beam);
    for (const bool swap : {false, true}) {
      const auto i1 = Item(swap ? b : *c.a);
      const auto i2 = Item(swap ? *c.a : b);
      Point p;
      ASSERT_TRUE(InterferenceItem::GetCrossPoint(*i1, *i2, p)) << c.what;
      EXPECT_TRUE(i1->Contains(p) && i2->Contains(p))
          << c.what << (swap ? " (swapped)" : "") << ": (" << p.X << ", " << p.Y << ", " << p.Z << ")";
    }
  }
}

TEST(ClashShape, ClearanceIsMeasuredBetweenSurfaces) {
  // A duct 200 high centred at z = 0 and a pipe of radius 50 centred 250 above: the gap
  // between the surfaces is 250 - 100 - 50 = 100.
  auto duct = MakeDuct({-1000, 0, 0}, {1000, 0, 0}, 400, 200);
  auto pipe = MakePipe({0, -1000, 250}, {0, 1000, 250}, 100);
  Point p;
  EXPECT_TRUE(InterferenceItem::ValidateClearance(*Item(*duct), *Item(*pipe), 99.0, p));
  // p is read only after a failed check: the duct ends at z = 100 and the pipe starts at z = 200,
  // so the middle is 150.
  ASSERT_FALSE(InterferenceItem::ValidateClearance(*Item(*duct), *Item(*pipe), 101.0, p));
  EXPECT_NEAR(p.Z, 150.0, 1.0);  // the middle of the gap
  EXPECT_TRUE(InterferenceItem::ValidateClearance(*Item(*duct), *Item(*pipe), 0.0, p));
}

TEST(ClashShape, CrossLineIsTheAxisInsideTheOtherSolid) {
  auto beam = std::make_unique<Beam>();
  beam->SetBasePoint({0, -5000, 0});
  beam->SetEndPoint({0, 5000, 0});
  beam->SetWidth(300);
  beam->SetHeight(600);
  auto pipe = MakePipe({-1000, 0, 0}, {1000, 0, 0}, 50);
  // The pipe's axis inside the beam, whichever item comes first: its cap touches the beam
  // face when its axis point reaches it.
  for (const bool pipeFirst : {true, false}) {
    std::vector<Point> line;
    ASSERT_TRUE(pipeFirst ? InterferenceItem::GetCrossLine(*Item(*pipe), *Item(*beam), line)
                          : InterferenceItem::GetCrossLine(*Item(*beam), *Item(*pipe), line));
    // The beam is 300 wide around x = 0, so the line runs from -150 to 150. Both argument orders
    // must give the pipe's axis in the same direction, not the beam's axis inside the pipe.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_NEAR(line[0].X, -150.0, 0.01);
    EXPECT_NEAR(line[1].X, 150.0, 0.01);
    EXPECT_NEAR(line[0].Y, 0.0, 1e-9);
  }
}

TEST(ClashShape, CoveringsThickenTheSection) {
  auto a = MakePipe({-1000, 0, 0}, {1000, 0, 0}, 100);
  // Insulation adds to the radius: 50 + 20 + 50 = 120 is more than the 115 between the axes, so
  // the pipes cross once the first flag of GetInterferenceItem counts it in.
  a->SetInsulation(20);
  auto b = MakePipe({0, -1000, 115}, {0, 1000, 115}, 100);  // 15 clear without insulation
  EXPECT_FALSE(InterferenceItem::IsCross(*a->GetInterferenceItem({}, false, false), *Item(*b)));
  EXPECT_TRUE(InterferenceItem::IsCross(*a->GetInterferenceItem({}, true, false), *Item(*b)));
}

TEST(ClashShape, InvalidGeometryGivesNoShape) {
  EXPECT_EQ(Item(*MakePipe({0, 0, 0}, {0, 0, 0}, 100)), nullptr);            // no length
  EXPECT_EQ(Item(*MakePipe({0, 0, 0}, {10, 0, 0}, 0)), nullptr);             // no section
  EXPECT_EQ(Item(*MakePipe({0, 0, 0}, {INFINITY, 0, 0}, 10)), nullptr);      // refused: no length
  EXPECT_EQ(Item(*MakeDuct({0, 0, 0}, {10, 0, 0}, 100, 0)), nullptr);        // flat duct
  Sleeve sleeve;
  sleeve.SetEndPoint({100, 0, 0});
  sleeve.SetWidth(100);
  EXPECT_EQ(Item(sleeve), nullptr);  // sleeves are never targets
}

TEST(ClashShape, SleeveAndAreaContainment) {
  Sleeve sleeve;
  sleeve.SetBasePoint({-150, 0, 0});
  sleeve.SetEndPoint({150, 0, 0});
  sleeve.SetWidth(150);
  EXPECT_TRUE(sleeve.SleeveContains(Point(0, 70, 0)));
  EXPECT_FALSE(sleeve.SleeveContains(Point(0, 80, 0)));
  EXPECT_TRUE(sleeve.SleeveContains(math::PointArray{{-150, 0, 0}, {150, 0, 0}}));  // faces count
  EXPECT_FALSE(sleeve.SleeveContains(math::PointArray{{-150, 0, 0}, {200, 0, 0}}));
  // No points means not contained, rather than trivially true.
  EXPECT_FALSE(sleeve.SleeveContains(math::PointArray{}));
  BeamPenetrationArea area;
  area.SetBasePoint({0, 0, 0});
  area.SetEndPoint({0, 1000, 0});
  area.SetWidth(300);
  area.SetHeight(200);
  EXPECT_TRUE(area.IsContainInterference({100, 500, 90}));
  EXPECT_FALSE(area.IsContainInterference({100, 1200, 0}));
}

TEST(ClashShape, BroadPhaseFindsExactlyTheOverlappingPairs) {
  // A row of parallel pipes 300 apart crossed by one duct; pipe 0 and 1 come within 150 of
  // each other only when their clearances (80 each) are taken into account.
  std::vector<std::unique_ptr<Entity>> entities;
  // Pipes 0 and 1 have 300 - 150 = 150 between them and their clearances add up to 160, so they
  // pair. Pipes 1 and 2 have the same gap but only 80 of clearance, so they do not.
  for (int i = 0; i < 5; ++i)
    entities.push_back(MakePipe({i * 300.0, -2000, 0}, {i * 300.0, 2000, 0}, 150, i < 2 ? 80 : 0));
  // Its underside is at z = 400, well above the pipes, so index 5 is in no expected pair.
  entities.push_back(MakeDuct({-500, 0, 500}, {2000, 0, 500}, 400, 200));
  entities.push_back(MakeDuct({-500, 0, -100}, {900, 0, -100}, 400, 200));  // crosses pipes 0..3
  std::vector<std::unique_ptr<InterferenceItem>> items;
  // These pointers borrow from items, which must outlive them; growing items moves only the
  // unique_ptrs, not the objects they point to.
  std::vector<const InterferenceItem*> raw;
  for (const auto& e : entities) {
    const double c = dynamic_cast<const StraightRun&>(*e).Clearance();
    items.push_back(Item(*e, c));
    raw.push_back(items.back().get());
  }
  const std::vector<ClashCandidate> pairs = FindClashCandidates(raw);
  // A pair holds indexes into raw, the smaller first, and the comparison also fixes the order of
  // the pairs.
  const std::vector<ClashCandidate> expected = {{0, 1}, {0, 6}, {1, 6}, {2, 6}, {3, 6}};
  EXPECT_EQ(pairs, expected);
}

TEST(ClashShape, PositionTexts) {
  tools::ArchitectureBaseLineSetting grid;
  EXPECT_EQ(tools::GetXPositionText(grid, {100, 100, 0}), "");
  grid.Add("X1", {0, 0, 0}, {0, 9000, 0});
  grid.Add("X2", {6000, 0, 0}, {6000, 9000, 0});
  grid.Add("Y1", {0, 0, 0}, {12000, 0, 0});
  // The nearer line is the reference: 4500 is 1500 short of X2 but 4500 past X1.
  EXPECT_EQ(tools::GetXPositionText(grid, {4500, 300, 0}), "X2-1500");
  EXPECT_EQ(tools::GetXPositionText(grid, {0, 300, 0}), "X1");
  EXPECT_EQ(tools::GetYPositionText(grid, {4500, 300, 0}), "Y1+300");
  tools::FloorHeightSetting floors;
  EXPECT_EQ(tools::GetZPositionText(floors, {0, 0, 100}), "");
  floors.AddFloor("1F", 0, 3500);
  floors.AddFloor("2F", 3500, 3500);
  EXPECT_EQ(tools::GetZPositionText(floors, {0, 0, 4700}), "2F+1200");
  // Below the lowest floor the height is measured down from that floor.
  EXPECT_EQ(tools::GetZPositionText(floors, {0, 0, -200}), "1F-200");
}

}  // namespace
}  // namespace plinth::entities
