/*
 * Checks what a viewport hides, shows and clips, along with its grid and hidden-line settings, and
 * whether changes reach the record used for drawing. Fixture tests follow a change from the entity
 * to its record and on to the backups and redraw requests noted by the database. Refresh empties
 * the noted requests, so it is called before a step whose own requests matter. Tests on loose
 * viewports look at the stored data, where an empty list is kept as no value.
 */
#include <gtest/gtest.h>

#include "plinth/host/application/Application.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "tests/viewports/ViewportFixture.h"

namespace plinth::test {

namespace {

// Builds a cube of side 100 with its lower corner at (x, y, 0). The one at (0, 0) therefore fits
// inside the clip box used further down, which runs from -10 to 1000, and the one at (5000, 5000)
// lies outside it.
std::unique_ptr<entities::FacilityBox> BoxAt(double x, double y) {
  return std::make_unique<entities::FacilityBox>("Unit", math::Box({x, y, 0}, {x + 100, y + 100, 100}));
}

}  // namespace

TEST_F(ViewportFixture, MaskSettersCompareWithTheRecordAndNotifyByKind) {
  ed::Viewport& v = Add();
  const std::string id = std::to_string(v.ID());
  const std::size_t backups = db.BackupCount();
  v.SetLayerMask(drawing::Mask());  // empty on empty: nothing
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_EQ(v.LayerMaskFlags(42), drawing::Mask::Flags::None);

  v.SetLayerMaskFlags(42, drawing::Mask::Flags::Hidden);
  drawing::Viewport& r = RecordOf(v);
  EXPECT_EQ(r.LayerMask[42], drawing::Mask::Flags::Hidden);
  EXPECT_TRUE(r.UpdateDrawEntityByLayer);
  EXPECT_TRUE(Requested("SetRedrawLayout(1)"));
  EXPECT_TRUE(Requested("SetUpdateShadingEntityByViewport(" + id + ")"));

  // The group masks reach the record without any request.
  db.Refresh();
  drawing::Mask groups;
  groups.SetDisplay(9, false);
  v.SetExternalGroupMask(groups);
  drawing::FloorMask groupFloors;
  groupFloors.Set(9, {"1F"});
  v.SetExternalGroupFloorMask(groupFloors);
  EXPECT_EQ(r.ExternalGroupMask, groups);
  EXPECT_EQ(r.ExternalGroupFloorMask, groupFloors);
  EXPECT_TRUE(Requests().empty());

  // The same floor names again still count as a change.
  v.SetMaskedFloors(3, {"2F"});
  db.Refresh();
  // Counted after the first call with these floors, so that only the repeated call can raise it.
  const std::size_t before = db.BackupCount();
  v.SetMaskedFloors(3, {"2F"});
  EXPECT_GT(db.BackupCount(), before);
  EXPECT_TRUE(r.UpdateDrawEntity);

  // The host's own edit of the record is what the getter answers.
  r.LayerMask.SetDisplay(42, true);
  // The edit went to the record alone and no setter ran, so None can only come from reading the
  // record and not the Hidden flag set earlier.
  EXPECT_EQ(v.LayerMaskFlags(42), drawing::Mask::Flags::None);
}

TEST_F(ViewportFixture, EmptyPrintDesignsStoreNoneAndClearTheRecord) {
  ed::Viewport& v = Add();
  drawing::PrintDesigns designs;
  designs.Set(3, {false, 0, 0, 0});
  // The record is filled first because the clearing below would prove nothing on a record that was
  // already empty.
  v.SetLayerPrintDesigns(designs);
  EXPECT_FALSE(RecordOf(v).LayerPrintDesigns.IsEmpty());
  v.SetLayerPrintDesigns(drawing::PrintDesigns());
  EXPECT_FALSE(v.Data().layerPrintDesigns.has_value());
  EXPECT_TRUE(RecordOf(v).LayerPrintDesigns.IsEmpty());
}

TEST(ViewportVisibility, GroupFloorMaskAnswersWithoutAFloorMask) {
  ed::Viewport v;
  drawing::FloorMask groups;
  groups.Set(9, {"RF"});
  v.SetExternalGroupFloorMask(groups);
  // The two floor masks are held apart: setting the one for groups must neither need the other nor
  // fill it.
  EXPECT_EQ(v.ExternalGroupFloorMask(), groups);
  EXPECT_TRUE(v.ExternalFloorMask().IsEmpty());
}

TEST(ViewportVisibility, ListsStoreNoneForEmptyAndCountBothKinds) {
  ed::Viewport v;
  const tools::UInt32Collection hide{1, 2};
  v.SetHideEntityIDs(&hide);
  const tools::EntityKeySet external{{2, 1}, {2, 2}, {3, 1}};
  v.SetHideExternalEntityIDs(&external);
  // Two IDs of this drawing and three keys of external ones add up to 5.
  EXPECT_EQ(v.HideEntityCount(), 5);
  const tools::UInt32Collection empty;
  v.SetHideEntityIDs(&empty);
  EXPECT_FALSE(v.Data().hideEntityIDs.has_value());
  const tools::UInt32Collection marks{7, 8};
  v.SetSectionViewMarkIDs(&marks);
  v.SetSectionViewMarkIDs(nullptr);
  EXPECT_FALSE(v.Data().sectionViewMarkIDs.has_value());
}

TEST_F(ViewportFixture, HideAndShowKeepOnlyEntriesThatMatter) {
  const std::uint32_t inside = db.Add(BoxAt(0, 0));
  const std::uint32_t outside = db.Add(BoxAt(5000, 5000));
  ed::Viewport& v = Add();
  // Not const, because SetHideShowEntities also takes the hidden IDs out of the caller's show
  // list.
  tools::UInt32Collection show{inside, outside};
  const tools::UInt32Collection hide{inside, 9999};
  v.SetHideShowEntities(&hide, &show);
  EXPECT_EQ(v.HideEntityIDs(), tools::UInt32Collection{inside});  // 9999 is not in the drawing
  EXPECT_TRUE(v.ShowEntityIDs().IsEmpty());                       // no clip box: nothing to show
  EXPECT_EQ(show, tools::UInt32Collection{outside});              // the hidden ID left the argument

  // An entry in the show list matters only for an entity that the clip box would cut off. From
  // here on, the inside cube is visible anyway and its entry is dropped, while the outside cube
  // needs its entry to be kept.
  const drawing::ViewportClip clip(math::Box({-10, -10, -10}, {1000, 1000, 1000}));
  v.SetClip(&clip);
  EXPECT_EQ(RecordOf(v).HiddenLineNo, v.HiddenLineNo());
  tools::UInt32Collection show2{inside, outside};
  // Passing an empty hide list replaces the earlier {inside}, which is why the next check of the
  // hidden IDs finds the outside cube alone.
  const tools::UInt32Collection none;
  v.SetHideShowEntities(&none, &show2);
  EXPECT_EQ(v.ShowEntityIDs(), tools::UInt32Collection{outside});

  // Hiding wins over showing: the outside cube moves from the show list to the hide list, and the
  // unknown 9999 is dropped again.
  const tools::UInt32Collection more{outside, 9999};
  v.AddHideEntities(&more);
  EXPECT_EQ(v.HideEntityIDs(), tools::UInt32Collection{outside});
  EXPECT_TRUE(v.ShowEntityIDs().IsEmpty());

  // One list given as both: every ID is hidden, and the list (the show argument) empties.
  tools::UInt32Collection both{inside, outside};
  // Both arguments are the same object, so the hidden IDs must be taken from it before the show
  // list is reduced, or nothing would be left to hide.
  v.SetHideShowEntities(&both, &both);
  EXPECT_EQ(v.HideEntityIDs(), (tools::UInt32Collection{inside, outside}));
  EXPECT_TRUE(both.IsEmpty());
}

TEST_F(ViewportFixture, AnEmptyClipBoxWhereThereIsNoneChangesNothing) {
  ed::Viewport& v = Add();
  const std::size_t backups = db.BackupCount();
  // The number is noted along with the backup count, because either could change even when no clip
  // box ends up stored.
  const int hiddenLineNo = v.HiddenLineNo();
  const drawing::ViewportClip empty;
  ASSERT_TRUE(empty.IsEmpty());
  v.SetClip(&empty);
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_FALSE(v.Data().clip.has_value());
  EXPECT_EQ(v.HiddenLineNo(), hiddenLineNo);
}

TEST(ViewportVisibility, ReplaceEntityIDsMapsAndOptionallyKeepsUnmapped) {
  tools::UInt32Dictionary map;
  map.Add(10, 20);
  // A target of 0 removes the ID whatever the flag says, so 11 disappears in both rounds. The flag
  // decides only about 12, which the map does not mention.
  map.Add(11, 0);
  for (const bool keep : {true, false}) {
    ed::Viewport v;
    const tools::UInt32Collection hide{11, 12, 10};
    v.SetHideEntityIDs(&hide);
    v.ReplaceEntityIDs(map, keep);
    EXPECT_EQ(v.HideEntityIDs(), keep ? (tools::UInt32Collection{20, 12}) : (tools::UInt32Collection{20})) << keep;
  }
}

TEST_F(ViewportFixture, GridPitchFollowsThePaperModeAndSurvivesScaleZero) {
  ed::Viewport& v = Add();
  v.SetGridPitchPaperMode(true);
  v.SetGridPitch(5);
  // The record holds the pitch in model units: 5 on paper at 1/100 is 5 / 0.01 = 500. Leaving
  // paper mode converts the entity's own value to 500 as well, so the grid keeps its spacing.
  EXPECT_EQ(RecordOf(v).GridPitch, 500.0);
  v.SetGridPitchPaperMode(false);
  EXPECT_DOUBLE_EQ(v.GridPitch(), 500.0);
  EXPECT_DOUBLE_EQ(RecordOf(v).GridPitch, 500.0);

  ed::Viewport fresh;  // scale 0: no conversion, nothing infinite stored
  fresh.SetGridPitch(5);
  fresh.SetGridPitchPaperMode(true);
  fresh.SetGridPitchPaperMode(false);
  EXPECT_EQ(fresh.GridPitch(), 5.0);
}

TEST_F(ViewportFixture, SwitchesRequestRedrawsEvenWithoutRecord) {
  ed::Viewport loose;  // not in a database: nothing to request, nothing breaks
  loose.SetEnabledGrid(true);
  EXPECT_TRUE(loose.EnabledGrid());
  ed::Viewport& v = Add();
  v.SetPointReviseOnPaper(true);
  EXPECT_TRUE(RecordOf(v).PointReviseOnPaper);
  EXPECT_TRUE(Requested("SetRedrawWindow(1)"));
  v.SetAutoHiddenLine(true);
  EXPECT_EQ(RecordOf(v).AutoHiddenClearCount(), 1u);
  EXPECT_EQ(RecordOf(v).HiddenLineNo, v.HiddenLineNo());
}

TEST_F(ViewportFixture, AutoHiddenLineFromTheDrawingSettings) {
  application::ScopedApplication app;
  tools::AutoHiddenLineSettings wanted;
  wanted.Tolerance = 7.5;
  // Only the settings are written, not the switch itself, so the switch has to fall back to its
  // default. They must be in place before SetAutoHiddenLineFromSettings reads them.
  tools::DictionaryWriter w(app->DrawingSettings.Values());
  wanted.Write(w, "AutoHiddenLine.Settings.");
  ed::Viewport& v = Add();
  v.SetAutoHiddenLineFromSettings();
  EXPECT_TRUE(v.AutoHiddenLine());  // the default when the setting is absent
  EXPECT_EQ(v.AutoHiddenLineSettings(), wanted);
  EXPECT_EQ(RecordOf(v).AutoHiddenLineSettings, wanted);
}

TEST_F(ViewportFixture, ExternalKeysFollowTheirReferences) {
  auto loaded = std::make_unique<databases::Database>();
  const std::uint32_t kept = loaded->Add(BoxAt(0, 0));
  db.AddExternalReference(2, std::move(loaded), 2);
  // This database is empty, so key {3, 5} names an entity that cannot be found in it. The key
  // survives all the same, because entities are looked up only for a loaded reference. Drawing 4
  // is never added and stands for one that is gone.
  db.AddExternalReference(3, std::make_unique<databases::Database>(), 1);
  ed::Viewport& v = Add();
  const tools::EntityKeySet hide{{2, kept}, {2, 9999}, {3, 5}, {4, 1}};
  v.SetHideExternalEntityIDs(&hide);
  EXPECT_TRUE(v.IsLinkingExternalEntity(3));
  EXPECT_FALSE(v.IsLinkingExternalEntity(7));
  const std::size_t queries = db.ExternalReferenceStatusQueries();
  EXPECT_TRUE(v.UpdateMeInLinkExternal());
  // Loaded: kept when found; status 1: kept; unknown (gone): dropped. One query a drawing.
  EXPECT_EQ(v.HideExternalEntityIDs(), (tools::EntityKeySet{{2, kept}, {3, 5}}));
  // Four keys name the three drawings 2, 3 and 4, and the two keys of drawing 2 share one query.
  EXPECT_EQ(db.ExternalReferenceStatusQueries() - queries, 3u);

  tools::UInt32Dictionary renumber;
  renumber.Add(kept, 77);
  // Only keys of drawing 2 are renumbered. The result tells whether anything was replaced, so
  // drawing 9, which has no key here, answers false.
  EXPECT_TRUE(v.ReplaceExternalEntityIDs(2, renumber));
  EXPECT_EQ(v.HideExternalEntityIDs(), (tools::EntityKeySet{{2, 77}, {3, 5}}));
  EXPECT_FALSE(v.ReplaceExternalEntityIDs(9, renumber));
}

}  // namespace plinth::test
