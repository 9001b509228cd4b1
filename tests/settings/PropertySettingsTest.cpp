/*
 * Exercises two drawing entities, one holding three sets of property definitions and one holding
 * external settings with their data, and checks that the copies a Database publishes stay in step
 * with them. Most tests add an entity through AddTo, call its setters and compare the database's
 * sets with what was passed in. The rest push the same values through undo, deletion, dictionary
 * keys, version conversion or a save and reopen. Edits that must be undone separately sit in their
 * own BeginStep and EndStep pair, because Undo is expected to reverse just the latest step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/library/Registration.h"
#include "plinth/settings/CustomPropertySettings.h"
#include "plinth/settings/ExternalPropertySettings.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;
using databases::Database;
using Type = tools::CustomPropertySetting::ValueTypes;

// The database owns the new entity, so the returned reference is usable only while the entity
// stays there. Ending the step keeps the add apart from the edits a test makes next.
template <class T>
T& AddTo(Database& db) {
  auto e = std::make_unique<T>();
  // Bound before the move, since the unique_ptr is null afterwards.
  T& ref = *e;
  db.Add(std::move(e));
  db.EndStep();
  return ref;
}

// The sets built here differ only by name, so a setter that published into the wrong one of the
// three sets would fail the comparison.
tools::CustomPropertySettings Definitions(const std::string& name) {
  tools::CustomPropertySettings s;
  s.Add({name, Type::Text, "init", {}});
  return s;
}

TEST(CustomPropertySettings, EverySetSnapshotsAndPublishesItsOwnSetEvenWhenEqual) {
  Database db;
  auto& e = AddTo<ed::CustomPropertySettings>(db);
  e.SetCustomPropertySettings(Definitions("Maker"));
  e.SetDocumentInfoPropertySettings(Definitions("Project"));
  e.SetDrawingInfoPropertySettings(Definitions("Sheet"));
  EXPECT_EQ(db.CustomPropertySettings(), Definitions("Maker"));
  EXPECT_EQ(db.DocumentInfoPropertySettings(), Definitions("Project"));
  EXPECT_EQ(db.DrawingInfoPropertySettings(), Definitions("Sheet"));

  db.DocumentInfoPropertySettings().Clear();  // host-side damage is repaired by a set
  // Counted after the three earlier sets, so the check below sees one more backup from the last
  // set alone.
  const std::size_t backups = db.BackupCount();
  // Hands the entity the value it already holds. A shortcut for equal input would skip the
  // snapshot and leave the published set cleared.
  e.SetDocumentInfoPropertySettings(e.GetDocumentInfoPropertySettings());
  EXPECT_EQ(db.BackupCount(), backups + 1);
  EXPECT_EQ(db.DocumentInfoPropertySettings(), Definitions("Project"));
  EXPECT_TRUE(e.IsNeedForEntityTreeRecreate());
}

TEST(CustomPropertySettings, TargetPathsFollowTheApplicationsEntityNamesInEveryCopyHandedOut) {
  application::ScopedApplication app;
  app->EntityInfos.Register({"Facility.Duct.Duct", "Duct"});
  tools::CustomPropertySettings definitions;
  // Both targets start with the path "stored", but only the first class is registered, so one path
  // should be replaced and the other kept.
  definitions.Add({"Maker", Type::Text, std::nullopt,
                   {{"Facility.Duct.Duct", "stored"}, {"Facility.Unknown.Unknown", "stored"}}});
  Database db;
  auto& e = AddTo<ed::CustomPropertySettings>(db);
  e.SetCustomPropertySettings(definitions);
  // Ends the step with the definitions in it, so the Undo after the delete can bring the entity
  // back with Maker still defined.
  db.EndStep();

  // The braced list holds copies, one from the database and one from the entity, and both must
  // show the resolved paths.
  for (const tools::CustomPropertySettings& shown :
       {db.CustomPropertySettings(), e.GetCustomPropertySettings()}) {
    const auto& targets = shown.Find("Maker")->Targets;
    EXPECT_EQ(targets[0].Path, "Duct");
    EXPECT_EQ(targets[1].Path, "stored") << "a class the application does not know keeps its path";
  }
  app->EntityInfos.Register({"Facility.Duct.Duct", "Air duct"});
  // No setter ran since the new name was registered, so the getter has to look the name up when
  // called rather than return the path found earlier.
  EXPECT_EQ(e.GetCustomPropertySettings().Find("Maker")->Targets[0].Path, "Air duct");
  ASSERT_TRUE(db.Delete(e.ID()));
  ASSERT_TRUE(db.Undo());  // restoring republishes with the names known now
  ASSERT_TRUE(db.CustomPropertySettings().Contains("Maker"));
  EXPECT_EQ(db.CustomPropertySettings().Find("Maker")->Targets[0].Path, "Air duct");
}

TEST(CustomPropertySettings, UndoDeleteAndRestoreRepublishTheSets) {
  Database db;
  auto& e = AddTo<ed::CustomPropertySettings>(db);
  // Kept because the entity is found again by id after the delete and undo, instead of through the
  // old reference.
  const std::uint32_t id = e.ID();
  db.BeginStep("define");
  e.SetDrawingInfoPropertySettings(Definitions("Sheet"));
  db.EndStep();
  db.BeginStep("redefine");
  e.SetDrawingInfoPropertySettings(Definitions("Title"));
  db.EndStep();

  ASSERT_TRUE(db.Undo());
  // Only "redefine" is reversed: the published name goes from Title back to Sheet, not to an empty
  // set.
  EXPECT_EQ(db.DrawingInfoPropertySettings(), Definitions("Sheet"));

  ASSERT_TRUE(db.Delete(id));
  EXPECT_TRUE(db.CustomPropertySettings().IsEmpty());
  EXPECT_TRUE(db.DrawingInfoPropertySettings().IsEmpty());
  ASSERT_TRUE(db.Undo());
  auto* back = dynamic_cast<ed::CustomPropertySettings*>(db.FindEntity(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(db.DrawingInfoPropertySettings(), back->GetDrawingInfoPropertySettings());
  EXPECT_EQ(db.DrawingInfoPropertySettings(), Definitions("Sheet"));
}

TEST(PropertySettings, StoreEachRecordUnderItsOwnKeys) {
  // Neither entity here is added to a database, so the setters and Write must also work on an
  // entity that stands alone.
  ed::CustomPropertySettings custom;
  custom.SetCustomPropertySettings(Definitions("Maker"));
  custom.SetDocumentInfoPropertySettings(Definitions("Project"));
  custom.SetDrawingInfoPropertySettings(Definitions("Sheet"));
  ed::ExternalPropertySettings external;
  tools::ExternalPropertySettings settings;
  settings.Add({"List", "a.csv", {"Tag"}, {"Maker"}});
  external.SetExternalPropertySettings(settings);
  // Empty data is set on purpose: EPD.Count is still expected in the dictionary when there are no
  // tables.
  external.SetExternalPropertyData({});

  struct Case {
    databases::DbEntity* entity;
    std::vector<std::pair<const char*, std::string>> keys;
  };
  // The numbers in the keys are positions counted from zero, so EPS.0.Key.0 is the first key of
  // the first setting, here Tag.
  for (const Case& c : {Case{&custom,
                             {{"PropertySetting.0.PropertyName", "Maker"},
                              {"DocumentInfoPropertySetting.0.PropertyName", "Project"},
                              {"DrawingInfoPropertySetting.0.PropertyName", "Sheet"}}},
                        Case{&external, {{"EPS.0.Name", "List"}, {"EPS.0.Key.0", "Tag"}}}}) {
    tools::Dictionary d;
    tools::DictionaryWriter w(d);
    c.entity->Write(w);
    tools::DictionaryReader r(d);
    for (const auto& [key, value] : c.keys) {
      std::string stored;
      EXPECT_TRUE(r.ReadString(key, stored)) << key;
      EXPECT_EQ(stored, value) << key;
    }
  }
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  external.Write(w);
  EXPECT_TRUE(d.Find("EPS.Version").has_value());
  EXPECT_TRUE(d.Find("EPD.Count").has_value());
}

TEST(ExternalPropertySettings, SetsSnapshotPublishAndRemovalClearsTheDatabase) {
  Database db;
  auto& e = AddTo<ed::ExternalPropertySettings>(db);
  tools::ExternalPropertySettings settings;
  settings.Add({"List", "a.csv", {"Tag"}, {"Maker"}});
  tools::ExternalPropertyData data;
  data.Set({"List", {"Tag", "Maker"}, {{"FCU-1", "ACME"}}});
  const std::size_t backups = db.BackupCount();
  e.SetExternalPropertySettings(settings);
  e.SetExternalPropertyData(data);
  // Repeats the same data, yet the expected total is three backups for three sets, equal or not.
  e.SetExternalPropertyData(data);
  EXPECT_EQ(db.BackupCount(), backups + 3);
  EXPECT_EQ(db.ExternalPropertySettings(), settings);
  EXPECT_EQ(db.ExternalPropertyData(), data);

  ASSERT_TRUE(db.Delete(e.ID()));
  EXPECT_TRUE(db.ExternalPropertySettings().IsEmpty());
  EXPECT_TRUE(db.ExternalPropertyData().IsEmpty());
}

TEST(ExternalPropertySettings, ConversionRunsOnlyOnOldNonEmptySettingsAndRepublishes) {
  struct Case {
    const char* name;
    std::int32_t version;
    bool withSetting;
    bool converts;
  };
  // Conversion needs both a version below 2 and at least one setting. Version 1 with a setting
  // converts, version 1 without one does not, and version 3 is left alone rather than lowered.
  for (const Case& c : {Case{"current", 2, true, false}, Case{"newer", 3, true, false},
                        Case{"old but empty", 1, false, false}, Case{"old", 1, true, true},
                        Case{"unversioned", 0, true, true}}) {
    Database db;
    auto& e = AddTo<ed::ExternalPropertySettings>(db);
    tools::ExternalPropertySettings settings;
    if (c.withSetting) settings.Add({"List", "a.csv", {"Tag"}, {}});
    settings.Version = c.version;
    // A separate step for loading lets the later Undo reverse the conversion and keep the loaded
    // settings.
    db.BeginStep("load");
    e.SetExternalPropertySettings(settings);
    db.EndStep();

    const std::size_t backups = db.BackupCount();
    db.BeginStep("convert");
    e.ConvertExternalPropertySettings08010000();
    db.EndStep();
    // A skipped conversion must leave no snapshot behind, so the count rises by one only in the
    // converting cases.
    EXPECT_EQ(db.BackupCount(), backups + (c.converts ? 1 : 0)) << c.name;
    EXPECT_EQ(db.ExternalPropertySettings(), e.GetExternalPropertySettings()) << c.name;
    if (!c.converts) continue;
    EXPECT_EQ(e.GetExternalPropertySettings().Version, 2) << c.name;
    // The new key goes in front of the existing ones: {"Tag"} becomes {"NameGUID", "Tag"}.
    EXPECT_EQ(e.GetExternalPropertySettings().Settings()[0].Keys,
              (std::vector<std::string>{"NameGUID", "Tag"}))
        << c.name;
    ASSERT_TRUE(db.Undo()) << c.name;
    EXPECT_EQ(e.GetExternalPropertySettings(), settings) << c.name;
    EXPECT_EQ(db.ExternalPropertySettings(), settings) << c.name;
  }
}

TEST(PropertySettings, OpeningASavedDrawingPublishesWhatWasSaved) {
  const std::string path =
      (std::filesystem::path(::testing::TempDir()) / "property-settings.drawing").string();
  std::filesystem::remove(path);
  tools::ExternalPropertySettings sources;
  // An old version together with a setting is what the conversion would change, so getting the
  // same sources back shows that opening does not convert.
  sources.Version = 1;
  sources.Add({"List", "a.csv", {"Tag"}, {"Maker"}});
  tools::ExternalPropertyData values;
  values.Set({"List", {"Tag", "Maker"}, {{"FCU-1", "ACME"}}});
  {
    // This database is gone before the file is opened, so the values compared later can come only
    // from the file.
    Database db;
    auto& custom = AddTo<ed::CustomPropertySettings>(db);
    custom.SetCustomPropertySettings(Definitions("Maker"));
    custom.SetDocumentInfoPropertySettings(Definitions("Project"));
    custom.SetDrawingInfoPropertySettings(Definitions("Sheet"));
    auto& external = AddTo<ed::ExternalPropertySettings>(db);
    external.SetExternalPropertySettings(sources);
    external.SetExternalPropertyData(values);
    ASSERT_TRUE(store::SaveDrawing(db, path));
  }
  Database db;
  // Builds each stored entity from its type key through the entity registry.
  const auto factory = [](std::string_view typeKey) { return ed::Registry().Create(typeKey); };
  const store::Result opened = store::OpenDrawing(path, db, factory);
  ASSERT_TRUE(opened) << opened.Message;
  EXPECT_EQ(db.CustomPropertySettings(), Definitions("Maker"));
  EXPECT_EQ(db.DocumentInfoPropertySettings(), Definitions("Project"));
  EXPECT_EQ(db.DrawingInfoPropertySettings(), Definitions("Sheet"));
  EXPECT_EQ(db.ExternalPropertySettings(), sources) << "the stored version is kept";
  EXPECT_EQ(db.ExternalPropertyData(), values);
  std::filesystem::remove(path);
}

// A definition stored without an initial value reads back without one, so a drawing saved
// again without an edit writes the same row.
TEST(PropertySettings, DefinitionsWithoutAnInitialValueKeepNoneThroughOpenSaveOpen) {
  const std::filesystem::path dir(::testing::TempDir());
  const std::string first = (dir / "no-init-1.drawing").string(), second = (dir / "no-init-2.drawing").string();
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  tools::CustomPropertySettings definitions;
  // Only the second of the three definitions is given an initial value; the first and third, of
  // different types, have none.
  definitions.Add({"Drawn by", Type::Text, std::nullopt, {}});
  definitions.Add({"Checked by", Type::Text, "", {}});
  definitions.Add({"Sheet", Type::Integer, std::nullopt, {}});
  {
    Database db;
    auto& custom = AddTo<ed::CustomPropertySettings>(db);
    custom.SetCustomPropertySettings(definitions);
    custom.SetDocumentInfoPropertySettings(definitions);
    custom.SetDrawingInfoPropertySettings(definitions);
    ASSERT_TRUE(store::SaveDrawing(db, first));
  }
  const auto factory = [](std::string_view typeKey) { return ed::Registry().Create(typeKey); };
  // Opens a drawing, checks its definitions and returns the entity's written row. With saveTo it
  // also saves the unedited database to the second path.
  auto rowOf = [&](const std::string& path, bool saveTo) {
    Database db;
    const store::Result opened = store::OpenDrawing(path, db, factory);
    EXPECT_TRUE(opened) << opened.Message;
    EXPECT_EQ(db.DrawingInfoPropertySettings(), definitions);
    auto found = db.FindEntities<ed::CustomPropertySettings>();
    EXPECT_EQ(found.size(), 1u);
    tools::Dictionary d;
    tools::DictionaryWriter w(d);
    // EXPECT does not stop the run, and ASSERT cannot be used in a lambda that returns a value, so
    // the empty case is guarded here.
    if (!found.empty()) found[0]->Write(w);
    if (saveTo) {
      EXPECT_TRUE(store::SaveDrawing(db, second));
    }
    return d;
  };
  // Must run before the next call, because it creates the second file which that call opens.
  const tools::Dictionary once = rowOf(first, true);
  const tools::Dictionary twice = rowOf(second, false);
  // InitKey stands for the presence of an initial value: missing at positions 0 and 2, written at
  // position 1.
  EXPECT_FALSE(once.Find("DrawingInfoPropertySetting.0.InitKey").has_value());
  EXPECT_TRUE(once.Find("DrawingInfoPropertySetting.1.InitKey").has_value());
  EXPECT_FALSE(twice.Find("DrawingInfoPropertySetting.0.InitKey").has_value());
  EXPECT_FALSE(twice.Find("DocumentInfoPropertySetting.2.InitKey").has_value());
  // Compares the whole row, so a difference in any other key after the second save is caught too.
  EXPECT_TRUE(once == twice);
  std::filesystem::remove(first);
  std::filesystem::remove(second);
}

}  // namespace
}  // namespace plinth::test
