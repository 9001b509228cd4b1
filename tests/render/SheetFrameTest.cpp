/*
 * Checks what is printed around a sheet's content: field texts filled from the drawing, a frame
 * fitted to the paper, and the colours used for plotting. The frame comes from a second drawing
 * and reaches the renderer through SheetOptions, while the drawing's own setting says which
 * layouts carry it. The tests follow that path from field values through placement to the SVG, and
 * also cover undo, deletion and refused input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plinth/app/SampleDrawing.h"
#include "plinth/app/SampleFrame.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/entities/SheetShapes.h"
#include "plinth/host/render/PlotColors.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/render/SheetFrame.h"
#include "plinth/render/SheetRenderer.h"

namespace plinth::test {
namespace {

// Returns the first layout with that name, or 0 when none has it.
std::uint32_t LayoutNamed(const databases::Database& db, const std::string& name) {
  for (const drawing::Layout* l : db.Layouts().Records())
    if (l->Name == name) return l->ID;
  return 0;
}

TEST(SheetFields, FillsTheNamedFieldsAndLeavesOtherBraces) {
  const std::map<std::string, std::string> values{{"Project", "Office"}, {"Drawn by", "K. Ito"}, {"Empty", ""}};
  // A known name is replaced even by an empty value, while an unknown name keeps its braces. In
  // "{{Project}}" only the inner pair is a field, so the outer braces stay around "Office". An
  // unclosed brace is left as text.
  const std::pair<const char*, const char*> cases[] = {
      {"{Project}", "Office"},
      {"By {Drawn by} for {Project}.", "By K. Ito for Office."},
      {"{Unknown} {Project}", "{Unknown} Office"},
      {"{{Project}}", "{Office}"},
      {"{Project", "{Project"},
      {"}{Empty}{", "}{"},
      {"", ""},
  };
  for (const auto& [text, filled] : cases) EXPECT_EQ(render::FillFields(text, values), filled) << text;
}

TEST(SheetFields, TheSampleSheetsTakeTheirOwnValues) {
  databases::Database db;
  app::BuildSampleDrawing(db);
  const auto level1 = render::SheetFieldValues(db, LayoutNamed(db, "Level 1"), "2024-03-05");
  EXPECT_EQ(level1.at("Project"), "Office tower");  // the definition's initial text
  EXPECT_EQ(level1.at("Client"), "Harbour Estates");
  EXPECT_EQ(level1.at("Drawn by"), "K. Ito");
  EXPECT_EQ(level1.at("Checked by"), "A. Mori");
  EXPECT_EQ(level1.at("Layout"), "Level 1");
  EXPECT_EQ(level1.at("Scale"), "as shown");  // its viewports differ
  // The date is the string passed in, not the clock's, so the result is the same on any day.
  EXPECT_EQ(level1.at("Date"), "2024-03-05");
  EXPECT_EQ(level1.at("Sheet"), "1 of 3");
  EXPECT_EQ(level1.at("PlotStamp"), "Issued for coordination");
  const auto sections = render::SheetFieldValues(db, LayoutNamed(db, "Sections"), "");
  // The field is present though its value is empty: at() would throw if the key were missing.
  EXPECT_EQ(sections.at("Checked by"), "");
  EXPECT_EQ(sections.at("Scale"), "1:25");
  EXPECT_EQ(sections.at("Sheet"), "2 of 3");
}

TEST(SheetFrame, StretchesByHalvesOntoEveryPaperSize) {
  databases::Database frameDrawing;
  app::BuildSampleFrameDrawing(frameDrawing);
  std::string error;
  const std::optional<render::SheetFrame> frame = render::FrameOfDrawing(frameDrawing, error);
  ASSERT_TRUE(frame) << error;
  EXPECT_FLOAT_EQ(frame->Width, 420);
  // A1 is 841 - 420 = 421 mm wider and 594 - 297 = 297 mm taller than the frame. Points in the
  // right half move right by 421 and points in the upper half move up by 297, so the border's
  // right edge goes from 410 to 831 and its lower left corner stays at (10, 10).
  EXPECT_FLOAT_EQ(frame->Height, 297);
  // On A1 the border keeps its 10 mm margin; the title block keeps its size and corner.
  const primitives::PrimitiveList placed = render::PlaceFrame(*frame, 841, 594);
  // The indices rely on the order in the sample frame: the border first, then the title block's
  // outline.
  const auto& border = std::get<primitives::Polyline>(placed[0]);
  const math::PointArray corners{{10, 10, 0}, {831, 10, 0}, {831, 584, 0}, {10, 584, 0}};
  EXPECT_EQ(border.Points, corners);
  const math::Box block = std::get<primitives::Polyline>(placed[1]).Extent();
  // The block lies wholly in the right half, so both its sides move by 421 and its width stays
  // 160. It is also in the lower half, so its Y range does not change.
  EXPECT_DOUBLE_EQ(block.Min.X, 250 + 421);
  EXPECT_DOUBLE_EQ(block.Max.X, 831);
  EXPECT_DOUBLE_EQ(block.Min.Y, 10);
  EXPECT_DOUBLE_EQ(block.Max.Y, 62);
  // A drawing without sheet shapes holds no frame.
  databases::Database empty;
  EXPECT_FALSE(render::FrameOfDrawing(empty, error));
  EXPECT_FALSE(error.empty());
}

TEST(SheetFrame, PrintsOnTheListedLayoutsOnlyAndTheSettingFollowsUndo) {
  databases::Database db;
  app::BuildSampleDrawing(db);
  databases::Database frameDrawing;
  app::BuildSampleFrameDrawing(frameDrawing);
  std::string error;
  const std::optional<render::SheetFrame> frame = render::FrameOfDrawing(frameDrawing, error);
  ASSERT_TRUE(frame);
  const std::uint32_t level1 = LayoutNamed(db, "Level 1"), sections = LayoutNamed(db, "Sections");
  ASSERT_EQ(db.FrameExternalReferenceSetting().Count(), 3u);
  EXPECT_EQ(db.FrameExternalReferenceSetting().Path(), app::kSampleFrameFile);

  auto* reference = db.FindEntities<entities::FrameReference>().front();
  // The step makes the change a unit that the Undo below takes back.
  db.BeginStep("frame");
  // The repeated ID and the 0 are dropped, which leaves one entry.
  reference->SetLayoutIDs({sections, sections, 0});
  db.EndStep();
  EXPECT_EQ(reference->LayoutIDs(), std::vector<std::uint32_t>{sections});
  EXPECT_FALSE(db.FrameExternalReferenceSetting().IsReference(level1));
  // The frames of the layouts that lost it and of the one that keeps it are redrawn.
  const auto& pending = db.PendingRequests();
  EXPECT_NE(std::find(pending.begin(), pending.end(), databases::RefreshRequest{"SetRedrawLayout", {level1}}),
            pending.end());
  EXPECT_TRUE(db.Layouts()[level1]->UpdateDrawEntityOfFrameExternalReference);

  render::SheetOptions options;
  // Options hold a pointer to the frame, so the frame has to outlive the render calls.
  options.Frame = &*frame;
  options.PlotDate = "2024-03-05";
  const std::string framed = *render::RenderLayoutSheet(db, sections, options);
  EXPECT_NE(framed.find(">2 of 3</text>"), std::string::npos);
  EXPECT_NE(framed.find(">2024-03-05</text>"), std::string::npos);
  // The frame is given here too, but the setting no longer lists this layout. A frame prints only
  // when both agree; the next check has the layout listed and no frame given.
  EXPECT_EQ(render::RenderLayoutSheet(db, level1, options)->find("Harbour Estates"), std::string::npos);
  // Without a frame given, nothing of it prints.
  EXPECT_EQ(render::RenderLayoutSheet(db, sections)->find("Harbour Estates"), std::string::npos);

  ASSERT_TRUE(db.Undo());
  EXPECT_TRUE(db.FrameExternalReferenceSetting().IsReference(level1));
  EXPECT_NE(render::RenderLayoutSheet(db, level1, options)->find("Harbour Estates"), std::string::npos);
  // Deleting the reference clears the setting as well, including its path.
  db.Delete(reference->ID());
  EXPECT_TRUE(db.FrameExternalReferenceSetting().IsEmpty());
  EXPECT_TRUE(db.FrameExternalReferenceSetting().Path().empty());
}

TEST(SheetText, RefusesSizesAndAlignmentsItCannotDrawAndReadsThemAsDefaults) {
  entities::SheetText text;
  // Refused values leave the text as it was, which the size of 3.5 below confirms.
  for (double size : {0.0, -1.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(text.SetSize(size)) << size;
  EXPECT_FALSE(text.SetAlignment(9));
  EXPECT_FALSE(text.SetParameter("Alignment", "-1"));
  EXPECT_FALSE(text.SetParameter("Size", "abc"));
  EXPECT_DOUBLE_EQ(text.Size(), 3.5);
  EXPECT_TRUE(text.SetParameter("Content", "{Project}"));

  tools::Dictionary dictionary;
  {
    tools::DictionaryWriter writer(dictionary);
    text.Write(writer);
    // These go straight to the writer, past the setters' checks, so Read must do its own: -4.0
    // comes back as 3.5 and 12 as 0, while the content is kept.
    writer.WriteDouble("Size", -4.0);
    writer.WriteInt32("Alignment", 12);
  }
  entities::SheetText read;
  tools::DictionaryReader reader(dictionary);
  read.Read(reader);
  EXPECT_EQ(read.Content(), "{Project}");
  EXPECT_DOUBLE_EQ(read.Size(), 3.5);
  EXPECT_EQ(read.Alignment(), 0);
}

TEST(PlotColors, GreyscaleKeepsLuminanceAndMonochromeKeepsOnlyWhite) {
  application::ColorTable colors;
  colors.SetColor(1, 0xFFFF0000u);
  colors.SetColor(2, 0x80FFFFFFu);
  colors.SetColor(3, 0xFF00FF00u);
  const application::ColorTable grey = render::PlotColorTable(colors, render::PlotColors::Greyscale);
  EXPECT_EQ(grey.ARGB(1), 0xFF4C4C4Cu);  // 0.299 x 255
  // 149.685 becomes 150 (0x96), so the grey value is rounded to the nearest, not cut off.
  EXPECT_EQ(grey.ARGB(3), 0xFF969696u);  // 0.587 x 255
  const application::ColorTable mono = render::PlotColorTable(colors, render::PlotColors::Monochrome);
  // Red turns black however bright it is; only the alpha is carried over.
  EXPECT_EQ(mono.ARGB(1), 0xFF000000u);
  EXPECT_EQ(mono.ARGB(2), 0x80FFFFFFu);  // white stays white, its alpha kept
  EXPECT_EQ(render::PlotColorTable(colors, render::PlotColors::Colour).ARGB(3), 0xFF00FF00u);
  EXPECT_EQ(render::PlotColorsFromText("grayscale"), render::PlotColors::Greyscale);
  EXPECT_FALSE(render::PlotColorsFromText("sepia"));
}

}  // namespace
}  // namespace plinth::test
