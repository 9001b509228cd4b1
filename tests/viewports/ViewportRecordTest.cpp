#include <gtest/gtest.h>

#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "tests/viewports/ViewportFixture.h"

namespace plinth::test {

namespace {

// Keeps the order of the list and any repeats, so a comparison also shows a viewport that is
// listed twice.
std::vector<std::uint32_t> ListIDs(const drawing::Layout& layout) {
  std::vector<std::uint32_t> ids;
  for (const drawing::Viewport* r : layout.ViewportList.List()) ids.push_back(r->ID);
  return ids;
}

}  // namespace

TEST_F(ViewportFixture, AddEventBuildsTheRecordAndItsLayout) {
  ed::Viewport& v = Add();
  drawing::Viewport& r = RecordOf(v);
  EXPECT_EQ(r.Name, "Plan");
  EXPECT_EQ(r.Range, math::RectangleF(10, 20, 200, 100));
  EXPECT_EQ(r.Scale, 0.01);
  EXPECT_EQ(r.Offset(), math::Point(10, 20, 0));
  EXPECT_EQ(r.Title, "Plan 1/100 [Plan]");  // the standard "View" list names the plan view
  // The layout had no record yet: one was made, the viewport listed and the sheet redrawn.
  drawing::Layout* layout = db.Layouts()[1];
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(r.Layout, layout);
  EXPECT_EQ(ListIDs(*layout), std::vector<std::uint32_t>{v.ID()});
  EXPECT_TRUE(r.UpdateDrawEntity);
}

TEST_F(ViewportFixture, OpeningDropsHiddenIDsOfVanishedEntitiesOnly) {
  // The box is added first, so its ID belongs to a living entity when the viewports arrive; 9999
  // belongs to none.
  const std::uint32_t box = db.Add(std::make_unique<entities::FacilityBox>("AHU", math::Box({0, 0, 0}, {1, 1, 1})));
  for (int code : {databases::DatabaseEventArg::AddOpening, databases::DatabaseEventArg::AddRestore}) {
    auto v = Sample();
    const tools::UInt32Collection hide{box, 9999};
    v->SetHideEntityIDs(&hide);
    ed::Viewport& ref = *v;
    if (code == databases::DatabaseEventArg::AddOpening)
      db.AddWhileOpening(std::move(v), 500);
    else
      db.Add(std::move(v));
    // Opening filters the list down to the box. The ordinary Add keeps 9999 too. Entity and record
    // must agree either way.
    const tools::UInt32Collection expected =
        code == databases::DatabaseEventArg::AddOpening ? tools::UInt32Collection{box} : hide;
    EXPECT_EQ(ref.HideEntityIDs(), expected) << code;
    EXPECT_EQ(*RecordOf(ref).HideEntityIDs, expected) << code;
  }
}

// Read fills the record ahead of the add event; whatever changes in between (the open's own
// dropping of vanished IDs, a setter) is what the record shows.
TEST_F(ViewportFixture, TheRecordOfAReadViewportShowsWhatChangedBeforeItsAdd) {
  const std::uint32_t box = db.Add(std::make_unique<entities::FacilityBox>("AHU", math::Box({0, 0, 0}, {1, 1, 1})));
  auto source = Sample();
  const tools::UInt32Collection hide{box, 9999};
  source->SetHideEntityIDs(&hide);
  drawing::Mask mask;
  mask.SetDisplay(7, false);
  source->SetLayerMask(mask);
  const tools::Dictionary row = Written(*source);

  auto asRead = ReadBack(row);
  ed::Viewport& read = *asRead;
  db.AddWhileOpening(std::move(asRead), 500);
  EXPECT_EQ(RecordOf(read).Title, "Plan 1/100 [Plan]");
  EXPECT_EQ(RecordOf(read).LayerMask, mask);
  EXPECT_EQ(*RecordOf(read).HideEntityIDs, tools::UInt32Collection{box});

  auto changed = ReadBack(row);
  changed->SetName("Section");
  changed->SetScale(0.02);
  changed->SetLayerMask(drawing::Mask());
  const tools::UInt32Collection none;
  changed->SetHideEntityIDs(&none);
  ed::Viewport& ref = *changed;
  db.AddWhileOpening(std::move(changed), 501);
  const drawing::Viewport& r = RecordOf(ref);
  EXPECT_EQ(r.Name, "Section");
  EXPECT_EQ(r.Scale, 0.02);
  EXPECT_EQ(r.Title, "Section 1/50 [Plan]");
  EXPECT_TRUE(r.LayerMask.IsEmpty());
  EXPECT_FALSE(r.HideEntityIDs.has_value());
}

TEST_F(ViewportFixture, RebuildDecidesBetweenScrollAndRedraw) {
  struct Case {
    bool clipCreates;
    bool expectDraw;
    bool expectScroll;
  };
  // If only the offset differs, moving what is already drawn is enough and a scroll is requested.
  // If the clip takes part in creating the drawing, moved content would be cut at the old place,
  // so a full redraw is flagged instead.
  for (const Case c : {Case{false, false, true}, Case{true, true, false}}) {
    ed::Viewport& v = Add();
    drawing::Viewport& r = RecordOf(v);
    // Adding the viewport has set this flag, so it is cleared to show what the event alone does.
    r.UpdateDrawEntity = false;
    r.ForceClipCreateDrawEntity = c.clipCreates;
    r.ScrollOffset = {5, 5, 0};  // the user scrolled
    db.Refresh();
    v.RestoreToDatabaseEvent({});
    // The event pushes the entity's state into the record: the scrolled (15, 25) goes back to (10,
    // 20) and the pending scroll is dropped, where a read through the entity would have taken it
    // over.
    EXPECT_EQ(r.Offset(), math::Point(10, 20, 0));
    EXPECT_EQ(r.ScrollOffset, math::Point());
    EXPECT_EQ(r.UpdateDrawEntity, c.expectDraw);
    EXPECT_EQ(Requested("UpdateDrawEntityByScroll(" + std::to_string(v.ID()) + ")"), c.expectScroll);
  }
}

TEST_F(ViewportFixture, PrintDesignsAloneRedrawByLayer) {
  ed::Viewport& v = Add();
  drawing::Viewport& r = RecordOf(v);
  drawing::PrintDesigns designs;
  // The entity has no print designs, so a single entry for layer 3 in the record is enough to make
  // the two differ.
  designs.Set(3, {false, 0, 0, 0});
  designs.CopyTo(r.LayerPrintDesigns);  // differs from the entity now
  // Both flags are cleared before each event, since one left over from Add would hide the decision
  // under test.
  r.UpdateDrawEntity = r.UpdateDrawEntityByLayer = false;
  v.RestoreToDatabaseEvent({});
  EXPECT_TRUE(r.UpdateDrawEntityByLayer);
  EXPECT_FALSE(r.UpdateDrawEntity);
  EXPECT_TRUE(r.LayerPrintDesigns.IsEmpty());
  // With the view differing too, only the full redraw is asked for.
  designs.CopyTo(r.LayerPrintDesigns);
  r.View = {90, 0, 0};
  r.UpdateDrawEntity = r.UpdateDrawEntityByLayer = false;
  v.RestoreToDatabaseEvent({});
  // A full redraw covers the layers as well, so the by-layer flag stays off. The record's print
  // designs are still brought back to the entity's.
  EXPECT_TRUE(r.UpdateDrawEntity);
  EXPECT_FALSE(r.UpdateDrawEntityByLayer);
  EXPECT_TRUE(r.LayerPrintDesigns.IsEmpty());
}

TEST_F(ViewportFixture, HostEditsInTheRecordArePulledBeforeAChangeAndAWrite) {
  ed::Viewport& v = Add();
  drawing::Viewport& r = RecordOf(v);
  r.ScrollOffset = {1, 2, 0};
  r.AutoHiddenLine = true;
  r.LayerMask.SetDisplay(4, false);
  // Read before Written is called, because writing folds the scroll into the entity. At this point
  // (11, 22) can only be the base (10, 20) plus the record's scroll (1, 2).
  EXPECT_EQ(v.Offset(), math::Point(11, 22, 0));  // read through
  const tools::Dictionary d = Written(v);
  auto back = ReadBack(d);
  // Data() shows the stored offset of the copy, which has no record to read through, so the scroll
  // must have been in the dictionary.
  EXPECT_EQ(back->Data().offset, math::Point(11, 22, 0));
  EXPECT_TRUE(back->AutoHiddenLine());
  EXPECT_FALSE(back->LayerMask().Display(4));
  EXPECT_EQ(r.ScrollOffset, math::Point());  // the scroll is folded
  EXPECT_TRUE(v.WritesHostState());
}

TEST_F(ViewportFixture, MovingBetweenLayoutsKeepsBothListsAndSheetsRight) {
  ed::Viewport& v = Add();
  // The second layout gets its record here, so that both lists can be looked at after the move.
  db.Layouts().Add(std::make_unique<drawing::Layout>(2));
  v.SetLayoutID(2);
  EXPECT_TRUE(ListIDs(*db.Layouts()[1]).empty());
  EXPECT_EQ(ListIDs(*db.Layouts()[2]), std::vector<std::uint32_t>{v.ID()});
  EXPECT_EQ(RecordOf(v).Layout, db.Layouts()[2]);
  // Both sheets need drawing again: the old one to lose the viewport, the new one to show it.
  EXPECT_TRUE(Requested("SetRedrawLayout(1)"));
  EXPECT_TRUE(Requested("SetRedrawLayout(2)"));
  db.EndStep();
  // Undo puts the record back on the first sheet only.
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(v.LayoutID(), 1u);
  EXPECT_EQ(ListIDs(*db.Layouts()[1]), std::vector<std::uint32_t>{v.ID()});
  EXPECT_TRUE(ListIDs(*db.Layouts()[2]).empty());
  // Layout 0 stands for no sheet: the viewport leaves its list and the record points to no layout.
  v.SetLayoutID(0);
  EXPECT_TRUE(ListIDs(*db.Layouts()[1]).empty());
  EXPECT_EQ(RecordOf(v).Layout, nullptr);
}

TEST_F(ViewportFixture, DeleteWithdrawsTheRecordAndUndoRestoresIt) {
  ed::Viewport& v = Add();
  // The ID is kept because the entity is looked up again after the undo; v is not used once it has
  // been deleted.
  const std::uint32_t id = v.ID();
  v.SetScale(0.02);
  db.EndStep();
  // Taken after the scale change, so it is the state the first undo has to bring back in full.
  const tools::Dictionary before = Written(v);
  ASSERT_TRUE(db.Delete(id));
  db.EndStep();
  EXPECT_EQ(db.Viewports()[id], nullptr);
  EXPECT_TRUE(ListIDs(*db.Layouts()[1]).empty());
  EXPECT_TRUE(Requested("SetUpdateShadingEntityByViewport(" + std::to_string(id) + ")"));
  ASSERT_TRUE(db.Undo());
  auto* back = dynamic_cast<ed::Viewport*>(db.FindEntity(id));
  ASSERT_NE(back, nullptr);
  // The undo of the deletion restores the changed scale 0.02, a new record and the place in the
  // layout's list. The scale change was a step of its own and is undone separately.
  EXPECT_TRUE(Written(*back) == before);
  EXPECT_EQ(RecordOf(*back).Scale, 0.02);
  EXPECT_EQ(ListIDs(*db.Layouts()[1]), std::vector<std::uint32_t>{id});
  // Undoing the scale change puts entity and record back together.
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(back->Scale(), 0.01);
  EXPECT_EQ(RecordOf(*back).Scale, 0.01);
  EXPECT_EQ(RecordOf(*back).Offset(), back->Offset());
}

TEST_F(ViewportFixture, AnEmptyNameFollowsTheLayout) {
  ed::Viewport& v = Add();
  db.Layouts()[1]->Name = "1F";
  v.SetName("");
  EXPECT_TRUE(v.DependOnLayout());
  EXPECT_EQ(v.Name(), "1F");
  EXPECT_EQ(RecordOf(v).Title, "1F 1/100 [Plan]");
  const std::size_t backups = db.BackupCount();
  // The name already follows the layout, so nothing changes and no snapshot is taken.
  v.SetName("");
  EXPECT_EQ(db.BackupCount(), backups);
  v.SetName("1F");  // the same text, now typed: no longer layout-dependent
  EXPECT_FALSE(v.DependOnLayout());
  EXPECT_GT(db.BackupCount(), backups);
  v.SetReferenceViewportNames("A,B");
  EXPECT_EQ(RecordOf(v).ViewportNames, (std::vector<std::string>{"A", "B"}));
  // An empty text removes the list of names from entity and record, rather than storing a list
  // with one empty name.
  v.SetReferenceViewportNames("");
  EXPECT_FALSE(v.Data().viewportNames.has_value());
  EXPECT_FALSE(RecordOf(v).ViewportNames.has_value());
}

TEST_F(ViewportFixture, DrawingHooks) {
  ed::Viewport& v = Add();
  drawing::DrawingSurface sheet;
  sheet.SetLayoutID(1);
  // The viewport draws only on a surface of type Layout whose layout ID matches its own; either
  // one being wrong is enough to refuse.
  EXPECT_TRUE(v.IsDraw(sheet));
  sheet.SetLayoutID(2);
  EXPECT_FALSE(v.IsDraw(sheet));
  sheet.SetLayoutID(1);
  sheet.SetType(drawing::DrawingSurfaceType::Model);
  EXPECT_FALSE(v.IsDraw(sheet));
  sheet.SetType(drawing::DrawingSurfaceType::Layout);
  // -1 while the frame is not printed; with EnablePrint on it becomes 3.
  EXPECT_EQ(v.SortNoForExport2D(), -1);

  sheet.SetCreateDrawEntityMode(drawing::CreateDrawEntityMode::Print);
  std::optional<drawing::DrawEntity> plain = v.CreateDrawEntity(sheet);
  ASSERT_TRUE(plain);
  // Without a printed frame the entity draws nothing but can still be found by its frame range.
  // Once the frame is printed, the rectangle takes that part and the search range is gone.
  EXPECT_EQ(plain->SearchRanges(), std::vector<math::RectangleF>{v.Range()});
  EXPECT_TRUE(plain->DrawItems().empty());

  v.SetEnablePrint(true);
  EXPECT_EQ(v.SortNoForExport2D(), 3);
  std::optional<drawing::DrawEntity> printed = v.CreateDrawEntity(sheet);
  ASSERT_TRUE(printed);
  EXPECT_TRUE(printed->SearchRanges().empty());
  ASSERT_EQ(printed->DrawItems().size(), 1u);
  EXPECT_TRUE(std::holds_alternative<primitives::Rectangle>(printed->DrawItems()[0]));

  const drawing::SearchPoints points = v.CreateSearchPoints(sheet);
  EXPECT_EQ(points.Names(), (std::vector<std::string>{"LeftBottomPoint", "RightBottomPoint", "LeftTopPoint",
                                                      "RightTopPoint", "OnLineTop", "OnLineLeft", "OnLineBottom",
                                                      "OnLineRight"}));
  // The far corner is (10 + 200, 20 + 100).
  EXPECT_EQ(points.Find("RightTopPoint")->Start, math::Point(210, 120, 0));
}

TEST(ViewportFrame, NameLabelSitsInsideTheChosenCorner) {
  auto v = ViewportFixture::Sample();  // frame (10, 20) 200 x 100, "Plan", 1/100
  v->SetEnableViewportNamePrint(true);
  primitives::PrimitiveList list = v->GetFramePrimitives();
  ASSERT_EQ(list.Count(), 1u);  // no frame printed, only the label
  const auto& label = std::get<primitives::Text>(list[0]);
  EXPECT_EQ(label.Setting.String, "Plan 1/100");
  EXPECT_EQ(label.Point, math::Point(12, 118, 0));  // upper left, 2 in from each edge
  EXPECT_DOUBLE_EQ(label.Setting.Magnification, 0.8);
  // The lower right corner is (210, 20), and 2 inward from both edges gives (208, 22). The print
  // type ViewportName leaves out the scale.
  v->SetViewportNamePosition(primitives::TextAlignment::RightBottom);
  v->SetViewportNamePrint(ed::ViewportNamePrintType::ViewportName);
  list = v->GetFramePrimitives();
  EXPECT_EQ(std::get<primitives::Text>(list[0]).Setting.String, "Plan");
  EXPECT_EQ(std::get<primitives::Text>(list[0]).Point, math::Point(208, 22, 0));
}

TEST_F(ViewportFixture, HollowRangesCutTheFrameOutlineAndItsSnapPoints) {
  ed::Viewport& v = Add();
  // A notch in the lower-left corner and a hole in the middle.
  std::vector<math::RectangleF> hollows{{0, 10, 50, 50}, {100, 60, 20, 20}};
  v.SetHollowRangeList(&hollows);
  drawing::Viewport& r = RecordOf(v);
  ASSERT_EQ(r.HollowEdgeOutlines().size(), 1u);
  // One corner is lost and three come with the notch: 4 - 1 + 3 = 6.
  EXPECT_EQ(r.HollowEdgeOutlines()[0].size(), 6u);  // the frame with one corner cut away
  ASSERT_EQ(r.HollowEdgeHoles().size(), 1u);
  EXPECT_EQ(r.HollowEdgeHoles()[0].size(), 4u);
  drawing::DrawingSurface sheet;
  const drawing::SearchPoints points = v.CreateSearchPoints(sheet);
  // The corner was cut away, so there must be no snap point in the empty space.
  EXPECT_EQ(points.Find("LeftBottomPoint"), nullptr);
  std::size_t passPoints = 0;
  for (const drawing::SearchPoint& p : points) passPoints += p.Name == "PassPoint";
  // One for each vertex that is left: 6 on the outline and 4 around the hole.
  EXPECT_EQ(passPoints, 10u);
  v.SetEnablePrint(true);
  const primitives::PrimitiveList frame = v.GetFramePrimitives();
  // With hollows the frame is a closed polyline instead of a rectangle. The list still has one
  // element, so the hole adds no primitive of its own.
  ASSERT_EQ(frame.Count(), 1u);
  EXPECT_TRUE(std::get<primitives::Polyline>(frame[0]).Closed);
}

// A hollow range cuts the drawn content whether it lies inside the frame or across its
// edge: after a change of frame or offset the content is rebuilt, not scrolled.
TEST_F(ViewportFixture, HollowRangesInsideOrAcrossTheFrameClipTheContent) {
  const std::vector<math::RectangleF> cases[] = {
      {{100, 60, 20, 20}},  // a hole inside
      {{0, 10, 50, 50}},    // a notch across the lower-left corner
      {{100, 60, 20, 20}, {0, 10, 50, 50}},
  };
  for (const auto& hollows : cases) {
    ed::Viewport& v = Add();
    drawing::Viewport& r = RecordOf(v);
    EXPECT_FALSE(r.ClipCreateDrawEntity());
    std::vector<math::RectangleF> list = hollows;
    v.SetHollowRangeList(&list);
    EXPECT_TRUE(r.ClipCreateDrawEntity()) << hollows.size() << " at " << hollows[0].X;
    r.UpdateDrawEntity = false;
    db.Refresh();
    v.SetOffset({30, 40, 0});
    EXPECT_TRUE(r.UpdateDrawEntity);
    EXPECT_FALSE(Requested("UpdateDrawEntityByScroll(" + std::to_string(v.ID()) + ")"));
    std::vector<math::RectangleF> none;
    v.SetHollowRangeList(&none);
    EXPECT_FALSE(r.ClipCreateDrawEntity());
  }
}

// A viewport given an empty name before it joins its layout follows the layout's name from
// the moment it is added; a drawing being opened keeps the name it stored.
TEST_F(ViewportFixture, AnEmptyNameGivenBeforeTheAddTakesTheLayoutsName) {
  db.Layouts().Add(std::make_unique<drawing::Layout>(7))->Name = "1F";
  auto owned = Sample(7);
  owned->SetName("");
  EXPECT_TRUE(owned->DependOnLayout());
  ed::Viewport& v = Add(std::move(owned));
  EXPECT_EQ(v.Name(), "1F");
  EXPECT_EQ(RecordOf(v).Name, "1F");
  EXPECT_TRUE(v.CheckParameters(nullptr));

  auto opened = Sample(7);
  opened->SetName("");
  ed::Viewport& stored = *opened;
  ASSERT_TRUE(db.AddWhileOpening(std::move(opened), 500));
  EXPECT_EQ(stored.Name(), "Plan");
}

// The outlines are computed when first asked for, yet answer for the frame as it was when
// the hollow ranges were given.
TEST_F(ViewportFixture, HollowOutlinesAnswerForTheFrameTheyWereGivenWith) {
  drawing::Viewport r;
  r.Range = {0, 0, 200, 120};
  const std::vector<math::RectangleF> hollows{{0, 10, 50, 50}};
  std::vector<math::PointArray> outlines, holes;
  drawing::Viewport::CreateHollowEdgePoints(r.Range, hollows, outlines, holes);
  r.UpdateHollowEdgePoints(hollows);
  r.Range = {500, 500, 10, 10};  // moved away before anyone asked
  EXPECT_TRUE(r.ClipCreateDrawEntity());
  EXPECT_EQ(r.HollowEdgeOutlines(), outlines);
  EXPECT_EQ(r.HollowEdgeHoles(), holes);
  // A range that covers the frame whole leaves nothing to draw and nothing to clip.
  r.Range = {0, 0, 200, 120};
  r.UpdateHollowEdgePoints({{-10, -10, 300, 300}});
  EXPECT_TRUE(r.HollowEdgeOutlines().empty());
  EXPECT_FALSE(r.ClipCreateDrawEntity());
}

}  // namespace plinth::test
