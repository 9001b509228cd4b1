#include <gtest/gtest.h>

#include <variant>

#include "plinth/host/drawing/Layout.h"
#include "plinth/section_marks/SectionViewMark.h"
#include "tests/viewports/ViewportFixture.h"

namespace plinth::test {
namespace {

using primitives::TextAlignment;

TEST(ViewportNaming, TitleRoundsTheDenominatorAndTheLabelDoesNot) {
  auto v = ViewportFixture::Sample();  // "Plan", 1/100
  v->SetDirection(10);  // no value-list name: "Custom"
  EXPECT_EQ(v->Title(), "Plan 1/100 [Custom]");
  v->SetScale(0.03);
  EXPECT_EQ(v->Title(), "Plan 1/33.333 [Custom]");
  v->SetEnableViewportNamePrint(true);
  const primitives::PrimitiveList list = v->GetFramePrimitives();
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(std::get<primitives::Text>(list[0]).Setting.String, "Plan 1/33.3333333333333");
}

TEST_F(ViewportFixture, TheCurrentNameTakesNoSnapshot) {
  ed::Viewport& v = Add();
  const std::size_t backups = db.BackupCount();
  v.SetName("Plan");
  EXPECT_TRUE(v.SetParameter("NameForProperty", "Plan"));
  EXPECT_EQ(db.BackupCount(), backups);
}

// The layout calls UpdateNameDependOnLayout after its rename: the marks of the section
// follow the new name like they follow a typed one, and the undo gives both back.
TEST_F(ViewportFixture, ALayoutRenameReachesTheSectionMarks) {
  ed::Viewport& v = Add();
  auto owned = std::make_unique<ed::SectionViewMark>();
  ed::SectionViewMark& mark = *owned;
  const tools::UInt32Collection marks{db.Add(std::move(owned))};
  v.SetSectionViewMarkIDs(&marks);
  db.Layouts()[1]->Name = "1F";
  v.SetName("");
  EXPECT_EQ(mark.TargetViewportName(), "1F");
  db.EndStep();

  db.Layouts()[1]->Name = "2F";
  v.UpdateNameDependOnLayout();
  db.EndStep();
  EXPECT_EQ(v.Name(), "2F");
  EXPECT_EQ(RecordOf(v).Title, "2F 1/100 [Plan]");
  EXPECT_EQ(mark.TargetViewportName(), "2F");
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(v.Name(), "1F");
  EXPECT_EQ(mark.TargetViewportName(), "1F");
}

// Every position of the label, on the frame (10, 20) 200 x 100 with the margin 2: the
// corners and edge middles inward by the margin, the middle row on the frame's centre line.
TEST(ViewportNaming, NameLabelAtEveryPosition) {
  const struct {
    TextAlignment position;
    math::Point point;
  } cases[] = {
      {TextAlignment::LeftBottom, {12, 22, 0}},  {TextAlignment::Bottom, {110, 22, 0}},
      {TextAlignment::RightBottom, {208, 22, 0}}, {TextAlignment::Left, {12, 70, 0}},
      {TextAlignment::Center, {110, 70, 0}},      {TextAlignment::Right, {208, 70, 0}},
      {TextAlignment::LeftTop, {12, 118, 0}},     {TextAlignment::Top, {110, 118, 0}},
      {TextAlignment::RightTop, {208, 118, 0}},
  };
  for (const auto& c : cases) {
    auto v = ViewportFixture::Sample();
    v->SetEnableViewportNamePrint(true);
    v->SetViewportNamePosition(c.position);
    const primitives::PrimitiveList list = v->GetFramePrimitives();
    ASSERT_EQ(list.Count(), 1u);
    const auto& label = std::get<primitives::Text>(list[0]);
    EXPECT_EQ(label.Point, c.point) << static_cast<int>(c.position);
    EXPECT_EQ(label.Setting.Position, c.position);
    EXPECT_EQ(label.Setting.Fitting, TextAlignment::Center);
    EXPECT_EQ(label.Setting.FamilyName, "Calibri");
    EXPECT_DOUBLE_EQ(label.Setting.Size, 4.0);
    EXPECT_TRUE(label.Background);
  }
}

TEST(ViewportNaming, PrintedFrameIsOneRectangleWithTheDefaultPens) {
  auto v = ViewportFixture::Sample();
  v->SetEnablePrint(true);
  v->SetFramePenWidth(0);  // 0 stands for the default
  const primitives::PrimitiveList list = v->GetFramePrimitives();
  ASSERT_EQ(list.Count(), 1u);
  const auto& frame = std::get<primitives::Rectangle>(list[0]);
  EXPECT_EQ(frame.Pen, (primitives::PenStyle{7, 22, 1}));
  EXPECT_EQ(frame, primitives::Rectangle::FromRectangleF(v->Range(), {7, 22, 1}));
}

// --- mended faults ---------------------------------------------------------------------

TEST_F(ViewportFixture, CopiesHaveHiddenLineSettingsAndUndoKeepsTheKeySet) {
  ed::Viewport fresh;
  ed::Viewport copy;
  copy.Copy(fresh);
  EXPECT_TRUE(copy.Data().autoHiddenLineSettings.has_value());
  auto cloned = fresh.Clone();
  EXPECT_TRUE(dynamic_cast<ed::Viewport&>(*cloned).Data().autoHiddenLineSettings.has_value());

  // A viewport that never had settings saves none, also after a change and its undo.
  ed::Viewport& v = Add();
  const tools::Dictionary start = Written(v);
  v.SetScale(0.02);
  db.EndStep();
  ASSERT_TRUE(db.Undo());
  EXPECT_TRUE(v.Data().autoHiddenLineSettings.has_value());
  EXPECT_TRUE(Written(v) == start);
  // Settings that were set are saved, and a copy saves them too.
  tools::AutoHiddenLineSettings settings;
  settings.Tolerance = 3.0;
  v.SetAutoHiddenLineSettings(&settings);
  ed::Viewport other;
  other.Copy(v);
  EXPECT_EQ(ReadBack(Written(other))->AutoHiddenLineSettings(), settings);
}

TEST_F(ViewportFixture, AStoredEmptyClipBoxCanBeRemoved) {
  ed::Viewport& v = Add();
  const drawing::ViewportClip empty;
  // An empty box where there is none changes nothing; over a box it is stored.
  v.SetClip(&empty);
  ASSERT_FALSE(v.Cliping());
  const drawing::ViewportClip box(math::Box({0, 0, 0}, {10, 10, 10}));
  v.SetClip(&box);
  v.SetClip(&empty);
  ASSERT_TRUE(v.Cliping());
  const std::size_t backups = db.BackupCount();
  v.SetClip(&empty);  // the same box again: nothing
  EXPECT_EQ(db.BackupCount(), backups);
  v.SetClip(nullptr);
  EXPECT_FALSE(v.Cliping());
  EXPECT_FALSE(RecordOf(v).Clip.has_value());
  EXPECT_FALSE(ReadBack(Written(v))->Cliping());
}

TEST_F(ViewportFixture, DeleteKeepsTheHostsScrollForTheUndo) {
  ed::Viewport& v = Add();
  const std::uint32_t id = v.ID();
  RecordOf(v).ScrollOffset = {5, 7, 0};  // the user scrolled the sheet
  ASSERT_TRUE(db.Delete(id));
  db.EndStep();
  ASSERT_TRUE(db.Undo());
  auto* back = dynamic_cast<ed::Viewport*>(db.FindEntity(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Offset(), math::Point(15, 27, 0));
  EXPECT_EQ(back->Data().offset, math::Point(15, 27, 0));
}

}  // namespace
}  // namespace plinth::test
