#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/InterferenceItem.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities {
namespace {

using math::Point;

std::vector<std::string> Names(databases::DbEntity& e) {
  std::vector<std::string> names;
  for (const auto& info : e.ListParameters()) names.push_back(info.Name);
  return names;
}

TEST(ModelEntities, ListTheParametersTheyTake) {
  const std::vector<std::string> run{"Name",      "SourceClass", "NominalDiameter", "FireRating",
                                     "BasePoint", "EndPoint",    "Width",           "Height",
                                     "Insulation", "ResistCover", "Clearance",      "LayerID",
                                     "Move"};
  struct Case {
    std::unique_ptr<databases::DbEntity> entity;
    std::vector<std::string> names;
  };
  Case cases[] = {{std::make_unique<Pipe>(), run},
                  {std::make_unique<Duct>(), run},
                  {std::make_unique<Equipment>(), run},
                  {std::make_unique<FacilityBox>("AHU", math::Box({0, 0, 0}, {10, 10, 10})),
                   {"Name", "LayerID", "Min", "Max", "Move"}}};
  for (Case& c : cases) {
    databases::DbEntity& e = *c.entity;
    EXPECT_EQ(Names(e), c.names) << e.EntityType();
    for (const auto& info : e.ListParameters()) {
      std::optional<std::string> value;
      EXPECT_TRUE(e.GetParameter(info.Name, value)) << e.EntityType() << " " << info.Name;
      // Where a run came from is read only; every other name takes a value.
      EXPECT_EQ(info.Settable, info.Name != "SourceClass") << info.Name;
    }
    // Every listed parameter takes a value through SetParameter (a move reads as no move).
    EXPECT_TRUE(e.SetParameter("Move", "(1, 2, 3)")) << e.EntityType();
    EXPECT_TRUE(e.SetParameter("LayerID", "7")) << e.EntityType();
    std::optional<std::string> value;
    ASSERT_TRUE(e.GetParameter("Move", value));
    EXPECT_EQ(value, "(0, 0, 0)");
  }
}

// What a model file tells about a run is written only when set: a run drawn by hand keeps
// the row it had.
TEST(ModelEntities, NominalDiameterAndFireRatingAreWrittenOnlyWhenSet) {
  const auto row = [](Pipe& pipe) {
    tools::Dictionary d;
    tools::DictionaryWriter w(d);
    pipe.Write(w);
    return d;
  };
  Pipe plain;
  plain.SetWidth(100);
  const tools::Dictionary before = row(plain);
  EXPECT_FALSE(before.Find("NominalDiameter"));
  EXPECT_FALSE(before.Find("FireRating"));

  Pipe rated;
  rated.SetWidth(100);
  ASSERT_TRUE(rated.SetParameter("NominalDiameter", "100"));
  ASSERT_TRUE(rated.SetParameter("FireRating", "EI 30"));
  const tools::Dictionary d = row(rated);
  EXPECT_EQ(d.Count(), before.Count() + 2);
  Pipe back;
  tools::DictionaryReader r(d);
  back.Read(r);
  EXPECT_EQ(back.NominalDiameter(), "100");
  EXPECT_EQ(back.FireRating(), "EI 30");
  ASSERT_TRUE(back.SetParameter("FireRating", ""));
  EXPECT_FALSE(row(back).Find("FireRating"));
}

// Values no model entity takes: not finite, or beyond 10^7 m (10^10 model units).
const double kOutOfRange[] = {1e200, 1e300, 1e308, 1e38, 1.0000001e10,
                              -1.0000001e10, INFINITY, -INFINITY, NAN};

TEST(ModelEntities, RunsRefuseSizesAndPointsOutOfRange) {
  databases::Database db;
  auto owned = std::make_unique<Duct>();
  Duct& duct = *owned;
  db.Add(std::move(owned));
  db.EndStep();
  ASSERT_TRUE(duct.ChangeBasePoint({0, 0, 0}));
  ASSERT_TRUE(duct.SetEndPoint({1000, 0, 0}));
  ASSERT_TRUE(duct.SetWidth(300));
  db.EndStep();
  const std::size_t backups = db.BackupCount();
  tools::Dictionary before;
  {
    tools::DictionaryWriter w(before);
    duct.Write(w);
  }
  for (const double v : kOutOfRange) {
    const std::string text = std::isnan(v) ? "NaN" : math::StringConvert::ToString(v);
    const Point p(0, v, 0);
    const std::string point = "(0, " + text + ", 0)";
    EXPECT_FALSE(duct.SetWidth(v)) << v;
    EXPECT_FALSE(duct.SetHeight(v)) << v;
    EXPECT_FALSE(duct.SetInsulation(v)) << v;
    EXPECT_FALSE(duct.SetResistCover(v)) << v;
    EXPECT_FALSE(duct.SetClearance(v)) << v;
    EXPECT_FALSE(duct.ChangeBasePoint(p)) << v;
    EXPECT_FALSE(duct.SetEndPoint(p)) << v;
    EXPECT_FALSE(duct.Move(p)) << v;
    duct.SetBasePoint(p);
    for (const char* name : {"Width", "Height", "Insulation", "ResistCover", "Clearance"})
      EXPECT_FALSE(duct.SetParameter(name, text)) << name << " " << text;
    for (const char* name : {"BasePoint", "EndPoint", "Move"})
      EXPECT_FALSE(duct.SetParameter(name, point)) << name << " " << point;
  }
  // A move that would carry an end out of range is refused as a whole.
  EXPECT_FALSE(duct.Move({1e10, 0, 0}));
  EXPECT_FALSE(duct.SetWidth(-1));
  db.EndStep();
  EXPECT_EQ(db.BackupCount(), backups);
  tools::Dictionary after;
  {
    tools::DictionaryWriter w(after);
    duct.Write(w);
  }
  EXPECT_EQ(after, before);

  // The ends of the range are taken; a size of -0 is stored as 0.
  EXPECT_TRUE(duct.SetWidth(1e10));
  EXPECT_TRUE(duct.SetEndPoint({-1e10, 1e10, 1e10}));
  ASSERT_TRUE(duct.SetHeight(5));
  EXPECT_TRUE(duct.SetParameter("Height", "-0"));
  EXPECT_FALSE(std::signbit(duct.Height()));
  std::vector<std::string> errs;
  EXPECT_TRUE(duct.CheckParameters(&errs));
  EXPECT_TRUE(errs.empty());
}

TEST(ModelEntities, BoxesRefuseCornersOutOfRange) {
  FacilityBox box("AHU", math::Box({0, 0, 0}, {10, 10, 10}));
  for (const double v : kOutOfRange) {
    const std::string text = std::isnan(v) ? "NaN" : math::StringConvert::ToString(v);
    const std::string point = "(" + text + ", 0, 0)";
    for (const char* name : {"Min", "Max", "Move"})
      EXPECT_FALSE(box.SetParameter(name, point)) << name << " " << point;
    if (!std::isnan(v)) {  // a box drops NaN corners
      EXPECT_FALSE(box.SetExtent(math::Box({0, 0, 0}, {v, 1, 1}))) << v;
    }
    EXPECT_FALSE(box.Move({v, 0, 0})) << v;
  }
  EXPECT_FALSE(box.Move({1e10, 0, 0}));  // the far corner would leave the range
  EXPECT_EQ(box.Extent(), math::Box({0, 0, 0}, {10, 10, 10}));
  EXPECT_TRUE(box.SetParameter("Max", "(10000000000, 10, 10)"));
}

// A row as an older or damaged writer left it: read as it is, reported by the check, and
// never handed to the collision library.
TEST(ModelEntities, StoredValuesOutOfRangeAreKeptReportedAndNeverTested) {
  auto good = std::make_unique<Pipe>();
  good->SetBasePoint({0, -1000, 0});
  good->SetEndPoint({0, 1000, 0});
  good->SetWidth(100);
  const std::unique_ptr<InterferenceItem> goodItem = good->GetInterferenceItem({}, true, true);
  struct Case {
    const char* key;
    double value;
  };
  for (const Case& c : {Case{"Width", 1e200}, Case{"Width", 1e38}, Case{"Clearance", 1e300},
                        Case{"Insulation", NAN}, Case{"Width", INFINITY}}) {
    tools::Dictionary d;
    tools::DictionaryWriter w(d);
    w.WritePoint("BasePoint", {-1000, 0, 0});
    w.WritePoint("EndPoint", {1000, 0, 0});
    w.WriteDouble("Width", 100);
    w.WriteDouble(c.key, c.value);
    Pipe pipe;
    tools::DictionaryReader r(d);
    pipe.Read(r);
    std::optional<std::string> value;
    ASSERT_TRUE(pipe.GetParameter(c.key, value));
    EXPECT_EQ(value, math::StringConvert::ToString(c.value)) << c.key;
    std::vector<std::string> errs;
    EXPECT_FALSE(pipe.CheckParameters(&errs)) << c.key;
    ASSERT_EQ(errs.size(), 1u) << c.key;
    EXPECT_EQ(errs[0], std::string(c.key) + " is not a size from 0 to 10^7 m");

    const std::unique_ptr<InterferenceItem> item =
        pipe.GetInterferenceItem({pipe.Clearance()}, true, true);
    ASSERT_NE(item, nullptr) << c.key;
    EXPECT_FALSE(item->IsUsable()) << c.key << " " << c.value;
    // What the tests do with it: nothing is a candidate; nothing crosses and nothing is
    // near when its solid is out of range (a clearance out of range leaves the solid usable
    // for the exact tests).
    EXPECT_TRUE(FindClashCandidates({item.get(), goodItem.get()}).empty());
    if (std::string(c.key) == "Clearance") continue;
    Point p;
    std::vector<Point> line;
    EXPECT_FALSE(InterferenceItem::IsCross(*item, *goodItem));
    EXPECT_FALSE(InterferenceItem::GetCrossPoint(*item, *goodItem, p));
    EXPECT_FALSE(InterferenceItem::GetCrossLine(*goodItem, *item, line));
    EXPECT_TRUE(InterferenceItem::ValidateClearance(*goodItem, *item, 100, p));
  }
  // A point far out is inside no shape.
  EXPECT_FALSE(goodItem->Contains(Point(1e200, 0, 0)));
  EXPECT_FALSE(goodItem->Contains(Point(0, 0, 0), 1e300));
  EXPECT_TRUE(goodItem->IsUsable());

  Pipe far;
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  w.WritePoint("BasePoint", {0, 0, 2e10});
  tools::DictionaryReader r(d);
  far.Read(r);
  EXPECT_EQ(far.BasePoint(), Point(0, 0, 2e10));
  std::vector<std::string> errs;
  EXPECT_FALSE(far.CheckParameters(&errs));
  EXPECT_EQ(errs, std::vector<std::string>{"BasePoint is not a point within 10^7 m of the origin"});
}

TEST(ClashGeometry, SolidsBeyondTheClashRangeAreNotUsable) {
  ClashSolid s;
  s.Start = {0, 0, 0};
  s.End = {1000, 0, 0};
  s.Width = 100;
  s.Height = 100;
  EXPECT_TRUE(s.IsValid());
  // Entity values at the end of their range, covered and grown, stay usable.
  ClashSolid big = s;
  big.Start = {-1e10, 1e10, 1e10};
  big.Width = 5e10;
  big.Height = 5e10;
  EXPECT_TRUE(big.Grown(1e10).IsValid());
  for (const double v : {1e12, 1e38, 1e200, static_cast<double>(INFINITY), static_cast<double>(NAN)}) {
    ClashSolid wide = s, far = s;
    wide.Width = v;
    far.End.Y = v;
    EXPECT_FALSE(wide.IsValid()) << v;
    EXPECT_FALSE(far.IsValid()) << v;
    EXPECT_FALSE(InterferenceItem(nullptr, {wide}).IsUsable());
    EXPECT_FALSE(InterferenceItem(nullptr, {s}, v).IsUsable()) << v;
  }
  EXPECT_FALSE(InterferenceItem(nullptr, {}).IsUsable());
}

}  // namespace
}  // namespace plinth::entities
