/*
 * Tests how entity classes are found by key and how their fields travel as text. The registry
 * tests create entities from type keys and compare the library's registry with its key table. The
 * parameter test drives a probe entity by parameter name and watches the database's backup count,
 * and the last two tests turn enumerations and name lists into text and back.
 */
#include <gtest/gtest.h>

#include <set>

#include "plinth/frame/EntityRegistry.h"
#include "plinth/frame/LanguageText.h"
#include "plinth/frame/TextForm.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/library/Registration.h"
#include "tests/support/ProbeEntity.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;
using databases::DbEntity;

TEST(EntityRegistry, RegisteringAKeyTwiceIsRefusedAndKeepsTheFirst) {
  ed::EntityRegistry r;
  EXPECT_TRUE(r.Register<ProbeEntity>());
  // This second factory would give null, so the entity that Create returns below can only come
  // from the first registration.
  EXPECT_FALSE(r.Register(ProbeEntity::TypeKey, []() -> std::unique_ptr<DbEntity> { return nullptr; }));
  auto e = r.Create(ProbeEntity::TypeKey);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->EntityType(), ProbeEntity::TypeKey);
  EXPECT_EQ(r.Create("Drawing.Nothing.Nothing"), nullptr);
  EXPECT_EQ(r.Factory()("Test.Probe.Probe")->EntityType(), "Test.Probe.Probe");
}

TEST(EntityRegistry, LibraryRegistersOnlyKeysOfTheTypeKeyTable) {
  const std::set<std::string_view> table(ed::TypeKeys::All.begin(), ed::TypeKeys::All.end());
  // The set merges equal keys, so equal sizes prove that the table lists no key twice.
  EXPECT_EQ(table.size(), ed::TypeKeys::All.size());
  for (const std::string& key : ed::Registry().TypeKeys()) {
    EXPECT_TRUE(table.count(key)) << key;
    EXPECT_EQ(ed::Registry().Create(key)->EntityType(), key);
  }
  for (std::string_view key : {ed::TypeKeys::FloorHeight, ed::TypeKeys::ArchitectureBaseLine,
                               ed::TypeKeys::CustomPatterns, ed::TypeKeys::SystematicOrder})
    EXPECT_TRUE(ed::Registry().Contains(key)) << key;
  EXPECT_EQ(ed::TypeKeys::MarkerManagement, "Drawing.Marker.MarkerManagement");
  EXPECT_EQ(ed::TypeKeys::SectionViewMark, "General.SectionViewMark.SectionViewMark");
  EXPECT_EQ(ed::LanguageText::SectionViewMark::SubParameter, " (Automatically)");
}

TEST(ParameterTable, DrivesParametersPropertyIDsAndStates) {
  databases::Database db;
  auto owned = std::make_unique<ProbeEntity>();
  ProbeEntity& p = *owned;
  db.Add(std::move(owned));
  // Closes the step of the add, so the edits below do not become part of it.
  db.EndStep();

  EXPECT_EQ(p.GetPropertyIDs({}), (std::vector<std::string>{"Probe.Value", "Probe.Name", "Probe.Type"}));
  EXPECT_EQ(p.GetPropertyState("Probe.Value"), DbEntity::PropertyState::Editable);
  EXPECT_EQ(p.GetPropertyState("Probe.Type"), DbEntity::PropertyState::ReadOnly);
  EXPECT_EQ(p.GetPropertyState("Probe.Hidden"), DbEntity::PropertyState::NotDecided);

  EXPECT_TRUE(p.SetParameter("Value", "-12"));
  EXPECT_EQ(p.Value(), -12);
  std::optional<std::string> v;
  EXPECT_TRUE(p.GetParameter("Value", v));
  EXPECT_EQ(v, "-12");
  EXPECT_TRUE(p.GetParameter("Hidden", v));  // accepted by name though not listed

  // Each refused text must leave both the value and the backup count alone: an empty text,
  // trailing letters, a fraction, and 99999999999, which is beyond the 2147483647 a 32-bit integer
  // can hold.
  const std::size_t backups = db.BackupCount();
  for (const char* bad : {"", "12x", "1.5", "99999999999"}) {
    EXPECT_FALSE(p.SetParameter("Value", bad)) << bad;
    EXPECT_EQ(p.Value(), -12) << bad;
  }
  EXPECT_FALSE(p.SetParameter("Type", "other"));  // read-only
  EXPECT_EQ(db.BackupCount(), backups);
}

enum class Colour { Red = 1, Blue = 4 };

}  // namespace
}  // namespace plinth::test

// A specialisation has to be declared in a namespace that encloses its template, so the test
// namespaces are closed here and opened again below. It must also come before the first use of
// TextForm for Colour.
template <>
struct plinth::entities::drawing::EnumNames<plinth::test::Colour> {
  static constexpr std::pair<std::string_view, plinth::test::Colour> Table[] = {
      {"Red", plinth::test::Colour::Red}, {"Blue", plinth::test::Colour::Blue}};
};

namespace plinth::test {
namespace {

TEST(TextForm, EnumerationsTravelByMemberName) {
  using Form = ed::TextForm<Colour>;
  EXPECT_EQ(Form::ToText(Colour::Blue), "Blue");
  // Only the exact member name is accepted: another case fails, and so does "4" although it is the
  // number behind Blue.
  EXPECT_EQ(Form::FromText("Red"), Colour::Red);
  EXPECT_EQ(Form::FromText("red"), std::nullopt);
  EXPECT_EQ(Form::FromText("4"), std::nullopt);
}

TEST(TextForm, NameListsTravelAsCsv) {
  using Form = ed::TextForm<std::vector<std::string>>;
  // One name holds the separator and one holds quotes, so the list survives only if ToText quotes
  // what FromText later splits.
  const std::vector<std::string> names{"A", "B, C", "say \"hi\""};
  EXPECT_EQ(Form::FromText(Form::ToText(names)), names);
}

}  // namespace
}  // namespace plinth::test
