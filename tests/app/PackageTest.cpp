#include <gtest/gtest.h>

#include "CliFixture.h"
#include "plinth/app/SampleDrawing.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/store/UnknownEntity.h"
#include "plinth/library/Registration.h"

namespace plinth::test {
namespace {

// A host application that opens a drawing through the library's entry point gets every
// entity the tool gets, and the same layer records.
TEST_F(Cli, TheLibraryEntryPointOpensEveryEntityOfTheSample) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  databases::Database built;
  app::BuildSampleDrawing(built);
  for (const bool throughFactory : {false, true}) {
    databases::Database db;
    const store::Result r = throughFactory
                                ? store::OpenDrawing(file_, db, entities::drawing::Registry().Factory())
                                : entities::drawing::OpenDrawing(file_, db);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(db.Count(), built.Count());
    for (const databases::DbEntity* e : db.Entities())
      EXPECT_EQ(dynamic_cast<const store::UnknownEntity*>(e), nullptr) << e->EntityType();
    ASSERT_EQ(db.Layers().LayerCollection().size(), built.Layers().LayerCollection().size());
    for (const drawing::Layer* l : built.Layers().LayerCollection()) {
      const drawing::Layer* opened = db.Layers().FindLayer(l->ID);
      ASSERT_NE(opened, nullptr);
      EXPECT_EQ(opened->EnabledSinglePen, l->EnabledSinglePen) << l->Name;
      EXPECT_EQ(opened->PurposeID, l->PurposeID) << l->Name;
    }
  }
  // The registry's own listing stays the library's classes.
  EXPECT_FALSE(entities::drawing::Registry().Contains("System.Purpose.Purpose"));
}

}  // namespace
}  // namespace plinth::test
