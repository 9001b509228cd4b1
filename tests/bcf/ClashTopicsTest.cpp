/*
 * Checks how interference results travel as BCF clash topics: out of a drawing, through the file
 * format and back in. The fixture leaves four results in db_, one of them excluded, and the tests
 * export from that database, pass the bytes through the writer and reader, import the topics and
 * compare. What ties the steps together is the topic GUID, which identifies a pair of targets and
 * decides whether a result or a marker stands for the clash. The tests rely on the result numbers
 * and texts that the sample drawing yields, so a change to that drawing shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "plinth/app/ClashCommands.h"
#include "plinth/app/SampleDrawing.h"
#include "plinth/bcf/BcfExchange.h"
#include "plinth/bcf/ClashTopics.h"
#include "plinth/bcf/Guids.h"
#include "plinth/host/entities/PrmName.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceCheck.h"
#include "plinth/interference/InterferenceExclude.h"
#include "plinth/markers/Marker.h"

namespace plinth::test {
namespace {

using namespace bcf;
using entities::drawing::Interference;
using entities::drawing::InterferenceExclude;
using entities::drawing::Marker;

// The time and author are fixed so that two exports can be compared topic by topic; with a running
// clock, equal drawings could give unequal topics.
ExportOptions WithClashes(BcfVersion version = BcfVersion::V3_0) {
  ExportOptions o;
  o.Version = version;
  o.ProjectName = "sample";
  o.DefaultAuthor = "tester";
  o.Now = {2025, 1, 2, 3, 4, 5};
  o.Clashes = true;
  return o;
}

// Goes through the written bytes, so a test sees only what survives the format. A failed read is
// recorded but does not stop the test, and the caller then gets whatever the reader left in f.
BcfFile ReadBack(const BcfFile& written) {
  BcfFile f;
  std::string error;
  EXPECT_TRUE(ReadBcfFile(WriteBcfFile(written), f, error)) << error;
  return f;
}

// The pointers point into f.Topics and are good only while f lives. A temporary file may be passed
// only when the result is used up in the same expression, as with the size() check further down.
std::vector<const BcfTopic*> ClashTopicsOf(const BcfFile& f) {
  std::vector<const BcfTopic*> out;
  for (const BcfTopic& t : f.Topics)
    if (t.Type == kClashTopicType) out.push_back(&t);
  return out;
}

const BcfTopic* TopicTitled(const BcfFile& f, const std::string& title) {
  for (const BcfTopic& t : f.Topics)
    if (t.Title == title) return &t;
  return nullptr;
}

// Looks up by the number shown to the user, not by entity ID; gives null when no result carries
// it.
Interference* ResultNo(const databases::Database& db, int no) {
  for (Interference* i : db.FindEntities<Interference>())
    if (i->InterferenceNo() == no) return i;
  return nullptr;
}

// The sample drawing after a clash check with amounts: No.1 pipe 2 x beam, No.2 pipe 1 and
// duct 1 too close, No.3 pipe 2 x duct 1, No.4 the two ducts too close. Then the user
// excludes No.4, naming its targets the other way round; the result itself stays.
class ClashTopics : public ::testing::Test {
 protected:
  // The check must run before the exclusion is added, because the exclusion takes its two IDs from
  // result No.4. A failed ASSERT here keeps the test body from running on a half-built drawing.
  void SetUp() override {
    app::BuildSampleDrawing(db_);
    std::ostringstream ignored;
    app::ClashCheckCommand(db_, ignored);
    ASSERT_EQ(db_.FindEntities<Interference>().size(), 4u);
    const Interference* no4 = ResultNo(db_, 4);
    ASSERT_TRUE(no4);
    auto exclude = std::make_unique<InterferenceExclude>();
    // Target 1 takes the ID of target 2 and the reverse, so the tests pass only if an exclusion
    // matches its pair in either order.
    exclude->SetTarget1EntityID(no4->Target2EntityID());
    exclude->SetTarget2EntityID(no4->Target1EntityID());
    db_.Add(std::move(exclude));
    db_.EndStep();
  }

  databases::Database db_;
};

TEST_F(ClashTopics, EachResultNotExcludedBecomesATopicWithTargetsCameraAmountsAndLayers) {
  // The baseline export has clashes switched off. Its topic count is the number of marker topics,
  // to which the clash topics are added below.
  const BcfFile plain = ReadBack(ExportMarkers(db_, [] {
    ExportOptions o = WithClashes();
    o.Clashes = false;
    return o;
  }()));
  EXPECT_TRUE(ClashTopicsOf(plain).empty());

  const BcfFile file = ReadBack(ExportMarkers(db_, WithClashes()));
  std::vector<std::string> titles;
  for (const BcfTopic* t : ClashTopicsOf(file)) titles.push_back(t->Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Clash No.1: Pipe D80 / Beam 400x700",
                                              "Clash No.2: Pipe D100 / Duct 400x300",
                                              "Clash No.3: Pipe D80 / Duct 400x300"}));
  EXPECT_EQ(file.Topics.size(), plain.Topics.size() + 3);  // after the markers, in number order
  // Indexes start at 0 and run on from the markers: with N marker topics, the three clash topics
  // end at N + 2.
  EXPECT_EQ(file.Topics.back().Index, static_cast<int>(file.Topics.size()) - 1);

  const Interference& no1 = *ResultNo(db_, 1);
  const BcfTopic& t = *TopicTitled(file, "Clash No.1: Pipe D80 / Beam 400x700");
  EXPECT_EQ(t.Guid, ClashTopicGuid(db_, no1));
  EXPECT_EQ(t.Status, "Open");
  EXPECT_EQ(t.Labels, std::vector<std::string>{"Crossing"});
  EXPECT_EQ(t.CreationAuthor, "tester");
  EXPECT_EQ(t.Description,
            "Crossing at (4000, 6000, 3100) mm\n"
            "Target 1: Pipe D80 on layer \"General\", clearance 0\n"
            "Target 2: Beam 400x700 on layer \"Architecture\", clearance 0\n"
            "Avoidance of target 1: up 691, down 91");
  ASSERT_EQ(t.Viewpoints.size(), 1u);
  const BcfViewpoint& v = t.Viewpoints[0];
  ASSERT_TRUE(v.Camera);
  EXPECT_TRUE(v.Camera->Orthogonal);
  // The description gives the crossing point in millimetres, the camera in metres: (4000, 6000,
  // 3100) becomes (4.0, 6.0, 3.1). The camera looks straight down.
  EXPECT_EQ(v.Camera->ViewPoint, (BcfVector{4.0, 6.0, 3.1}));
  EXPECT_EQ(v.Camera->Direction, (BcfVector{0.0, 0.0, -1.0}));
  ASSERT_EQ(v.Selection.size(), 2u);
  // The file holds the short IFC form of the GUID, so it is expanded before being compared with
  // the entity's own.
  EXPECT_EQ(ExpandGuid(v.Selection[0].IfcGuid), no1.TargetEntity1()->GUID());
  EXPECT_EQ(ExpandGuid(v.Selection[1].IfcGuid), no1.TargetEntity2()->GUID());
  EXPECT_EQ(v.Selection[1].AuthoringToolId, std::to_string(no1.Target2EntityID()));

  EXPECT_EQ(TopicTitled(file, "Clash No.2: Pipe D100 / Duct 400x300")->Labels,
            std::vector<std::string>{"Lack of separation"});
  // Types and labels used by the topics must also appear in the file's own lists.
  EXPECT_NE(std::find(file.TopicTypes.begin(), file.TopicTypes.end(), "Clash"), file.TopicTypes.end());
  EXPECT_NE(std::find(file.TopicLabels.begin(), file.TopicLabels.end(), "Lack of separation"),
            file.TopicLabels.end());

  // Stale amounts, a target on no layer, a target that is gone.
  Interference& no3 = *ResultNo(db_, 3);
  no3.SetAmountEnable(false);
  // Layer ID 0 stands for no layer, and the text must say so instead of naming one.
  no3.TargetEntity2()->SetLayerID_NoBackup(0);
  const BcfTopic& stale = ClashTopic(db_, no3, "2025-01-01T00:00:00Z", "x");
  EXPECT_NE(stale.Description.find("Target 2: Duct 400x300 on no layer, clearance 150\n"), std::string::npos)
      << stale.Description;
  // The avoidance line closes the text, with no line break after it.
  EXPECT_TRUE(stale.Description.ends_with("Avoidance of target 1: not computed")) << stale.Description;
}

TEST_F(ClashTopics, TopicGuidFollowsTheTargetPairNotTheRecord) {
  const BcfFile first = ExportMarkers(db_, WithClashes());
  // Compares whole topics, not just GUIDs, so nothing in a topic may change from one export to the
  // next.
  EXPECT_EQ(ExportMarkers(db_, WithClashes()).Topics, first.Topics);  // export again: the same

  Interference& no1 = *ResultNo(db_, 1);
  const std::string guid = ClashTopicGuid(db_, no1);
  EXPECT_TRUE(IsGuid(guid));
  // The targets named the other way round.
  const std::uint32_t t1 = no1.Target1EntityID(), t2 = no1.Target2EntityID();
  no1.SetTarget1EntityID(t2);
  no1.SetTarget2EntityID(t1);
  EXPECT_EQ(ClashTopicGuid(db_, no1), guid);
  // A different pair gets a different topic.
  EXPECT_NE(ClashTopicGuid(db_, *ResultNo(db_, 3)), guid);
  // The result deleted and found again by the next check, under a new number and ID.
  const std::uint32_t oldID = no1.ID();
  db_.Delete(oldID);
  db_.EndStep();
  const auto again = entities::drawing::RunInterferenceCheck(db_);
  // Just one is created: pairs that still have a result are not recorded again, and the excluded
  // pair brings none.
  ASSERT_EQ(again.Created.size(), 1u);
  const auto* renewed = dynamic_cast<const Interference*>(db_.FindEntity(again.Created[0]));
  ASSERT_TRUE(renewed);
  EXPECT_NE(renewed->ID(), oldID);
  EXPECT_EQ(ClashTopicGuid(db_, *renewed), guid);

  // A second record of the same pair (an older file may hold one) gives no second topic,
  // which would make the file unreadable.
  db_.Add(renewed->Clone());
  db_.EndStep();
  // Four records are now open to export, two of them for the same pair, hence three topics.
  EXPECT_EQ(ClashTopicsOf(ReadBack(ExportMarkers(db_, WithClashes()))).size(), 3u);
}

TEST_F(ClashTopics, UntouchedClashTopicsImportAsNothingAndAReExportGivesThemOnce) {
  const BcfFile file = ReadBack(ExportMarkers(db_, WithClashes()));
  const std::size_t markers = db_.FindEntities<Marker>().size();
  // The backup count is taken before the import to show that an import with nothing to do leaves
  // no backup behind.
  const std::size_t backups = db_.BackupCount();
  const ImportSummary summary = ImportTopics(db_, file);
  EXPECT_EQ(summary.Added, 0u);
  EXPECT_EQ(summary.ClashesLeft, 3u);
  EXPECT_EQ(summary.Unchanged, summary.Updated);
  EXPECT_EQ(db_.BackupCount(), backups);
  EXPECT_EQ(db_.FindEntities<Marker>().size(), markers);
  EXPECT_NE(std::find(summary.Notes.begin(), summary.Notes.end(),
                      "3 clash topic(s) came back untouched: left to their clash results"),
            summary.Notes.end());
  // Had the import turned a clash into a marker, its topic would differ here or come twice.
  EXPECT_EQ(ReadBack(ExportMarkers(db_, WithClashes())).Topics, file.Topics);
}

TEST_F(ClashTopics, AnAnsweredClashTopicBecomesAMarkerThatSpeaksForTheResult) {
  BcfFile file = ReadBack(ExportMarkers(db_, WithClashes()));
  const Interference& no1 = *ResultNo(db_, 1);
  const std::string guid = ClashTopicGuid(db_, no1);
  auto topic = std::find_if(file.Topics.begin(), file.Topics.end(), [&](const BcfTopic& t) { return t.Guid == guid; });
  ASSERT_NE(topic, file.Topics.end());
  // The reply changes both the status and the comments, while the GUID stays, so the import can
  // still tell which result is meant.
  topic->Status = "Closed";
  topic->Comments.push_back({DeriveGuid("answer"), "2025-02-03T04:05:06Z", "architect", "Beam opening approved.", ""});

  const ImportSummary summary = ImportTopics(db_, file);
  // The three clash topics split into one new marker and two left to their results.
  EXPECT_EQ(summary.Added, 1u);
  EXPECT_EQ(summary.ClashesLeft, 2u);
  Marker* marker = nullptr;
  for (Marker* m : db_.FindEntities<Marker>())
    if (m->GUID() == guid) marker = m;
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->Title(), "Clash No.1: Pipe D80 / Beam 400x700");
  EXPECT_EQ(marker->Classification(), "Clash");
  EXPECT_EQ(marker->Condition(), tools::MarkerComment::ConditionTypes::Closed);
  ASSERT_EQ(marker->Comments().Count(), 1u);
  EXPECT_EQ(marker->Comments()[0].Author, "architect");
  // Both lists are sorted because only the set of linked targets matters, not the order of the
  // links.
  std::vector<std::uint32_t> targets = marker->GetLinkedListOnlyTargetEntity();
  std::sort(targets.begin(), targets.end());
  std::vector<std::uint32_t> expected{no1.Target1EntityID(), no1.Target2EntityID()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(targets, expected);

  // Written once, as the marker, with the same view of the crossing point.
  const BcfFile again = ReadBack(ExportMarkers(db_, WithClashes()));
  // The total stays the same: one clash topic fewer, one marker topic more. The marker carries the
  // topic's GUID, and the export must not write the result beside it.
  EXPECT_EQ(again.Topics.size(), file.Topics.size());
  EXPECT_EQ(std::count_if(again.Topics.begin(), again.Topics.end(), [&](const BcfTopic& t) { return t.Guid == guid; }),
            1);
  const BcfTopic& asMarker = *std::find_if(again.Topics.begin(), again.Topics.end(),
                                           [&](const BcfTopic& t) { return t.Guid == guid; });
  EXPECT_EQ(asMarker.Status, "Closed");
  ASSERT_EQ(asMarker.Viewpoints.size(), 1u);
  EXPECT_EQ(asMarker.Viewpoints[0].Camera, topic->Viewpoints[0].Camera);
  // Importing that export again changes nothing.
  const std::size_t backups = db_.BackupCount();
  const ImportSummary second = ImportTopics(db_, again);
  EXPECT_EQ(second.Added, 0u);
  EXPECT_EQ(db_.BackupCount(), backups);
}

TEST_F(ClashTopics, RoundTripThroughAnEmptyDrawingKeepsTheClashTopics) {
  for (const BcfVersion version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
    SCOPED_TRACE(VersionText(version));
    // Not const, since Kept is cleared in both files before they are compared.
    BcfFile first = ReadBack(ExportMarkers(db_, WithClashes(version)));
    // A fresh database for each version, so markers from the first pass cannot meet the topics of
    // the second.
    databases::Database empty;
    const ImportSummary summary = ImportTopics(empty, first);
    EXPECT_EQ(summary.ClashesLeft, 0u);  // no results there: every topic is a marker
    EXPECT_EQ(summary.Added, first.Topics.size());
    BcfFile second = ReadBack(ExportMarkers(empty, WithClashes(version)));
    // The components the file named come back, though the empty drawing has none of them.
    for (BcfFile* f : {&first, &second})
      for (BcfTopic& t : f->Topics) t.Kept.reset();
    // With Kept cleared on both sides, the comparison covers the rest of each topic as well as the
    // order of the topics.
    EXPECT_EQ(second.Topics, first.Topics);
  }
}

}  // namespace
}  // namespace plinth::test
