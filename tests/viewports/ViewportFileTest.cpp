#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "plinth/host/store/DrawingFile.h"
#include "plinth/library/Registration.h"
#include "tests/viewports/ViewportFixture.h"

namespace plinth::test {

// What the host changes in a record directly (a scroll, a mask) reaches the file with the
// next changed-rows save, although no setter ran.
TEST(ViewportFile, HostEditsOfTheRecordReachTheFile) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / ("plinth-viewport-file-test-" + std::to_string(::getpid()) + ".plinth");
  fs::remove(path);
  std::uint32_t id = 0;
  {
    databases::Database db;
    id = db.Add(ViewportFixture::Sample());
    db.EndStep();
    ASSERT_TRUE(store::SaveDrawing(db, path.string()));
    drawing::Viewport* r = db.Viewports()[id];
    ASSERT_NE(r, nullptr);
    r->ScrollOffset = {30, -10, 0};
    r->LayerMask.SetDisplay(5, false);
    EXPECT_TRUE(db.Changes().IsEmpty());
    ASSERT_TRUE(store::SaveDrawingChanges(db, path.string()));
  }
  databases::Database reopened;
  ASSERT_TRUE(store::OpenDrawing(path.string(), reopened, entities::drawing::Registry().Factory()));
  auto* v = dynamic_cast<ed::Viewport*>(reopened.FindEntity(id));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Offset(), math::Point(40, 10, 0));
  EXPECT_FALSE(v->LayerMask().Display(5));
  EXPECT_EQ(reopened.Viewports()[id]->Offset(), math::Point(40, 10, 0));
  fs::remove(path);
}

}  // namespace plinth::test
