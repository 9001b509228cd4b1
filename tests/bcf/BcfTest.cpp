/*
 * Checks how the markers of a drawing become BCF topics and come back, in versions 2.1 and 3.0.
 * Most tests fill a Database by hand or from an official sample, export it or write a container,
 * then read the entries back through ReadContainer and ReadBcfFile and compare fields. The fixture
 * gives a test its own folder and lookups by title. The drawing holds local times while the
 * written dates are in UTC, so tests that spell out a converted time set the zone first through
 * ZoneGuard. Further tests cover GUID and date conversion, refused files, size caps, undo and
 * output that is identical byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "plinth/app/ClashCommands.h"
#include "plinth/app/SampleDrawing.h"
#include "plinth/bcf/BcfExchange.h"
#include "plinth/bcf/BcfTopicRecords.h"
#include "plinth/bcf/Guids.h"
#include "plinth/bcf/Xml.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/FindEntitiesByGroupID.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;
using namespace bcf;
using entities::drawing::Marker;
using Condition = tools::MarkerComment::ConditionTypes;

// The official schemas and samples, copied unmodified next to this file.
const fs::path kData = fs::path(__FILE__).parent_path() / "data";

// Runs with a fixed time zone, so that local times and UTC texts can be named.
class ZoneGuard {
 public:
  // Zones are in POSIX form, where the number is what must be added to local time to reach UTC:
  // "JST-9" is nine hours ahead. The setting holds for the whole process until the guard goes out
  // of scope.
  explicit ZoneGuard(const char* zone) {
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // A variable that was not set before is removed again rather than set to "", hence the optional.
  // tzset makes the C library take up the restored zone.
  ~ZoneGuard() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// A model entity with a GUID, as a target of markers.
class Equipment : public entities::CommonEntity {
 public:
  std::string EntityType() const override { return "Facility.Test.Equipment"; }
  // Needed for the export to have a GUID to write: the plain symbol that the rich drawing links as
  // well goes out with an empty IfcGuid.
  bool EnableGUID() const override { return true; }
  // Equipment adds no fields of its own, so the inherited Copy is enough.
  std::unique_ptr<databases::DbEntity> Clone() const override {
    auto e = std::make_unique<Equipment>();
    e->Copy(*this);
    return e;
  }
};

// Gives each test a folder named after the process and the test, so that tests running side by
// side do not touch each other's files.
class Bcf : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("plinth-bcf-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process that died before TearDown may have left a folder under the same process number.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // The topics of a BCF file written for `db`, read back through the reader.
  static BcfFile ReadBack(const ContainerEntries& entries) {
    BcfFile f;
    std::string error;
    EXPECT_TRUE(ReadBcfFile(entries, f, error)) << error;
    return f;
  }

  // The topic of that title.
  static const BcfTopic& TopicTitled(const BcfFile& f, const std::string& title) {
    // The result refers into f, so the caller must keep the file alive while using it.
    for (const BcfTopic& t : f.Topics)
      if (t.Title == title) return t;
    // After the recorded failure the first topic is returned, because a reference has to refer to
    // something. f must hold at least one topic for that.
    ADD_FAILURE() << "no topic " << title;
    return f.Topics.front();
  }

  static std::vector<Marker*> Markers(const databases::Database& db) { return db.FindEntities<Marker>(); }

  // Returns the first match, or nullptr when there is none. An empty title finds the marker that
  // was never given one.
  static Marker* MarkerTitled(const databases::Database& db, const std::string& title) {
    for (Marker* m : Markers(db))
      if (m->Title() == title) return m;
    return nullptr;
  }

  fs::path dir_;
};

// The sample drawing plus what it lacks: a target with a GUID, a target without one, texts
// that need escaping, a marker without comments, title or classification.
void BuildRichDrawing(databases::Database& db) {
  app::BuildSampleDrawing(db);
  auto equipment = std::make_unique<Equipment>();
  // The reference is taken before the pointer is moved into the drawing; the object itself stays
  // where it is and can still be linked afterwards.
  Equipment& target = *equipment;
  db.Add(std::move(equipment));
  Marker* first = db.FindEntities<Marker>().front();
  // The link is stored on the target, under a name that belongs to the marker. Targets therefore
  // have to be in the drawing along with the marker they point to.
  target.AddLinkageItem(first->TargetLinkageName(), first);
  auto symbol = db.FindEntities<entities::Symbol>().front();
  symbol->AddLinkageItem(first->TargetLinkageName(), first);
  // Covers the XML special characters and text outside ASCII; the bare marker below adds a control
  // character and a byte that is not valid UTF-8, which XML cannot carry.
  first->SetContentText("Duct <SA-1> & \"beam\" B12 — 梁貫通");
  auto bare = std::make_unique<Marker>();
  bare->SetCondition(Condition::Open);
  bare->SetContentText("bell \x07 and a broken \xff byte");
  db.Add(std::move(bare));
  // Closes the undo step, so that an import that follows is undone on its own.
  db.EndStep();
}

// Author and clock are set so that the values the export must make up can be named in the tests: a
// marker without comments is expected to be by "tester", at this time.
ExportOptions Options(BcfVersion version) {
  ExportOptions o;
  o.Version = version;
  o.ProjectName = "sample";
  o.DefaultAuthor = "tester";
  o.Now = {2025, 1, 2, 3, 4, 5};
  return o;
}

// --- writing ------------------------------------------------------------------------------------

TEST_F(Bcf, EveryWrittenFileValidatesAgainstTheOfficialSchemas) {
  databases::Database db;
  BuildRichDrawing(db);
  std::ostringstream checked;  // four clash results, written as topics too
  app::ClashCheckCommand(db, checked);
  // Topics of other tools, with priorities, due dates, assignees and foreign statuses.
  for (const char* sample :
       {"2.1/MaximumInformation.bcf", "3.0/DueDate.bcf", "3.0/Minimum information.bcf"}) {
    ImportSummary summary;
    std::string error;
    ASSERT_TRUE(ImportBcf(db, (kData / "testcases" / sample).string(), summary, error)) << error;
  }
  for (const BcfVersion version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
    SCOPED_TRACE(VersionText(version));
    const fs::path schemas = kData / VersionText(version);
    ExportOptions options = Options(version);
    options.Clashes = true;
    const ContainerEntries entries = WriteBcfFile(ExportMarkers(db, options));
    // 2.1 restricts statuses, types, labels and stages through the written extension schema,
    // which redefines the official markup.xsd next to it.
    const fs::path extensionDir = dir_ / ("ext-" + VersionText(version));
    fs::create_directories(extensionDir);
    fs::copy_file(kData / "2.1" / "markup.xsd", extensionDir / "markup.xsd");
    // Present in 2.1, where the topic restrictions are a schema of their own; 3.0 lists them in
    // extensions.xml. The temporary stream is closed at the end of the statement, so the file is
    // complete before it is used for validation.
    if (const auto ext = entries.find("extensions.xsd"); ext != entries.end())
      std::ofstream(extensionDir / "extensions.xsd") << ext->second;
    // The counts guard against a loop that passes because it met no files to check.
    std::size_t markups = 0, viewpoints = 0;
    for (const auto& [name, bytes] : entries) {
      SCOPED_TRACE(name);
      // This entry is itself a schema; it serves below to validate the markups.
      if (name == "extensions.xsd") continue;
      std::string schema;
      // Picks the schema by entry name. The comma in the last two branches counts the file while
      // choosing.
      if (name == "bcf.version")
        schema = "version.xsd";
      else if (name == "project.bcfp")
        schema = "project.xsd";
      else if (name == "extensions.xml")
        schema = "extensions.xsd";
      else if (name.ends_with("/markup.bcf"))
        schema = "markup.xsd", ++markups;
      else if (name.ends_with(".bcfv"))
        schema = "visinfo.xsd", ++viewpoints;
      else
        continue;  // a snapshot, snippet or document kept with its topic, not XML of the format
      EXPECT_EQ(ValidateAgainstSchema(bytes, (schemas / schema).string()), "");
      if (version == BcfVersion::V2_1 && name.ends_with("/markup.bcf")) {
        // A second pass over the same markup: the official schema accepts any status or label, the
        // written one just those it lists.
        EXPECT_EQ(ValidateAgainstSchema(bytes, (extensionDir / "extensions.xsd").string()), "");
      }
    }
    // Five markers of the rich drawing, two topics from the first sample and one from each of the
    // other two make 9; the four clash results come on top.
    EXPECT_EQ(markups, 9u + 4u);
    // The bare marker has nothing to show; the three viewpoints of the 2.1 sample come along.
    EXPECT_EQ(viewpoints, 4u + 4u + 3u);
  }
}

TEST_F(Bcf, TopicCarriesTheMarkerItsPinAndItsTargets) {
  // With the zone nine hours ahead of UTC, a comment made at 14:07:09 must be written as
  // 05:07:09Z.
  ZoneGuard zone("JST-9");
  databases::Database db;
  BuildRichDrawing(db);
  const Marker* marker = db.FindEntities<Marker>().front();  // "Supply duct through beam B12"
  const BcfFile file = ReadBack(WriteBcfFile(ExportMarkers(db, Options(BcfVersion::V3_0))));
  // The four markers of the sample drawing and the bare one.
  ASSERT_EQ(file.Topics.size(), 5u);
  std::vector<std::string> titles;  // the marker panel's order, then the unlisted marker
  for (const BcfTopic& topic : file.Topics) titles.push_back(topic.Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Supply duct through beam B12", "Sprinkler head clearance",
                                              "FCU access panel", "Exhaust fan base", "-"}));
  const BcfTopic& t = TopicTitled(file, "Supply duct through beam B12");
  // The topic takes over the marker's GUID, which is how a later import finds the marker again.
  EXPECT_EQ(t.Guid, marker->GUID());
  EXPECT_EQ(t.Title, "Supply duct through beam B12");
  EXPECT_EQ(t.Type, "Design review");
  EXPECT_EQ(t.Status, "InProgress");
  EXPECT_EQ(t.Labels, std::vector<std::string>{"Clash"});
  EXPECT_EQ(t.Stage, "Level 1");
  EXPECT_EQ(t.Description, "Duct <SA-1> & \"beam\" B12 — 梁貫通");
  EXPECT_EQ(t.CreationDate, "2024-03-05T05:07:09Z");  // 14:07:09 in Tokyo
  EXPECT_EQ(t.CreationAuthor, "K. Ito");
  EXPECT_EQ(t.ModifiedDate, "2024-03-06T00:30:00Z");
  EXPECT_EQ(t.ModifiedAuthor, "M. Sato");
  ASSERT_EQ(t.Comments.size(), 2u);
  EXPECT_TRUE(IsGuid(t.Comments[0].Guid));
  EXPECT_EQ(t.Comments[1].Text, "Rerouting under the beam.");
  ASSERT_EQ(t.Viewpoints.size(), 1u);
  const BcfViewpoint& v = t.Viewpoints[0];
  ASSERT_TRUE(v.Camera);
  EXPECT_TRUE(v.Camera->Orthogonal);
  // The drawing counts in millimetres and BCF in metres, so 4000 becomes 4.0. The height over the
  // floor is added to the level of the floor.
  EXPECT_EQ(v.Camera->ViewPoint, (BcfVector{4.0, 6.0, 2.7}));  // pin at (4000, 6000) on 1F, 2700 up
  EXPECT_EQ(v.Camera->Direction, (BcfVector{0.0, 0.0, -1.0}));
  // The symbol comes first although it was linked after the equipment, so the indexes below do not
  // follow the order of linking.
  ASSERT_EQ(v.Selection.size(), 2u);  // the symbol (no GUID) and the equipment
  EXPECT_EQ(v.Selection[0].IfcGuid, "");
  const databases::DbEntity* equipment = db.FindEntities<Equipment>().front();
  EXPECT_EQ(ExpandGuid(v.Selection[1].IfcGuid), equipment->GUID());
  // The entity's number goes along as AuthoringToolId, next to the GUID in its IFC form.
  EXPECT_EQ(v.Selection[1].AuthoringToolId, std::to_string(equipment->ID()));

  const BcfTopic& pin2F = TopicTitled(file, "FCU access panel");
  ASSERT_EQ(pin2F.Viewpoints.size(), 1u);
  EXPECT_DOUBLE_EQ(pin2F.Viewpoints[0].Camera->ViewPoint.Z, 6.7);  // 2F at 4000 + 2700
  const BcfTopic& bare = TopicTitled(file, "-");                   // required: a stand-in for no title
  EXPECT_EQ(bare.CreationDate, "2025-01-01T18:04:05Z");            // no comment: now
  EXPECT_EQ(bare.CreationAuthor, "tester");
  EXPECT_EQ(bare.Description, "bell \uFFFD and a broken \uFFFD byte");  // what XML can carry
  EXPECT_EQ(file.TopicStatuses,
            (std::vector<std::string>{"None", "Open", "InProgress", "Resolved", "Closed"}));
  EXPECT_EQ(file.TopicTypes, (std::vector<std::string>{"Design review", "Site check", "-"}));
  EXPECT_EQ(file.Stages, (std::vector<std::string>{"Level 1", "Level 2", "Roof"}));
}

TEST(BcfGuids, IfcFormAndDerivedGuids) {
  // The IFC form spells 128 bits in 22 characters of 6 bits each. That is 132 bits, 4 too many, so
  // the first character carries 2 bits and is at most "3". The last row shows the carry: hex 40 is
  // 64, which is written "10".
  const struct {
    const char* guid;
    const char* ifc;
  } cases[] = {
      {"00000000-0000-0000-0000-000000000000", "0000000000000000000000"},
      {"ffffffff-ffff-ffff-ffff-ffffffffffff", "3$$$$$$$$$$$$$$$$$$$$$"},
      {"00000000-0000-0000-0000-000000000001", "0000000000000000000001"},
      {"00000000-0000-0000-0000-000000000040", "0000000000000000000010"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompressGuid(c.guid), c.ifc) << c.guid;
    EXPECT_EQ(ExpandGuid(c.ifc), c.guid) << c.ifc;
  }
  const std::string g = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  EXPECT_EQ(ExpandGuid(*CompressGuid("7C9E6679-7425-40DE-944B-E07FC1F90AE7")), g);
  // Refused in turn: the empty text, a first character above "3", a text of 21 characters and one
  // with a character outside the alphabet.
  for (const char* bad : {"", "4000000000000000000000", "000000000000000000000", "00000000000000000000-0"})
    EXPECT_EQ(ExpandGuid(bad), std::nullopt) << bad;
  // A marker comment may have an identifier that is no GUID; there is no IFC form for it.
  EXPECT_EQ(CompressGuid("sample-comment-0-0"), std::nullopt);
  // The same seed has to give the same GUID each time, otherwise repeated exports would differ.
  EXPECT_EQ(DeriveGuid("a"), DeriveGuid("a"));
  EXPECT_NE(DeriveGuid("a/comment/1"), DeriveGuid("a/comment/2"));
  EXPECT_TRUE(IsGuid(DeriveGuid("x")));
}

TEST(BcfDates, UtcOnTheWayOutLocalOnTheWayIn) {
  ZoneGuard zone("JST-9");
  EXPECT_EQ(ToXmlDateTime({2024, 3, 5, 14, 7, 9}), "2024-03-05T05:07:09Z");
  // The offset is taken off first and the local zone added after: 00:00 at -01:30 is 01:30 UTC,
  // which is 10:30 in Tokyo. Fractions of a second are cut. A day that does not exist, a blank for
  // the T and an offset without its colon are refused.
  const struct {
    const char* text;
    std::optional<math::DateTime> local;
  } cases[] = {
      {"2024-03-05T05:07:09Z", math::DateTime{2024, 3, 5, 14, 7, 9}},
      {"2017-05-22T07:51:00.0429879Z", math::DateTime{2017, 5, 22, 16, 51, 0}},
      {"2024-03-05T14:07:09+09:00", math::DateTime{2024, 3, 5, 14, 7, 9}},
      {"2024-03-05T00:00:00-01:30", math::DateTime{2024, 3, 5, 10, 30, 0}},
      {"2024-03-05T14:07:09", math::DateTime{2024, 3, 5, 14, 7, 9}},  // no zone: local
      {"2024-02-30T00:00:00Z", std::nullopt},
      {"2024-03-05 14:07:09", std::nullopt},
      {"2024-03-05T14:07:09+0900", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FromXmlDateTime(c.text), c.local) << c.text;
}

// --- reading the official samples --------------------------------------------------------------

TEST_F(Bcf, OfficialSamplesImport) {
  ZoneGuard zone("UTC0");
  // A null text means that the text of that comment is not compared, only its author.
  struct Comment {
    const char* author;
    const char* text;
  };
  // The number of markers covers the whole file: the first sample also holds a second topic, which
  // the others refer to or which stands alone, so it gives two.
  const struct {
    const char* file;
    const char* title;
    Condition condition;
    const char* classification;
    std::vector<Comment> comments;
    std::size_t markers;
  } cases[] = {
      {"2.1/MaximumInformation.bcf",
       "Maximum Content",
       Condition::Open,
       "Structural",
       {{"dangl@iabi.eu",
         "This is an unmodified topic at the uppermost hierarchical level.\n"
         "All times in the XML are marked as UTC times."},
        {"dangl@iabi.eu", nullptr},
        {"dangl@iabi.eu", nullptr},
        {"dangl@iabi.eu", nullptr}},
       2},
      {"2.1/MinimumInformation.bcf", "Minimum information BCFZip topic.", Condition::None, "", {}, 1},
      {"2.1/user_assignment.bcf",
       "Assigned issue",
       Condition::Open,
       "Error",
       {{"jon.anders.sollien@catenda.no", ""}},
       1},
      {"3.0/DueDate.bcf", "Issue that needs to be fixed by a certain date", Condition::Open, "Error", {}, 1},
      {"3.0/Labels.bcf",
       "Labels",
       Condition::Open,
       "Error",
       {{"Architect@example.com", "Here is a viewpoint also"}},
       1},
      {"3.0/Milestone.bcf", "Milestone", Condition::Open, "Error", {{"Architect@example.com", ""}}, 1},
      {"3.0/Minimum information.bcf", "Minimum information", Condition::Open, "ERROR", {}, 1},
      {"3.0/User assignment.bcf",
       "User assignment",
       Condition::Open,
       "ERROR",
       {{"Architect@example.com", ""}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    databases::Database db;
    ImportSummary summary;
    std::string error;
    ASSERT_TRUE(ImportBcf(db, (kData / "testcases" / c.file).string(), summary, error)) << error;
    EXPECT_EQ(summary.Added, c.markers);
    EXPECT_EQ(Markers(db).size(), c.markers);
    const Marker* m = MarkerTitled(db, c.title);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Condition(), c.condition);
    EXPECT_EQ(m->Classification(), c.classification);
    // This has to stop the test, since the loop below reads the marker's comments by the index of
    // the expected ones.
    ASSERT_EQ(m->Comments().Count(), c.comments.size());
    for (std::size_t i = 0; i < c.comments.size(); ++i) {
      EXPECT_EQ(m->Comments()[i].Author, c.comments[i].author);
      if (c.comments[i].text) {
        EXPECT_EQ(m->Comments()[i].CommentText, c.comments[i].text);
      }
    }
    // Every new marker is listed in the organisation, so that the panel numbers it.
    EXPECT_EQ(db.MarkerManagementInfos().FlattenedKeys().size(), c.markers);
  }
}

TEST_F(Bcf, SampleDetailsAreKept) {
  ZoneGuard zone("UTC0");
  databases::Database db;
  ImportSummary summary;
  std::string error;
  ASSERT_TRUE(ImportBcf(db, (kData / "testcases/2.1/MaximumInformation.bcf").string(), summary, error));
  const Marker* m = MarkerTitled(db, "Maximum Content");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GUID(), "63e78882-7c6a-4bf7-8982-fc478afb9c97");
  // The labels of a topic end up in the marker's Type, joined by ", ". The export takes them apart
  // again, as the two labels checked further down show.
  EXPECT_EQ(m->Type(), "Structural, IT Development");
  EXPECT_EQ(m->ContentText(), "This is a topic with all informations present.");
  EXPECT_EQ(m->Comments()[0].Guid, "780fae52-c432-42be-adea-ff3e7a8cd8e1");
  // With the zone set to UTC the local fields equal those of the text in the file.
  EXPECT_EQ(m->Comments()[0].DateTime, (math::DateTime{2015, 8, 31, 12, 40, 17}));
  // The referenced topic lacks its author (the sample is not valid there): still read.
  const Marker* referenced = MarkerTitled(db, "Referenced topic");
  ASSERT_NE(referenced, nullptr);
  EXPECT_EQ(referenced->ContentText(), "This is just an empty topic that acts as a referenced topic.");

  // Foreign spellings and creation data come back on export.
  const BcfFile again = ReadBack(WriteBcfFile(ExportMarkers(db, Options(BcfVersion::V3_0))));
  ASSERT_EQ(again.Topics.size(), 2u);
  for (const BcfTopic& t : again.Topics)
    if (t.Title == "Maximum Content") {
      EXPECT_EQ(t.CreationDate, "2015-06-21T12:00:00Z");
      EXPECT_EQ(t.Labels, (std::vector<std::string>{"Structural", "IT Development"}));
      EXPECT_EQ(t.Comments.size(), 4u);
      EXPECT_EQ(t.Priority, "High");
      EXPECT_EQ(t.AssignedTo, "linhard@iabi.eu");
    }
  // Checked before the next import writes into the same summary.
  for (const std::string& note : summary.Notes) EXPECT_EQ(note.find("not kept"), std::string::npos) << note;

  databases::Database due;
  ASSERT_TRUE(ImportBcf(due, (kData / "testcases/3.0/DueDate.bcf").string(), summary, error));
  // The topic is copied, because the file it comes from is a temporary that ends with this
  // statement.
  const BcfTopic t = ReadBack(WriteBcfFile(ExportMarkers(due, Options(BcfVersion::V3_0)))).Topics.at(0);
  // The milliseconds show that the text of the file is passed on as it was; a date written anew by
  // ToXmlDateTime has none.
  EXPECT_EQ(t.DueDate, "2021-03-15T11:00:00.000Z");
  EXPECT_EQ(t.AssignedTo, "Architect@example.com");
  EXPECT_EQ(t.CreationDate, "2021-02-17T09:25:22.056Z");
  EXPECT_EQ(t.CreationAuthor, "Architect@example.com");
}

// --- round trip and updates --------------------------------------------------------------------

TEST_F(Bcf, RoundTripThroughAnEmptyDrawingGivesTheSameTopics) {
  for (const BcfVersion version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
    SCOPED_TRACE(VersionText(version));
    // The markers are exported, read into an empty drawing and exported again; the two files are
    // then parsed and their topics compared.
    databases::Database source;
    BuildRichDrawing(source);
    const std::string first = Path("first-" + VersionText(version) + ".bcf");
    std::string error;
    ASSERT_TRUE(ExportBcf(source, first, Options(version), error)) << error;

    databases::Database empty;
    ImportSummary summary;
    ASSERT_TRUE(ImportBcf(empty, first, summary, error)) << error;
    EXPECT_EQ(summary.Added, 5u);
    const std::string second = Path("second-" + VersionText(version) + ".bcf");
    ASSERT_TRUE(ExportBcf(empty, second, Options(version), error)) << error;

    ContainerEntries a, b;
    ASSERT_TRUE(ReadContainer(first, IsBcfEntryNeeded, a, error));
    ASSERT_TRUE(ReadContainer(second, IsBcfEntryNeeded, b, error));
    BcfFile fa = ReadBack(a), fb = ReadBack(b);
    // The empty drawing has neither the targets nor the pins of the source, yet the
    // viewpoints with their cameras and components come back as they were.
    for (BcfFile* f : {&fa, &fb})
      for (BcfTopic& t : f->Topics) t.Kept.reset();
    // Kept was cleared above, so the comparison rests on the topics' other fields and not on the
    // source material held along with them.
    EXPECT_EQ(fa.Topics, fb.Topics);
    EXPECT_EQ(fa.TopicStatuses, fb.TopicStatuses);
    EXPECT_EQ(fa.TopicTypes, fb.TopicTypes);
  }
}

TEST_F(Bcf, ImportUpdatesTheMarkerWithTheTopicsGuidInOneUndoStep) {
  databases::Database db;
  BuildRichDrawing(db);
  const std::string file = Path("d.bcf");
  std::string error;
  // Taken before the export, because the export itself adds an entity that holds its records;
  // hence the count + 1 further down.
  const std::size_t count = db.Count();
  ASSERT_TRUE(ExportBcf(db, file, Options(BcfVersion::V3_0), error));

  ImportSummary same;
  ASSERT_TRUE(ImportBcf(db, file, same, error)) << error;
  EXPECT_EQ(same.Added, 0u);
  // Updated counts the topics that found their marker, changed or not; Unchanged is the part of
  // them that had nothing to take over. Here that is 5 and 4.
  EXPECT_EQ(same.Updated, 5u);
  // The bare marker's content had characters XML cannot carry: it takes the file's text.
  EXPECT_EQ(same.Unchanged, 4u);
  EXPECT_EQ(MarkerTitled(db, "")->ContentText(), "bell \uFFFD and a broken \uFFFD byte");
  // The export recorded each topic's creation (one holder); the marker without comments has
  // the date and author its export gave it.
  ASSERT_EQ(db.Count(), count + 1);
  const auto records = db.FindEntities<BcfTopicRecords>();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records.front()->Records().size(), 5u);
  const BcfTopicRecord* bare = records.front()->Find(MarkerTitled(db, "")->GUID());
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->CreationAuthor, "tester");
  EXPECT_EQ(bare->CreationDate, ToXmlDateTime(Options(BcfVersion::V3_0).Now));

  // Another tool changed a topic: title, status, one comment edited, one added.
  ContainerEntries entries;
  ASSERT_TRUE(ReadContainer(file, IsBcfEntryNeeded, entries, error));
  BcfFile f = ReadBack(entries);
  BcfTopic t = TopicTitled(f, "Supply duct through beam B12");
  // The file is cut down to a single topic, to see what happens to markers it does not mention.
  f.Topics = {t};
  BcfTopic& changed = f.Topics.front();
  changed.Title = "Duct below beam B12";
  changed.Status = "Closed";
  // Moves the marker to another tab of the organisation, which is checked below through its
  // number.
  changed.Stage = "Level 3";
  changed.Comments[0].Text = "Beam depth is 850.";
  changed.Comments.push_back(
      {DeriveGuid("new"), "2024-05-01T08:00:00Z", "arch@example.com", "OK by us.", {}});
  ASSERT_TRUE(WriteContainer(file, WriteBcfFile(f), error));

  Marker* m = MarkerTitled(db, "Supply duct through beam B12");
  ASSERT_NE(m, nullptr);
  // A copy, to compare with after the undo; the marker's own list is changed by the import.
  const tools::MarkerCommentList before = m->Comments();
  ImportSummary summary;
  ASSERT_TRUE(ImportBcf(db, file, summary, error)) << error;
  EXPECT_EQ(summary.Updated, 1u);
  // No marker was removed for being absent from the file, and the changed topic did not create a
  // second one.
  EXPECT_EQ(db.Count(), count + 1);
  EXPECT_EQ(m->Title(), "Duct below beam B12");
  EXPECT_EQ(m->Condition(), Condition::Closed);
  ASSERT_EQ(m->Comments().Count(), 3u);
  EXPECT_EQ(m->Comments()[0].CommentText, "Beam depth is 850.");
  EXPECT_EQ(m->Comments()[0].Condition, Condition::Open);  // kept: BCF comments carry none
  // The edited comment is matched and changed in place, so it keeps the identifier it had in the
  // drawing.
  EXPECT_EQ(m->Comments()[0].Guid, before[0].Guid);
  EXPECT_EQ(m->Comments()[2].Author, "arch@example.com");
  // The organisation lists it under its new tab only.
  const tools::MarkerManagementInfos& infos = db.MarkerManagementInfos();
  // A number from 1 says that the marker is listed under this tab, -1 that it is not.
  EXPECT_EQ(infos.GetMarkerNo("Design review", "Level 3", {0, m->ID()}), 1);
  EXPECT_EQ(infos.GetMarkerNo("Design review", "Level 1", {0, m->ID()}), -1);
  // The cast result is dereferenced, so the marker's first linked shape has to be its pin. The
  // pin's colour must follow the new condition.
  const auto pin = db.FindEntity(m->GetLinkedListOnlyShape().front());
  EXPECT_EQ(dynamic_cast<entities::Pin*>(pin)->PenColor(),
            tools::MarkerComment::ConditionColor(Condition::Closed));

  // A single undo has to bring back fields, comments and place in the organisation together. m is
  // used again afterwards, so the test also relies on the marker object staying in place.
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(m->Title(), "Supply duct through beam B12");
  EXPECT_EQ(m->Condition(), Condition::InProgress);
  EXPECT_EQ(m->Comments(), before);
  EXPECT_EQ(db.MarkerManagementInfos().GetMarkerNo("Design review", "Level 1", {0, m->ID()}), 1);
}

TEST_F(Bcf, UnknownStatusIsKeptUntilTheConditionChanges) {
  databases::Database db;
  BcfFile f;
  f.Topics.push_back({});
  BcfTopic& t = f.Topics.back();
  t.Guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  t.Title = "Door clash";
  t.Type = "Clash";
  // A status that matches none of the marker's conditions. The condition becomes None, while the
  // original text has to be remembered for the export.
  t.Status = "ReOpened";
  t.CreationDate = "2021-02-17T09:25:22.056Z";
  t.CreationAuthor = "Architect@example.com";
  t.Viewpoints.push_back(
      {DeriveGuid("v"), false, BcfCamera{true, {1.5, 2.0, 3.0}}, {{"0cSRUx$EX1NRjqiKcYQ$a0", "", ""}}});
  const std::string file = Path("t.bcf");
  std::string error;
  ASSERT_TRUE(WriteContainer(file, WriteBcfFile(f), error));
  ImportSummary summary;
  ASSERT_TRUE(ImportBcf(db, file, summary, error)) << error;
  ASSERT_EQ(Markers(db).size(), 1u);
  Marker& m = *Markers(db).front();
  EXPECT_EQ(m.Condition(), Condition::None);
  EXPECT_EQ(summary.Notes.size(), 2u);  // the status, the component not in the drawing
  const auto* pin = dynamic_cast<const entities::Pin*>(db.FindEntity(m.GetLinkedListOnlyShape().front()));
  ASSERT_NE(pin, nullptr);
  // Metres become millimetres, and the view point is split: X and Y give the base point and Z the
  // height of the pin, 3.0 m being 3000.
  EXPECT_EQ(pin->BasePoint(), (math::Point{1500.0, 2000.0, 0.0}));
  EXPECT_DOUBLE_EQ(pin->Height(), 3000.0);

  const BcfTopic again = ReadBack(WriteBcfFile(ExportMarkers(db, Options(BcfVersion::V3_0)))).Topics.at(0);
  EXPECT_EQ(again.Status, "ReOpened");
  EXPECT_EQ(again.Type, "Clash");
  EXPECT_EQ(again.CreationDate, "2021-02-17T09:25:22.056Z");
  EXPECT_EQ(again.CreationAuthor, "Architect@example.com");
  EXPECT_EQ(again.Viewpoints.at(0).Camera->ViewPoint, (BcfVector{1.5, 2.0, 3.0}));

  // From here the marker's own condition decides, and the remembered "ReOpened" must no longer
  // come out.
  m.SetCondition(Condition::Closed);
  EXPECT_EQ(ReadBack(WriteBcfFile(ExportMarkers(db, Options(BcfVersion::V3_0)))).Topics.at(0).Status,
            "Closed");
}

TEST_F(Bcf, SelectedComponentsBecomeTargetsOfTheMarker) {
  databases::Database db;
  auto owned = std::make_unique<Equipment>();
  Equipment& equipment = *owned;
  db.Add(std::move(owned));
  // Closes the step that added the equipment, so that the undo at the end takes back the import
  // alone.
  db.EndStep();
  BcfFile f;
  BcfTopic t;
  t.Guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  t.Title = "Pump clearance";
  // The first component names the equipment by its GUID. The second has just an authoring tool ID
  // and matches nothing here, so it is the one counted in the note.
  t.Viewpoints.push_back(
      {DeriveGuid("v"), false, std::nullopt, {{*CompressGuid(equipment.GUID()), "", ""}, {"", "", "17"}}});
  f.Topics.push_back(t);
  const std::string file = Path("t.bcf");
  std::string error;
  ASSERT_TRUE(WriteContainer(file, WriteBcfFile(f), error));
  ImportSummary summary;
  ASSERT_TRUE(ImportBcf(db, file, summary, error)) << error;
  Marker& m = *Markers(db).front();
  EXPECT_EQ(m.GetLinkedListOnlyTargetEntity(), std::vector<std::uint32_t>{equipment.ID()});
  EXPECT_EQ(summary.Notes, std::vector<std::string>{"1 selected component(s) are not in the drawing: not linked, kept in the viewpoint"});
  const BcfTopic again = ReadBack(WriteBcfFile(ExportMarkers(db, Options(BcfVersion::V3_0)))).Topics.at(0);
  ASSERT_EQ(again.Viewpoints.size(), 1u);
  EXPECT_EQ(again.Viewpoints[0].Selection.at(0).IfcGuid, *CompressGuid(equipment.GUID()));
  // Read before the undo, since the marker is no longer in the drawing afterwards.
  const std::string linkage = m.TargetLinkageName();
  ASSERT_TRUE(db.Undo());  // the marker and the link go together
  EXPECT_TRUE(Markers(db).empty());
  // The link sits on the equipment, which stays, so undoing the import has to change that entity
  // as well and not just remove the marker.
  EXPECT_EQ(equipment.GetLinkageItem(linkage), nullptr);
}

// --- refusing damaged and foreign files --------------------------------------------------------

TEST_F(Bcf, DamagedOrForeignFilesAreRefusedAndChangeNothing) {
  const std::string version30 = "<Version VersionId=\"3.0\"/>";
  const std::string markup =
      "<Markup><Topic Guid=\"0f8fad5b-d9cb-469f-a165-70867728950e\"><Title>x</Title></Topic></Markup>";
  // The message is a part of the expected error, so the rest of the wording may change. In the
  // last case eight levels of entities, each naming the one below ten times, would blow the first
  // text up by 10^8; the parser must give up instead of expanding it.
  const struct {
    const char* name;
    ContainerEntries entries;  // empty: not a zip at all
    const char* message;       // part of the error
  } cases[] = {
      {"not a zip", {}, "not a zip container"},
      {"no version", {{"a/markup.bcf", markup}}, "no bcf.version"},
      {"version 9.9", {{"bcf.version", "<Version VersionId=\"9.9\"/>"}}, "unsupported BCF version \"9.9\""},
      {"foreign xml", {{"bcf.version", "<html/>"}}, "not a BCF version file"},
      {"malformed markup",
       {{"bcf.version", version30}, {"a/markup.bcf", "<Markup><Topic"}},
       "a/markup.bcf: line"},
      {"topic without GUID",
       {{"bcf.version", version30}, {"a/markup.bcf", "<Markup><Topic/></Markup>"}},
       "no valid GUID"},
      {"two topics one GUID",
       {{"bcf.version", version30}, {"a/markup.bcf", markup}, {"b/markup.bcf", markup}},
       "two topics"},
      {"climbing name", {{"bcf.version", version30}, {"../evil/markup.bcf", markup}}, "unsafe entry name"},
      {"absolute name", {{"bcf.version", version30}, {"/tmp/markup.bcf", markup}}, "unsafe entry name"},
      {"document type",
       {{"bcf.version", version30},
        {"a/markup.bcf",
         "<!DOCTYPE Markup [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Markup><Topic "
         "Guid=\"0f8fad5b-d9cb-469f-a165-70867728950e\"><Title>&x;</Title></Topic></Markup>"}},
       "document type"},
      {"entity expansion",
       {{"bcf.version", version30},
        {"a/markup.bcf",
         "<!DOCTYPE Markup [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
         "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
         "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
         "<Markup><Topic Guid=\"0f8fad5b-d9cb-469f-a165-70867728950e\"><Title>&i;</Title></Topic></Markup>"}},
       "a/markup.bcf: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Path("bad.bcf");
    std::string error;
    // The text starts with "PK" as zip files do, so looking at the first two characters is not
    // enough to tell them apart.
    if (c.entries.empty())
      std::ofstream(file) << "PK but not really a zip";
    else
      ASSERT_TRUE(WriteContainer(file, c.entries, error)) << error;
    databases::Database db;
    BuildRichDrawing(db);
    // Taken after the drawing is filled, so that any trace of a refused import shows as a
    // difference.
    const std::size_t count = db.Count(), backups = db.BackupCount();
    ImportSummary summary;
    EXPECT_FALSE(ImportBcf(db, file, summary, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // An error is a single line, so that it can be shown as one message.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(db.Count(), count);
    EXPECT_EQ(db.BackupCount(), backups);
    // A refused import must not leave a step in the history that the user could undo.
    EXPECT_NE(db.History().NextUndoName(), "bcf-import");
  }
}

TEST_F(Bcf, ContainerSizesAreCappedWhateverTheEntriesClaim) {
  const std::string file = Path("big.bcf");
  std::string error;
  ASSERT_TRUE(WriteContainer(
      file, {{"bcf.version", "<Version VersionId=\"3.0\"/>"}, {"a/markup.bcf", std::string(200000, ' ')}},
      error));
  ContainerEntries entries;
  ContainerLimits limits;
  // Half the 200000 characters of the markup, so this cap alone is exceeded.
  limits.MaxEntrySize = 100000;
  EXPECT_FALSE(ReadContainer(file, IsBcfEntryNeeded, entries, error, limits));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  // Back to the defaults, so that each cap is tested on its own.
  limits = {};
  limits.MaxTotalSize = 1000;
  EXPECT_FALSE(ReadContainer(file, IsBcfEntryNeeded, entries, error, limits));
  limits = {};
  // The number of entries allowed is the total size divided by the cost of an entry: with both
  // equal that is 1, and the container has 2.
  limits.EntryCost = limits.MaxTotalSize / 1;  // room for one entry
  EXPECT_FALSE(ReadContainer(file, IsBcfEntryNeeded, entries, error, limits));
  EXPECT_NE(error.find("too many entries in the container (2; at most 1)"), std::string::npos) << error;
  // The same file passes with the default limits, so the refusals above come from the caps and not
  // from the file.
  EXPECT_TRUE(ReadContainer(file, IsBcfEntryNeeded, entries, error));
  EXPECT_EQ(entries.size(), 2u);
}

// A topic with one perspective viewpoint selecting `selection` (IFC GUIDs).
BcfFile PerspectiveTopic(const BcfVector& eye, const BcfVector& direction, std::vector<std::string> selection) {
  BcfFile f;
  BcfTopic t;
  // The GUID depends on the heights of eye and direction alone. Two topics that agree in both
  // would share it, and the second import would update the first marker instead of adding one; the
  // calls below differ in at least one.
  t.Guid = DeriveGuid("perspective/" + std::to_string(eye.Z) + std::to_string(direction.Z));
  t.Title = "Seen in perspective";
  BcfViewpoint v;
  v.Guid = DeriveGuid(t.Guid + "/v");
  BcfCamera c;
  c.Orthogonal = false;
  c.ViewPoint = eye;
  c.Direction = direction;
  c.UpVector = {0, 0, 1};
  v.Camera = c;
  for (std::string& g : selection) v.Selection.push_back({std::move(g), "", ""});
  t.Viewpoints.push_back(v);
  f.Topics.push_back(t);
  return f;
}

// A perspective view has no target distance: the pin goes to the selected components'
// centre where the drawing holds them, else where the view ray meets the floor level the eye
// stands on, else nowhere.
TEST_F(Bcf, PinFromAPerspectiveView) {
  databases::Database db;
  // Level and height of the floors, in millimetres: 2F starts at 3000, where 1F ends.
  db.FloorHeightSetting().AddFloor("1F", 0.0, 3000.0);
  db.FloorHeightSetting().AddFloor("2F", 3000.0, 3000.0);
  auto box = std::make_unique<entities::FacilityBox>("AHU", math::Box({1000, 2000, 3000}, {3000, 4000, 4000}));
  // A known GUID, so that a viewpoint can select the box.
  box->SetGUID("0f8fad5b-d9cb-469f-a165-70867728950e");
  db.Add(std::move(box));
  db.EndStep();
  // Imports one topic and returns the pin of the marker added last, or nullptr when it got none.
  // The drawing is shared, so markers of earlier calls remain in it.
  auto pinOf = [&](const BcfFile& f) -> const entities::Pin* {
    const ImportSummary summary = ImportTopics(db, f);
    EXPECT_EQ(summary.Added, 1u);
    Marker* m = Markers(db).back();
    for (std::uint32_t id : m->GetLinkedListOnlyShape())
      if (auto* pin = dynamic_cast<const entities::Pin*>(db.FindEntity(id))) return pin;
    return nullptr;
  };
  // The box's centre (2000, 3000, 3500): on 2F, 500 above it.
  const entities::Pin* atBox = pinOf(PerspectiveTopic({10, 10, 10}, {-1, -1, -1}, {*CompressGuid("0f8fad5b-d9cb-469f-a165-70867728950e")}));
  ASSERT_NE(atBox, nullptr);
  EXPECT_NEAR(atBox->BasePoint().X, 2000.0, 1e-6);
  EXPECT_NEAR(atBox->BasePoint().Y, 3000.0, 1e-6);
  EXPECT_EQ(atBox->BaseFloor(), "2F");
  EXPECT_NEAR(atBox->Height(), 500.0, 1e-6);
  // Nothing selected here: from an eye 5 m up (on 2F) looking down at 45 degrees, the ray meets
  // the 2F level (3 m) 2 m further on.
  const entities::Pin* onFloor = pinOf(PerspectiveTopic({1, 1, 5}, {1, 0, -1}, {"3DvyPxGIn8qR0KDwbL_9r1"}));
  ASSERT_NE(onFloor, nullptr);
  EXPECT_NEAR(onFloor->BasePoint().X, 3000.0, 1e-6);
  EXPECT_NEAR(onFloor->BasePoint().Y, 1000.0, 1e-6);
  EXPECT_EQ(onFloor->BaseFloor(), "2F");
  EXPECT_NEAR(onFloor->Height(), 0.0, 1e-9);
  // Looking up: no pin, and the note says why.
  const ImportSummary up = ImportTopics(db, PerspectiveTopic({1, 1, 5}, {0, 0, 1}, {}));
  EXPECT_TRUE(Markers(db).back()->GetLinkedListOnlyShape().empty());
  ASSERT_EQ(up.Notes.size(), 1u);
  EXPECT_NE(up.Notes[0].find("give no pin place"), std::string::npos) << up.Notes[0];
}

// Exports through the library record the dates they give: a drawing that did not change
// exports the same bytes, whenever it is exported; an edit is dated once, at the export that
// first sees it.
TEST_F(Bcf, LibraryExportsOfAnUnchangedDrawingAreByteIdentical) {
  databases::Database db;
  BuildRichDrawing(db);  // a marker without comments: its creation date is the export's
  ImportSummary summary;
  std::string error;
  ASSERT_TRUE(ImportBcf(db, (kData / "testcases/2.1/MaximumInformation.bcf").string(), summary, error)) << error;
  Marker* m = MarkerTitled(db, "Maximum Content");
  ASSERT_NE(m, nullptr);
  // Edits a marker that came from a file, so that the export has a modification to date.
  db.BeginStep("edit");
  m->SetTitle("Maximum Content, checked");
  db.EndStep();
  // Exports with the clock at the given minute and returns the bytes of the file. Only the minute
  // changes between calls, so a difference in the result comes from the clock or from the drawing.
  auto exportAt = [&](BcfVersion version, int minute, const std::string& name) {
    ExportOptions options = Options(version);
    options.Now = {2025, 1, 2, 3, minute, 5};
    const std::string path = Path(name);
    EXPECT_TRUE(ExportBcf(db, path, options, error)) << error;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const BcfVersion version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
    SCOPED_TRACE(VersionText(version));
    // The first export gives the dates and records them in the drawing; the second, ten minutes
    // later by its clock, has to use the recorded ones.
    const std::string first = exportAt(version, 10, "first.bcf");
    const std::string second = exportAt(version, 20, "second.bcf");
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "two exports of an unchanged drawing differ";
  }
  // The edit is dated by the first export that carried it; a further edit by the next one.
  auto modified = [&](int minute) {
    (void)exportAt(BcfVersion::V3_0, minute, "later.bcf");
    ContainerEntries entries;
    EXPECT_TRUE(ReadContainer(Path("later.bcf"), IsBcfEntryNeeded, entries, error)) << error;
    // The title is read at the time of the call, so the topic is still found after the marker is
    // renamed. The parsed file lives until the end of the statement, by which time the date has
    // been copied.
    return TopicTitled(ReadBack(entries), m->Title()).ModifiedDate;
  };
  // The edit was first seen by the 2.1 export at minute 10, so that date stands, also for later
  // exports as 3.0.
  EXPECT_EQ(modified(40), ToXmlDateTime({2025, 1, 2, 3, 10, 5}));
  db.BeginStep("edit again");
  m->SetTitle("Maximum Content, checked twice");
  db.EndStep();
  // The second edit is new to the export at minute 50 and is dated there; the export at 55 finds
  // nothing new and repeats that date.
  EXPECT_EQ(modified(50), ToXmlDateTime({2025, 1, 2, 3, 50, 5}));
  EXPECT_EQ(modified(55), ToXmlDateTime({2025, 1, 2, 3, 50, 5}));
}

// What the marker changes goes out over the kept topic; the rest stays as the file had it.
TEST_F(Bcf, EditsOfAnImportedTopicGoOutWithEverythingElseKept) {
  databases::Database db;
  ImportSummary summary;
  std::string error;
  ASSERT_TRUE(ImportBcf(db, (kData / "testcases/2.1/MaximumInformation.bcf").string(), summary, error)) << error;
  Marker* m = MarkerTitled(db, "Maximum Content");
  ASSERT_NE(m, nullptr);
  db.BeginStep("edit");
  m->SetTitle("Maximum Content, checked");
  tools::MarkerComment added;
  // Not in the form of a GUID, so the validation at the end also covers the GUID that the export
  // has to put in its place.
  added.Guid = "reply-1";
  added.DateTime = {2025, 1, 2, 3, 4, 5};
  added.Author = "tester";
  added.CommentText = "Checked on site";
  m->AddComment(added);
  db.EndStep();
  for (const BcfVersion version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
    SCOPED_TRACE(VersionText(version));
    const ContainerEntries entries = WriteBcfFile(ExportMarkers(db, Options(version)));
    const BcfFile file = ReadBack(entries);
    const BcfTopic& t = TopicTitled(file, "Maximum Content, checked");
    // The four comments of the sample and the one added here.
    ASSERT_EQ(t.Comments.size(), 5u);
    EXPECT_EQ(t.Comments.back().Text, "Checked on site");
    EXPECT_EQ(t.Comments[2].ViewpointGuid, "8dc86298-9737-40b4-a448-98a9e953293a");  // the link stays
    EXPECT_EQ(t.CreationDate, "2015-06-21T12:00:00Z");
    // The edit is dated by the export, as no earlier one has seen it, while the creation date
    // remains that of the file.
    EXPECT_EQ(t.ModifiedDate, ToXmlDateTime(Options(version).Now));
    EXPECT_EQ(t.ModifiedAuthor, "tester");
    EXPECT_EQ(t.Priority, "High");
    ASSERT_EQ(t.Viewpoints.size(), 3u);
    EXPECT_TRUE(t.Viewpoints[0].HasSnapshot);
    ASSERT_TRUE(t.Viewpoints[2].Camera);
    EXPECT_FALSE(t.Viewpoints[2].Camera->Orthogonal);
    EXPECT_EQ(t.Viewpoints[2].Selection.size(), 5u);
    // The folder is named after the topic's GUID.
    const std::string folder = "63e78882-7c6a-4bf7-8982-fc478afb9c97/";
    EXPECT_TRUE(entries.count(folder + "Snapshot_8dc86298-9737-40b4-a448-98a9e953293a.png"));
    EXPECT_TRUE(entries.count(folder + "JsonElement.json"));
    ASSERT_TRUE(entries.count("markup.xsd"));  // the internal document the topic names, at the root
    EXPECT_EQ(entries.at("markup.xsd").substr(0, 5), "<?xml");
    const std::string& markup = entries.at(folder + "markup.bcf");
    // Links, a document reference and a snippet of the original markup. They are looked for in the
    // written text itself, whichever version it is written in.
    for (const char* kept : {"https://bim--it.net", "https://github.com/BuildingSMART/BCF-XML",
                             "Markup.xsd Schema", "5019d939-62a4-45d9-b205-fab602c98fe8", "JsonElement.json"})
      EXPECT_NE(markup.find(kept), std::string::npos) << kept;
    const fs::path schemas = kData / VersionText(version);
    EXPECT_EQ(ValidateAgainstSchema(markup, (schemas / "markup.xsd").string()), "");
  }
}

// An export of 10,000 topics has some 20,000 entries; the count follows from the size budget.
TEST_F(Bcf, ContainerOfTwentyThousandSmallEntriesIsRead) {
  ContainerEntries many{{"bcf.version", "<Version VersionId=\"3.0\"/>"}};
  // Together with bcf.version this makes 20001 entries, which the default limits must let through.
  for (int i = 0; i < 20000; ++i) many["t" + std::to_string(i) + "/a.bcfv"] = "<VisualizationInfo/>";
  const std::string file = Path("many.bcf");
  std::string error;
  ASSERT_TRUE(WriteContainer(file, many, error)) << error;
  ContainerEntries entries;
  EXPECT_TRUE(ReadContainer(file, IsBcfEntryNeeded, entries, error)) << error;
  EXPECT_EQ(entries.size(), many.size());
}

TEST_F(Bcf, SameEntriesGiveTheSameBytesAndMessagesNameTheFault) {
  const ContainerEntries entries{{"bcf.version", "<Version VersionId=\"3.0\"/>"}, {"a/markup.bcf", "<Markup/>"}};
  std::string error;
  ASSERT_TRUE(WriteContainer(Path("one.bcf"), entries, error));
  std::ifstream first(Path("one.bcf"), std::ios::binary);
  const std::string a((std::istreambuf_iterator<char>(first)), {});
  // Zip files store times in steps of two seconds, so after 2.1 seconds a time taken from the
  // clock would differ between the two files.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // a later clock, as DOS times count
  ASSERT_TRUE(WriteContainer(Path("two.bcf"), entries, error));
  std::ifstream second(Path("two.bcf"), std::ios::binary);
  EXPECT_EQ(a, std::string((std::istreambuf_iterator<char>(second)), {}));

  // The byte order mark in front must not keep the file from being recognised as XML, which has a
  // message of its own.
  std::ofstream(Path("markup.xml")) << "\xEF\xBB\xBF<?xml version=\"1.0\"?><Markup/>";
  ContainerEntries read;
  EXPECT_FALSE(ReadContainer(Path("markup.xml"), IsBcfEntryNeeded, read, error));
  EXPECT_EQ(error, "an XML file, not a BCF container");

  // The same name twice: two entries whose names differ in one letter, made equal.
  ASSERT_TRUE(WriteContainer(Path("twice.bcf"), {{"bcf.version", "<Version VersionId=\"3.0\"/>"},
                                                 {"a/x.bcfv", "<VisualizationInfo/>"},
                                                 {"a/y.bcfv", "<VisualizationInfo/>"}},
                             error));
  // WriteContainer takes its entries by name and cannot write one twice, so the bytes of a
  // finished file are changed.
  std::ifstream in(Path("twice.bcf"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Zip files repeat each name in the directory at the end, so the loop replaces it wherever it
  // stands. The letter after "a/" is at offset 2; once replaced, the name no longer matches and
  // the search moves on. The length stays the same, so no offset in the file shifts.
  for (std::size_t at = bytes.find("a/y.bcfv"); at != std::string::npos; at = bytes.find("a/y.bcfv", at))
    bytes[at + 2] = 'x';
  std::ofstream(Path("twice.bcf"), std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_FALSE(ReadContainer(Path("twice.bcf"), IsBcfEntryNeeded, read, error));
  EXPECT_EQ(error, "the entry name \"a/x.bcfv\" is given twice");
}

}  // namespace
}  // namespace plinth::test
