/*
 * Checks the DXF text the library writes, at two levels. Some tests fill a Document by hand and
 * pass it to WriteDxf; others turn the layouts of a Database into a Document or a finished text
 * through SheetsDocument and SheetsToDxf. Written text is split into code and value pairs, grouped
 * by entity type and then searched by group code, so the tests do not depend on where a tag stands
 * in the file. The SheetsDxf tests change the application's shared colour table, which their
 * fixture puts back after each one. Where a viewport's content matters, the result is compared
 * with what GetViewportShows gives for the same viewport.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plinth/app/SampleDrawing.h"
#include "plinth/dxf/DxfDocument.h"
#include "plinth/dxf/SheetsDxf.h"
#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/layouts/Layout.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::dxf {
namespace {

// The (code, value) pairs of a DXF text.
std::vector<std::pair<int, std::string>> TagsOf(const std::string& dxf) {
  std::vector<std::pair<int, std::string>> tags;
  std::size_t at = 0;
  while (at < dxf.size()) {
    // A tag takes two lines, the group code and then its value: "0\nLINE\n" becomes (0, "LINE"). A
    // last pair without its closing line break ends the loop and is dropped.
    const std::size_t a = dxf.find('\n', at);
    const std::size_t b = dxf.find('\n', a + 1);
    if (a == std::string::npos || b == std::string::npos) break;
    tags.emplace_back(std::stoi(dxf.substr(at, a - at)), dxf.substr(a + 1, b - a - 1));
    at = b + 1;
  }
  return tags;
}

// The tags of each entity of that type, in file order.
std::vector<std::vector<std::pair<int, std::string>>> EntitiesOf(const std::string& dxf, const std::string& type) {
  std::vector<std::vector<std::pair<int, std::string>>> out;
  bool in = false;
  for (const auto& tag : TagsOf(dxf)) {
    // Group 0 starts the next record, whatever its type, so it also ends the one being collected.
    // The group 0 tag itself is not kept. Table records and objects start the same way, which is
    // why LAYER, BLOCK_RECORD and LAYOUT can be asked for too.
    if (tag.first == 0) {
      in = tag.second == type;
      if (in) out.emplace_back();
      continue;
    }
    if (in) out.back().push_back(tag);
  }
  return out;
}

// Keeps repeated codes in file order and gives an empty list when the code is absent. Callers that
// need a value use at(0), which throws and so fails the test when the tag is missing.
std::vector<std::string> ValuesOf(const std::vector<std::pair<int, std::string>>& tags, int code) {
  std::vector<std::string> out;
  for (const auto& [c, v] : tags)
    if (c == code) out.push_back(v);
  return out;
}

// Only the string is set, the rest stays at its defaults. A line break in the string decides
// whether the entity is written as MTEXT or TEXT.
Document OneText(const std::string& s) {
  Document doc;
  Text t;
  t.String = s;
  doc.Model.push_back(t);
  return doc;
}

TEST(DxfText, TextIsWrittenInTheCodePageWithEscapes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Access 600", "Access 600"},
      {"100% done", "100% done"},                   // a lone percent sign stays
      {"50%%d", "50%%%%%%d"},                       // never a %% control code
      {"caf\xC3\xA9", "caf\\U+00E9"},               // beyond ASCII as \U+XXXX
      {"\xE9\x85\x8D\xE7\xAE\xA1", "\\U+914D\\U+7BA1"},  // Japanese
      {"a\tb\x01", "a b"},                          // control characters left out
      {"\xF0\x9F\x98\x80", "\\U+FFFD"},             // beyond the basic plane
      {"bad \xC3", "bad \\U+FFFD"},                 // a broken sequence
  };
  // Each percent sign of a pair is written as three, so "50%%d" comes out with six. The bytes C3
  // A9 decode to U+00E9. A tab becomes a space, while \x01 vanishes.
  for (const auto& c : cases) {
    const auto texts = EntitiesOf(WriteDxf(OneText(c.in)), "TEXT");
    ASSERT_EQ(texts.size(), 1u) << c.in;
    EXPECT_EQ(ValuesOf(texts[0], 1), std::vector<std::string>{c.out}) << c.in;
  }
}

TEST(DxfText, SeveralLinesAreMTextInChunksThatNeverSplitAnEscape) {
  std::string s = "{a}\\b\n";
  for (int i = 0; i < 130; ++i) s += "\xE9\x85\x8D";  // 130 x \U+914D: 910 characters
  const auto texts = EntitiesOf(WriteDxf(OneText(s)), "MTEXT");
  ASSERT_EQ(texts.size(), 1u);
  const std::vector<std::string> chunks = ValuesOf(texts[0], 3);
  // The escaped start takes 10 characters, so the whole is 920. With at most 250 in a chunk that
  // needs four pieces: three or more in group 3 and the rest in group 1.
  ASSERT_GE(chunks.size(), 3u);
  std::string whole;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_LE(chunks[i].size(), 250u);
    // Chunks after the first hold nothing but escapes of 7 characters, so any other length means
    // that one was cut. The first is left out because of its 10 characters of ordinary text.
    if (i > 0) {
      EXPECT_EQ(chunks[i].size() % 7, 0u) << "not whole \\U+XXXX: " << chunks[i].substr(0, 20);
    }
    whole += chunks[i];
  }
  // The last piece of an MTEXT stands in group 1, after the group 3 chunks, and completes the
  // string.
  whole += ValuesOf(texts[0], 1).at(0);
  std::string want = "\\{a\\}\\\\b\\P";
  for (int i = 0; i < 130; ++i) want += "\\U+914D";
  EXPECT_EQ(whole, want);
}

TEST(DxfText, AWidthRatioIsGroup41OfTextAndTheWidthCodeOfMText) {
  Document doc = OneText("a");
  Text two;
  two.String = "a\nb";
  doc.Model.push_back(two);
  // std::get throws if an entity is not a Text; both here are.
  for (Entity& e : doc.Model) std::get<Text>(e).WidthFactor = 0.8;
  const std::string dxf = WriteDxf(doc);
  EXPECT_EQ(ValuesOf(EntitiesOf(dxf, "TEXT").at(0), 41), std::vector<std::string>{"0.8"});
  EXPECT_EQ(ValuesOf(EntitiesOf(dxf, "MTEXT").at(0), 1), std::vector<std::string>{"\\W0.8;a\\Pb"});
}

TEST(DxfText, AlignmentOtherThanLeftGivesTheAlignmentPoint) {
  Document doc;
  Text left, centre, topRight;
  left.String = centre.String = topRight.String = "x";
  centre.Horizontal = 1;
  topRight.Horizontal = 2, topRight.Vertical = 2;
  centre.At = topRight.At = {5, 6};
  doc.Model = {left, centre, topRight};
  const auto texts = EntitiesOf(WriteDxf(doc), "TEXT");
  ASSERT_EQ(texts.size(), 3u);
  // DXF reads the second point, group 11, only for text aligned otherwise than by default, so
  // plain left text has none.
  EXPECT_TRUE(ValuesOf(texts[0], 11).empty());
  EXPECT_EQ(ValuesOf(texts[1], 72), std::vector<std::string>{"1"});
  EXPECT_EQ(ValuesOf(texts[1], 11), std::vector<std::string>{"5.0"});
  EXPECT_EQ(ValuesOf(texts[2], 72), std::vector<std::string>{"2"});
  // The vertical value is written one higher than it is held: 2 becomes 3 in group 73.
  EXPECT_EQ(ValuesOf(texts[2], 73), std::vector<std::string>{"3"});
}

TEST(DxfWriter, LineWeightsSnapToTheStandardSet) {
  // Millimetres become hundredths and go to the nearest standard weight: 22 lies nearer to 20 than
  // to 25, 23 nearer to 25. Values past the ends are held to 0 and 211.
  const std::pair<double, int> cases[] = {{0.0, 0},   {0.13, 13}, {0.22, 20}, {0.23, 25}, {0.7, 70},
                                          {1.4, 140}, {2.0, 200}, {5.0, 211}, {-1.0, 0},  {0.0549, 5}};
  for (const auto& [mm, want] : cases) EXPECT_EQ(SnapLineWeight(mm), want) << mm;
}

TEST(DxfWriter, NearestAciOfTrueColours) {
  // Colours are given as 0xRRGGBB. The standard palette has pure red at index 10 as well as 1, so
  // this also fixes that the lower index wins.
  EXPECT_EQ(NearestAci(0xFF0000), 1);
  EXPECT_EQ(NearestAci(0x808080), 8);
  EXPECT_EQ(NearestAci(0xFE0101), 1);
  EXPECT_EQ(NearestAci(0xFF7F7F), 11);
}

TEST(DxfWriter, AnEntityWithACoordinateNotFiniteIsLeftOut) {
  Document doc;
  doc.Model.push_back(Line{{}, {0, 0}, {1, 1}});
  doc.Model.push_back(Line{{}, {0, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}});
  // One bad vertex drops the whole polyline, not just that vertex, since leaving out a point would
  // change the shape.
  doc.Model.push_back(Polyline{{}, {{0, 0}, {std::numeric_limits<double>::infinity(), 0}}, false});
  const std::string dxf = WriteDxf(doc);
  EXPECT_EQ(EntitiesOf(dxf, "LINE").size(), 1u);
  EXPECT_TRUE(EntitiesOf(dxf, "LWPOLYLINE").empty());
  EXPECT_EQ(dxf.find("nan"), std::string::npos);
  EXPECT_EQ(dxf.find("inf"), std::string::npos);
}

TEST(DxfWriter, AFileWithoutLayoutsStillHasAPaperSpace) {
  const std::string dxf = WriteDxf(Document{});
  const auto records = EntitiesOf(dxf, "BLOCK_RECORD");
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(ValuesOf(r, 2).at(0));
  EXPECT_EQ(names, (std::vector<std::string>{"*Model_Space", "*Paper_Space"}));
  // The document has no layouts, so this viewport is one the writer adds for the empty paper
  // space.
  EXPECT_EQ(EntitiesOf(dxf, "VIEWPORT").size(), 1u);
}

TEST(DxfWriter, LayoutNamesAreUniqueAndValid) {
  Document doc;
  for (const char* name : {"Plan", "plan", "", "a/b"}) doc.Layouts.push_back(Layout{name, 420, 297, {}, {}});
  const auto layouts = EntitiesOf(WriteDxf(doc), "LAYOUT");
  std::vector<std::string> names;
  // A LAYOUT object can carry group 1 twice, first in its plot settings and then as the layout's
  // name, so the last one is taken.
  for (const auto& l : layouts) names.push_back(ValuesOf(l, 1).back());
  // Names are compared without regard to case, so "plan" clashes with "Plan" and gets a number. An
  // empty name and a slash both turn into an underscore. "Model" comes from the writer.
  EXPECT_EQ(names, (std::vector<std::string>{"Model", "Plan", "plan (2)", "_", "a_b"}));
}

// The sample drawing's sheets, with a colour table that is not the standard one.
class SheetsDxf : public ::testing::Test {
 protected:
  void SetUp() override {
    app::BuildSampleDrawing(db_);
    saved_ = application::Application::Current().Colors;
  }
  // The colour table belongs to the application and outlives the test, so a changed entry would
  // reach later tests. TearDown also runs after a failed assertion.
  void TearDown() override { application::Application::Current().Colors = saved_; }

  std::vector<std::uint32_t> AllLayouts() {
    std::vector<std::uint32_t> ids;
    for (const drawing::Layout* l : db_.Layouts().Records()) ids.push_back(l->ID);
    return ids;
  }

  databases::Database db_;
  application::ColorTable saved_;
};

TEST_F(SheetsDxf, EachViewportDrawsExactlyWhatItShowsAndNotWhatItsListHides) {
  auto* viewport = dynamic_cast<entities::drawing::Viewport*>(db_.FindEntity(40));
  ASSERT_NE(viewport, nullptr);
  // A null result from the cast above would mean the sample drawing no longer has its viewport
  // under ID 40; the IDs 36, 40 and 53 in this test all depend on that drawing.
  const tools::UInt32Collection hidden{36};
  viewport->SetHideEntityIDs(&hidden);
  const Document doc = SheetsDocument(db_, AllLayouts());
  for (std::uint32_t id : {40u, 53u}) {  // the plan with its hide list, and the section
    std::set<std::uint32_t> drawn;
    for (const Entity& e : doc.Model)
      std::visit(
          [&](const auto& item) {
            // Items with entity ID 0 stand for no entity of the drawing, so they are not compared
            // with the shown list. The set folds the several items of one entity into one ID.
            if (item.Pen.ViewportID == id && item.Pen.EntityID != 0) drawn.insert(item.Pen.EntityID);
          },
          e);
    const render::ViewportShows shows = render::GetViewportShows(db_, *db_.Viewports()[id]);
    EXPECT_EQ(drawn, std::set<std::uint32_t>(shows.Shown.begin(), shows.Shown.end())) << id;
    // Two empty sets would be equal too, so something must have been drawn.
    EXPECT_FALSE(drawn.empty()) << id;
    if (id == 40) {
      // Shown comes from the library as well, so the hidden entity is also checked by its own ID.
      EXPECT_EQ(drawn.count(36), 0u);
    }
  }
}

TEST_F(SheetsDxf, ColoursOneToNineStayAciWhileStandardOthersTakeTheNearestAndTrueColourOnlyIn2004) {
  auto& colors = application::Application::Current().Colors;
  // The top byte is not part of the colour written: 0xFF10A020 is expected as 0x10A020 below.
  colors.SetColor(3, 0xFF10A020u);  // not the standard green any more
  std::uint32_t greenLayer = 0;
  for (const drawing::Layer* l : db_.Layers().LayerCollection())
    if (l->PenColor == 3) greenLayer = l->ID;
  // If no layer uses colour 3, the first one is given it, or the loop below would meet no true
  // colour. The collection hands out const pointers, hence the cast.
  if (greenLayer == 0) {
    drawing::Layer* first = const_cast<drawing::Layer*>(db_.Layers().LayerCollection().front());
    first->PenColor = 3;
  }
  const Document doc = SheetsDocument(db_, AllLayouts());
  bool seen = false;
  for (const Layer& l : doc.Layers) {
    if (!l.TrueColor) {
      EXPECT_GE(l.Aci, 1);
      continue;
    }
    seen = true;
    // Entry 3 is the one changed, so every layer with a true colour must have exactly this one,
    // along with its nearest index for readers that know only group 62.
    EXPECT_EQ(*l.TrueColor, 0x10A020u);
    EXPECT_EQ(l.Aci, NearestAci(0x10A020u));
  }
  EXPECT_TRUE(seen);
  // Group 420 holds a true colour and came with R2004. The line breaks on both sides keep digits
  // inside a longer value from matching.
  EXPECT_EQ(SheetsToDxf(db_, AllLayouts(), Version::R2000).find("\n420\n"), std::string::npos);
  EXPECT_NE(SheetsToDxf(db_, AllLayouts(), Version::R2004).find("\n420\n"), std::string::npos);
}

// Also writes both files into $PLINTH_DXF_OUT when it is set, for the ezdxf check.
TEST_F(SheetsDxf, WritesTrueColoursWhereTheVersionHoldsThem) {
  auto& colors = application::Application::Current().Colors;
  colors.SetColor(7, 0xFF203040u);  // the layers' and pens' usual black is not the standard one
  colors.SetColor(2, 0xFFC08000u);
  const std::string r2000 = SheetsToDxf(db_, AllLayouts(), Version::R2000);
  const std::string r2004 = SheetsToDxf(db_, AllLayouts(), Version::R2004);
  EXPECT_EQ(r2000.find("\n420\n"), std::string::npos);
  EXPECT_NE(r2004.find("\n420\n2109504\n"), std::string::npos);  // 0x203040
  if (const char* out = std::getenv("PLINTH_DXF_OUT")) {
    // Binary mode keeps the line breaks as written on every platform.
    std::ofstream(std::string(out) + "/true-colours-2000.dxf", std::ios::binary) << r2000;
    std::ofstream(std::string(out) + "/true-colours-2004.dxf", std::ios::binary) << r2004;
  }
}

TEST_F(SheetsDxf, NoColourIsNeverAciZero) {
  drawing::Layer* first = const_cast<drawing::Layer*>(db_.Layers().LayerCollection().front());
  // In DXF colour 0 means "by block", which is not the same as having no colour.
  first->PenColor = 0;
  const std::string dxf = SheetsToDxf(db_, AllLayouts());
  for (const char* type : {"LAYER", "LINE", "LWPOLYLINE", "TEXT", "MTEXT", "CIRCLE", "HATCH"})
    for (const auto& e : EntitiesOf(dxf, type))
      for (const std::string& v : ValuesOf(e, 62)) EXPECT_NE(v, "0") << type;
}

TEST_F(SheetsDxf, TheSameDrawingGivesTheSameBytes) {
  const std::string a = SheetsToDxf(db_, AllLayouts());
  // Nothing in the output may depend on the time or on an earlier export. The other version must
  // differ, which shows that the argument takes effect.
  EXPECT_EQ(a, SheetsToDxf(db_, AllLayouts()));
  EXPECT_NE(a, SheetsToDxf(db_, AllLayouts(), Version::R2004));
}

TEST(SheetsDxfExternal, AnExternalReferencesLayersAreItsOwnAndItsMaskFreezesThem) {
  namespace ed = entities::drawing;
  databases::Database db;
  auto layout = std::make_unique<ed::Layout>();
  layout->SetName("Sheet");
  layout->SetPaperName("A3");
  const std::uint32_t layoutID = db.Add(std::move(layout));
  std::vector<ed::Viewport*> viewports;
  for (float x : {10.0f, 210.0f}) {
    auto v = std::make_unique<ed::Viewport>();
    // The plain pointer is taken before ownership moves to the database; the object itself stays
    // where it is, so the pointer remains valid below.
    viewports.push_back(v.get());
    v->SetLayoutID(layoutID);
    v->SetRange({x, 10, 200, 150});
    v->SetScale(0.01);
    // At scale 0.01 a frame of 200 by 150 shows 20000 by 15000 model units around (5000, 5000).
    // Both boxes lie well inside both viewports, so only the mask can make them differ.
    v->SetCenter({5000, 5000, 0});
    db.Add(std::move(v));
  }
  auto external = std::make_unique<databases::Database>();
  drawing::Layer pipes;
  pipes.ID = 5, pipes.Name = "Pipes", pipes.PenColor = 3;
  external->Layers().AddLayer(pipes);
  for (double x : {1000.0, 3000.0}) {
    auto e = std::make_unique<entities::FacilityBox>("Ext", math::Box({x, 1000, 0}, {x + 1000, 2000, 1000}));
    // The box at x 1000 goes on layer 5, the one at 3000 on layer 0, so masking layer 5 leaves one
    // box.
    e->SetLayerID(x < 2000 ? 5 : 0);
    external->Add(std::move(e));
  }
  db.AddExternalReference(7, std::move(external), 2);
  drawing::ExternalMask mask;
  // Hides layer 5 of reference 7, and only in the first viewport. The same reference ID gives the
  // written layer its XREF7_ prefix.
  mask.GetMask(7).SetDisplay(5, false);
  viewports[0]->SetExternalLayerMask(mask);

  const Document doc = SheetsDocument(db, {layoutID});
  ASSERT_EQ(doc.Layers.size(), 2u);  // the reference's layer and the viewports' own
  EXPECT_EQ(doc.Layers[0].Name, "XREF7_Pipes");
  EXPECT_EQ(doc.Layers[0].Aci, 3);
  ASSERT_EQ(doc.Layouts.size(), 1u);
  ASSERT_EQ(doc.Layouts[0].Viewports.size(), 2u);
  // Back one first: the list holds the front one (the later) first.
  const Viewport& left = doc.Layouts[0].Viewports[1].Centre.X < 200 ? doc.Layouts[0].Viewports[1]
                                                                     : doc.Layouts[0].Viewports[0];
  const Viewport& right = &left == &doc.Layouts[0].Viewports[0] ? doc.Layouts[0].Viewports[1]
                                                                : doc.Layouts[0].Viewports[0];
  EXPECT_EQ(left.FrozenLayers, std::vector<std::string>{"XREF7_Pipes"});
  EXPECT_TRUE(right.FrozenLayers.empty());
  // What each draws of the reference is what it shows, on the reference's layers.
  for (ed::Viewport* v : viewports) {
    std::set<std::uint32_t> drawn;
    std::set<std::string> layers;
    for (const Entity& e : doc.Model)
      std::visit(
          [&](const auto& item) {
            // Leaves out the other viewport's items and those that stand for no entity. The host
            // database has no model entities of its own, so everything left must come from
            // reference 7.
            if (item.Pen.ViewportID != v->ID() || item.Pen.EntityID == 0) return;
            EXPECT_EQ(item.Pen.ExternalID, 7u);
            drawn.insert(item.Pen.EntityID);
            layers.insert(item.Pen.Layer);
          },
          e);
    std::set<std::uint32_t> shown;
    for (const tools::EntityKey& k : render::GetViewportShows(db, *db.Viewports()[v->ID()]).ShownExternal)
      shown.insert(k.EntityID);
    EXPECT_EQ(drawn, shown);
    // The masked viewport keeps just the box on layer 0; the other draws both.
    EXPECT_EQ(drawn.size(), v == viewports[0] ? 1u : 2u);
    EXPECT_EQ(layers.count("XREF7_Pipes"), v == viewports[0] ? 0u : 1u);
  }
}

// Viewports whose frames hollow ranges cut inside: a plan with a pin half over a hole and a
// pin round a small hole, an elevation whose lower floor line runs through a hole that
// holds its name.
// Also writes the file into $PLINTH_DXF_OUT when it is set, for the ezdxf check.
TEST(SheetsDxfHoles, FillsAreCutAtHolesAndATextWhollyInAHoleIsLeftOut) {
  namespace ed = entities::drawing;
  databases::Database db;
  db.FloorHeightSetting().AddFloor("1F", 0.0, 4000.0);
  db.FloorHeightSetting().AddFloor("2F", 4000.0, 4000.0);
  auto layout = std::make_unique<ed::Layout>();
  layout->SetName("Sheet");
  layout->SetPaperName("A3");
  const std::uint32_t layoutID = db.Add(std::move(layout));
  auto addViewport = [&](const math::RectangleF& frame, const math::View& view, std::vector<math::RectangleF> holes) {
    auto v = std::make_unique<ed::Viewport>();
    ed::Viewport& ref = *v;
    v->SetLayoutID(layoutID);
    v->SetRange(frame);
    v->SetScale(0.01);
    v->SetView(view);
    // The elevation looks sideways, so its paper height follows model Z. With Z 2000 at paper y
    // 85, floor heights 0 and 4000 fall at 85 - 20 = 65 and 85 + 20 = 105.
    v->SetCenter({5000, 5000, view == math::View() ? 0.0 : 2000.0});
    // The list belongs to this call, so its address is good only until the lambda returns.
    v->SetHollowRangeList(&holes);
    db.Add(std::move(v));
    return &ref;
  };
  // Model (5000, 5000) stands at paper (110, 85); the first hole is model 0..4000 both ways.
  const std::uint32_t plan = addViewport({10, 10, 200, 150}, {}, {{60, 35, 40, 40}, {119.5f, 84.5f, 1, 1}})->ID();
  // The floor lines at paper y 65 (1F) and 105 (2F), named at the right (x 408).
  ed::Viewport* elevationViewport = addViewport({210, 10, 200, 150}, math::View(0.0, 90.0), {{340, 55, 69, 30}});
  elevationViewport->SetEnabledFloorHeightLine(true);
  const std::uint32_t elevation = elevationViewport->ID();
  auto addPin = [&](const math::Point& at) {
    auto pin = std::make_unique<entities::Pin>();
    pin->SetBasePoint(at);
    pin->SetPenColor(3);
    return db.Add(std::move(pin));
  };
  // The first pin is centred on the right edge of the large hole, x 4000. The second is centred on
  // the small hole, whose middle at paper (120, 85) is model (6000, 5000).
  const std::uint32_t halfCovered = addPin({4000, 2000, 0}), ringed = addPin({6000, 5000, 0});

  const Document doc = SheetsDocument(db, {layoutID});
  if (const char* out = std::getenv("PLINTH_DXF_OUT"))
    std::ofstream(std::string(out) + "/holes-2000.dxf", std::ios::binary) << WriteDxf(doc);
  // The pointers lead into doc.Model, so doc must outlive them unchanged.
  std::map<std::uint32_t, std::vector<const Hatch*>> fills;
  std::vector<std::string> names;
  for (const Entity& e : doc.Model) {
    if (const auto* h = std::get_if<Hatch>(&e); h && h->Pen.ViewportID == plan) fills[h->Pen.EntityID].push_back(h);
    if (const auto* t = std::get_if<Text>(&e); t && t->Pen.ViewportID == elevation) names.push_back(t->String);
  }
  // The disc (300 model units across) keeps the half right of the hole's edge.
  ASSERT_EQ(fills[halfCovered].size(), 1u);
  ASSERT_EQ(fills[halfCovered][0]->Loops.size(), 1u);
  double x0 = 1e300, x1 = -1e300;
  for (const Point2& q : fills[halfCovered][0]->Loops[0]) x0 = std::min(x0, q.X), x1 = std::max(x1, q.X);
  // The disc spans x 3850 to 4150 and the hole covers it up to 4000, which leaves 150. The
  // tolerance allows for an outline made of points.
  EXPECT_NEAR(x1 - x0, 150.0, 1.0);
  // The disc round the small hole: its outline and the hole as an inner boundary.
  ASSERT_EQ(fills[ringed].size(), 1u);
  EXPECT_EQ(fills[ringed][0]->Loops.size(), 2u);
  // The elevation's hole covers paper x 340 to 409 and y 55 to 85. That takes in the 1F name at
  // (408, 65) but not the 2F name at y 105.
  EXPECT_EQ(names, std::vector<std::string>{"2F FL"});
}

}  // namespace
}  // namespace plinth::dxf
