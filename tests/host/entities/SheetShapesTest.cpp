/*
 * Runs three sheet entity classes through one shared contract: create by type key, read, write,
 * clone, copy, and get or set parameters by name. Entities are compared through the dictionaries
 * they write, so a field that Write leaves out goes unnoticed here. A separate test follows a
 * frame reference into a database and checks that the database's own setting reflects it once it
 * is added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/host/entities/SheetShapes.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::test {
namespace {

using databases::DbEntity;

tools::Dictionary Written(DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

// A filled entity of each class, every field away from its default.
std::unique_ptr<DbEntity> Filled(std::string_view typeKey) {
  if (typeKey == entities::SheetLine::TypeKey) {
    auto e = std::make_unique<entities::SheetLine>();
    e->SetLayoutID(4);
    e->SetPoints({{1, 2, 0}, {3, 4, 0}, {5, 6, 0}});
    e->SetClosed(true);
    e->SetPen({3, 5, 2});
    return e;
  }
  if (typeKey == entities::SheetText::TypeKey) {
    auto e = std::make_unique<entities::SheetText>();
    e->SetLayoutID(4);
    e->SetPoint({10, 20, 0});
    e->SetContent("図面 {Layout}");
    e->SetSize(5);
    e->SetAlignment(8);
    e->SetBold(true);
    e->SetPenColor(1);
    e->SetFontFamily("IPAGothic");
    return e;
  }
  // A key that matches neither branch above ends here, so a new class needs its own branch before
  // it joins the suite.
  auto e = std::make_unique<entities::FrameReference>();
  e->SetPath("frames/a.plinth");
  e->SetLayoutIDs({9, 3, 3});
  return e;
}

class SheetShapes : public ::testing::TestWithParam<std::string_view> {};

TEST_P(SheetShapes, KeepTheEntityContract) {
  const std::string_view key = GetParam();
  std::unique_ptr<DbEntity> fresh = entities::CreateHostEntity(key), filled = Filled(key);
  ASSERT_TRUE(fresh && filled);
  EXPECT_EQ(fresh->EntityType(), key);
  // Read from an empty dictionary: as new. Write then read: every key back.
  const tools::Dictionary empty;
  std::unique_ptr<DbEntity> fromEmpty = entities::CreateHostEntity(key);
  tools::DictionaryReader emptyReader(empty);
  fromEmpty->Read(emptyReader);
  EXPECT_TRUE(Written(*fromEmpty) == Written(*fresh));
  const tools::Dictionary first = Written(*filled);
  std::unique_ptr<DbEntity> back = entities::CreateHostEntity(key);
  tools::DictionaryReader reader(first);
  back->Read(reader);
  EXPECT_TRUE(Written(*back) == first);
  // Shows that the filled entity really differs from a new one; otherwise a Read that does nothing
  // could pass the round trip.
  EXPECT_FALSE(Written(*fresh) == first);
  // A clone is equal and independent.
  std::unique_ptr<DbEntity> clone = filled->Clone();
  EXPECT_TRUE(Written(*clone) == first);
  std::unique_ptr<DbEntity> other = entities::CreateHostEntity(key);
  filled->Copy(*other);
  EXPECT_TRUE(Written(*clone) == first);
  // Unknown names are refused; setting each current value takes no snapshot.
  std::optional<std::string> value;
  EXPECT_FALSE(clone->GetParameter("NoSuchName", value));
  EXPECT_FALSE(clone->SetParameter("NoSuchName", "1"));
  databases::Database db;
  // Taken before the move, which leaves clone null; the entity is used through this reference once
  // the database owns it.
  DbEntity& added = *clone;
  db.Add(std::move(clone));
  // Ending the step first puts whatever Add recorded into the baseline, so a later difference in
  // the count comes from the setters.
  db.EndStep();
  const std::size_t before = db.BackupCount();
  for (const DbEntity::ParameterInfo& p : added.ListParameters()) {
    std::optional<std::string> current;
    if (!added.GetParameter(p.Name, current) || !current || !p.Settable) continue;
    added.SetParameter(p.Name, *current);
  }
  EXPECT_EQ(db.BackupCount(), before);
}

// Test names take the part of the key after its last dot, since gtest does not accept dots in
// them. Without a dot, rfind gives npos, npos + 1 wraps to 0 and the whole key is used.
INSTANTIATE_TEST_SUITE_P(Classes, SheetShapes,
                         ::testing::Values(entities::SheetLine::TypeKey, entities::SheetText::TypeKey,
                                           entities::FrameReference::TypeKey),
                         [](const auto& info) { return std::string(info.param.substr(info.param.rfind('.') + 1)); });

TEST(FrameReference, PublishesWhileInTheDatabase) {
  databases::Database db;
  auto owned = std::make_unique<entities::FrameReference>();
  entities::FrameReference& frame = *owned;
  frame.SetPath("f.plinth");
  // Zero is dropped and the rest is sorted, so {7, 0, 5} becomes {5, 7}.
  frame.SetLayoutIDs({7, 0, 5});
  EXPECT_EQ(frame.LayoutIDs(), (std::vector<std::uint32_t>{5, 7}));
  EXPECT_TRUE(db.FrameExternalReferenceSetting().IsEmpty());
  db.Add(std::move(owned));
  EXPECT_EQ(db.FrameExternalReferenceSetting().LayoutIDs(), (std::vector<std::uint32_t>{5, 7}));
  EXPECT_EQ(db.FrameExternalReferenceSetting().Path(), "f.plinth");
  // The text replaces the whole list and reaches the database at once: 3 is now a reference and 5
  // no longer is.
  EXPECT_TRUE(frame.SetParameter("Layouts", "3"));
  EXPECT_TRUE(db.FrameExternalReferenceSetting().IsReference(3));
  EXPECT_FALSE(db.FrameExternalReferenceSetting().IsReference(5));
  EXPECT_FALSE(frame.SetParameter("Layouts", "x"));
}

}  // namespace
}  // namespace plinth::test
