/*
 * Checks that clash exclusions and the hubs behind sleeves and beam penetration areas stay in step
 * with the entities they are linked to. The tests place pipes, beams and openings in a drawing,
 * run the clash check where results are needed, then move, renumber, delete or undo. They compare
 * what is left in the database, in the linkage items and in the panel's rows. Linkage items carry
 * a change from a target to its exclusion or hub, and their names are built from the target's ID,
 * so a new ID needs a new name too. Ending a step before the next edit decides how much one undo
 * takes back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "plinth/host/entities/PrmName.h"
#include "plinth/interference/InterferenceExclude.h"
#include "plinth/interference/InterferenceHubs.h"
#include "tests/interference/ClashFixture.h"

namespace plinth::test {
namespace {

using entities::PrmName;

// Two pipes of diameter 100 cross at the origin and would clash if the exclusion did not name them
// both. The pointers do not own anything: the drawing holds the entities, so a pointer must not be
// used once its entity may be gone.
struct Exclusions : ClashFixture {
  entities::Pipe* pipe1 = nullptr;
  entities::Pipe* pipe2 = nullptr;
  ed::InterferenceExclude* exclude = nullptr;

  void SetUp() override {
    auto& layer = AddLayer("Piping");
    pipe1 = &AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100, 0, layer.ID());
    pipe2 = &AddPipe({0, -1000, 0}, {0, 1000, 0}, 100, 0, layer.ID());
    // Number, targets and links are all set before the exclusion is added, so it enters the
    // drawing complete and its row can be listed at once.
    auto x = std::make_unique<ed::InterferenceExclude>();
    x->SetInterferenceNo(3);
    x->SetTarget1EntityID(pipe1->ID());
    x->SetTarget2EntityID(pipe2->ID());
    x->AddLinkageItem(PrmName::InterferenceTagets(pipe1->ID()), pipe1);
    x->AddLinkageItem(PrmName::InterferenceTagets(pipe2->ID()), pipe2);
    exclude = &Add(std::move(x));
  }
};

TEST_F(Exclusions, ListedWithLayersAndNamesAndTheCheckLeavesThePairAlone) {
  ASSERT_EQ(panel.Excludes().size(), 1u);
  const auto& row = panel.Excludes()[0];
  EXPECT_EQ(row.ID, exclude->ID());
  EXPECT_EQ(row.InterferenceNo, 3);
  EXPECT_EQ(row.Target1Layer, "Piping");
  EXPECT_EQ(row.Target2Name, "Pipe D100");
  // The pipes do cross: the same check finds one result when the row is gone, as a later test
  // shows.
  EXPECT_TRUE(Check().empty());
  EXPECT_TRUE(panel.Rows().empty());
  // A result of an excluded pair reported all the same is rejected by the panel.
  EXPECT_FALSE(panel.SetListInterference(false, 99, 1, 0, pipe2->ID(), "", "", 0, pipe1->ID(), "", "",
                                         0, 0, false, {}, false, 0, 0, true));
}

TEST_F(Exclusions, DeletingATargetDeletesTheExclusion) {
  // The ID is kept because every lookup after the deletion goes by it.
  const std::uint32_t id = exclude->ID();
  // Only the notice is sent here; pipe2 itself stays in the drawing. The exclusion removes itself
  // and its row in answer to it.
  EXPECT_FALSE(exclude->NotifyDeletedLinkage(PrmName::InterferenceTagets(pipe2->ID()), pipe2, "", ""));
  EXPECT_EQ(db.FindEntity(id), nullptr);
  EXPECT_TRUE(panel.Excludes().empty());
  db.Undo();
  ASSERT_NE(db.FindEntity(id), nullptr);
  // This time a real deletion, of the other target, reaches the restored exclusion through its
  // link.
  db.Delete(pipe1->ID());
  EXPECT_EQ(db.FindEntity(id), nullptr);
}

// The linkage items of an entity: name and linked ID, in order.
std::vector<std::pair<std::string, std::uint32_t>> LinksOf(const databases::DbEntity& e) {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  for (const auto& item : e.GetLinkageItems()) out.emplace_back(item.Name, item.ID);
  return out;
}

TEST_F(Exclusions, UndoingARenumberingRestoresTargetsLinksAndRow) {
  const auto before = LinksOf(*exclude);
  const std::uint32_t copyID = db.Add(pipe2->Clone());
  // Closes the step that added the copy. Without this, the undo below could take the copy away
  // together with the renumbering.
  db.EndStep();
  databases::ReplacedInformation info;
  info.Add(pipe2->ID(), copyID);
  // Target, link and panel row all move from pipe2 to the copy in this one call, so one undo has
  // to bring all three back.
  exclude->ReplacedEntityID(info);
  db.EndStep();
  ASSERT_EQ(panel.Excludes()[0].Target2.EntityID, copyID);

  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(exclude->Target2EntityID(), pipe2->ID());
  EXPECT_EQ(LinksOf(*exclude), before);  // the item of the old name points at the old ID again
  ASSERT_EQ(panel.Excludes().size(), 1u);
  EXPECT_EQ(panel.Excludes()[0].Target2.EntityID, pipe2->ID());

  ASSERT_TRUE(db.Redo());  // renumbered again: row and links follow the copy
  EXPECT_EQ(panel.Excludes()[0].Target2.EntityID, copyID);
  EXPECT_NE(exclude->GetLinkageItem(PrmName::InterferenceTagets(copyID)), nullptr);

  ASSERT_TRUE(db.Undo());
  // Deleting the original target reaches the exclusion through its link again.
  const std::uint32_t id = exclude->ID();
  db.Delete(pipe2->ID());
  EXPECT_EQ(db.FindEntity(id), nullptr);
  EXPECT_TRUE(panel.Excludes().empty());
}

TEST_F(Exclusions, RestoringAStateWhoseTargetIsMissingTakesTheRowOff) {
  db.BeginStep("Edit");
  exclude->SetTarget2EntityID(999);  // nothing lives under 999
  db.EndStep();
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(panel.Excludes().size(), 1u);
  // Redo brings back the state that names 999. No target can be found for it, so the row is taken
  // off, while the undo before it kept the row because pipe2 exists.
  ASSERT_TRUE(db.Redo());
  EXPECT_TRUE(panel.Excludes().empty());
  // The stale row no longer keeps the pair out of the check.
  EXPECT_EQ(Check().size(), 1u);
}

TEST_F(Exclusions, DeletingOneOfTwoExclusionsOfAPairKeepsTheOther) {
  // Clone returns a pointer to the base class, so ownership is released and wrapped again under
  // the exclusion's own type for Add. The clone names the same two pipes and gets a row of its
  // own.
  ed::InterferenceExclude& second = Add(std::unique_ptr<ed::InterferenceExclude>(
      dynamic_cast<ed::InterferenceExclude*>(exclude->Clone().release())));
  ASSERT_EQ(panel.Excludes().size(), 2u);
  // The row is removed by the exclusion's ID. Removing it by its pair of targets would also take
  // the second exclusion's row.
  db.Delete(exclude->ID());
  ASSERT_EQ(panel.Excludes().size(), 1u);
  EXPECT_EQ(panel.Excludes()[0].ID, second.ID());
  EXPECT_TRUE(Check().empty());  // the pair is still excluded
}

TEST_F(Exclusions, RenumberingFollowsOnlyTargetsFoundUnderTheirNewIDs) {
  databases::ReplacedInformation info;
  info.Add(pipe1->ID(), 500);  // nothing lives under 500
  exclude->ReplacedEntityID(info);
  // The stored ID follows the renumbering even with no entity there, but a link needs an entity to
  // point at, so none is made for 500.
  EXPECT_EQ(exclude->Target1EntityID(), 500u);
  EXPECT_EQ(exclude->GetLinkageItem(PrmName::InterferenceTagets(500)), nullptr);
  EXPECT_EQ(panel.Excludes()[0].Target1.EntityID, pipe1->ID());  // not reported again

  const std::uint32_t copyID = db.Add(pipe2->Clone());
  databases::ReplacedInformation info2;
  info2.Add(pipe2->ID(), copyID);
  exclude->ReplacedEntityID(info2);
  EXPECT_NE(exclude->GetLinkageItem(PrmName::InterferenceTagets(copyID)), nullptr);
  // Reported again; target 1 is gone now, so the panel keeps the old row until the
  // exclusion is deleted, which takes its row off whatever IDs it names.
  EXPECT_EQ(panel.Excludes().size(), 1u);
  db.Delete(exclude->ID());
  EXPECT_TRUE(panel.Excludes().empty());
}

TEST_F(Exclusions, RenumberingKeepsOneLinkPerTargetNamedForItsID) {
  // The second round starts from an already renumbered target, so an item left over under the
  // first copy's name would show up as a third link.
  for (int round = 0; round < 2; ++round) {
    const std::uint32_t copyID = db.Add(pipe2->Clone());
    db.EndStep();
    databases::ReplacedInformation info;
    // The old ID is read from the exclusion, not from pipe2: in the second round the target is the
    // first copy.
    info.Add(exclude->Target2EntityID(), copyID);
    exclude->ReplacedEntityID(info);
    db.EndStep();
    std::vector<std::pair<std::string, std::uint32_t>> links;
    for (const auto& item : exclude->GetLinkageItems()) links.emplace_back(item.Name, item.ID);
    EXPECT_EQ(links, (std::vector<std::pair<std::string, std::uint32_t>>{
                         {PrmName::InterferenceTagets(pipe1->ID()), pipe1->ID()},
                         {PrmName::InterferenceTagets(copyID), copyID}}));
  }
  // Target 1 renumbered to an ID with nothing under it, then on to a copy of it: the item
  // under its first name gives way as well.
  databases::ReplacedInformation away;
  away.Add(pipe1->ID(), 500);
  exclude->ReplacedEntityID(away);
  const std::uint32_t copyID = db.Add(pipe1->Clone());
  databases::ReplacedInformation back;
  back.Add(500, copyID);
  exclude->ReplacedEntityID(back);
  db.EndStep();
  std::vector<std::pair<std::string, std::uint32_t>> links;
  for (const auto& item : exclude->GetLinkageItems()) links.emplace_back(item.Name, item.ID);
  // The comparison includes the order. Target 1's item is made anew after its detour through 500,
  // so it now follows target 2's item instead of leading.
  EXPECT_EQ(links, (std::vector<std::pair<std::string, std::uint32_t>>{
                       {PrmName::InterferenceTagets(exclude->Target2EntityID()), exclude->Target2EntityID()},
                       {PrmName::InterferenceTagets(copyID), copyID}}));
}

TEST_F(Exclusions, NumberResetTakesNoSnapshotButReachesTheFile) {
  // Marking the drawing as saved first ties the entry found in the changes below to the reset
  // alone.
  db.MarkSaved();
  const std::size_t backups = db.BackupCount();
  exclude->ClearInterferenceNoNotBackup();
  EXPECT_EQ(exclude->InterferenceNo(), 0);
  // No backup means that undo has nothing to restore for the reset, while the change list still
  // has the exclusion written on the next save.
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_EQ(db.Changes().Changed.count(exclude->ID()), 1u);
}

// The distance stored under SeparationDistance1 is read as the first clearance, and a stored false
// for insulation is kept. The two settings without a key come out true.
TEST(ExclusionPersistence, OlderKeys) {
  tools::Dictionary old;
  tools::DictionaryWriter w(old);
  w.WriteDouble("SeparationDistance1", 42.0);
  w.WriteBoolean("Insulation", false);
  auto x = ReadBack<ed::InterferenceExclude>(old);
  EXPECT_EQ(x->Clearance1(), 42.0);
  EXPECT_TRUE(x->IsAllModelTarget());
  EXPECT_FALSE(x->Insulation());
  EXPECT_TRUE(x->ResistCover());
}

// Two beams with one pipe through each, two sleeves placed away from the pipes.
struct Hubs : ClashFixture {
  // Both sleeves and the results belong to the drawing; a test that removes one has to go on by
  // its ID.
  entities::Sleeve* sleeveA = nullptr;
  entities::Sleeve* sleeveB = nullptr;
  std::vector<ed::Interference*> results;

  // The beams run along Y at X = 0 and X = 3000, and a pipe crosses each at Y = 0. The sleeves lie
  // in the same beams at Y = 3000, so they hold neither pipe and both crossings are reported. The
  // check comes last because it needs everything in place.
  void SetUp() override {
    AddRun<entities::Beam>({0, -5000, 0}, {0, 5000, 0}, 300, 600);
    AddRun<entities::Beam>({3000, -5000, 0}, {3000, 5000, 0}, 300, 600);
    AddPipe({-1000, 0, 0}, {1000, 0, 0}, 50);
    AddPipe({2000, 0, 0}, {4000, 0, 0}, 50);
    sleeveA = &AddRun<entities::Sleeve>({-150, 3000, 0}, {150, 3000, 0}, 100);
    sleeveB = &AddRun<entities::Sleeve>({2850, 3000, 0}, {3150, 3000, 0}, 100);
    results = Check();
    ASSERT_EQ(results.size(), 2u);
  }
  // Looks the hub up afresh on each call, since it can vanish with its sleeves, and gives null
  // when there is none.
  ed::InterferenceSleeve* Hub() const {
    auto hubs = db.FindEntities<ed::InterferenceSleeve>();
    return hubs.empty() ? nullptr : hubs.front();
  }
};

TEST_F(Hubs, MovingASleeveRechecksOnlyTheResultsInItsNewPlace) {
  ASSERT_NE(Hub(), nullptr);
  EXPECT_EQ(Hub()->GetLinkageItems().size(), 2u);
  // The IDs are taken before the move, which deletes the first result and leaves its pointer
  // unusable.
  const std::uint32_t first = results[0]->ID(), second = results[1]->ID();
  results[1]->SetAmountProc();  // a recomputation would make the amounts stale
  ASSERT_TRUE(results[1]->AmountEnable());
  // Shifts the sleeve from Y = 3000 to Y = 0, where its opening of 100 takes in the pipe of 50.
  Move(*sleeveA, {0, -3000, 0});  // now holds the first pipe
  EXPECT_EQ(Result(first), nullptr);
  ASSERT_NE(Result(second), nullptr);
  // Amounts that are still valid show that the second result was not computed again.
  EXPECT_TRUE(Result(second)->AmountEnable());
  EXPECT_EQ(panel.Rows().size(), 1u);
}

TEST_F(Hubs, TheLastSleeveTakesTheHubWithIt) {
  const std::uint32_t hub = Hub()->ID();
  db.Delete(sleeveA->ID());
  db.EndStep();
  EXPECT_NE(db.FindEntity(hub), nullptr);
  // The hub outlives the first deletion because it still has a link to sleeveB; losing that last
  // link removes it.
  db.Delete(sleeveB->ID());
  db.EndStep();
  EXPECT_EQ(db.FindEntity(hub), nullptr);
}

TEST_F(Hubs, RenumberingRenamesTheHubsItems) {
  const std::uint32_t copyID = db.Add(sleeveA->Clone());
  databases::ReplacedInformation info;
  info.Add(sleeveA->ID(), copyID);
  Hub()->ReplacedEntityID(info);
  std::vector<std::string> names;
  for (const auto& item : Hub()->GetLinkageItems()) names.push_back(item.Name);
  // The item is renamed where it stands, so the copy keeps sleeveA's first place in the list.
  EXPECT_EQ(names, (std::vector<std::string>{PrmName::InterferenceTagets(copyID),
                                             PrmName::InterferenceTagets(sleeveB->ID())}));
  EXPECT_EQ(Hub()->GetLinkageItems()[0].ID, copyID);
}

TEST_F(Hubs, NoticesFromOtherEntitiesAndPenProperties) {
  // A name in the form used for targets is answered with true even when the sender is a clash
  // result. An unrelated name gives false even when a sleeve sends it.
  EXPECT_TRUE(Hub()->NotifyLinkage(PrmName::InterferenceTagets(1), results[0], "", ""));
  EXPECT_FALSE(Hub()->NotifyLinkage("Other", sleeveA, "", ""));
  EXPECT_EQ(Hub()->GetPropertyIDs({}),
            (std::vector<std::string>{"Design.PenColor", "Design.PenWidth", "Design.PenPattern"}));
  for (const char* id : {"Design.PenColor", "Design.PenWidth", "Design.PenPattern"})
    EXPECT_EQ(Hub()->GetPropertyState(id), databases::DbEntity::PropertyState::Editable) << id;
  EXPECT_EQ(Hub()->GetPropertyState("Design.CGColor"), databases::DbEntity::PropertyState::NotDecided);
  // The pen is kept as given, undoably, and stored only once it is set.
  auto written = [&] {
    tools::Dictionary d;
    tools::DictionaryWriter w(d);
    Hub()->Write(w);
    std::vector<std::string> keys;
    // Collects only the keys that begin with "Pen", each as key=value, so the hub's other stored
    // data does not affect the comparison.
    for (std::size_t i = 0; i < d.Count(); ++i)
      if (std::string(d.At(i).Key).starts_with("Pen")) keys.push_back(std::string(d.At(i).Key) + "=" + d.ValueText(i));
    return keys;
  };
  EXPECT_TRUE(written().empty());
  const std::size_t backups = db.BackupCount();
  EXPECT_TRUE(Hub()->SetParameter("PenColor", "3"));
  EXPECT_TRUE(Hub()->SetParameter("PenPattern", "2"));
  // Text that is no number is refused, and the width then stays out of the stored keys checked
  // below.
  EXPECT_FALSE(Hub()->SetParameter("PenWidth", "wide"));
  EXPECT_GT(db.BackupCount(), backups);
  std::optional<std::string> value;
  ASSERT_TRUE(Hub()->GetParameter("PenColor", value));
  EXPECT_EQ(value, "3");
  EXPECT_EQ(written(), (std::vector<std::string>{"PenColor=3", "PenPattern=2"}));
  // Reads the stored form into a hub outside the drawing, so the values can only come from the
  // dictionary.
  ed::InterferenceSleeve read;
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  Hub()->Write(w);
  tools::DictionaryReader r(d);
  read.Read(r);
  EXPECT_EQ(read.PenColor(), 3);
  EXPECT_EQ(read.PenPattern(), 2);
  db.EndStep();
  // One undo takes back both pen settings, as they were made in the same step.
  db.Undo();
  EXPECT_EQ(Hub()->PenColor(), 0);
  std::vector<std::string> errs;
  EXPECT_TRUE(Hub()->CheckParameters(&errs));
  EXPECT_TRUE(errs.empty());
}

TEST(BeamPenetrationAreaHub, RechecksResultsInTheChangedAreaAndSleevesOnlyInAreasCount) {
  ClashDrawing f;
  f.AddRun<entities::Beam>({0, -5000, 0}, {0, 5000, 0}, 300, 600);
  f.AddPipe({-1000, 0, 0}, {1000, 0, 0}, 50);
  f.AddPipe({-1000, 2000, 0}, {1000, 2000, 0}, 50);
  f.AddRun<entities::Sleeve>({-150, 0, 0}, {150, 0, 0}, 100);
  f.AddRun<entities::Sleeve>({-150, 2000, 0}, {150, 2000, 0}, 100);
  // The area covers Y from -500 to 500. It takes in the sleeve at Y = 0 but not the one at 2000.
  auto& area = f.AddRun<entities::BeamPenetrationArea>({0, -500, 0}, {0, 500, 0}, 300, 600);
  ed::InterferenceCheckOptions options;
  options.BeamPenetrationArea = true;
  // Only the sleeve inside the area holds its pipe.
  auto results = f.Check(options);
  ASSERT_EQ(results.size(), 1u);
  // The Y of the crossing tells which pipe was reported: the one at 2000, although a sleeve
  // surrounds it too.
  EXPECT_NEAR(results[0]->CrossPoint().Y, 2000.0, 0.01);
  auto hubs = f.db.FindEntities<ed::InterferenceBeamPenetrationArea>();
  ASSERT_EQ(hubs.size(), 1u);
  // The area grows over the second pipe: that result is re-checked and now held.
  f.db.BeginStep("Stretch");
  // The start stays at -500, so the area now reaches to 2500 and the sleeve at 2000 counts. No new
  // check is run; ending the step is enough for the result to go.
  area.SetEndPoint({0, 2500, 0});
  f.db.EndStep();
  EXPECT_TRUE(f.db.FindEntities<ed::Interference>().empty());
  const std::uint32_t hub = hubs[0]->ID();
  f.db.Delete(area.ID());
  EXPECT_EQ(f.db.FindEntity(hub), nullptr);
}

// A sleeve of a class other than the model's own: a ball-shaped opening.
class BallOpening : public entities::Entity, public entities::ISleeve {
 public:
  BallOpening(Point centre, double radius) : centre_(centre), radius_(radius) {}
  std::string EntityType() const override { return "Test.BallOpening.BallOpening"; }
  // Carries over the centre and radius only; the copy starts with fresh base-class data.
  std::unique_ptr<databases::DbEntity> Clone() const override {
    return std::make_unique<BallOpening>(centre_, radius_);
  }
  // A point exactly on the surface counts as inside.
  bool SleeveContains(const Point& point) const override { return point.DistanceTo(centre_) <= radius_; }
  bool SleeveContains(const math::PointArray& points) const override {
    // std::all_of is true for an empty range, so the first test is what makes an empty array count
    // as not contained.
    return !points.empty() &&
           std::all_of(points.begin(), points.end(), [&](const Point& p) { return SleeveContains(p); });
  }
  Point SleeveCenter() const override { return centre_; }

 private:
  Point centre_;
  double radius_;
};

TEST(BeamPenetrationAreaHub, SleevesOfAnyClassCountInAreas) {
  ClashDrawing f;
  f.AddRun<entities::Beam>({0, -5000, 0}, {0, 5000, 0}, 300, 600);
  f.AddPipe({-1000, 0, 0}, {1000, 0, 0}, 50);
  f.AddPipe({-1000, 2000, 0}, {1000, 2000, 0}, 50);
  f.AddRun<entities::BeamPenetrationArea>({0, -500, 0}, {0, 500, 0}, 300, 600);
  // With a radius of 200 the ball holds the pipe well past the sleeves' usual span: a pipe edge at
  // X = 150, 25 off the axis, is about 152 from the centre.
  const auto& inArea = f.Add(std::make_unique<BallOpening>(Point(0, 0, 0), 200));
  f.Add(std::make_unique<BallOpening>(Point(0, 2000, 0), 200));  // outside every area
  const tools::EntityKeys keys = f.db.Document().GetSleevesForInterferenceBeamPenetrationArea(
      {{0, f.db.Entities()}});
  ASSERT_EQ(keys.Count(), 1u);
  // The 0 passed in with the entities comes back as the first part of the key, next to the
  // opening's ID.
  EXPECT_EQ(keys[0], (tools::EntityKey{0, inArea.ID()}));
  ed::InterferenceCheckOptions options;
  options.BeamPenetrationArea = true;
  // The opening in the area holds its pipe; the one outside counts for nothing.
  auto results = f.Check(options);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NEAR(results[0]->CrossPoint().Y, 2000.0, 0.01);
}

}  // namespace
}  // namespace plinth::test
