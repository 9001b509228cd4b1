#include <gtest/gtest.h>

#include <functional>

#include "plinth/host/application/Application.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/section_marks/SectionViewMark.h"
#include "tests/viewports/ViewportFixture.h"

namespace plinth::test {

namespace {

using Alignment = ed::Viewport::Alignment;

// Each value is entered with its fraction as the label: "50" becomes the pair "1/50" and "50".
application::ValueList Denominators(std::initializer_list<const char*> values) {
  application::ValueList list;
  for (const char* v : values) list.Add(std::string("1/") + v, v);
  return list;
}

}  // namespace

TEST(ViewportGeometry, FrameNormalisationAndAnchoredPlacement) {
  ed::Viewport v;
  // SetRange widens a frame that is too narrow: 3 becomes 5.
  v.SetRange({0, 0, 3, 100});
  EXPECT_EQ(v.RangeWidth(), 5.0f);
  v.SetSizeWidth(3);
  EXPECT_EQ(v.RangeWidth(), 3.0f);  // no minimum about the anchor

  v.SetRange({10, 20, 100, 50});
  v.SetBaseAlignment(Alignment::RightTop);
  EXPECT_EQ(v.LocationX(), 110.0f);
  EXPECT_EQ(v.LocationY(), 70.0f);
  // The right-hand anchor lies at 10 + 100 = 110. Moving it to 150 shifts the frame by 40, so its
  // left edge goes from 10 to 50 and the offset from 0 to 40. Without the same shift of the offset
  // the model would slide inside its frame.
  v.SetLocationX(150);
  EXPECT_EQ(v.RangeX(), 50.0f);
  EXPECT_EQ(v.Offset().X, 40.0);  // the drawing moved with the frame

  struct Case {
    Alignment anchor;
    float x;
  };
  // Widening from 100 to 120 keeps the anchor in place. The centre stays at 60, so the left edge
  // goes to 0; the left edge itself stays at 10; the right edge stays at 110, so the left one goes
  // to -10.
  for (const Case c : {Case{Alignment::Center, 0}, Case{Alignment::Left, 10}, Case{Alignment::Right, -10}}) {
    ed::Viewport w;
    w.SetRange({10, 0, 100, 50});
    w.SetBaseAlignment(c.anchor);
    w.SetSizeWidth(120);
    EXPECT_EQ(w.RangeX(), c.x) << static_cast<int>(c.anchor);
    EXPECT_EQ(w.RangeWidth(), 120.0f);
  }
}

TEST(ViewportGeometry, MarginRectangles) {
  ed::Viewport v;
  v.SetRange({10, 20, 100, 50});
  v.SetOffset({5, 5, 0});
  v.SetMarginLeft(-3);  // negative margins count as 0 in the margin range only
  v.SetMarginTop(4);
  v.SetMarginRight(6);
  v.SetMarginBottom(2);
  // Left counts as 0 and bottom is 2, so the corner is (10, 22); the size is 100 - 0 - 6 = 94 by
  // 50 - 4 - 2 = 44.
  EXPECT_EQ(v.MarginRange(), math::RectangleF(10, 22, 94, 44));
  // Here the -3 does count and the offset is taken off: x = 10 - 3 - 5 = 2, y = 20 + 2 - 5 = 17,
  // width = 100 + 3 - 6 = 97.
  EXPECT_EQ(v.MarginFixRange(), math::RectangleF(2, 17, 97, 44));
  v.SetMarginFixRange({10, 20, 80, 30});  // offset-free: on paper (15, 25) 80 x 30
  // The margins are the gaps to the frame, which ends at (110, 70): left 15 - 10, top 70 - 55,
  // right 110 - 95 and bottom 25 - 20.
  EXPECT_EQ(std::make_tuple(v.MarginLeft(), v.MarginTop(), v.MarginRight(), v.MarginBottom()),
            std::make_tuple(5.0f, 15.0f, 15.0f, 5.0f));
  v.SetMarginLeft(70);
  v.SetMarginRight(50);
  v.ResetMarginRange();  // 70 + 50 exceed the width 100
  // The excess of 20 comes off both sides, which leaves a strip 20 wide between the margins.
  EXPECT_EQ(std::make_tuple(v.MarginLeft(), v.MarginRight()), std::make_tuple(50.0f, 30.0f));
}

TEST_F(ViewportFixture, ScaleZoomsAboutTheFrameCentre) {
  auto sample = Sample();
  sample->SetRange({10, 20, 200, 100});
  ed::Viewport& v = Add(std::move(sample));
  // The frame's centre on paper is (110, 70). Less the offset (10, 20) that is (100, 50), and
  // divided by 0.01 it is the model point (10000, 5000).
  const math::Point before = v.Center();
  EXPECT_EQ(before, math::Point(10000, 5000, 0));
  v.SetScale(0.02);
  // To keep that model point in the middle at 0.02, the offset must be 110 - 200 = -90 and 70 -
  // 100 = -30.
  EXPECT_EQ(v.Offset(), math::Point(-90, -30, 0));
  EXPECT_EQ(v.Center(), before);
  EXPECT_EQ(RecordOf(v).Offset(), v.Offset());
  EXPECT_EQ(RecordOf(v).Title, "Plan 1/50 [Plan]");
  EXPECT_TRUE(Requested("ChangeViewportScale(" + std::to_string(v.ID()) + ")"));
  EXPECT_TRUE(Requested("SetRedrawLayout(1)"));
}

TEST(ViewportGeometry, DenominatorTitleAndCentreAtScaleZero) {
  ed::Viewport v;
  v.SetScale(0.0025);
  EXPECT_EQ(v.ScaleDenominator(), 400.0);
  v.SetScale(0.03);
  // 1 / 0.03 is rounded to three decimals.
  EXPECT_EQ(v.ScaleDenominator(), 33.333);
  // Denominator 0 is stored as scale 0 instead of being divided by. The centre, which needs a
  // division by the scale, is then given as the origin.
  v.SetScaleDenominator(0);
  EXPECT_EQ(v.Scale(), 0.0);
  EXPECT_EQ(v.ScaleDenominator(), 0.0);
  EXPECT_EQ(v.Title(), " 1/0 [Plan]");
  EXPECT_EQ(v.Center(), math::Point());
}

TEST(ViewportGeometry, ViewNamesComeFromTheValueList) {
  ed::Viewport v;
  v.SetView({0, 0, 0});
  EXPECT_EQ(v.ViewName(), "Plan");
  v.SetView({17, 33, 0});
  EXPECT_EQ(v.ViewName(), "Custom");
  // A name that is not in the list leaves the view as it was.
  v.SetViewName("No such view");
  EXPECT_EQ(v.View(), math::View(17, 33, 0));
  // Direction and rotation are brought into one full turn: -90 becomes 270 and 400 becomes 40.
  v.SetView({-90, 0, 400});
  EXPECT_EQ(v.View(), math::View(270, 0, 40));
  EXPECT_EQ(*v.BasePlaneName(), "XY side");
}

// A negative elevation is stored as its absolute value, however the angle came in.
TEST(ViewportGeometry, NegativeElevationsAreStoredAsTheirAbsoluteValue) {
  struct Case {
    double in, stored;
  };
  // 330 is the same angle as -30, so both are stored as 30, while 180 stays 180.
  for (const Case& c : {Case{-30, 30}, Case{330, 30}, Case{-90, 90}, Case{180, 180}, Case{45, 45}}) {
    ed::Viewport v;
    v.SetView({0, c.in, 0});
    EXPECT_EQ(v.View().Elevation, c.stored) << c.in;
  }
}

TEST_F(ViewportFixture, ViewChangeDeletesTheSectionMarksOfTheOldView) {
  ed::Viewport& v = Add();
  // The box stands in for a mark in the ID list, to show that a view change empties the list but
  // deletes an entity only if it really is a section mark.
  const std::uint32_t box = db.Add(std::make_unique<entities::FacilityBox>("Not a mark", math::Box()));
  const tools::UInt32Collection marks{box};
  v.SetSectionViewMarkIDs(&marks);
  v.SetRotate(30);  // the rotation alone keeps them
  EXPECT_EQ(v.SectionViewMarkIDs(), marks);
  v.SetDirection(90);
  EXPECT_TRUE(v.SectionViewMarkIDs().IsEmpty());
  EXPECT_NE(db.FindEntity(box), nullptr);  // only section marks are deleted
}

TEST_F(ViewportFixture, RenamePassesTheNameToItsSectionMarksAndUndoesWithIt) {
  ed::Viewport& v = Add();
  auto owned = std::make_unique<ed::SectionViewMark>();
  ed::SectionViewMark& mark = *owned;
  mark.SetTargetViewportName("Section A-A");
  const tools::UInt32Collection marks{db.Add(std::move(owned)), 999};  // 999: gone, skipped
  v.SetSectionViewMarkIDs(&marks);
  // Ends the step that attached the marks, so the undos below take back the two renames and leave
  // the list alone.
  db.EndStep();

  v.SetName("Section B-C");
  EXPECT_EQ(mark.TargetViewportName(), "Section B-C");
  EXPECT_EQ(mark.TextString(), "B-C");
  db.EndStep();
  v.SetName("");  // follows the layout's name from now on
  EXPECT_EQ(mark.TargetViewportName(), v.Name());
  db.EndStep();

  // One undo for each rename: the first goes back to "Section B-C", the second to the name the
  // mark started with.
  ASSERT_TRUE(db.Undo());
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(mark.TargetViewportName(), "Section A-A");
}

TEST_F(ViewportFixture, FitSnapsToStandardScalesAndRefusesTinyOnes) {
  application::ScopedApplication app;
  app->ValueLists.Set("ScaleDenominator", Denominators({"1", "2", "5", "10", "20", "50", "100"}));
  ed::Viewport& v = Add();  // frame 200 x 100, scale 0.01
  const auto fitTo = [&](double denominator, bool revise, double maxScale = 0.0) {
    // Fit reads its range in paper units at the current scale, so each call must start from the
    // same scale for the width to be right. For 37.2 the width is 74.4, which is 7440 in the
    // model, and 7440 / 37.2 fills the 200.
    v.SetScale(0.01);
    // An extent that needs exactly 1/denominator to fill the frame's width.
    const float width = static_cast<float>(200.0 * 0.01 * denominator);
    v.Fit({0, 0, width, 1}, maxScale, revise);
    return v.ScaleDenominator();
  };
  // The needed denominator goes up to the next one listed, 37.2 to 50. Past the end of the list it
  // goes up to a full hundred, 1234.5 to 1300, and without a list 37.2 becomes 100.
  EXPECT_EQ(fitTo(37.2, true), 50.0);
  EXPECT_EQ(fitTo(1234.5, true), 1300.0);
  app->ValueLists.Remove("ScaleDenominator");
  EXPECT_EQ(fitTo(37.2, true), 100.0);
  // Filling the frame would take 1/10, but the largest scale allowed is 0.05, hence 1/20. Without
  // the revise flag nothing is snapped.
  EXPECT_EQ(fitTo(10, false, 0.05), 20.0);

  // The fitted extent sits centred in the frame.
  v.SetScale(0.01);
  v.Fit({100, 50, 200, 100}, false);
  EXPECT_NEAR(v.Scale(), 0.01, 1e-12);
  // The range has the frame's size, so the scale stays. Its centre (200, 100) must land on the
  // frame's centre (110, 70), which gives the offset (-90, -30).
  EXPECT_NEAR(v.Offset().X, 110 - 200, 1e-6);
  EXPECT_NEAR(v.Offset().Y, 70 - 100, 1e-6);

  // A refused fit takes no undo snapshot. The empty range and the far too wide one together leave
  // a single error message.
  const std::size_t backups = db.BackupCount();
  v.Fit({0, 0, 0, 0}, false);
  v.Fit({0, 0, 4000000, 1}, false);  // would need 1/200000
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_EQ(app->Messages.Errors(), std::vector<std::string>{ed::Viewport::FitErrorMessage});
}

TEST_F(ViewportFixture, FitToContentUsesTheModelEntitiesShown) {
  db.Add(std::make_unique<entities::FacilityBox>("A", math::Box({0, 0, 0}, {1000, 500, 100})));
  const std::uint32_t far = db.Add(std::make_unique<entities::FacilityBox>("B", math::Box({9000, 0, 0}, {10000, 500, 100})));
  ed::Viewport& v = Add();
  const tools::UInt32Collection hide{far};
  v.SetHideEntityIDs(&hide);
  v.Fit(false);
  EXPECT_TRUE(Requested("StartViewportScroll(" + std::to_string(v.ID()) + ",0)"));
  // The hidden box does not count, otherwise the extent would be 10000 wide. Both directions ask
  // for the same scale here: 200 / 1000 and 100 / 500.
  EXPECT_NEAR(v.Scale(), 0.2, 1e-7);  // 1000 x 500 fills the 200 x 100 frame
  EXPECT_NEAR(v.Center().X, 500.0, 1e-3);
  EXPECT_NEAR(v.Center().Y, 250.0, 1e-3);
  // The extent of chosen entities at another scale, without touching the record.
  const math::RectangleF range = v.GetRange(math::View(), 0.1, tools::UInt32Collection{far});
  // IDs passed in are measured even when the viewport hides them: 9000 to 10000 at 0.1 is 900 to
  // 1000. The record must keep its own hide list and offset through this.
  EXPECT_EQ(range, math::RectangleF(900, 0, 100, 50));
  EXPECT_EQ(*RecordOf(v).HideEntityIDs, hide);
  EXPECT_EQ(RecordOf(v).Offset(), v.Offset());
  const auto ids = v.GetDrawEntityIDs(0.0, {0, 0, 50, 50});
  ASSERT_TRUE(ids);
  EXPECT_EQ(ids->Count(), 1u);
}

TEST_F(ViewportFixture, StackingOrder) {
  ed::Viewport& a = Add();
  ed::Viewport& b = Add();
  ed::Viewport& c = Add();
  // The layout's record exists only once a viewport has been added to it, so it is fetched after
  // the Adds.
  drawing::Layout& layout = *db.Layouts()[1];
  // Equal numbers keep the order of joining: [A, B, C].
  c.ToFront();
  // The front viewport has the highest number and comes first in the layout's list. Moving C
  // forward gives [C, A, B], numbered 3, 2, 1.
  EXPECT_EQ(std::make_tuple(c.SortNo(), a.SortNo(), b.SortNo()), std::make_tuple(3, 2, 1));
  EXPECT_TRUE(c.IsFront());
  EXPECT_TRUE(b.IsBack());
  EXPECT_EQ(layout.ViewportList[0]->ID, c.ID());
  const std::size_t backups = db.BackupCount();
  c.ToFront();
  EXPECT_EQ(db.BackupCount(), backups);
  a.ToBack();  // from [C, A, B]
  EXPECT_EQ(std::make_tuple(a.SortNo(), c.SortNo(), b.SortNo()), std::make_tuple(1, 3, 2));
  EXPECT_TRUE(a.IsBack());
}

TEST(ViewportGeometry, ClipPolygonIsRelativeToTheFrame) {
  ed::Viewport v;
  std::vector<math::PointF> points{{10, 20}, {110, 20}, {60, 70}};
  v.SetPolygonClip(&points);  // no frame yet: nothing to be relative to
  EXPECT_FALSE(v.Data().polygonClip.has_value());
  v.SetRange({10, 20, 100, 50});
  v.SetPolygonClip(&points);
  // Points are stored as fractions of the frame: (60, 70) is (50 / 100, 50 / 50) = (0.5, 1). The
  // getter turns them back into paper points.
  EXPECT_EQ(*v.Data().polygonClip, (std::vector<math::PointF>{{0, 0}, {1, 0}, {0.5f, 1}}));
  EXPECT_EQ(v.PolygonClip(), points);
  std::vector<math::PointF> empty;
  v.SetPolygonClip(&empty);
  EXPECT_FALSE(v.Data().polygonClip.has_value());
}

TEST(ViewportGeometry, HollowRangesAreNormalised) {
  const math::RectangleF big(20, 20, 50, 50), small(30, 30, 10, 10);
  struct Case {
    const char* name;
    std::vector<math::RectangleF> in;
    std::vector<math::RectangleF> out;
  };
  // The frame runs from 0 to 200 by 0 to 100. A range ending at x = 0 or starting at x = 200 only
  // touches it and is dropped. In the last case the third range spans 12 to 28 both ways, so
  // neither of the others holds it alone but together they do.
  const Case cases[] = {
      {"small inside big", {big, small}, {big}},
      {"big after small", {small, big}, {big}},
      {"near twins keep the first", {{20, 20, 10, 10}, {20.0005f, 20, 10, 10}}, {{20, 20, 10, 10}}},
      {"outside or touching", {{-50, 0, 50, 10}, {200, 0, 10, 10}, {10, 10, 5, 5}}, {{10, 10, 5, 5}}},
      {"covered by two others", {{10, 10, 20, 10}, {10, 20, 20, 10}, {12, 12, 16, 16}}, {{10, 10, 20, 10}, {10, 20, 20, 10}}},
  };
  for (const Case& c : cases) {
    ed::Viewport v;
    v.SetRange({0, 0, 200, 100});
    std::vector<math::RectangleF> list = c.in;
    v.SetHollowRangeList(&list);
    EXPECT_EQ(v.HollowRangeList(), c.out) << c.name;
  }
}

TEST(ViewportGeometry, HollowRangesMoveAndTurn) {
  ed::Viewport v;
  v.SetRange({0, 0, 200, 100});
  std::vector<math::RectangleF> list{{90, 45, 10, 4}};
  v.SetHollowRangeList(&list);
  // A turn by 45 degrees leaves the list alone.
  v.Rotate90ViewportHollowEdges(45);
  EXPECT_EQ(v.HollowRangeList(), list);
  v.Rotate90ViewportHollowEdges(90);
  // Centre (95, 47) turned about (100, 50) by 90 degrees is (103, 45): 4 x 10 about it.
  ASSERT_EQ(v.HollowRangeList().size(), 1u);
  const math::RectangleF turned = v.HollowRangeList()[0];
  EXPECT_FLOAT_EQ(turned.Width, 4.0f);
  EXPECT_FLOAT_EQ(turned.Height, 10.0f);
  EXPECT_FLOAT_EQ(turned.X + turned.Width * 0.5f, 103.0f);
  EXPECT_FLOAT_EQ(turned.Y + turned.Height * 0.5f, 45.0f);
  // A range moved out of the frame is dropped, not kept outside it.
  v.OffsetViewportHollowEdges(1000, 0);
  EXPECT_TRUE(v.HollowRangeList().empty());
}

TEST_F(ViewportFixture, SavingTheScrollPositionIsUndoable) {
  ed::Viewport& v = Add();
  const tools::Dictionary start = Written(v);
  // With no scroll pending the offset itself cannot change, so the saved offset is the only thing
  // the undo has to take back.
  RecordOf(v).ScrollOffset = {0, 0, 0};
  v.SaveOffsetByCurrentScrollPosition();  // offset unchanged, saved offset set
  EXPECT_TRUE(v.HasSavedOffset());
  db.EndStep();
  ASSERT_TRUE(db.Undo());
  EXPECT_FALSE(v.HasSavedOffset());
  EXPECT_TRUE(Written(v) == start);
}

// Changing the anchor or the lock folds the host's scroll into the offset first, as every
// other change does: undoing the change gives back the scrolled view, not the one before the
// scroll.
TEST_F(ViewportFixture, AnchorAndLockChangesKeepTheHostsScroll) {
  const std::function<void(ed::Viewport&)> changes[] = {
      [](ed::Viewport& v) { v.SetBaseAlignment(Alignment::Center); },
      [](ed::Viewport& v) { v.SetLock(true); },
  };
  for (const auto& change : changes) {
    ed::Viewport& v = Add();
    RecordOf(v).ScrollOffset = {3, 4, 0};
    db.BeginStep("change");
    change(v);
    db.EndStep();
    EXPECT_EQ(RecordOf(v).ScrollOffset, math::Point());
    EXPECT_EQ(RecordOf(v).Offset(), math::Point(13, 24, 0));
    ASSERT_TRUE(db.Undo());
    EXPECT_EQ(RecordOf(v).Offset(), math::Point(13, 24, 0));
  }
}

// Margins and the anchor position ask for a rebuild of the drawn content only while it is
// clipped; an unclipped viewport is redrawn with its layout and is not scrolled.
TEST_F(ViewportFixture, MarginAndLocationChangesRebuildOnlyClippedContent) {
  const std::function<void(ed::Viewport&)> changes[] = {
      [](ed::Viewport& v) { v.SetMarginLeft(5); },   [](ed::Viewport& v) { v.SetMarginTop(5); },
      [](ed::Viewport& v) { v.SetMarginRight(5); },  [](ed::Viewport& v) { v.SetMarginBottom(5); },
      [](ed::Viewport& v) { v.SetLocationX(50); },   [](ed::Viewport& v) { v.SetLocationY(70); },
  };
  for (const bool clipped : {false, true}) {
    for (const auto& change : changes) {
      ed::Viewport& v = Add();
      drawing::Viewport& r = RecordOf(v);
      r.ForceClipCreateDrawEntity = clipped;
      r.UpdateDrawEntity = false;
      db.Refresh();
      change(v);
      EXPECT_EQ(r.UpdateDrawEntity, clipped);
      EXPECT_FALSE(Requested("UpdateDrawEntityByScroll(" + std::to_string(v.ID()) + ")"));
      EXPECT_TRUE(Requested("SetRedrawLayout(1)"));
    }
  }
}

// The marks of a section viewport take their cutting line again when its clip box or frame
// changes; deleting a viewport drops the offsets every mark kept for it (undo brings them
// back), and a mark still keeping some for a viewport that is gone fails its check.
TEST_F(ViewportFixture, SectionMarksFollowTheirViewportAndForgetADeletedOne) {
  auto owned = Sample();
  owned->SetView({0, 90, 0});  // looking north
  ed::Viewport& section = Add(std::move(owned));
  auto ownedMark = std::make_unique<ed::SectionViewMark>();
  ed::SectionViewMark& mark = *ownedMark;
  const tools::UInt32Collection marks{db.Add(std::move(ownedMark))};
  mark.SetTargetViewportID(section.ID());
  section.SetSectionViewMarkIDs(&marks);
  db.EndStep();

  const drawing::ViewportClip clip(math::Box({1000, 6000, 0}, {15000, 9000, 3600}));
  section.SetClip(&clip);
  EXPECT_TRUE(mark.BasePoint().IsNear({8000, 6000, 1800}));
  EXPECT_NEAR(mark.DistanceOfHorizon(), 14000, 1e-6);
  section.SetClip(nullptr);
  EXPECT_NEAR(mark.DistanceOfHorizon(), 20000, 1e-6);  // the 200-wide frame at 1/100
  section.SetSizeWidth(300);
  EXPECT_NEAR(mark.DistanceOfHorizon(), 30000, 1e-6);
  section.SetRangeWidth(250);
  EXPECT_NEAR(mark.DistanceOfHorizon(), 25000, 1e-6);
  db.EndStep();

  ed::Viewport& plan = Add();
  const std::uint32_t planID = plan.ID();
  using Offsets = ed::SectionViewMark::OffsetTable;
  mark.SetMarkOffsetsL({{planID, {5, 0}}, {section.ID(), {1, 1}}});
  mark.SetTextOffsetsR({{planID, {2, 2}}});
  db.EndStep();
  db.BeginStep("delete");
  ASSERT_TRUE(db.Delete(planID));
  db.EndStep();
  EXPECT_EQ(mark.MarkOffsetsL(), (Offsets{{section.ID(), {1, 1}}}));
  EXPECT_TRUE(mark.TextOffsetsR().empty());
  EXPECT_TRUE(mark.CheckParameters(nullptr));
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(mark.MarkOffsetsL().size(), 2u);
  EXPECT_EQ(mark.TextOffsetsR().size(), 1u);

  // As read from a file that kept them for viewport 999, which it no longer has.
  mark.SetMarkOffsetsR({{999, {1, 0}}});
  std::vector<std::string> errs;
  EXPECT_FALSE(mark.CheckParameters(&errs));
  EXPECT_EQ(errs, std::vector<std::string>{"Offsets are kept for viewport 999, which the drawing does not hold"});
}

}  // namespace plinth::test
