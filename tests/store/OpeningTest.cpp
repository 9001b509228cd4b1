// Opening publishes the same host records whatever the order of the rows, and records
// derived from other entities follow undo and redo.

#include <gtest/gtest.h>

#include "plinth/host/entities/Purpose.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/layers/Layer.h"
#include "tests/store/StoreTestSupport.h"

namespace plinth::store::test {
namespace {

using databases::Database;
using entities::drawing::Layer;

std::unique_ptr<Layer> PurposeLayer(std::uint32_t purposeID) {
  auto layer = std::make_unique<Layer>();
  layer->SetName("Duct");
  layer->SetCategory(Layer::LayerCategory::Purpose);
  layer->SetPurposeID(purposeID);
  return layer;
}

std::unique_ptr<entities::Purpose> SingleLinePurpose() {
  auto purpose = std::make_unique<entities::Purpose>();
  purpose->SetName("Supply air");
  purpose->SetUseSingle(true);
  return purpose;
}

TEST(Opening, LayerRecordFollowsAPurposeStoredAfterTheLayer) {
  TempDir dir;
  const std::string path = dir.PathOf("d.plinth");
  {
    Database db;
    ASSERT_EQ(db.Add(PurposeLayer(2)), 1u);  // the purpose gets the higher ID
    ASSERT_EQ(db.Add(SingleLinePurpose()), 2u);
    ASSERT_TRUE(SaveDrawing(db, path));
  }
  Database db;
  const Result r = OpenDrawing(path, db, LibraryFactory());
  ASSERT_TRUE(r) << r.Message;
  const drawing::Layer* record = db.Layers().FindLayer(1);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->EnabledSinglePen);
  EXPECT_TRUE(db.Changes().IsEmpty());
}

TEST(Opening, DerivedLayerRecordFollowsUndoAndRedoOfThePurpose) {
  Database db;
  const std::uint32_t purposeID = db.Add(SingleLinePurpose());
  const std::uint32_t layerID = db.Add(PurposeLayer(purposeID));
  db.EndStep();
  auto& purpose = dynamic_cast<entities::Purpose&>(*db.FindEntity(purposeID));
  auto& layer = dynamic_cast<Layer&>(*db.FindEntity(layerID));
  const auto single = [&] { return db.Layers().FindLayer(layerID)->EnabledSinglePen; };
  ASSERT_TRUE(single());

  db.BeginStep("purpose");
  purpose.SetUseSingle(false);
  db.EndStep();
  db.BeginStep("layer");
  layer.SetPenColor(9);
  layer.SetCategory(Layer::LayerCategory::General);
  db.EndStep();
  ASSERT_FALSE(single());

  ASSERT_TRUE(db.Undo());  // the layer is back in the purpose category, the purpose off
  EXPECT_FALSE(single());
  ASSERT_TRUE(db.Undo());  // the purpose draws single lines again
  EXPECT_TRUE(single());
  ASSERT_TRUE(db.Redo());
  EXPECT_FALSE(single());
}

}  // namespace
}  // namespace plinth::store::test
