/*
 * Checks the entity that saves the database's display state: hidden layers and groups, and layer
 * opacities, for the drawing itself and for external ones. Once added, the entity works on the
 * database's five records, which the host may also change directly. Setters, writing and
 * UpdateFromDatabase therefore have to take in the current records first, while adding and
 * restoring push the entity's values the other way.
 */
#include <gtest/gtest.h>

#include "plinth/layers/LayerMask.h"
#include "tests/layers/LayerTestSupport.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;

// Mask changes ask for this request, opacity changes for the shading one below.
constexpr const char* kByLayer = "SetUpdateDrawEntityByLayer";
constexpr const char* kShadingByLayer = "SetUpdateShadingEntityByLayer";

drawing::Mask Hidden(std::uint32_t layerID) {
  drawing::Mask m;
  m.SetDisplay(layerID, false);
  return m;
}

drawing::Opacities Opacity(std::uint32_t layerID, std::uint8_t percent) {
  drawing::Opacities o;
  o.Set(layerID, percent);
  return o;
}

class LayerMaskTest : public LayersFixture {
 protected:
  // Puts something into all five database records.
  void FillDatabaseRecords() {
    db.LayerMask() = Hidden(1);
    db.ExternalLayerMask().GetMask(2) = Hidden(3);
    db.ExternalGroupMask() = Hidden(4);
    db.LayerOpacities() = Opacity(1, 10);
    db.ExternalLayerOpacities().Set(2, 3, 20);
  }
  bool DatabaseRecordsEmpty() const {
    return db.LayerMask().IsEmpty() && db.ExternalLayerMask().IsEmpty() && db.ExternalGroupMask().IsEmpty() &&
           db.LayerOpacities().IsEmpty() && db.ExternalLayerOpacities().IsEmpty();
  }
};

TEST_F(LayerMaskTest, EmptyRecordsReadAsAbsentAndEmptyTheDatabaseOnAdd) {
  FillDatabaseRecords();
  ed::LayerMask source;
  tools::Dictionary written;
  {
    tools::DictionaryWriter w(written);
    // A count of 0 is read as a record that is not there at all, which is why nothing is written
    // back afterwards.
    for (const char* prefix : {"LM.", "ELM.", "EGLM.", "LO.", "ELO."}) w.WriteInt32(std::string(prefix) + "Count", 0);
  }
  auto read = ReadBack<ed::LayerMask>(written);
  EXPECT_EQ(Written(*read).Count(), 0u);  // nothing present to write
  // Adding replaces the database's records with the entity's; absent ones empty them instead of
  // leaving the old state.
  Add(std::move(read));
  EXPECT_TRUE(DatabaseRecordsEmpty());
}

TEST_F(LayerMaskTest, SettersPullFirstAndRequestTheirRedraws) {
  auto& m = Add<ed::LayerMask>();
  // The host changes the database's mask directly; assigning what it holds is no change.
  db.LayerMask() = Hidden(5);
  std::size_t backups = db.BackupCount();
  // Compared with the entity's own older copy this would look like a change and cost a snapshot
  // and a redraw.
  m.SetMask(Hidden(5));
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_TRUE(Requests().empty());

  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> requests;
  };
  drawing::ExternalMask external;
  external.GetMask(7) = Hidden(8);
  drawing::ExternalOpacities externalOpacities;
  externalOpacities.Set(7, 8, 30);
  const std::vector<Case> cases = {
      {"mask", [&] { m.SetMask(Hidden(6)); }, {kByLayer}},
      {"external mask", [&] { m.SetExternalMask(external); }, {kByLayer}},
      {"external group mask", [&] { m.SetExternalGroupMask(Hidden(9)); }, {}},
      {"opacities", [&] { m.SetOpacities(Opacity(6, 50)); }, {kShadingByLayer}},
      {"external opacities", [&] { m.SetExternalOpacities(externalOpacities); }, {kShadingByLayer}},
  };
  for (const Case& c : cases) {
    backups = db.BackupCount();
    c.change();
    EXPECT_EQ(db.BackupCount(), backups + 1) << c.what;
    EXPECT_EQ(Requests(), c.requests) << c.what;
    // Clears the requests, so that the next case sees just its own.
    db.Refresh();
  }
  // After the last case the earlier values are still there: setting one record does not push stale
  // copies over the others.
  EXPECT_TRUE(db.LayerMask() == Hidden(6));
  EXPECT_TRUE(db.ExternalLayerMask() == external);
  EXPECT_TRUE(db.ExternalGroupMask() == Hidden(9));
  EXPECT_TRUE(db.LayerOpacities() == Opacity(6, 50));
  EXPECT_TRUE(db.ExternalLayerOpacities() == externalOpacities);
  EXPECT_TRUE(m.Opacities() == Opacity(6, 50));
}

TEST_F(LayerMaskTest, WriteSavesWhatTheHostChangedDirectly) {
  auto& m = Add<ed::LayerMask>();
  FillDatabaseRecords();
  // The entity was not told about the new records; writing fetches them, otherwise the save would
  // lose them.
  auto back = ReadBack<ed::LayerMask>(Written(m));
  EXPECT_TRUE(back->Mask() == Hidden(1));
  EXPECT_TRUE(back->ExternalGroupMask() == Hidden(4));
  EXPECT_EQ(back->ExternalOpacities().Get(2, 3), 20);
  EXPECT_TRUE(m.Mask() == db.LayerMask());  // in a database the getters answer its records
}

TEST_F(LayerMaskTest, UndoRestoresTheDisplayStateWithTheRedrawsItNeeds) {
  auto& m = Add<ed::LayerMask>();
  m.SetMask(Hidden(1));
  db.EndStep();

  // The host hides another layer itself, then reports it; undo goes back before that.
  db.LayerMask().SetDisplay(2, false);
  // Records the direct change as an undoable step: layers 1 and 2 are hidden after it, layer 1
  // alone after the undo.
  m.UpdateFromDatabase();
  db.EndStep();
  db.Refresh();
  ASSERT_TRUE(db.Undo());
  EXPECT_TRUE(db.LayerMask() == Hidden(1));
  EXPECT_EQ(Requests(), std::vector<std::string>{kByLayer});

  // Masks equal, opacities differ: only the shaded rebuild.
  m.SetOpacities(Opacity(1, 50));
  db.EndStep();
  db.Refresh();
  ASSERT_TRUE(db.Undo());
  EXPECT_TRUE(db.LayerOpacities().IsEmpty());
  EXPECT_EQ(Requests(), std::vector<std::string>{kShadingByLayer});

  // The group mask takes no part in the comparison.
  db.Refresh();
  db.ExternalGroupMask() = Hidden(3);
  // The entity holds no group mask, so the restore clears the one just set, yet asks for no
  // redraw.
  m.RestoreToDatabaseEvent({});
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(db.ExternalGroupMask().IsEmpty());
}

TEST_F(LayerMaskTest, RemovingTheEntityLeavesTheDisplayState) {
  auto& m = Add<ed::LayerMask>();
  m.SetMask(Hidden(1));
  db.EndStep();
  // The records belong to the database: deleting the entity must not make hidden layers reappear.
  ASSERT_TRUE(db.Delete(m.ID()));
  EXPECT_TRUE(db.LayerMask() == Hidden(1));
}

}  // namespace
}  // namespace plinth::test
