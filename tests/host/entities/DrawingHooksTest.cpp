/*
 * Exercises the drawing, layer, viewport-copy and check-mode members of CommonEntity through a
 * small subclass whose extent the tests set by hand. Where a test needs a database, it keeps a raw
 * pointer, moves the owner into the database and then works through the pointer. Expected draw
 * ranges follow from the box, the surface scale and the surface offset. The other tests watch
 * database snapshots, a list of recorded calls, or settings of the scoped application.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/ViewportClipBox.h"
#include "plinth/host/entities/CommonEntity.h"

namespace plinth::entities {
namespace {

using math::Box;
using math::Point;

// A drawn entity with a box extent that notes which viewport infos it was asked to copy.
class BoxThing : public CommonEntity {
 public:
  std::string EntityType() const override { return "Test.Box.Box"; }
  // Goes through the virtual Copy on a fresh object, so what a clone carries is decided in Copy
  // alone. A field added to this class must be added there or clones lose it.
  std::unique_ptr<databases::DbEntity> Clone() const override {
    auto c = std::make_unique<BoxThing>();
    c->Copy(*this);
    return c;
  }
  // Base state is taken over first, then the box. A source of another type makes the cast null and
  // leaves the box as it was. The recorded calls are not copied, so a clone starts with an empty
  // list.
  void Copy(const databases::DbEntity& source) override {
    CommonEntity::Copy(source);
    if (const auto* s = dynamic_cast<const BoxThing*>(&source)) box = s->box;
  }
  Box GetBoundingBox() override { return box; }
  // Records the pair and does not call the base version, so the tests can see who was reached and
  // how often.
  void CopyViewportInfo(std::uint32_t from, std::uint32_t to) override {
    copied.emplace_back(from, to);
  }

  Box box;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> copied;
};

TEST(EntityDrawing, DefaultHooksFollowTheBoundingBox) {
  databases::Database db;
  auto owned = std::make_unique<BoxThing>();
  // Taken before the move below, which leaves owned null. The database owns the entity from then
  // on, so e must not outlive db.
  BoxThing* e = owned.get();
  e->box = Box({100, 200, 0}, {300, 400, 50});
  db.Add(std::move(owned));

  drawing::DrawingSurface s;
  s.SetTransformScale(0.01);
  s.SetTransformOffset({10, 10, 0});
  // Model units are scaled, then shifted: X is 100 * 0.01 + 10 = 11 and Y is 200 * 0.01 + 10 = 12.
  // The sizes are scaled without the offset: (300 - 100) * 0.01 = 2.
  const math::RectangleF range = e->GetDrawRange(s);
  EXPECT_FLOAT_EQ(range.X, 11.0f);
  EXPECT_FLOAT_EQ(range.Y, 12.0f);
  EXPECT_FLOAT_EQ(range.Width, 2.0f);
  EXPECT_FLOAT_EQ(range.Height, 2.0f);

  const auto de = e->CreateDrawEntity(s);
  ASSERT_TRUE(de);
  EXPECT_EQ(de->ID(), e->ID());
  EXPECT_EQ(de->Entity(), e);
  EXPECT_EQ(de->DrawLayer(), drawing::DrawLayers::DefaultDrawLayer);
  EXPECT_EQ(de->SearchRanges(), std::vector<math::RectangleF>{range});
  const auto exported = e->GetExportPrimitives(s);
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->EntityID, e->ID());
  EXPECT_EQ(exported->Count(), 0u);
  EXPECT_EQ(e->SortNoForExport2D(), -1);
  EXPECT_TRUE(e->CreateSearchPoints(s).IsEmpty());
  EXPECT_TRUE(e->CreateTrackers(s).IsEmpty());

  // Depth counts too: X 250 to 300, Y 350 to 400 and Z 40 to 50 are shared.
  EXPECT_TRUE(
      e->IntersectsViewportClipBox(drawing::ViewportClipBox(Box({250, 350, 40}, {500, 500, 60}))));
  // Starts at X 301, one unit past the entity's edge at 300, while Y and Z still overlap.
  EXPECT_FALSE(
      e->IntersectsViewportClipBox(drawing::ViewportClipBox(Box({301, 0, 0}, {500, 500, 60}))));

  // Without an extent: an empty range, no search range, never inside a clip box.
  e->box = Box();
  EXPECT_EQ(e->GetDrawRange(s), math::RectangleF());
  // The draw entity is still created for an empty box; just its list of search ranges stays empty.
  EXPECT_TRUE(e->CreateDrawEntity(s)->SearchRanges().empty());
  EXPECT_FALSE(e->IntersectsViewportClipBox(drawing::ViewportClipBox(Box({0, 0, 0}, {1, 1, 1}))));
}

TEST(EntityDrawing, LayerIDTakesASnapshotAndIsCopied) {
  databases::Database db;
  auto owned = std::make_unique<BoxThing>();
  BoxThing* e = owned.get();
  db.Add(std::move(owned));
  // Read after Add, so whatever adding the entity records does not enter the comparison.
  const std::size_t before = db.BackupCount();
  e->SetLayerID(0);  // unchanged: no snapshot
  EXPECT_EQ(db.BackupCount(), before);
  db.BeginStep("layer");
  e->SetLayerID(5);
  db.EndStep();
  EXPECT_EQ(db.BackupCount(), before + 1);
  EXPECT_EQ(e->LayerID(), 5u);
  // The same pointer is read after the undo, so the restore has to work on the existing object and
  // not replace it.
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(e->LayerID(), 0u);
  // Brings the layer back to 5 before the copy. Left at 0, the check below could not tell a copied
  // layer from a default one.
  ASSERT_TRUE(db.Redo());

  const auto pasted = e->CloneByCopyPaste();
  EXPECT_EQ(dynamic_cast<const Entity&>(*pasted).LayerID(), 5u);
}

TEST(EntityDrawing, ViewportInfoCopyReachesEveryEntity) {
  databases::Database db;
  std::vector<BoxThing*> things;
  for (int i = 0; i < 3; ++i) {
    auto owned = std::make_unique<BoxThing>();
    things.push_back(owned.get());
    db.Add(std::move(owned));
  }
  // Called on one entity, yet all three must hold exactly one pair {4, 9}: the call goes out
  // through the database, includes the caller and visits nobody twice.
  things[0]->CopyViewportInfoOfEntity(4, 9);
  for (const BoxThing* t : things)
    EXPECT_EQ(t->copied, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 9}}));
  BoxThing loose;  // outside a database: nothing to reach
  loose.CopyViewportInfoOfEntity(1, 2);
  EXPECT_TRUE(loose.copied.empty());
}

TEST(EntityDrawing, CheckModeToolTipAndOwnerSurface) {
  // Must stay alive through the test, because the static CheckMode() is expected to follow the
  // settings changed through app.
  application::ScopedApplication app;
  BoxThing e;
  EXPECT_FALSE(CommonEntity::CheckMode());
  app->CheckMode = {true, 4};
  EXPECT_TRUE(CommonEntity::CheckMode());
  EXPECT_EQ(e.GetDisplayCheckColor(e.CheckModePoint()), 4);

  EXPECT_EQ(e.ToolTipMessage(), "");
  // The first string has to equal what EntityType() returns; the second then becomes the tip.
  // Before this entry exists the tip is empty.
  app->EntityInfos.Register({"Test.Box.Box", "Box"});
  EXPECT_EQ(e.ToolTipMessage(), "Box");

  drawing::DrawingSurface s;
  EXPECT_EQ(e.OwnerDrawingSurface(), nullptr);
  e.SetOwnerDrawingSurface(&s);
  BoxThing copy;
  copy.Copy(e);
  EXPECT_EQ(copy.OwnerDrawingSurface(), nullptr);  // transient, never copied
}

}  // namespace
}  // namespace plinth::entities
