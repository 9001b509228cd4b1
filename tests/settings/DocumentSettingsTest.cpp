/*
 * Exercises the document settings entity of a drawing: its keyed lists of confirmed search
 * results, its document and drawing information, its system information and its stored form. The
 * fixture builds one database holding property definitions and a settings entity, and the tests
 * change that entity, then compare what it answers with the copies the database publishes. Undo
 * snapshots, refresh requests and change records are read from the database too, so steps have to
 * be ended and requests drained before a test starts counting. Storage is checked by writing an
 * entity into an in-memory dictionary, and at the end by saving and reopening a real file whose
 * write time is set by hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/layouts/Layout.h"
#include "plinth/library/Registration.h"
#include "plinth/settings/CustomPropertySettings.h"
#include "plinth/settings/DocumentSettings.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;
using databases::Database;
using Target = ed::DocumentSettings::DrawingInfoTargets;
using Type = tools::CustomPropertySetting::ValueTypes;

// Runs the entity's own Write against an in-memory dictionary, so that a test can look at single
// keys or read the record back without a file.
tools::Dictionary Written(databases::DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

// Keeps a key that was not stored (nullopt) apart from one stored with an empty text, which comes
// back as "". The persistence test depends on that difference.
std::optional<std::string> Stored(const tools::Dictionary& d, const std::string& key) {
  tools::DictionaryReader r(d);
  std::string value;
  if (!r.ReadString(key, value)) return std::nullopt;
  return value;
}

// The keys a settings record holds, as written under "Item.".
std::vector<std::string> SettingsKeysWritten(databases::DbEntity& e) {
  // The record is read into a fresh entity that belongs to no database, so a key missing from the
  // answer was left out by Write and not dropped while reading.
  ed::DocumentSettings back;
  tools::Dictionary d = Written(e);
  tools::DictionaryReader r(d);
  back.Read(r);
  return back.Settings().Keys();
}

// A drawing with document settings, definitions of two document and two drawing
// information properties, and layouts in a tab order.
struct DocumentSettingsTest : ::testing::Test {
  // Declared in the fixture, so each test gets its own database, with its own history, tab order
  // and counters.
  Database db;
  // Borrowed pointer: the database owns the entity once SetUp has handed it over.
  ed::DocumentSettings* settings = nullptr;

  // Project has an initial text and Phase has none, which gives the tests both outcomes of falling
  // back to a definition. "Drawn by" has no initial text either, and the layout tests expect an
  // unset one to read as "". The definitions go in first, and the Add call for the settings then
  // ends the step for both.
  void SetUp() override {
    auto definitions = std::make_unique<ed::CustomPropertySettings>();
    tools::CustomPropertySettings document;
    document.Add({"Project", Type::Text, "Untitled", {}});
    document.Add({"Phase", Type::Integer, std::nullopt, {}});
    definitions->SetDocumentInfoPropertySettings(document);
    tools::CustomPropertySettings drawingInfo;
    drawingInfo.Add({"Drawn by", Type::Text, std::nullopt, {}});
    definitions->SetDrawingInfoPropertySettings(drawingInfo);
    db.Add(std::move(definitions));
    settings = &Add(std::make_unique<ed::DocumentSettings>());
  }

  // Hands ownership to the database and returns a reference that stays usable because the entity
  // itself does not move, only its unique_ptr. Ending the step and refreshing here clears what the
  // insertion caused, so later counts of snapshots and requests start from the test's own calls.
  template <class T>
  T& Add(std::unique_ptr<T> e) {
    T& ref = *e;
    db.Add(std::move(e));
    db.EndStep();
    db.Refresh();
    return ref;
  }

  // Adds a layout at the end of the tab order, so the order of calls is the order of tabs. A
  // layout added through Add alone stays out of that order, which the write test uses on purpose.
  ed::Layout& AddLayout(const std::string& name, const std::string& group,
                        const std::string& drawnBy = "") {
    auto l = std::make_unique<ed::Layout>();
    l->SetName(name);
    l->SetTabGroup(group);
    ed::Layout& layout = Add(std::move(l));
    // The value is set after the layout has joined the drawing, since the property definitions are
    // found there. A second EndStep keeps this change out of the step a test opens later.
    if (!drawnBy.empty()) {
      layout.SetDrawingInfoProperty("Drawn by", drawnBy);
      db.EndStep();
    }
    db.LayoutOrder().push_back(layout.ID());
    return layout;
  }

  // Changes the entity's target as a side effect, so a later read or write in the same test works
  // on the last target asked for unless it sets its own.
  std::optional<std::string> Drawn(Target target) {
    settings->DrawingInfoTarget = target;
    return settings->DrawingInfoProperty("Drawn by");
  }
};

// Beam confirmations are kept as one text per external reference: the key ends in the ExternalID
// and the value joins the EntityIDs with "|". Adding {2, 41} twice and then {2, 7} gives "41|41|7"
// under ".2". One removal of 41 takes both copies and leaves "7", and removing 7 leaves the key in
// place with an empty text.
TEST_F(DocumentSettingsTest, BeamConfirmationsAppendRemoveEveryCopyAndLeaveAnEmptyKey) {
  const tools::EntityKey beam{2, 41};
  EXPECT_FALSE(settings->IsBeamComfirmed(beam));
  settings->AddBeamComfirmed(beam);
  settings->AddBeamComfirmed(beam);
  settings->AddBeamComfirmed({2, 7});
  EXPECT_EQ(settings->Settings().GetString("SearchPanelBeamComfirmed.2"), "41|41|7");
  EXPECT_EQ(db.DocumentSettings(), settings->Settings()) << "each change is published";
  EXPECT_TRUE(settings->IsBeamComfirmed(beam));
  EXPECT_FALSE(settings->IsBeamComfirmed({0, 41})) << "another external reference";
  EXPECT_FALSE(settings->IsBeamComfirmed({2, 4})) << "a part matches whole, not as a prefix";

  settings->RemoveBeamComfirmed(beam);
  EXPECT_EQ(settings->Settings().GetString("SearchPanelBeamComfirmed.2"), "7");
  settings->RemoveBeamComfirmed({2, 7});
  EXPECT_EQ(settings->Settings().GetString("SearchPanelBeamComfirmed.2"), "");
  EXPECT_FALSE(settings->IsBeamComfirmed({2, 7}));

  // Removing what is not there must cost nothing: neither a missing list, an empty list of
  // references nor a null one may take a snapshot, or the user would get undo steps without an
  // effect.
  const std::size_t backups = db.BackupCount();
  settings->RemoveBeamComfirmed({5, 1});
  EXPECT_FALSE(settings->Settings().Contains("SearchPanelBeamComfirmed.5"))
      << "removing from a list that does not exist makes none";
  const std::vector<std::uint32_t> none;
  settings->RemoveExternalBeamComfirmed(&none);
  settings->RemoveExternalBeamComfirmed(nullptr);
  EXPECT_EQ(db.BackupCount(), backups);

  // Dropping a whole reference erases the key itself, unlike removing its last beam, which left it
  // empty. Reference 9 has no list and is passed over.
  const std::vector<std::uint32_t> detached{2, 9};
  settings->RemoveExternalBeamComfirmed(&detached);
  EXPECT_FALSE(settings->Settings().Contains("SearchPanelBeamComfirmed.2"));
}

// A pair is spread over two texts, penetrations under "Comfirmed." and compartments under
// "Comfirmed2.", and is held together by position alone. The three additions give 10|11|10 and
// 90|91|92, so 11 at position 1 matches 91 but not 90. Removing penetration 10 takes positions 0
// and 2 from both texts.
TEST_F(DocumentSettingsTest, FirePenetrationPairsStayInStepAndRemovalTakesEveryPairOfAPenetration) {
  settings->AddFirePenetrationComfirmed({0, 10}, {0, 90});
  settings->AddFirePenetrationComfirmed({0, 11}, {0, 91});
  settings->AddFirePenetrationComfirmed({0, 10}, {0, 92});
  EXPECT_TRUE(settings->IsFirePenetrationComfirmed({0, 11}, {0, 91}));
  EXPECT_FALSE(settings->IsFirePenetrationComfirmed({0, 11}, {0, 90})) << "pairs, not members";

  // The compartment is not compared: every pair of penetration 10 goes.
  settings->RemoveFirePenetrationComfirmed({0, 10}, {0, 90});
  // A copy taken after the removal, so that both texts are read from the same state.
  const tools::SettingsProvider s = settings->Settings();
  EXPECT_EQ(s.GetString("SearchPanelFirePenetrationComfirmed.0"), "11");
  EXPECT_EQ(s.GetString("SearchPanelFirePenetrationComfirmed2.0"), "91");
  EXPECT_FALSE(settings->IsFirePenetrationComfirmed({0, 10}, {0, 92}));
  EXPECT_TRUE(settings->IsFirePenetrationComfirmed({0, 11}, {0, 91}));
}

// The two keys of a pair may name different references, so one compartment list can serve
// penetration lists of several references. Positions therefore have to agree across lists, and a
// removal may not shift entries that another reference still pairs with.
TEST_F(DocumentSettingsTest, FireCompartmentListsOfAnotherReferenceAreNeverCutOrOverread) {
  // Penetrations of two references whose compartments come from reference 5 share its list.
  settings->AddFirePenetrationComfirmed({3, 30}, {5, 50});
  settings->AddFirePenetrationComfirmed({4, 40}, {5, 51});
  EXPECT_EQ(settings->Settings().GetString("SearchPanelFirePenetrationComfirmed2.5"), "50|51")
      << "an earlier compartment list is kept";
  EXPECT_TRUE(settings->IsFirePenetrationComfirmed({3, 30}, {5, 50}));
  // Position 0 of the shared list is emptied and not erased. If 51 moved from position 1 to 0, it
  // would no longer line up with penetration 40.
  settings->RemoveFirePenetrationComfirmed({3, 30}, {5, 50});
  EXPECT_EQ(settings->Settings().GetString("SearchPanelFirePenetrationComfirmed2.5"), "|51")
      << "the compartments of reference 4 stay where they pair";
  EXPECT_TRUE(settings->IsFirePenetrationComfirmed({4, 40}, {5, 51}));
  EXPECT_FALSE(settings->IsFirePenetrationComfirmed({4, 40}, {5, 50}));

  // Damaged lists: a compartment list shorter than its penetration list.
  tools::SettingsProvider damaged = settings->Settings();
  // Three penetrations against a single compartment: 1 at position 0 pairs with 8, while 3 at
  // position 2 lies past the end of the other list and must answer false instead of reading beyond
  // it.
  damaged.SetString("SearchPanelFirePenetrationComfirmed.0", "1|2|3");
  damaged.SetString("SearchPanelFirePenetrationComfirmed2.0", "8");
  EXPECT_TRUE(ed::DocumentSettings::IsFirePenetrationComfirmed(damaged, {0, 1}, {0, 8}));
  EXPECT_FALSE(ed::DocumentSettings::IsFirePenetrationComfirmed(damaged, {0, 3}, {0, 8}));
  // The damaged lists become the entity's own, so the next addition has to fill the shorter one
  // up. The penetrations become 1|2|3|4 and the compartments 8|||9, which puts both new members at
  // position 3.
  settings->SetSettings(damaged);
  settings->AddFirePenetrationComfirmed({0, 4}, {0, 9});
  EXPECT_TRUE(settings->IsFirePenetrationComfirmed({0, 4}, {0, 9})) << "the new pair lines up";
  // Penetration 2 sits at position 1, where the list of reference 5 still holds 51. Its slot is
  // therefore blanked, giving "1||3|4", and 4 stays at position 3 opposite 9. The compartment {0,
  // 0} plays no part in the match.
  settings->RemoveFirePenetrationComfirmed({0, 2}, {0, 0});
  EXPECT_EQ(settings->Settings().GetString("SearchPanelFirePenetrationComfirmed.0"), "1||3|4")
      << "other references' lists reach this position: the pair leaves a gap";
  EXPECT_EQ(settings->Settings().GetString("SearchPanelFirePenetrationComfirmed2.0"), "8|||9");
  EXPECT_TRUE(settings->IsFirePenetrationComfirmed({0, 4}, {0, 9}));

  // Removing a reference takes its penetration list and the compartment list of the same ID.
  const std::vector<std::uint32_t> gone{0};
  settings->RemoveExternalFirePenetrationComfirmed(&gone);
  EXPECT_FALSE(settings->Settings().Contains("SearchPanelFirePenetrationComfirmed.0"));
  EXPECT_FALSE(settings->Settings().Contains("SearchPanelFirePenetrationComfirmed2.0"));
  EXPECT_TRUE(settings->Settings().Contains("SearchPanelFirePenetrationComfirmed2.5"));
}

// Penetrations of the drawing itself pair with compartments of the drawing and of an external
// reference, and penetrations of that reference with compartments of the drawing, so lists of
// different keys share positions. After every step each pair answers as confirmed exactly when
// it was added and not removed since.
TEST_F(DocumentSettingsTest, FirePenetrationPairsAcrossReferencesAnswerExactlyWhatWasConfirmed) {
  using Pair = std::pair<tools::EntityKey, tools::EntityKey>;
  // One call on the settings: an addition of the pair, or a removal by its penetration.
  struct Step {
    bool add;
    Pair pair;
  };
  // Two keys differ if either number differs, so reference 0 is the drawing itself and 5 an
  // external one. The mix gives pairs within the drawing and pairs crossing in both directions.
  const tools::EntityKey pipe1{0, 1}, pipe2{0, 2}, pipe3{0, 3}, duct{5, 4};
  const tools::EntityKey wall{0, 90}, refWall{5, 91}, refWall2{5, 92};
  // The order matters, as slots are freed and filled again while lists of other references still
  // reach past them. Step 9 removes pipe3 and names wall although pipe3 was confirmed with
  // refWall2, so it shows that the compartment is ignored. At the end duct with refWall and pipe2
  // with refWall2 remain.
  const std::vector<Step> steps{
      {true, {pipe1, refWall}},  {true, {pipe2, wall}},      {true, {duct, wall}},
      {true, {pipe3, refWall2}}, {false, {pipe1, refWall}},  {true, {pipe1, wall}},
      {false, {duct, wall}},     {true, {duct, refWall}},    {false, {pipe2, wall}},
      {false, {pipe3, wall}},    {true, {pipe2, refWall2}},  {false, {pipe1, wall}},
  };
  const std::vector<tools::EntityKey> penetrations{pipe1, pipe2, pipe3, duct};
  const std::vector<tools::EntityKey> compartments{wall, refWall, refWall2};
  // A plain list of pairs that serves as the model. It knows nothing of positions, so it can't
  // share a mistake with the stored lists.
  std::vector<Pair> confirmed;
  for (std::size_t n = 0; n < steps.size(); ++n) {
    // Plain locals: clang 14 cannot capture a structured binding in a lambda.
    const tools::EntityKey penetration = steps[n].pair.first;
    const tools::EntityKey compartment = steps[n].pair.second;
    if (steps[n].add) {
      settings->AddFirePenetrationComfirmed(penetration, compartment);
      confirmed.push_back(steps[n].pair);
    } else {
      settings->RemoveFirePenetrationComfirmed(penetration, compartment);
      // The model follows the rule of the entity: a removal takes the pairs of that penetration
      // whatever their compartment is.
      std::erase_if(confirmed, [&](const Pair& c) { return c.first == penetration; });
    }
    // The full grid of 4 penetrations by 3 compartments is asked after each step, so a pair that
    // appears by accident is caught as well as one that gets lost.
    for (const tools::EntityKey& p : penetrations)
      for (const tools::EntityKey& c : compartments) {
        const bool expected =
            std::find(confirmed.begin(), confirmed.end(), Pair{p, c}) != confirmed.end();
        EXPECT_EQ(settings->IsFirePenetrationComfirmed(p, c), expected)
            << "after step " << n << ": " << p.ExternalID << ":" << p.EntityID << " with "
            << c.ExternalID << ":" << c.EntityID;
      }
  }
}

// The counterpart of the gap case: when no other penetration or compartment list needs the
// position, it is taken out. From 1|2|3 and 7|8|9, removing 2 leaves 1|3 and 7|9, with 3 and 9
// both moving from position 2 to 1.
TEST_F(DocumentSettingsTest, FirePenetrationListsOfOneReferenceCloseUpOnRemoval) {
  settings->AddFirePenetrationComfirmed({0, 1}, {0, 7});
  settings->AddFirePenetrationComfirmed({0, 2}, {0, 8});
  settings->AddFirePenetrationComfirmed({0, 3}, {0, 9});
  settings->AddBeamComfirmed({0, 5});  // other kinds of list do not count
  settings->RemoveFirePenetrationComfirmed({0, 2}, {0, 8});
  EXPECT_EQ(settings->Settings().GetString("SearchPanelFirePenetrationComfirmed.0"), "1|3");
  EXPECT_EQ(settings->Settings().GetString("SearchPanelFirePenetrationComfirmed2.0"), "7|9");
  EXPECT_TRUE(settings->IsFirePenetrationComfirmed({0, 3}, {0, 9}));
}

// Three references with three keys each make nine keys. Writing leaves out the beam list of the
// detached reference 3 and so stores eight, while the fire penetration lists of that reference
// stay, since their positions may pair with lists of others.
TEST_F(DocumentSettingsTest, WritingDropsBeamConfirmationsOfDetachedReferencesOnly) {
  db.AddExternalReference(2, std::make_unique<Database>());
  db.AddExternalReference(3, std::make_unique<Database>());
  for (std::uint32_t externalID : {0u, 2u, 3u}) {
    settings->AddBeamComfirmed({externalID, 7});
    settings->AddFirePenetrationComfirmed({externalID, 8}, {externalID, 9});
  }
  db.SetExternalReferenceStatus(3, 0);  // detached

  const std::vector<std::string> keys = SettingsKeysWritten(*settings);
  // The keys come back sorted by name, not in the order they were added, which was reference by
  // reference.
  const std::vector<std::string> expected{
      "SearchPanelBeamComfirmed.0",  // the drawing's own always stay
      "SearchPanelBeamComfirmed.2",
      "SearchPanelFirePenetrationComfirmed.0",
      "SearchPanelFirePenetrationComfirmed.2",
      "SearchPanelFirePenetrationComfirmed.3",
      "SearchPanelFirePenetrationComfirmed2.0",
      "SearchPanelFirePenetrationComfirmed2.2",
      "SearchPanelFirePenetrationComfirmed2.3"};
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(settings->IsBeamComfirmed({3, 7})) << "the entity keeps every key";

  // The copy holds the same nine keys but has no database to ask for the status of a reference, so
  // the beam list of reference 3 is written too.
  ed::DocumentSettings outside;  // without a database nothing is pruned
  outside.Copy(*settings);
  EXPECT_EQ(SettingsKeysWritten(outside).size(), 9u);
}

// A read over several layouts answers a value only if the targets agree, and "" otherwise. Group
// means the listed layouts that share the tab group of the current one: A and B both hold KI, so
// Group answers KI, while MS on the sections layout makes All answer "".
TEST_F(DocumentSettingsTest, DrawingInformationReadsAnswerTheValueCommonToTheTargets) {
  EXPECT_EQ(Drawn(Target::Current), "") << "no current layout";
  ed::Layout& a = AddLayout("A", "Plans", "KI");
  AddLayout("S", "Sections", "MS");
  ed::Layout& b = AddLayout("B", "Plans", "KI");
  db.SetCurrentLayoutID(a.ID());

  EXPECT_EQ(Drawn(Target::Current), "KI");
  EXPECT_EQ(Drawn(Target::Group), "KI") << "the sections layout is of another group";
  EXPECT_EQ(Drawn(Target::All), "");
  b.SetDrawingInfoProperty("Drawn by", "AM");
  EXPECT_EQ(Drawn(Target::Group), "");
  b.SetDrawingInfoProperty("Drawn by", "KI");

  // The two targets treat a foreign ID in the tab order differently. Under Group, an entity that
  // is no layout or an ID without a record makes the answer "".
  db.LayoutOrder().push_back(settings->ID());  // an ID in the tab order that is no layout
  EXPECT_EQ(Drawn(Target::Group), "");
  // The last entry is replaced by A and 999 is put in front, so the order is 999, A, S, B, A.
  // Group still answers "", now because of 999.
  db.LayoutOrder().back() = a.ID();
  db.LayoutOrder().insert(db.LayoutOrder().begin(), 999);
  EXPECT_EQ(Drawn(Target::Group), "");
  // Index 2 is S in that order. What remains is 999, A, B, A, where the layouts found agree on KI,
  // and the repeated A does no harm.
  db.LayoutOrder().erase(db.LayoutOrder().begin() + 2);  // without the sections layout
  EXPECT_EQ(Drawn(Target::All), "KI") << "under All an ID of no layout is skipped";

  // The same read through the parameter interface: the text after "DrawingInfoProperty_" is the
  // property name, spaces included.
  db.LayoutOrder() = {a.ID(), b.ID()};
  std::optional<std::string> value;
  settings->DrawingInfoTarget = Target::Group;
  ASSERT_TRUE(settings->GetParameter("DrawingInfoProperty_Drawn by", value));
  EXPECT_EQ(value, "KI");
}

// A write goes to the layouts that the target selects, and the snapshots are taken by those
// layouts one by one, inside the step that is open. Undoing that step restores them together.
TEST_F(DocumentSettingsTest, DrawingInformationWritesReachTheirTargetsEachWithItsOwnSnapshot) {
  ed::Layout& a = AddLayout("A", "Plans");
  ed::Layout& s = AddLayout("S", "Sections");
  ed::Layout& b = AddLayout("B", "Plans");
  auto unlisted = std::make_unique<ed::Layout>();
  unlisted->SetTabGroup("Plans");
  ed::Layout& c = Add(std::move(unlisted));  // not in the tab order
  // Reads the four layouts in the order A, S, B and the unlisted one, the same order as the
  // expected values below. "-" would show a layout that has no answer for the property, as opposed
  // to an empty one.
  const auto values = [&] {
    std::vector<std::string> v;
    for (ed::Layout* l : {&a, &s, &b, &c})
      v.push_back(l->DrawingInfoProperty("Drawn by").value_or("-"));
    return v;
  };

  // A target, the current layout (0 for none), the four values expected after the write and the
  // number of snapshots it should take.
  struct Case {
    Target target;
    std::uint32_t current;
    std::vector<std::string> after;
    std::size_t snapshots;
  };
  // Current reaches its layout even when the tab order does not list it. Group takes the group
  // name from the current layout but writes to listed layouts alone, so with the unlisted one
  // current, A and B change and it does not. All needs no current layout.
  const std::vector<Case> cases{
      {Target::Current, 0, {"", "", "", ""}, 0},
      {Target::Group, 0, {"", "", "", ""}, 0},
      {Target::Current, c.ID(), {"", "", "", "X"}, 1},
      {Target::Group, a.ID(), {"X", "", "X", ""}, 2},
      {Target::Group, c.ID(), {"X", "", "X", ""}, 2},  // the current layout is not listed
      {Target::All, 0, {"X", "X", "X", ""}, 3},
  };
  db.SetCurrentLayoutID(a.ID());
  settings->DrawingInfoTarget = Target::All;
  EXPECT_FALSE(settings->SetParameter("DrawingInfoProperty_Undefined", "X"))
      << "no layout can store a property without a definition";
  for (const Case& k : cases) {
    db.SetCurrentLayoutID(k.current);
    settings->DrawingInfoTarget = k.target;
    db.BeginStep("drawing information");
    // The write reports success even if no layout is reached, as in the first two cases: the name
    // is defined, and there is merely nothing to change.
    EXPECT_TRUE(settings->SetParameter("DrawingInfoProperty_Drawn by", "X"));
    EXPECT_EQ(db.History().SnapshotsInLastStep(), k.snapshots);
    db.EndStep();
    EXPECT_EQ(values(), k.after) << static_cast<int>(k.target) << " current " << k.current;
    // Undoing returns the layouts to empty values, so each case starts from the same state. The
    // cases without snapshots changed nothing and are not undone.
    if (k.snapshots) {
      ASSERT_TRUE(db.Undo());
      EXPECT_EQ(values(), (std::vector<std::string>{"", "", "", ""})) << "one undo step";
    }
  }
}

// Layouts registered as showing a frame reference must be redrawn when the information their frame
// can display changes. The helper looks at both ends of this: the request put in the queue and the
// flag set on the layout once the queue is run.
TEST_F(DocumentSettingsTest, FrameRedrawsReachOnlyLayoutsShowingAFrameReference) {
  ed::Layout& framed = AddLayout("A", "Plans");
  ed::Layout& plain = AddLayout("B", "Plans");
  db.FrameExternalReferenceSetting().Add(framed.ID());
  db.FrameExternalReferenceSetting().Add(4242);  // no record: skipped
  // The requests are collected before Refresh, which runs and clears them. The flag is reset
  // afterwards, so that the next call sees a new change and not the last one. 0xFFFFFFFF stands
  // for a flag that was not set, which differs from an empty list of requests.
  const auto redrawn = [&] {
    std::vector<std::uint32_t> ids;
    for (const databases::RefreshRequest& r : db.PendingRequests())
      if (r.Name == "SetRedrawLayout")
        ids.insert(ids.end(), r.Arguments.begin(), r.Arguments.end());
    db.Refresh();
    const bool flagged = db.Layouts()[framed.ID()]->UpdateDrawEntityOfFrameExternalReference;
    db.Layouts()[framed.ID()]->UpdateDrawEntityOfFrameExternalReference = false;
    EXPECT_FALSE(db.Layouts()[plain.ID()]->UpdateDrawEntityOfFrameExternalReference);
    return flagged ? ids : std::vector<std::uint32_t>{0xFFFFFFFF};
  };
  const std::vector<std::uint32_t> frames{framed.ID()};
  const std::vector<std::uint32_t> none{0xFFFFFFFF};

  // Four kinds of change ask for a redraw: a document property, the current time, the file's write
  // time and the data taken from an external source.
  settings->SetDocumentInfoProperty("Project", "Tower");
  EXPECT_EQ(redrawn(), frames);
  settings->SetCurrentDateTime({2025, 1, 2, 3, 4, 5});
  EXPECT_EQ(redrawn(), frames);
  settings->SetLastFileWriteDateTime({2025, 1, 2, 3, 4, 5});
  EXPECT_EQ(redrawn(), frames);
  tools::ExternalDocumentPropertyData data;
  data.SetDocumentInfoProperty("Site", "Osaka");
  settings->SetExternalDocumentPropertyData(&data);
  EXPECT_EQ(redrawn(), frames);

  // These calls are made together and then checked once. Setting the same time again, removing a
  // value, clearing the record with a null pointer and confirming a beam all leave the frames
  // alone.
  settings->SetLastFileWriteDateTime({2025, 1, 2, 3, 4, 5});  // equal: nothing
  settings->RemoveDocumentInfoProperty("Project");
  settings->SetDocumentInfoProperty(nullptr);
  settings->AddBeamComfirmed({0, 1});
  EXPECT_EQ(redrawn(), none);
}

TEST_F(DocumentSettingsTest,
       DocumentInformationComesFromTheSourceThenTheOwnValueThenTheDefinition) {
  EXPECT_EQ(settings->DocumentInfoProperty("Project"), "Untitled") << "the initial text";
  EXPECT_EQ(settings->DocumentInfoProperty("Phase"), std::nullopt) << "no initial value";
  EXPECT_EQ(settings->DocumentInfoProperty("Undefined"), std::nullopt);

  // The setter compares with what the getter answers, not with what is stored. "Untitled" comes
  // from the definition, so setting it takes no snapshot and no value of its own is kept.
  std::size_t backups = db.BackupCount();
  settings->SetDocumentInfoProperty("Project", "Untitled");  // what the getter answers
  EXPECT_EQ(db.BackupCount(), backups);
  settings->SetDocumentInfoProperty("Project", "Tower");
  EXPECT_EQ(settings->DocumentInfoProperty("Project"), "Tower");
  backups = db.BackupCount();
  EXPECT_FALSE(settings->SetParameter("DocumentInfoProperty_Undefined", "x"))
      << "a name without a definition stores nothing";
  EXPECT_EQ(db.BackupCount(), backups);
  // The one stored value is Project; the refused name has left no entry behind.
  EXPECT_EQ(settings->GetDocumentInfoProperty()->Count(), 1u);

  tools::ExternalDocumentPropertyData data;
  data.SetDocumentInfoProperty("Project", "From the source");
  settings->SetExternalDocumentPropertyData(&data);
  EXPECT_EQ(db.ExternalDocumentPropertyData(), data);
  EXPECT_EQ(settings->DocumentInfoProperty("Project"), "From the source");
  // The write is stored even while the source hides it. It shows up again as soon as the source no
  // longer provides the name, as the missing link below brings about.
  settings->SetDocumentInfoProperty("Project", "Hidden");
  EXPECT_EQ(settings->DocumentInfoProperty("Project"), "From the source");
  EXPECT_EQ(settings->GetDocumentInfoProperty()->Get("Project"), "Hidden");

  // A link whose source is missing drops the values taken from it.
  const tools::ExternalDocumentPropertySetting missing{
      "titles.csv", tools::ExternalDocumentPropertySetting::Status::Missing};
  settings->SetExternalDocumentPropertySetting(&missing);
  EXPECT_TRUE(settings->GetExternalDocumentPropertyData().IsEmpty());
  EXPECT_TRUE(db.ExternalDocumentPropertyData().IsEmpty());
  EXPECT_EQ(settings->DocumentInfoProperty("Project"), "Hidden");
}

// A damaged definition set read from a file keeps a nameless and a repeated definition in
// their places; the property IDs of the settings and of a layout list each name once.
TEST_F(DocumentSettingsTest, PropertyIDsListEachDefinedNameOnce) {
  // The set is filled by reading keys directly, since this state is meant to come from a damaged
  // file. Three definitions are kept, but the lists of IDs are expected to skip the nameless one
  // and to name the repeated one once.
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  w.WriteInt32("PropertySetting.Count", 3);
  w.WriteString("PropertySetting.0.PropertyName", "Drawn by");
  w.WriteString("PropertySetting.1.PropertyName", "");
  w.WriteString("PropertySetting.2.PropertyName", "Drawn by");
  tools::DictionaryReader r(d);
  db.DrawingInfoPropertySettings().Read(r, "");
  ASSERT_EQ(db.DrawingInfoPropertySettings().Count(), 3u);
  const std::vector<std::string> ids = settings->GetPropertyIDs({});
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "DrawingInfo.DrawingInfoProperty_Drawn by"), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "DrawingInfo.DrawingInfoProperty_"), 0);
  // A layout lists the same definitions under its own group, "LayoutDrawingInfo", and has to leave
  // out the same entries.
  ed::Layout& layout = AddLayout("Plan", "");
  const std::vector<std::string> layoutIDs = layout.GetPropertyIDs({});
  EXPECT_EQ(std::count(layoutIDs.begin(), layoutIDs.end(), "LayoutDrawingInfo.DrawingInfoProperty_Drawn by"), 1);
  EXPECT_EQ(std::count(layoutIDs.begin(), layoutIDs.end(), "LayoutDrawingInfo.DrawingInfoProperty_"), 0);
}

TEST_F(DocumentSettingsTest, PropertyIDsListDefinitionsThenSourceNamesAndExternalOnesAreReadOnly) {
  // Project is both defined and provided by the source, so it must be listed once, at the place of
  // its definition. Site and Sheet come from the source alone and follow the defined names of
  // their group.
  tools::ExternalDocumentPropertyData data;
  data.SetDocumentInfoProperty("Project", "P");
  data.SetDocumentInfoProperty("Site", "S");
  data.AddDrawingInfoPropertyName("Sheet");
  settings->SetExternalDocumentPropertyData(&data);
  const std::vector<std::string> expected{
      "DocumentInfo.DocumentInfoProperty_Project", "DocumentInfo.DocumentInfoProperty_Phase",
      "DocumentInfo.DocumentInfoProperty_Site",    "DrawingInfo.DrawingInfoProperty_Drawn by",
      "DrawingInfo.DrawingInfoProperty_Sheet",     "DocumentSystemInfo.CurrentDateTime",
      "DocumentSystemInfo.LastFileWriteDateTime",  "DocumentSystemInfo.DocumentFilename",
      "DocumentSystemInfo.DocumentFilepath"};
  EXPECT_EQ(settings->GetPropertyIDs({}), expected);

  using State = databases::DbEntity::PropertyState;
  // A name the source provides is read-only, because an edit would stay hidden behind it; Phase,
  // which it does not provide, can be edited. An ID of another group gives NotDecided, which
  // leaves the decision to others. The shortened IDs check that cutting off a prefix copes with a
  // text shorter than the prefix.
  const std::vector<std::pair<std::string, State>> states{
      {"DocumentInfo.DocumentInfoProperty_Project", State::ReadOnly},
      {"DocumentInfo.DocumentInfoProperty_Phase", State::Editable},
      {"DrawingInfo.DrawingInfoProperty_Sheet", State::ReadOnly},
      {"DrawingInfo.DrawingInfoProperty_Drawn by", State::Editable},
      {"DocumentSystemInfo.DocumentFilename", State::ReadOnly},
      {"DocumentInfo.", State::Editable},  // too short to name a property
      {"DocumentInfo.DocumentInfoProperty_", State::Editable},
      {"DrawingInfo.Draw", State::Editable},
      {"Layout.Name", State::NotDecided},
  };
  for (const auto& [id, state] : states) EXPECT_EQ(settings->GetPropertyState(id), state) << id;
}

// A key that already exists in the settings can be read and written as a parameter. Such a write
// skips the undo history, yet it must still reach the database's copy and mark the entity as
// changed, or the next save would lose it.
TEST_F(DocumentSettingsTest, SettingsKeysAreParametersChangedWithoutSnapshotButSaved) {
  tools::SettingsProvider s;
  s.SetString("PrintStamp", "Draft");
  settings->SetSettings(s);
  db.EndStep();
  // Clears the record of changes, so that the entity found there later was put in by the
  // SetParameter call.
  db.MarkSaved();

  const std::size_t backups = db.BackupCount();
  std::optional<std::string> value;
  EXPECT_TRUE(settings->GetParameter("PrintStamp", value));
  EXPECT_EQ(value, "Draft");
  EXPECT_TRUE(settings->SetParameter("PrintStamp", "Issued"));
  EXPECT_EQ(db.BackupCount(), backups) << "no snapshot";
  EXPECT_EQ(settings->Settings().GetString("PrintStamp"), "Issued");
  EXPECT_EQ(db.DocumentSettings().GetString("PrintStamp"), "Issued")
      << "the database's copy follows";
  EXPECT_TRUE(db.Changes().Changed.count(settings->ID())) << "the next save writes it";

  // Writing can't create a key: an unknown name is refused, and so is a system value such as the
  // current time.
  EXPECT_FALSE(settings->SetParameter("Unknown", "x"));
  EXPECT_FALSE(settings->GetParameter("Unknown", value));
  EXPECT_FALSE(settings->SetParameter("CurrentDateTime", "2024/01/01 00:00:00")) << "read-only";
}

// The database holds copies of the settings and of the source data, and these must follow the life
// of the entity. Here the records are filled before the entity joins a database, so it is the
// adding that publishes them.
TEST_F(DocumentSettingsTest, RecordsArePublishedOnAddClearedOnRemoveAndRepublishedOnRestore) {
  tools::SettingsProvider s;
  s.SetString("SearchPanelBeamComfirmed.0", "5");
  tools::ExternalDocumentPropertyData data;
  data.SetDocumentInfoProperty("Site", "Osaka");
  auto added = std::make_unique<ed::DocumentSettings>();
  added->SetSettings(s);
  added->SetExternalDocumentPropertyData(&data);
  Database other;
  // Taken before the move, because the unique_ptr is empty afterwards while the entity lives on in
  // the database.
  ed::DocumentSettings& e = *added;
  other.Add(std::move(added));
  other.EndStep();
  EXPECT_EQ(other.DocumentSettings(), s);
  EXPECT_EQ(other.ExternalDocumentPropertyData(), data);
  EXPECT_TRUE(other.PendingRequests().empty()) << "adding requests no redraw";

  // The deletion is a step of its own, as the adding was ended above. Undo therefore brings the
  // entity back and with it both published copies.
  const std::uint32_t id = e.ID();
  ASSERT_TRUE(other.Delete(id));
  EXPECT_TRUE(other.DocumentSettings().IsEmpty());
  EXPECT_TRUE(other.ExternalDocumentPropertyData().IsEmpty());
  ASSERT_TRUE(other.Undo());
  EXPECT_EQ(other.DocumentSettings(), s);
  EXPECT_EQ(other.ExternalDocumentPropertyData(), data);
}

// An entity without a database can be written as well. A link that was never set still stores its
// path as "", whereas document values that were never set store no key at all.
TEST(DocumentSettingsPersistence, StoresEachRecordUnderItsPrefixAndDropsAnEmptyValueRecord) {
  ed::DocumentSettings e;
  tools::SettingsProvider s;
  s.SetString("Key", "Value");
  e.SetSettings(s);
  tools::Dictionary d = Written(e);
  EXPECT_EQ(Stored(d, "Item.0.Key"), "Key");
  EXPECT_EQ(Stored(d, "Item.0.Value"), "Value");
  EXPECT_EQ(Stored(d, "ExtDocPropertySetting.SourcePath"), "");
  EXPECT_FALSE(d.Find("DocumentInfoProperties.Count").has_value()) << "no values, no keys";

  // An empty record differs from none in memory and in the dictionary, where it writes its count,
  // but reading turns it into none. The difference does not survive a round trip.
  const tools::CustomProperties none;
  e.SetDocumentInfoProperty(&none);
  d = Written(e);
  EXPECT_TRUE(d.Find("DocumentInfoProperties.Count").has_value());
  ed::DocumentSettings back;
  tools::DictionaryReader r(d);
  back.Read(r);
  EXPECT_FALSE(back.GetDocumentInfoProperty().has_value()) << "an empty record reads as none";
  EXPECT_EQ(back.Settings(), s);
}

// Sets the file's modification time to a local time.
void SetFileTime(const std::string& path, const math::DateTime& when) {
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. With tm_isdst at
  // -1, mktime works out itself whether daylight saving applies on that date.
  std::tm local{};
  local.tm_year = when.Year - 1900;
  local.tm_mon = when.Month - 1;
  local.tm_mday = when.Day;
  local.tm_hour = when.Hour;
  local.tm_min = when.Minute;
  local.tm_sec = when.Second;
  local.tm_isdst = -1;
  // The first entry is the access time and the second the modification time. Both get whole
  // seconds, so the value read back can be compared exactly.
  const timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

TEST(DocumentSystemInformation, ComesFromTheSavedAndReopenedDrawingFile) {
  // The process ID in the name keeps test processes that run side by side out of each other's
  // folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plinth-docsettings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "plan one.plinth").string();

  {
    // The inner block ends the life of the first database before the file is opened again, so what
    // is checked below can only have come from the file.
    Database db;
    auto e = std::make_unique<ed::DocumentSettings>();
    EXPECT_EQ(e->DocumentFilename(), "");
    EXPECT_EQ(e->DocumentFilepath(), "");
    tools::SettingsProvider s;
    s.SetString("SearchPanelBeamComfirmed.0", "12");
    e->SetSettings(s);
    ed::DocumentSettings& settings = *e;
    db.Add(std::move(e));
    db.EndStep();
    ASSERT_TRUE(store::SaveDrawing(db, path).Ok);
    EXPECT_EQ(settings.DocumentFilename(), "plan one.plinth");
    EXPECT_EQ(settings.LastFileWriteDateTime(), db.Document().LastFileWriteTime())
        << "a save takes the file's new write time";
  }
  // Set between saving and opening, so the value read on opening is known and differs from the one
  // the save left.
  const math::DateTime written{2024, 3, 5, 14, 7, 9};
  SetFileTime(path, written);

  Database db;
  ASSERT_TRUE(entities::drawing::OpenDrawing(path, db).Ok);
  auto found = db.FindEntities<ed::DocumentSettings>();
  ASSERT_EQ(found.size(), 1u);
  ed::DocumentSettings& settings = *found[0];
  EXPECT_EQ(settings.LastFileWriteDateTime(), written);
  std::optional<std::string> value;
  ASSERT_TRUE(settings.GetParameter("LastFileWriteDateTime", value));
  EXPECT_EQ(value, "2024/03/05 14:07:09");
  ASSERT_TRUE(settings.GetParameter("DocumentFilename", value));
  EXPECT_EQ(value, "plan one.plinth");
  ASSERT_TRUE(settings.GetParameter("DocumentFilepath", value));
  EXPECT_EQ(value, dir.string());
  // The current time can't be predicted, so it is merely compared with a time that has already
  // passed.
  EXPECT_GE(settings.CurrentDateTime(), written);
  EXPECT_TRUE(settings.IsBeamComfirmed({0, 12})) << "the drawing's own confirmations are kept";
  EXPECT_EQ(db.DocumentSettings(), settings.Settings());
  EXPECT_TRUE(db.Changes().IsEmpty()) << "taking the system information changes nothing stored";

  // Undo puts back a snapshot taken before the file was last written; the file's time stays.
  db.BeginStep("edit");
  settings.AddBeamComfirmed({0, 13});
  db.EndStep();
  const math::DateTime rewritten{2025, 6, 7, 8, 9, 10};
  SetFileTime(path, rewritten);
  db.DocumentFileChanged();
  EXPECT_EQ(settings.LastFileWriteDateTime(), rewritten);
  ASSERT_TRUE(db.Undo());
  EXPECT_FALSE(settings.IsBeamComfirmed({0, 13}));
  EXPECT_EQ(settings.LastFileWriteDateTime(), rewritten);
  std::filesystem::remove_all(dir);
}

// The file name and the folder split the one name the document holds: a relative name
// keeps a relative folder, whatever the working folder is.
TEST(DocumentSystemInformation, FolderIsTheFolderPartOfTheFileName) {
  // A file name as the document holds it, with the name and the folder expected from it.
  struct Case {
    std::string fileName, name, folder;
  };
  // The separator belongs to neither part, except for a file directly under the root, whose folder
  // is "/". A bare name has an empty folder, while "./" keeps its ".".
  const Case cases[] = {
      {"", "", ""},
      {"plan.plinth", "plan.plinth", ""},
      {"drawings/site/plan.plinth", "plan.plinth", "drawings/site"},
      {"./plan.plinth", "plan.plinth", "."},
      {"/work/jobs/plan one.plinth", "plan one.plinth", "/work/jobs"},
      {"/plan.plinth", "plan.plinth", "/"},
  };
  for (const Case& c : cases) {
    Database db;
    auto e = std::make_unique<ed::DocumentSettings>();
    ed::DocumentSettings& settings = *e;
    db.Add(std::move(e));
    // No file needs to exist under these names: the parts are taken from the text, and changing
    // the name after the entity was added is enough.
    db.Document().SetFileName(c.fileName);
    EXPECT_EQ(settings.DocumentFilename(), c.name) << c.fileName;
    EXPECT_EQ(settings.DocumentFilepath(), c.folder) << c.fileName;
    std::optional<std::string> value;
    ASSERT_TRUE(settings.GetParameter("DocumentFilepath", value));
    EXPECT_EQ(value, c.folder) << c.fileName;
  }
}

}  // namespace
}  // namespace plinth::test
