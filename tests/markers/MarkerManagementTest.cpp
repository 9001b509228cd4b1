/*
 * Checks how the marker management and its organisation of classifications, tabs and markers
 * behave. Tests fill a MarkerManagementInfos, hand it over with SetInfos and then look at the
 * resolved markers, the copy published on the database, the backup count and the pending requests.
 * Settle between phases clears those requests, so a later count covers just the calls after it.
 */
#include <gtest/gtest.h>

#include "plinth/host/databases/ReplacedInformation.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IdDictionary.h"
#include "tests/markers/MarkerFixture.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;

std::vector<std::string> Titles(const std::vector<ed::Marker*>& markers) {
  std::vector<std::string> t;
  for (const ed::Marker* m : markers) t.push_back(m->Title());
  return t;
}

TEST(MarkerManagement, MarkersComeInPanelOrder) {
  MarkerDrawing d;
  ed::Marker& k1 = d.AddMarker("k1", false);
  ed::Marker& k2 = d.AddMarker("k2", false);
  ed::Marker& k3 = d.AddMarker("k3", false);
  ed::Marker& k4 = d.AddMarker("k4", false);
  d.AddMarker("unlisted", false);
  tools::MarkerManagementInfos infos;
  // k3 is listed before k1 although it was created later, so the result has to follow the listing:
  // A/A1 gives k3 and k1, A/A2 gives k2, B/B1 gives k4.
  infos.AddMarker("A", "A1", {0, k3.ID()});
  infos.AddMarker("A", "A1", {0, k1.ID()});
  infos.AddMarker("A", "A2", {0, k2.ID()});
  infos.AddMarker("B", "B1", {0, k4.ID()});
  infos.AddMarker("B", "B1", {0, 999});         // no such marker
  infos.AddMarker("B", "B1", {3, k1.ID()});     // same ID, another drawing
  d.management->SetInfos(infos);
  EXPECT_EQ(Titles(d.management->GetAllMarkerEntitiesOrderByPanel()),
            (std::vector<std::string>{"k3", "k1", "k2", "k4"}));

  infos.AddMarker("B", "B2", {0, k3.ID()});  // listed twice: answered twice
  d.management->SetInfos(infos);
  EXPECT_EQ(Titles(d.management->GetAllMarkerEntitiesOrderByPanel()),
            (std::vector<std::string>{"k3", "k1", "k2", "k4", "k3"}));
  EXPECT_TRUE(ed::MarkerManagement().GetAllMarkerEntitiesOrderByPanel().empty());
}

TEST(MarkerManagement, SettingInfosPublishesAndMarksDirtyOnlyOnAChange) {
  MarkerDrawing d;
  tools::MarkerManagementInfos infos;
  infos.AddMarker("A", "A1", {0, 7});
  const std::size_t backups = d.db.BackupCount();
  d.management->SetInfos(infos);
  EXPECT_EQ(d.db.BackupCount(), backups + 1);
  EXPECT_EQ(d.db.MarkerManagementInfos(), infos);
  EXPECT_EQ(d.db.RequestCount("SetMarkerDirty"), 1u);

  d.Settle();
  // Setting an equal organisation must be a no-op: the backup count stays at backups + 1 and no
  // new request appears.
  d.management->SetInfos(d.management->Infos());
  EXPECT_EQ(d.db.BackupCount(), backups + 1);
  EXPECT_EQ(d.db.RequestCount("SetMarkerDirty"), 0u);

  // Undo republishes the earlier organisation without marking the markers dirty.
  ASSERT_TRUE(d.db.Undo());
  EXPECT_TRUE(d.db.MarkerManagementInfos().IsEmpty());
  EXPECT_EQ(d.db.RequestCount("SetMarkerDirty"), 0u);
  ASSERT_TRUE(d.db.Redo());
  EXPECT_EQ(d.db.MarkerManagementInfos(), infos);

  // Leaving the database withdraws the organisation.
  d.management->Delete();
  EXPECT_TRUE(d.db.MarkerManagementInfos().IsEmpty());
}

TEST(MarkerManagement, RenumberingLeavesTheOrganisationAlone) {
  MarkerDrawing d;
  tools::MarkerManagementInfos infos;
  infos.AddMarker("A", "A1", {0, 7});
  infos.AddMarker("A", "A1", {2, 8});
  d.management->SetInfos(infos);
  databases::ReplacedInformation info;
  info.Add(7, 70);
  info.Add(8, 80);
  // The map would turn 7 into 70 and 8 into 80, yet the stored keys stay {0, 7} and {2, 8}.
  d.management->ReplacedEntityID(info);
  tools::Int16Dictionary patterns;
  patterns.Add(1, 2);
  d.management->ReplacedPatternNo(patterns);
  EXPECT_EQ(d.management->Infos(), infos);
}

TEST(MarkerManagement, OrganisationNumbersMarkersWithinTheirTab) {
  tools::MarkerManagementInfos infos;
  infos.AddMarker("A", "A1", {0, 5});
  infos.AddMarker("A", "A1", {0, 6});
  infos.AddMarker("A", "A2", {0, 7});
  // Numbers start at 1 in each tab, so ID 6 is 2 in A1 and ID 7 is 1 in A2. A marker asked for
  // under a tab or classification that does not hold it gives -1.
  EXPECT_EQ(infos.GetMarkerNo("A", "A1", {0, 6}), 2);
  EXPECT_EQ(infos.GetMarkerNo("A", "A2", {0, 7}), 1);
  EXPECT_EQ(infos.GetMarkerNo("A", "A2", {0, 6}), -1);
  EXPECT_EQ(infos.GetMarkerNo("B", "A1", {0, 5}), -1);

  tools::Dictionary dict;
  tools::DictionaryWriter w(dict);
  infos.Write(w);
  tools::MarkerManagementInfos back;
  // The entry put in beforehand shows that Read replaces the content instead of adding to it.
  back.AddMarker("old", "old", {0, 1});
  tools::DictionaryReader r(dict);
  back.Read(r);
  EXPECT_EQ(back, infos);
}

}  // namespace
}  // namespace plinth::test
