#include <gtest/gtest.h>

#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/layouts/Layout.h"
#include "plinth/viewports/Viewport.h"
#include "tests/layouts/LayoutFixture.h"

namespace plinth::test {
namespace {

using drawing::Mask;
using math::SizeF;

// Builds a detached sheet that a test can still adjust before handing it to the database. The
// default 420 x 297 is the size the record names "A3 Landscape".
std::unique_ptr<ed::Layout> Sheet(const std::string &name = "Plan",
                                  SizeF size = {420, 297}) {
  auto l = std::make_unique<ed::Layout>();
  l->SetName(name);
  l->SetPaperSize(size);
  return l;
}

Mask Hidden(std::uint32_t layerID) {
  Mask m;
  m.SetDisplay(layerID, false);
  return m;
}

class LayoutTest : public LayoutFixture {
protected:
  // Hands out the live record, not a copy, so a test can write to it and play the part of the
  // host. The layout must be in the database, since the record is looked up by its ID.
  ed::Layout::Record &RecordOf(const ed::Layout &l) {
    auto *r = db.Layouts()[l.ID()];
    EXPECT_NE(r, nullptr);
    return *r;
  }
  // Runs `change` and answers how many snapshots it took; the requests stay
  // readable.
  template <class Fn> std::size_t Snapshots(Fn change) {
    // Refresh has to come before the change: it empties the request list, so that a Count made
    // afterwards sees only what the change asked for. This also means each call discards the
    // requests of the one before.
    db.Refresh();
    const std::size_t before = db.BackupCount();
    change();
    return db.BackupCount() - before;
  }
};

TEST_F(LayoutTest, AddingPublishesTheRecordAndRemovingWithdrawsIt) {
  auto sheet = Sheet();
  sheet->SetTabGroup("Plans");
  sheet->SetLayerMask(Hidden(3));
  const std::uint32_t id = db.Add(std::move(sheet));
  auto &l = dynamic_cast<ed::Layout &>(*db.FindEntity(id));
  const auto &r = RecordOf(l);
  EXPECT_EQ(r.Name, "Plan");
  EXPECT_EQ(r.Size, SizeF(420, 297));
  EXPECT_EQ(r.PaperName, "A3 Landscape");
  EXPECT_EQ(r.TabGroup, "Plans");
  EXPECT_FALSE(r.LayerMask.Display(3));
  EXPECT_EQ(db.RequestCount("InvalidateTabPanel"), 1u);
  EXPECT_EQ(db.TabPanel().Find(id)->Name, "Plan");
  db.EndStep();
  ASSERT_TRUE(db.Delete(id));
  EXPECT_EQ(db.Layouts()[id], nullptr);
  EXPECT_EQ(db.TabPanel().Find(id), nullptr);
  EXPECT_EQ(db.RequestCount("InvalidateTabPanel"), 2u);
  // Closing the drawing withdraws the record and asks for no panel refresh.
  db.Undo();
  ASSERT_NE(db.Layouts()[id], nullptr);
  const std::size_t beforeClose = db.RequestCount("InvalidateTabPanel");
  db.Close();
  EXPECT_EQ(db.Layouts()[id], nullptr);
  EXPECT_EQ(db.RequestCount("InvalidateTabPanel"), beforeClose);
}

struct SizeCase {
  const char *Name;
  float Start;
  float Assigned;
  float Expected;
  bool Changes;
};
// Shown by its name, so that the test's name is the same in every build.
void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.Name; }

class LayoutSizeTest : public LayoutTest,
                       public ::testing::WithParamInterface<SizeCase> {};

// The order of cutting and comparing shows at the limit: 5000 assigned to a sheet 4000 wide is
// first cut to 4000, then found equal, and leaves no snapshot. Comparing first would see 5000
// against 4000 and record a change that alters nothing.
TEST_P(LayoutSizeTest, SidesAreCutTo4000BeforeTheComparison) {
  const SizeCase &c = GetParam();
  auto &l = Add(Sheet("Plan", {c.Start, 297}));
  EXPECT_EQ(Snapshots([&] { l.SetPaperWidth(c.Assigned); }),
            c.Changes ? 1u : 0u);
  EXPECT_EQ(l.PaperWidth(), c.Expected);
  EXPECT_EQ(RecordOf(l).Size.Width, c.Expected);
  EXPECT_EQ(Count("SetRedrawLayout"), c.Changes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutSizeTest,
    ::testing::Values(SizeCase{"AboveTheLimitOnTheLimit", 4000, 5000, 4000,
                               false},
                      SizeCase{"AboveTheLimitIsCut", 420, 4500, 4000, true},
                      SizeCase{"EqualIsNoChange", 420, 420, 420, false},
                      SizeCase{"Below", 420, 594, 594, true}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(LayoutTest, PaperNamesSetTheSizeAndUnknownNamesAreRefused) {
  auto &l = Add(Sheet());
  EXPECT_TRUE(l.SetParameter("PaperName", "A3 Portrait"));
  EXPECT_EQ(l.PaperSize(), SizeF(297, 420));
  EXPECT_EQ(RecordOf(l).PaperName, "A3 Portrait");
  std::optional<std::string> text;
  // The parameter answers the bare format name, while the record's name carries the orientation as
  // well. That is why "A3" can be assigned back below without turning the portrait sheet.
  ASSERT_TRUE(l.GetParameter("PaperName", text));
  EXPECT_EQ(text, "A3");
  // The current name keeps the orientation; an unknown one changes nothing and
  // answers false.
  EXPECT_EQ(Snapshots([&] { EXPECT_TRUE(l.SetParameter("PaperName", "A3")); }),
            0u);
  EXPECT_EQ(
      Snapshots([&] { EXPECT_FALSE(l.SetParameter("PaperName", "nonsense")); }),
      0u);
  EXPECT_EQ(l.PaperSize(), SizeF(297, 420));
  EXPECT_TRUE(db.PendingRequests().empty());
  // Changing one side leaves the other alone, so 297 x 420 becomes 500 x 420. No paper format has
  // that size, and the record's name falls back to the measurements.
  EXPECT_TRUE(l.SetParameter("PaperWidth", "500"));
  EXPECT_EQ(RecordOf(l).PaperName, "500 x 420");
  EXPECT_FALSE(l.SetParameter("PaperHeight", "tall"));
}

// The parameter takes an empty name as the setter does; the check reports it.
TEST_F(LayoutTest, AnEmptyNameIsTakenAsAParameterAndReportedByTheCheck) {
  auto &l = Add(Sheet());
  EXPECT_EQ(Snapshots([&] { EXPECT_TRUE(l.SetParameter("Name", "")); }), 1u);
  EXPECT_EQ(l.Name(), "");
  EXPECT_FALSE(l.CheckParameters(nullptr));
  EXPECT_TRUE(l.SetParameter("Name", "Plan 2"));
  EXPECT_EQ(l.Name(), "Plan 2");
  EXPECT_TRUE(l.CheckParameters(nullptr));
}

TEST_F(LayoutTest, TabSettingsReachTheRecordAndTheTabPanel) {
  auto &l = Add(Sheet());
  EXPECT_EQ(l.TabGroupText(), "Unset");
  EXPECT_EQ(l.FullName(), "Unset-Plan");
  struct Step {
    const char *Parameter;
    const char *Value;
  };
  // Each setting is assigned twice. The first time takes one snapshot and one tab panel update,
  // the second finds the value equal and does neither.
  for (const Step &s : {Step{"TabColor", "255"}, Step{"TabGroup", "Plans"},
                        Step{"TabHide", "True"}}) {
    SCOPED_TRACE(s.Parameter);
    EXPECT_EQ(
        Snapshots([&] { EXPECT_TRUE(l.SetParameter(s.Parameter, s.Value)); }),
        1u);
    EXPECT_EQ(Count("UpdateTabPanel"), 1u);
    EXPECT_EQ(
        Snapshots([&] { EXPECT_TRUE(l.SetParameter(s.Parameter, s.Value)); }),
        0u);
    EXPECT_EQ(Count("UpdateTabPanel"), 0u);
  }
  const auto *tab = db.TabPanel().Find(l.ID());
  EXPECT_EQ(tab->TabColor, 255u);
  EXPECT_EQ(tab->TabGroup, "Plans");
  EXPECT_TRUE(tab->TabHide);
  EXPECT_EQ(l.FullName(), "Plans-Plan");
  // The print mark is stored in the record too, but the tab panel does not depend on it, so a
  // snapshot is taken and no request follows.
  EXPECT_EQ(Snapshots([&] { l.SetPrintMark(3); }), 1u);
  EXPECT_EQ(RecordOf(l).PrintMark, 3);
  EXPECT_TRUE(db.PendingRequests().empty());
  // Without a record the fields still change, the tab panel is left alone.
  db.Layouts().Remove(l.ID());
  // Clears the earlier requests, so the final count covers only the two setters called without a
  // record.
  db.Refresh();
  l.SetTabGroup("Other");
  l.SetName("Other");
  EXPECT_EQ(l.FullName(), "Other-Other");
  EXPECT_EQ(Count("UpdateTabPanel"), 0u);
}

TEST_F(LayoutTest, RenameGivesDependentViewportsTheNewNameInTheSameUndoStep) {
  auto &l = Add(Sheet("Level 1"));
  auto follows = std::make_unique<ed::Viewport>();
  follows->SetLayoutID(l.ID());
  follows->SetName(""); // follows the layout's name
  auto own = std::make_unique<ed::Viewport>();
  own->SetLayoutID(l.ID());
  own->SetName("Detail A");
  auto &v1 = Add(std::move(follows));
  auto &v2 = Add(std::move(own));
  // Both viewports must be registered in the layout's record before the rename, as that list is
  // how a layout is tied to its viewports.
  ASSERT_EQ(RecordOf(l).ViewportList.Count(), 2u);
  // Gives the viewport with the empty name its first name from the layout. Ending the step right
  // after keeps this change out of the rename step, so the undo below goes back to "Level 1" and
  // not to an empty name.
  v1.UpdateNameDependOnLayout();
  db.EndStep();
  EXPECT_EQ(v1.Name(), "Level 1");

  db.Refresh();
  db.BeginStep("rename");
  l.SetName("Level 2");
  db.EndStep();
  EXPECT_EQ(v1.Name(), "Level 2");
  EXPECT_EQ(db.Viewports()[v1.ID()]->Name, "Level 2");
  EXPECT_EQ(v2.Name(), "Detail A");
  EXPECT_EQ(Count("UpdateTabPanel"), 1u);
  EXPECT_EQ(db.TabPanel().Find(l.ID())->Name, "Level 2");

  // A single undo has to bring back the layout, the dependent viewport, the record and the tab
  // panel together. If the viewport's change sat in a step of its own, one of the names would stay
  // at "Level 2".
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(l.Name(), "Level 1");
  EXPECT_EQ(v1.Name(), "Level 1");
  EXPECT_EQ(RecordOf(l).Name, "Level 1");
  EXPECT_EQ(db.TabPanel().Find(l.ID())->Name, "Level 1");
  ASSERT_TRUE(db.Redo());
  EXPECT_EQ(v1.Name(), "Level 2");
}

TEST_F(LayoutTest, AnUndoneDeleteFindsItsViewportsAgain) {
  auto &l = Add(Sheet("Level 1"));
  const std::uint32_t id = l.ID();
  auto v = std::make_unique<ed::Viewport>();
  v->SetLayoutID(id);
  v->SetName("");
  auto &viewport = Add(std::move(v));
  ASSERT_TRUE(db.Delete(id));
  db.EndStep();
  ASSERT_TRUE(db.Undo());
  // The layout is looked up again by its ID, because the reference from before the delete need not
  // be the entity the undo puts back. Its record must list the viewport again, or the rename would
  // not reach it.
  auto &back = dynamic_cast<ed::Layout &>(*db.FindEntity(id));
  ASSERT_EQ(RecordOf(back).ViewportList.Count(), 1u);
  back.SetName("Level 9");
  EXPECT_EQ(viewport.Name(), "Level 9");
}

TEST_F(LayoutTest, MaskSettersCompareAfterThePullAndRequestTheirRedraws) {
  auto &l = Add(Sheet());
  EXPECT_EQ(Snapshots([&] { l.SetLayerMask(Mask{}); }), 0u); // empty onto none
  EXPECT_EQ(Snapshots([&] { l.SetLayerMask(Hidden(4)); }), 1u);
  auto &r = RecordOf(l);
  EXPECT_FALSE(r.LayerMask.Display(4));
  EXPECT_TRUE(r.UpdateDrawEntityByLayer);
  // The order counts here: the redraw request comes first, then the one for shading. Both carry
  // the layout's ID as their argument.
  EXPECT_EQ(Requests(), (std::vector<std::string>{
                            "SetRedrawLayout(" + std::to_string(l.ID()) + ")",
                            "SetUpdateShadingEntityByLayout(" +
                                std::to_string(l.ID()) + ")"}));
  EXPECT_EQ(Snapshots([&] { l.SetLayerMask(Hidden(4)); }), 0u);
  EXPECT_TRUE(db.PendingRequests().empty());

  // The host hides a layer in the record: the getters show it and an equal
  // value is no change.
  r.LayerMask.SetDisplay(6, false);
  Mask both = Hidden(4);
  both.SetDisplay(6, false);
  EXPECT_EQ(l.LayerMask(), both);
  EXPECT_EQ(Snapshots([&] { l.SetLayerMask(both); }), 0u);
  EXPECT_EQ(Snapshots([&] { l.SetLayerMaskFlags(6, Mask::Flags::Hidden); }),
            0u);
  // Flags replace the earlier ones instead of adding to them: layer 6 goes from Hidden to Locked
  // and is not both. Layer 4 keeps its Hidden flag.
  EXPECT_EQ(Snapshots([&] { l.SetLayerMaskFlags(6, Mask::Flags::Locked); }),
            1u);
  EXPECT_EQ(r.LayerMask.Get(6), Mask::Flags::Locked);
  EXPECT_EQ(l.LayerMaskFlags(4), Mask::Flags::Hidden);

  // The external group mask alone redraws nothing.
  EXPECT_EQ(Snapshots([&] { l.SetExternalGroupMask(Hidden(2)); }), 1u);
  EXPECT_FALSE(r.ExternalGroupMask.Display(2));
  EXPECT_TRUE(db.PendingRequests().empty());

  drawing::ExternalMask x;
  // The outer key 3 picks the mask of one external reference and the inner key 1 a layer within
  // it, which is how Get(3, 1) reads it back.
  x.GetMask(3) = Hidden(1);
  EXPECT_EQ(Snapshots([&] { l.SetExternalLayerMask(x); }), 1u);
  EXPECT_EQ(r.ExternalLayerMask.Get(3, 1), Mask::Flags::Hidden);
  EXPECT_EQ(Count("SetUpdateShadingEntityByLayout"), 1u);
}

TEST_F(LayoutTest, PrintDesignsAreStoredAsAbsentWhenEmptyAndClearTheRecord) {
  auto &l = Add(Sheet());
  drawing::PrintDesigns p;
  p.Set(4, {false, 1, 2, 3});
  EXPECT_EQ(Snapshots([&] { l.SetLayerPrintDesigns(&p); }), 1u);
  auto &r = RecordOf(l);
  EXPECT_EQ(r.LayerPrintDesigns, p);
  EXPECT_EQ(Count("SetRedrawLayout"), 1u);
  // The record's layer print designs are never read back.
  r.LayerPrintDesigns.Clear();
  EXPECT_EQ(l.LayerPrintDesigns(), p);
  const drawing::PrintDesigns empty;
  // Replacing a filled set by an empty one is a change and takes a snapshot. The empty set is kept
  // as absent, so passing null afterwards is equal to it and takes none.
  EXPECT_EQ(Snapshots([&] { l.SetLayerPrintDesigns(&empty); }), 1u);
  EXPECT_EQ(l.LayerPrintDesigns().Count(), 0u);
  EXPECT_TRUE(r.LayerPrintDesigns.IsEmpty());
  EXPECT_EQ(Snapshots([&] { l.SetLayerPrintDesigns(nullptr); }), 0u);
}

TEST_F(LayoutTest, ReadKeepsOrResetsFieldsAndDropsEmptyMasks) {
  tools::Dictionary d;
  {
    tools::DictionaryWriter w(d);
    w.WriteString("Name", "Read");
    // A count of zero makes each list present but empty. After reading, none of these prefixes may
    // turn up again in the written keys.
    for (const char *prefix :
         {"LM.", "ELM.", "EGLM.", "LPD.", "ELPD.", "DrawingInfoProperties."})
      w.WriteInt32(std::string(prefix) + "Count", 0);
  }
  // Starts from values unlike the defaults, so a reset can be told from a field left alone. With
  // only the name in the dictionary, the color falls to 0 and the size to 0 x 0, while the tab
  // group stays "Kept".
  auto l = Sheet();
  l->SetTabColor(5);
  l->SetTabGroup("Kept");
  tools::DictionaryReader reader(d);
  l->Read(reader);
  EXPECT_EQ(l->Name(), "Read");
  EXPECT_EQ(l->TabColor(), 0u);
  EXPECT_EQ(l->TabGroup(), "Kept");
  EXPECT_EQ(l->PaperSize(), SizeF(0, 0));
  EXPECT_EQ(
      KeysOf(Written(*l)),
      (std::vector<std::string>{"Name", "PrintMark", "TabColor", "TabGroup",
                                "TabHide", "Height", "Width"}));
  // In a database the masks the record holds are written, empty ones too.
  auto &added = Add(std::move(l));
  // Puts layer 8 into the record only. It reaches the dictionary because writing takes the masks
  // from the record, and the copy read back hides it. The layer print designs are not taken from
  // there, so no LPD key appears.
  RecordOf(added).LayerMask = Hidden(8);
  const tools::Dictionary written = Written(added);
  EXPECT_TRUE(written.Find("LM.Count"));
  EXPECT_TRUE(written.Find("ELM.Count"));
  EXPECT_TRUE(written.Find("EGLM.Count"));
  EXPECT_TRUE(written.Find("ELPD.Count"));
  EXPECT_FALSE(written.Find("LPD.Count"));
  EXPECT_FALSE(ReadBack<ed::Layout>(written)->LayerMask().Display(8));
}

// A value is looked for in the outside source first, then among the layout's own, then in the
// definition's initial value. Without an initial value a text property gives an empty string and
// an integer one gives nothing.
TEST_F(LayoutTest, DrawingInfoValuesFollowTheirDefinitionsAndOutsideValues) {
  tools::CustomPropertySetting number;
  number.PropertyName = "Drawing number";
  number.InitKey = "M-000";
  tools::CustomPropertySetting checker;
  checker.PropertyName = "Checked by";
  tools::CustomPropertySetting count;
  count.PropertyName = "Sheets";
  count.ValueType = tools::CustomPropertySetting::ValueTypes::Integer;
  db.DrawingInfoPropertySettings().Add(number);
  db.DrawingInfoPropertySettings().Add(checker);
  db.DrawingInfoPropertySettings().Add(count);
  auto &l = Add(Sheet());
  l.SetTabGroup("Plans");

  std::optional<std::string> v;
  ASSERT_TRUE(l.GetParameter("DrawingInfoProperty_Drawing number", v));
  EXPECT_EQ(v, "M-000");
  EXPECT_EQ(l.DrawingInfoProperty("Checked by"), "");
  EXPECT_EQ(l.DrawingInfoProperty("Sheets"), std::nullopt);
  // Filled beforehand to show that asking for an undefined property still answers true and
  // overwrites the value with nothing.
  v = "untouched";
  ASSERT_TRUE(l.GetParameter("DrawingInfoProperty_Nothing", v));
  EXPECT_EQ(v, std::nullopt);

  // "M-000" is the initial value, which the property already shows, so assigning it is no change.
  // "M-101" differs and takes one snapshot.
  EXPECT_EQ(Snapshots([&] {
              EXPECT_TRUE(l.SetParameter("DrawingInfoProperty_Drawing number",
                                         "M-000"));
            }),
            0u);
  EXPECT_EQ(Snapshots([&] {
              EXPECT_TRUE(l.SetParameter("DrawingInfoProperty_Drawing number",
                                         "M-101"));
            }),
            1u);
  EXPECT_TRUE(l.ContainsDrawingInfoProperty("Drawing number"));
  EXPECT_EQ(Snapshots([&] {
              EXPECT_FALSE(l.SetParameter("DrawingInfoProperty_Nothing", "x"));
            }),
            0u);
  EXPECT_FALSE(l.ContainsDrawingInfoProperty("Nothing"));
  EXPECT_TRUE(db.PendingRequests().empty()); // no frame drawn from a reference

  // A value the outside source gives for this layout wins and hides the own
  // one.
  db.ExternalDocumentPropertyData().SetDrawingInfoProperty(
      "Plans", "Plan", "Drawing number", "EXT-7");
  EXPECT_EQ(l.DrawingInfoProperty("Drawing number"), "EXT-7");
  // The own value is still stored while the outside one hides it. The getter goes on answering
  // "EXT-7", and "M-102" can be seen only in the layout's own property set.
  EXPECT_TRUE(l.SetParameter("DrawingInfoProperty_Drawing number", "M-102"));
  EXPECT_EQ(l.DrawingInfoProperty("Drawing number"), "EXT-7");
  EXPECT_EQ(l.GetDrawingInfoProperty()->Get("Drawing number"), "M-102");

  // A frame drawn from an external reference is rebuilt on each change.
  db.FrameExternalReferenceSetting().Add(l.ID());
  db.Refresh();
  l.RemoveDrawingInfoProperty("Drawing number");
  EXPECT_FALSE(l.ContainsDrawingInfoProperty("Drawing number"));
  EXPECT_TRUE(RecordOf(l).UpdateDrawEntityOfFrameExternalReference);
  EXPECT_EQ(Count("SetRedrawLayout"), 1u);

  const std::vector<std::string> ids = l.GetPropertyIDs({});
  // The drawing info properties close the list, in the order in which their definitions were
  // added. TabColor is missing from the list although it can be set as a parameter, and its state
  // is left undecided.
  EXPECT_EQ(std::vector<std::string>(ids.end() - 3, ids.end()),
            (std::vector<std::string>{
                "LayoutDrawingInfo.DrawingInfoProperty_Drawing number",
                "LayoutDrawingInfo.DrawingInfoProperty_Checked by",
                "LayoutDrawingInfo.DrawingInfoProperty_Sheets"}));
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "Layout.TabColor"), ids.end());
  using State = databases::DbEntity::PropertyState;
  EXPECT_EQ(l.GetPropertyState("DrawingInfo.Anything"), State::Editable);
  EXPECT_EQ(l.GetPropertyState("Layout.PaperName"), State::Editable);
  EXPECT_EQ(l.GetPropertyState("Layout.TabColor"), State::NotDecided);
}

// Only layers marked with HideOfCreateLayout are touched, so the Locked flag set on layer 1
// beforehand survives. The same rule runs over each external reference, whose layers go into the
// external mask under the reference's ID, here 7.
TEST_F(LayoutTest, InitializeLayerMaskHidesTheLayersMarkedForNewLayouts) {
  drawing::Layer shown;
  shown.ID = 1;
  drawing::Layer hidden;
  hidden.ID = 2;
  hidden.HideOfCreateLayout = true;
  db.Layers().AddLayer(shown);
  db.Layers().AddLayer(hidden);
  auto ref = std::make_unique<databases::Database>();
  ref->Layers().AddLayer(hidden);
  db.AddExternalReference(7, std::move(ref));
  auto &l = Add(Sheet());
  l.SetLayerMaskFlags(1, Mask::Flags::Locked);
  l.InitializeLayerMaskFromDatabase();
  EXPECT_EQ(l.LayerMaskFlags(1), Mask::Flags::Locked);
  EXPECT_FALSE(l.LayerMask().Display(2));
  EXPECT_FALSE(l.ExternalLayerMask().GetMask(7).Display(2));
  EXPECT_FALSE(RecordOf(l).ExternalLayerMask.GetMask(7).Display(2));
}

TEST_F(LayoutTest, SheetOffersItsCornersAndEdgesAndIsDrawnOnItsOwnSheetOnly) {
  auto &l = Add(Sheet("Plan", {420, 297}));
  drawing::DrawingSurface own;
  own.SetLayoutID(l.ID());
  drawing::DrawingSurface other;
  other.SetLayoutID(l.ID() + 1);
  EXPECT_TRUE(l.IsDraw(own));
  EXPECT_FALSE(l.IsDraw(other));
  const drawing::SearchPoints points = l.CreateSearchPoints(own);
  EXPECT_EQ(points.Names(), (std::vector<std::string>{
                                "LeftBottomPoint", "RightBottomPoint",
                                "LeftTopPoint", "RightTopPoint", "OnLineTop",
                                "OnLineLeft", "OnLineBottom", "OnLineRight"}));
  EXPECT_EQ(points.Find("RightTopPoint")->Start, math::Point(420, 297, 0));
  EXPECT_EQ(points.Find("OnLineLeft")->End, math::Point(0, 297, 0));
  // The sheet has nothing to draw itself, but its draw entity still carries a search range of the
  // full paper, so that the sheet can be found by its area.
  const auto entity = l.CreateDrawEntity(own);
  ASSERT_TRUE(entity);
  EXPECT_EQ(entity->Entity(), &l);
  EXPECT_TRUE(entity->DrawItems().empty());
  EXPECT_EQ(entity->SearchRanges(),
            (std::vector<math::RectangleF>{{0, 0, 420, 297}}));
}

TEST_F(LayoutTest,
       ALayoutOfAnExternalReferenceIsDrawnOnItsSheetButMakesNoDrawEntity) {
  auto ref = std::make_unique<databases::Database>();
  // Taken before the pointer is moved, as the test goes on using the database after the host
  // database owns it.
  databases::Database &x = *ref;
  db.AddExternalReference(4, std::move(ref));
  const std::uint32_t id = x.Add(Sheet());
  const auto &l = dynamic_cast<const ed::Layout &>(*x.FindEntity(id));
  drawing::DrawingSurface own;
  own.SetLayoutID(id);
  EXPECT_TRUE(l.IsExternal());
  EXPECT_TRUE(l.IsDraw(own));
  EXPECT_FALSE(l.CreateDrawEntity(own));
}

// Every setter has to cope without a database and change just the entity's fields. "A4" keeps the
// landscape orientation of the 420 x 297 sheet and gives 297 x 210; the width of 5000 is then cut
// to 4000, which leaves 4000 x 210.
TEST_F(LayoutTest, ADetachedLayoutChangesItsFieldsWithoutTouchingADatabase) {
  auto l = Sheet();
  l->SetPaperName("A4");
  l->SetPaperWidth(5000);
  l->SetName("Other");
  l->SetTabGroup("G");
  l->SetLayerMask(Hidden(1));
  l->SetLayerMaskFlags(2, Mask::Flags::Hidden);
  drawing::PrintDesigns p;
  p.Set(1, {false, 0, 0, 0});
  l->SetLayerPrintDesigns(&p);
  l->InitializeLayerMaskFromDatabase();
  l->UpdateFromDatabase();
  // Property definitions live in the database, so without one no name is known and the value is
  // refused.
  EXPECT_FALSE(l->SetDrawingInfoProperty("Any", "x"));
  EXPECT_EQ(l->PaperSize(), SizeF(4000, 210));
  EXPECT_FALSE(l->LayerMask().Display(1));
  EXPECT_FALSE(l->LayerMask().Display(2));
  std::vector<std::string> errs;
  EXPECT_TRUE(l->CheckParameters(&errs));
  l->SetName("");
  EXPECT_FALSE(l->CheckParameters(&errs));
  // The list is shared by both checks, so a single entry also shows that the first, successful
  // check left no message.
  EXPECT_EQ(errs, (std::vector<std::string>{
                      "Name cannot be specified empty character string"}));
}

} // namespace
} // namespace plinth::test
