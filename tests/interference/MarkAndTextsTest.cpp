/*
 * Pins down what one clash result shows of itself: its texts, its mark on a drawing surface, its
 * export primitives and its shaded pin. A result built by hand serves most tests with fixed
 * numbers, while the diagnostic test takes one from a real check of two pipes. Settings of the
 * current application are read at the moment of the call, so a test changes one between two calls
 * on the same result and expects a different answer.
 */
#include <gtest/gtest.h>

#include "plinth/host/application/Application.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "tests/interference/ClashFixture.h"

namespace plinth::test {
namespace {

using application::ScopedApplication;

// A result numbered 7 at (100, 200, 300), with both targets set.
std::unique_ptr<ed::Interference> MakeResult() {
  auto r = std::make_unique<ed::Interference>();
  r->SetInterferenceNo(7);
  // Both targets must be non-zero: with a target of 0 the result is neither drawn nor shaded.
  r->SetTarget1EntityID(1);
  r->SetTarget2EntityID(2);
  r->SetCrossPoint({100, 200, 300});
  r->SetPenColor(3);
  r->SetCGColor(0xFF00FF00u);
  return r;
}

TEST(InterferenceTexts, TooltipAndDisplayName) {
  ScopedApplication app;
  auto r = MakeResult();
  EXPECT_EQ(r->ToolTipMessage(), "");
  r->SetAmountEnable(true);
  r->SetAmountPlus(131);
  r->SetAmountMinus(71);
  EXPECT_EQ(r->ToolTipMessage(), "  The quantity of clashes Top:131 Bottom:71");
  // The extended part is appended without separators between its pieces, and whole clearances
  // print without decimals: 50 and 12.5.
  app->PartsOptionSettings.ExtendedInfoToolTip = true;
  r->SetClearance1(50);
  r->SetClearance2(12.5);
  r->SetInsulation(true);
  r->SetBeamPenetrationArea(true);
  EXPECT_EQ(r->ToolTipMessage(),
            "  The quantity of clashes Top:131 Bottom:71 離隔距離 =50 , 12.5保温含む梁貫通可能領域内");
  // The name comes from the registered entity information; without an entry for the type key the
  // whole text is empty, number included.
  EXPECT_EQ(r->Appellation(), "");
  app->EntityInfos.Register({std::string(ed::Interference::TypeKey), "Interference"});
  EXPECT_EQ(r->Appellation(), "Interference ( No.7 )");
  EXPECT_FALSE(r->NotSearch());
  app->InterferenceSettings.MarkShowType = application::InterferenceMarkShowType::NotSearch;
  EXPECT_TRUE(r->NotSearch());
}

TEST(InterferenceTexts, ShadingColourOfAnOlderRecordComesFromThePen) {
  ScopedApplication app;
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  // The dictionary holds no shading colour, so reading derives it from the pen number; 999 below
  // ends as 0 instead of failing.
  w.WriteInt16("PenColor", 1);
  EXPECT_EQ(ReadBack<ed::Interference>(d)->CGColor(), app->Colors.ARGB(1));
  tools::Dictionary unknown;
  tools::DictionaryWriter w2(unknown);
  w2.WriteInt16("PenColor", 999);
  EXPECT_EQ(ReadBack<ed::Interference>(unknown)->CGColor(), 0u);
}

TEST(InterferenceMark, DrawnAtTheCrossPointUnlessHiddenOrWithoutTargets) {
  ScopedApplication app;
  auto r = MakeResult();
  drawing::DrawingSurface surface;
  surface.SetTransformScale(0.01);
  surface.SetTransformOffset({5, 6, 0});
  EXPECT_TRUE(r->IsDraw(surface));
  // The range applies scale and offset: 100 * 0.01 + 5 = 6 and 200 * 0.01 + 6 = 8. It has no
  // width, as it stands for a point and not for the size of the mark.
  const math::RectangleF range = r->GetDrawRange(surface);
  EXPECT_FLOAT_EQ(range.X, 6.0f);
  EXPECT_FLOAT_EQ(range.Y, 8.0f);
  EXPECT_EQ(range.Width, 0.0f);
  auto de = r->CreateDrawEntity(surface);
  ASSERT_TRUE(de.has_value());
  ASSERT_EQ(de->MarkItems().size(), 1u);
  const auto& mark = de->MarkItems()[0];
  EXPECT_FLOAT_EQ(mark.Point.X, 1.0f);  // no offset for the mark
  EXPECT_FLOAT_EQ(mark.Point.Y, 2.0f);
  EXPECT_EQ(mark.Number, 7u);
  EXPECT_EQ(mark.PenColor, 3);
  ASSERT_EQ(de->GdiItems().size(), 1u);
  EXPECT_TRUE(de->GdiItems()[0].Hide);
  EXPECT_TRUE(de->DrawItems().empty());  // diagnostics off

  surface.SetCreateDrawEntityMode(drawing::CreateDrawEntityMode::Print);
  // Printing without a balloon leaves nothing to draw, and the answer is an empty optional rather
  // than an entity without items.
  app->InterferenceSettings.MarkBalloonType = application::InterferenceMarkBalloonType::None;
  EXPECT_FALSE(r->CreateDrawEntity(surface).has_value());

  r->SetPinHide(true);
  EXPECT_FALSE(r->IsDraw(surface));
  EXPECT_FALSE(r->IsShading(surface));
  // Showing the pin again makes the missing second target the reason why IsDraw and IsShading
  // still refuse.
  r->SetPinHide(false);
  r->SetTarget2EntityID(0);
  EXPECT_FALSE(r->IsDraw(surface));
  EXPECT_FALSE(r->IsShading(surface));
  EXPECT_FALSE(r->CreateDrawEntity(surface).has_value());
}

TEST(InterferenceMark, DiagnosticCrossLinesAndSeparationBoxes) {
  ScopedApplication app;
  app->Debug.SetDebug(true);
  app->Debug.Set(std::string(ed::Interference::DebugCrossLines), true);
  app->Debug.Set(std::string(ed::Interference::DebugSeparation), true);
  ClashDrawing f;
  // The surfaces are 200 - 50 - 50 = 100 apart, less than the 150 demanded, so the check reports
  // the pair although the pipes do not touch.
  f.AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100, 150);
  f.AddPipe({0, -1000, 200}, {0, 1000, 200}, 100);
  auto results = f.Check();
  ASSERT_EQ(results.size(), 1u);
  drawing::DrawingSurface surface;
  auto de = results[0]->CreateDrawEntity(surface);
  ASSERT_TRUE(de.has_value());
  // Two cubes: the clearance zone of pipe 1 (150 around its 100 section) and pipe 2's box.
  ASSERT_EQ(de->DrawItems().size(), 2u);
  const auto& zone = std::get<primitives::Cube>(de->DrawItems()[0]);
  // 100 + 2 * 150 = 400 across the pipe and 2000 + 2 * 150 = 2300 along it: the clearance also
  // reaches past the pipe's ends.
  EXPECT_NEAR(zone.Depth, 400.0, 1e-6);
  EXPECT_NEAR(zone.Width, 2300.0, 1e-6);
  EXPECT_TRUE(std::holds_alternative<primitives::Cube>(de->DrawItems()[1]));
  results[0]->SetPolylines(std::vector<math::PointArray>{{{0, 0, 0}, {1, 0, 0}}});
  EXPECT_EQ(results[0]->CreateDrawEntity(surface)->DrawItems().size(), 3u);
}

TEST(InterferenceExport, ArrowHeadPointsAtTheCrossPointWithTheNumberAboveIt) {
  ScopedApplication app;
  // These are sizes on paper, divided by the surface scale on export: the arrow becomes 3 / 0.01 =
  // 300 wide and 5 / 0.01 = 500 high, the text 2.5 / 0.01 = 250.
  app->InterferenceSettings.MarkArrowWidth = 3.0;
  app->InterferenceSettings.MarkArrowHeight = 5.0;
  app->InterferenceSettings.MarkTextSize = 2.5;
  auto r = MakeResult();
  drawing::DrawingSurface surface;
  surface.SetTransformScale(0.01);  // 1:100
  auto out = r->GetExportPrimitives(surface);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->SortNo, 7);
  ASSERT_EQ(out->Count(), 2u);
  const auto& arrow = std::get<primitives::Polyline>(out->Primitives[0]);
  EXPECT_TRUE(arrow.Closed);
  ASSERT_EQ(arrow.Points.size(), 3u);
  // The tip comes first; the base lies 500 further in Y, at 100 + 150 and 100 - 150 in X.
  EXPECT_EQ(arrow.Points[0], Point(100, 200, 300));
  EXPECT_EQ(arrow.Points[1], Point(250, 700, 300));
  EXPECT_EQ(arrow.Points[2], Point(-50, 700, 300));
  const auto& text = std::get<primitives::Text>(out->Primitives[1]);
  EXPECT_EQ(text.Setting.String, "7");
  EXPECT_EQ(text.Setting.Size, 250.0);
  EXPECT_EQ(text.Setting.Position, primitives::TextAlignment::Bottom);
  EXPECT_EQ(text.Point, Point(100, 700, 300));
  // A derived view of a 1:50 base viewport halves the marks.
  surface.SetType(drawing::DrawingSurfaceType::ViewportBar);
  // The base scale counts on top of the surface's own 0.01: 250 / 2 = 125.
  surface.SetBaseViewportScale(2.0);
  EXPECT_EQ(std::get<primitives::Text>(r->GetExportPrimitives(surface)->Primitives[1]).Setting.Size, 125.0);
  app->InterferenceSettings.MarkShowType = application::InterferenceMarkShowType::ShowNotExported;
  EXPECT_FALSE(r->GetExportPrimitives(surface).has_value());
}

TEST(InterferenceShading, PinOfDiscRingAndNumber) {
  ScopedApplication app;
  app->ShadingSettings.InterferenceSizeW = 100;
  app->ShadingSettings.InterferenceSizeH = 50;
  app->ShadingSettings.InterferenceSizeL = 300;
  auto r = MakeResult();
  auto pin = r->CreateShadingEntity({});
  ASSERT_TRUE(pin.has_value());
  ASSERT_EQ(pin->Items().size(), 3u);
  const auto& disc = std::get<shading::BillboardFace>(pin->Items()[0]);
  EXPECT_EQ(disc.Color, 0x01FFFFFFu);
  ASSERT_EQ(disc.Vertices.size(), 21u);
  // Points 0 to 19 form the rim and point 20 the centre, 300 + 50 = 350 above the tip.
  EXPECT_EQ(disc.Vertices[20], Point(0, 350, 0));
  EXPECT_NEAR(disc.Vertices[0].X, 100.0, 1e-9);
  EXPECT_EQ(disc.Triangles.size(), 20u);
  EXPECT_TRUE(disc.IsValid());
  const auto& ring = std::get<shading::BillboardFace>(pin->Items()[1]);
  EXPECT_EQ(ring.Color, 0xFF00FF00u);
  ASSERT_EQ(ring.Vertices.size(), 41u);
  // The second circle starts at index 20, 1.1 times as wide. Two circles of 20 points and the tip
  // at index 40 make 41 vertices.
  EXPECT_NEAR(ring.Vertices[20].X, 110.0, 1e-9);
  EXPECT_EQ(ring.Vertices[40], Point());
  EXPECT_EQ(ring.Triangles.size(), 42u);  // 40 for the ring, 2 for the point
  EXPECT_TRUE(ring.IsValid());
  EXPECT_EQ(ring.Anchor, Point(100, 200, 300));
  const auto& text = std::get<shading::TextBillboard>(pin->Items()[2]);
  EXPECT_EQ(text.Setting.String, "7");
  EXPECT_EQ(text.Setting.FamilyName, "Microsoft Sans Serif");
  EXPECT_DOUBLE_EQ(text.Setting.Size, 55.0);
  EXPECT_DOUBLE_EQ(text.Point.Y, 355.0 * 0.95);
  EXPECT_DOUBLE_EQ(text.Point.Z, 55.0 * 0.02);
  EXPECT_EQ(text.Color, 0xFF000000u);

  const math::Box box = r->GetBoundingBox();
  // Half a unit to each side of the cross point; the size of the pin plays no part.
  EXPECT_EQ(box.Min, Point(99.5, 199.5, 299.5));
  EXPECT_EQ(box.Max, Point(100.5, 200.5, 300.5));
}

}  // namespace
}  // namespace plinth::test
