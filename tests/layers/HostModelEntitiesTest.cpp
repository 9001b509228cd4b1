#include <gtest/gtest.h>

#include "plinth/host/entities/FindEntitiesByGroupID.h"
#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/host/entities/Purpose.h"
#include "tests/layers/LayerTestSupport.h"

namespace plinth::test {
namespace {

// The purposes, parts subsets and symbols that layers and groups refer to must survive a
// save: they are made from their type keys and read back with what they held.
TEST(HostModelEntities, ComeBackFromTheirTypeKeyAndDictionary) {
  entities::Purpose purpose;
  purpose.SetName("Chilled water");
  purpose.SetUseSingle(true);
  const tools::PurposeCategory category{"Plumbing", "衛生"};
  purpose.SetPurposeCategory(&category);
  entities::Purpose plain;  // no category: none after reading either
  entities::Symbol symbol;
  symbol.SetName("AHU-1");
  symbol.SetGroupID(12);

  for (databases::DbEntity* e : std::vector<databases::DbEntity*>{&purpose, &plain, &symbol}) {
    const tools::Dictionary d = Written(*e);
    auto back = entities::CreateHostEntity(e->EntityType());
    ASSERT_NE(back, nullptr) << e->EntityType();
    tools::DictionaryReader r(d);
    back->Read(r);
    EXPECT_TRUE(Written(*back) == d) << e->EntityType();
  }
  auto back = entities::CreateHostEntity(entities::Purpose::TypeKey);
  const tools::Dictionary stored = Written(purpose);
  tools::DictionaryReader r(stored);
  back->Read(r);
  const auto& p = dynamic_cast<const entities::Purpose&>(*back);
  ASSERT_NE(p.PurposeCategory(), nullptr);
  EXPECT_EQ(p.PurposeCategory()->GroupName, "衛生");
  EXPECT_EQ(entities::CreateHostEntity("Drawing.Layer.Layer"), nullptr);
}

TEST(HostModelEntities, SymbolFollowsTheRenumberingOfItsGroup) {
  entities::Symbol symbol;
  symbol.SetGroupID(12);
  tools::UInt32Dictionary map;
  map.Add(12, 40);
  symbol.ReplacedEntityID(databases::ReplacedInformation(map));
  EXPECT_EQ(symbol.GroupID(), 40u);
}

}  // namespace
}  // namespace plinth::test
