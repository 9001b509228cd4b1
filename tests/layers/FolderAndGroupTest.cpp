/*
 * Checks that a layer folder and its record in the layer table carry the same name through naming,
 * undo, restore and delete, and that a group finds its members by searching the database. The
 * tests watch three things: the record, the number of snapshots and the redraws requested since
 * the last refresh.
 */
#include <gtest/gtest.h>

#include "plinth/host/drawing/LayerTable.h"
#include "plinth/host/entities/FindEntitiesByGroupID.h"
#include "plinth/layers/Group.h"
#include "plinth/layers/LayerFolder.h"
#include "tests/layers/LayerTestSupport.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;

// Compared as a whole list, so the order of the two requests counts as well.
const std::vector<std::string> kBothRebuilds = {"SetUpdateShadingEntity", "SetUpdateDrawEntityByLayer"};

using LayerFolderTest = LayersFixture;

TEST_F(LayerFolderTest, FirstNamingRedrawsNothingARenameRedrawsLayers) {
  auto& f = Add<ed::LayerFolder>();
  ASSERT_NE(db.Layers().FindLayerFolder(f.ID()), nullptr);
  EXPECT_TRUE(Requests().empty());

  // The folder had no name yet, so this is not a rename and no drawn layer depends on it.
  f.SetName("Mechanical");
  EXPECT_EQ(db.Layers().FindLayerFolder(f.ID())->Name, "Mechanical");
  EXPECT_TRUE(Requests().empty());
  db.EndStep();

  const std::size_t backups = db.BackupCount();
  std::optional<std::string> value;
  ASSERT_TRUE(f.SetParameter("Name", "Plumbing"));
  EXPECT_EQ(db.BackupCount(), backups + 1);
  EXPECT_EQ(db.Layers().FindLayerFolder(f.ID())->Name, "Plumbing");
  EXPECT_EQ(Requests(), kBothRebuilds);
  ASSERT_TRUE(f.GetParameter("Name", value));
  EXPECT_EQ(value, "Plumbing");

  // Undo gives record and entity the earlier name back.
  db.EndStep();
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(f.Name(), "Mechanical");
  EXPECT_EQ(db.Layers().FindLayerFolder(f.ID())->Name, "Mechanical");
}

TEST_F(LayerFolderTest, RestoreRedrawsOnlyWhenTheRecordNameDiffers) {
  // Named before it is added, so the new record starts with the same name and the restore finds no
  // difference.
  auto fresh = std::make_unique<ed::LayerFolder>();
  fresh->SetName("Electrical");
  auto& f = Add(std::move(fresh));
  f.RestoreToDatabaseEvent({});
  EXPECT_TRUE(Requests().empty());

  // The entity's name wins over the record's: the restore overwrites what was changed here.
  db.Layers().FindLayerFolder(f.ID())->Name = "Changed by host";
  f.RestoreToDatabaseEvent({});
  EXPECT_EQ(db.Layers().FindLayerFolder(f.ID())->Name, "Electrical");
  EXPECT_EQ(Requests(), kBothRebuilds);

  db.Refresh();
  // A missing record is created again by the restore, not merely skipped.
  db.Layers().RemoveLayerFolder(f.ID());
  f.RestoreToDatabaseEvent({});
  ASSERT_NE(db.Layers().FindLayerFolder(f.ID()), nullptr);
  EXPECT_EQ(db.Layers().FindLayerFolder(f.ID())->Name, "Electrical");

  const std::uint32_t id = f.ID();
  ASSERT_TRUE(db.Delete(id));
  EXPECT_EQ(db.Layers().FindLayerFolder(id), nullptr);
}

using GroupTest = LayersFixture;

TEST_F(GroupTest, EntityCountCountsTheEntitiesNamingTheGroup) {
  auto& g = Add<ed::Group>();
  auto& other = Add<ed::Group>();
  EXPECT_EQ(g.EntityCount(), 0);
  // Two symbols for the first group, one for the other and one without a group.
  for (std::uint32_t groupID : {g.ID(), g.ID(), other.ID(), 0u}) {
    auto s = std::make_unique<entities::Symbol>();
    s->SetGroupID(groupID);
    db.Add(std::move(s));
  }
  EXPECT_EQ(g.EntityCount(), 2);
  EXPECT_EQ(other.EntityCount(), 1);
  EXPECT_EQ(ed::Group().EntityCount(), 0);  // outside a database
  // ID 0 means no group: the search finds nothing although one symbol carries 0.
  EXPECT_TRUE(db.FindEntities(entities::FindEntitiesByGroupID(0)).empty());
}

}  // namespace
}  // namespace plinth::test
