#include <gtest/gtest.h>

#include "plinth/host/application/Settings.h"
#include "plinth/host/render/PaperRegion.h"
#include "plinth/host/render/PenTables.h"
#include "plinth/host/render/SheetFonts.h"
#include "plinth/host/render/SvgDocument.h"
#include "plinth/host/render/SvgDrawingSurface.h"
#include "plinth/host/render/SvgNumber.h"
#include "plinth/host/tools/CustomPatterns.h"

namespace plinth::test {
namespace {

using render::FormatNumber;

TEST(SvgNumber, RoundsToThousandthsWithOneTextPerValue) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},         {-0.0, "0"},       {-0.0004, "0"},     {12.0, "12"},          {0.1 + 0.2, "0.3"},
      {-2.5, "-2.5"},     {1.0005, "1.001"}, {-1.0005, "-1.001"}, {594.0 - 20.0, "574"}, {0.0125, "0.013"},
      {1e300, "1000000000000"}, {std::numeric_limits<double>::quiet_NaN(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatNumber(value), text) << value;
}

TEST(SvgDocument, EscapesTextsAndReplacesWhatXmlCannotHold) {
  render::SvgDocument doc(10, 5);
  doc.Root().Add("text").Set("data-name", "a\"<b>&'").AddText("1 < 2 & \"x\" \xE7\xA9\xBA\xE8\xAA\xBF \xFF\x01!");
  const std::string svg = doc.ToString();
  EXPECT_NE(svg.find("width=\"10mm\" height=\"5mm\" viewBox=\"0 0 10 5\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("data-name=\"a&quot;&lt;b&gt;&amp;'\""), std::string::npos) << svg;
  // Japanese text passes; an invalid byte and a control character become U+FFFD.
  EXPECT_NE(svg.find("1 &lt; 2 &amp; \"x\" \xE7\xA9\xBA\xE8\xAA\xBF \xEF\xBF\xBD\xEF\xBF\xBD!"), std::string::npos)
      << svg;
  // An overlong form and a surrogate: each of their bytes is replaced.
  std::string six;
  for (int i = 0; i < 6; ++i) six += "\xEF\xBF\xBD";
  EXPECT_EQ(render::XmlSafeText("\xE0\x80\xAF\xED\xA0\x80"), six);
}

TEST(PenTables, PensStrokeFromTheColourTableWidthsAndPatterns) {
  const application::ColorTable colors = application::ColorTable::Standard();
  const render::PenTables pens = render::PenTables::Standard();
  tools::CustomPatterns custom;
  const std::int16_t fine = custom.Add("Fine", {6.0f, 1.5f});
  const std::int16_t broken = custom.Add("Broken", {-1.0f, 2.0f});

  EXPECT_EQ(pens.StrokeOf({4, 2, 1}, colors, &custom), (render::Stroke{"#00ffff", 1.0, 0.18, {}}));
  EXPECT_EQ(pens.StrokeOf({7, 22, 2}, colors, &custom), (render::Stroke{"#000000", 1.0, 0.22, {3, 1.5}}));
  EXPECT_EQ(pens.StrokeOf({99, 0, fine}, colors, &custom), (render::Stroke{"#000000", 1.0, 0.13, {6, 1.5}}));
  EXPECT_TRUE(pens.StrokeOf({7, 1, broken}, colors, &custom).Dash.empty());  // a negative dash: solid
  EXPECT_TRUE(pens.StrokeOf({7, 1, 500}, colors, nullptr).Dash.empty());
  EXPECT_EQ(pens.Pattern(11, nullptr), (std::vector<double>{1, 2}));  // pattern 3 at twice its size
}

TEST(PaperRegion, MeetsAreaEdgesAndPointsButNotHoles) {
  // A 100 x 50 frame with a 20 x 20 hole at (40, 15), cut to the triangle below its diagonal.
  std::vector<math::PointArray> outlines{{{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}}};
  std::vector<math::PointArray> holes{{{40, 15, 0}, {60, 15, 0}, {60, 35, 0}, {40, 35, 0}}};
  const render::PaperRegion region =
      render::PaperRegion::FromOutlines(outlines, holes)
          .Intersect(render::PaperRegion::FromPolygon({{0, 0}, {100, 0}, {100, 50}}));
  const std::pair<math::RectangleF, bool> cases[] = {
      {{90, 5, 5, 5}, true},    // inside
      {{45, 20, 5, 5}, false},  // in the hole
      {{10, 30, 5, 5}, false},  // above the diagonal
      {{80, 10, 0, 0}, true},   // a point inside
      {{100, 20, 0, 0}, true},  // a point on the edge
      {{120, 20, 0, 0}, false},
      {{-10, -10, 200, 15}, true},  // crosses the lower edge
      {{-10, -10, 200, 5}, false},  // below it
      {{50, -20, 0, 100}, true},    // a line through the region
  };
  for (const auto& [r, meets] : cases)
    EXPECT_EQ(region.Meets(r), meets) << r.X << "," << r.Y << " " << r.Width << "x" << r.Height;
  EXPECT_TRUE(render::PaperRegion::FromRectangle({0, 0, 0, 10}).IsEmpty());
}

}  // namespace
}  // namespace plinth::test

namespace plinth::test {
namespace {

// The lines of the document between the surface's group tags.
std::string Drawn(const drawing::DrawEntity& e, const drawing::IDrawingSurface& shown) {
  render::SvgDocument doc(100, 50);
  render::SvgStyle style;
  style.SheetHeight = 50;
  render::SvgDrawingSurface surface(shown, doc.Root().Add("g"), style);
  surface.Draw(e);
  const std::string svg = doc.ToString();
  const std::size_t from = svg.find("<g data-entity");
  return from == std::string::npos ? "" : svg.substr(from, svg.rfind("</g>") - from);
}

TEST(SvgDrawingSurface, TextsKeepFontSizeRatioAlignmentAndAngle) {
  drawing::DrawEntity e(5, nullptr);
  primitives::Text t;
  t.Setting.String = "A-1";
  t.Setting.FamilyName = "Calibri";
  t.Setting.Size = 4;
  t.Setting.Magnification = 0.8;
  t.Setting.Bold = true;
  t.Setting.Position = primitives::TextAlignment::RightTop;
  t.Pen.Color = 1;
  t.Point = {10, 20, 0};
  t.RotateZ(90);
  t.Decoration = primitives::TextDecoration::Circle;
  e.AddDrawItem(t);
  const std::string text = Drawn(e, drawing::DrawingSurface());
  // The circle through the corners of the 9.6 x 4 box that ends at the anchor.
  EXPECT_NE(text.find("<circle cx=\"12\" cy=\"34.8\" r=\"5.2\" fill=\"none\" stroke=\"#ff0000\""), std::string::npos)
      << text;
  // Anchored at its right end, the first baseline one size below the top, turned up the sheet;
  // the family falls back to the Japanese face.
  EXPECT_NE(text.find("<text transform=\"translate(10,30) rotate(-90) scale(0.8 1)\" font-family=\"" +
                      render::SheetFamilies("Calibri") +
                      "\" font-size=\"4\" font-weight=\"bold\" text-anchor=\"end\" fill=\"#ff0000\" y=\"4\">A-1</text>"),
            std::string::npos)
      << text;
}

TEST(SvgDrawingSurface, CubesDrawTheirDistinctEdgesAndMarksTakeTheOffset) {
  drawing::DrawEntity e(6, nullptr);
  primitives::Cube c;
  c.Center = {20, 10, 0};
  c.Width = 10;
  c.Height = 4;
  c.Depth = 3;  // seen from above, the upper face lies on the lower one
  e.AddDrawItem(c);
  e.AddMarkItem({{1, 2}, 7, 1, true});
  drawing::DrawingSurface shown;
  shown.SetTransformOffset({30, 5, 0});
  const std::string drawn = Drawn(e, shown);
  EXPECT_NE(drawn.find("d=\"M15,42 L25,42 M25,42 L25,38 M25,38 L15,38 M15,38 L15,42\""), std::string::npos)
      << drawn;
  // A lack of separation: a dashed circle at the mark's point moved by the offset.
  EXPECT_NE(drawn.find("<circle cx=\"31\" cy=\"43\" r=\"2.5\" fill=\"#ffffff\" stroke=\"#ff0000\" "
                       "stroke-width=\"0.18\" stroke-dasharray=\"3 1.5\"/>"),
            std::string::npos)
      << drawn;
  EXPECT_NE(drawn.find(">7</text>"), std::string::npos);
}

}  // namespace
}  // namespace plinth::test
