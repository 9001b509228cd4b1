/*
 * Follows one stored clash result from the check that creates it to its deletion, comparing the
 * entity, its links to the two targets, its panel row and the undo history. Most tests start from
 * the fixture's crossing pipes, then move, delete or renumber a target and look at result and row
 * again. A change of a target reaches the result through links named after the target's ID, so
 * renumbering has to rename links as well as IDs. The last tests need no drawing: they cover
 * saving, reading older keys, delete-range modes and copying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "plinth/host/entities/PrmName.h"
#include "tests/interference/AllocationCount.h"
#include "tests/interference/ClashFixture.h"

namespace plinth::test {
namespace {

using entities::PrmName;

// The pointers are plain observers. A test that lets the result be deleted keeps its ID and looks
// it up again through Result instead of using the old pointer.
struct InterferenceRecord : ClashFixture {
  // Two pipes crossing at the origin (the second 30 higher), on layers "P1" and "P2".
  ed::Layer* layer1 = nullptr;
  ed::Layer* layer2 = nullptr;
  entities::Pipe* pipe1 = nullptr;
  entities::Pipe* pipe2 = nullptr;
  ed::Interference* result = nullptr;

  // Layers come first because the pipes take their IDs. The axes are 30 apart and the radii add up
  // to 50 + 50 = 100, so the pipes overlap by 70 and the check finds one clash. A failed ASSERT
  // here keeps googletest from running the test body, so no test dereferences a null result.
  void SetUp() override {
    layer1 = &AddLayer("P1");
    layer2 = &AddLayer("P2");
    pipe1 = &AddPipe({-1000, 0, 0}, {1000, 0, 0}, 100, 0, layer1->ID());
    pipe2 = &AddPipe({0, -1000, 30}, {0, 1000, 30}, 100, 0, layer2->ID());
    auto results = Check();
    ASSERT_EQ(results.size(), 1u);
    result = results[0];
  }
};

TEST_F(InterferenceRecord, CheckPublishesAPanelRowWithTargetsLayersAndNames) {
  ASSERT_EQ(panel.Rows().size(), 1u);
  const auto& row = panel.Rows()[0];
  EXPECT_EQ(row.ID, result->ID());
  EXPECT_EQ(row.InterferenceNo, 1);
  // The first part of the key is 0 for a target in the drawing itself; targets from a reference
  // carry its external ID instead.
  EXPECT_EQ(row.Target1, (tools::EntityKey{0, pipe1->ID()}));
  EXPECT_EQ(row.Target1Layer, "P1");
  EXPECT_EQ(row.Target2Layer, "P2");
  EXPECT_EQ(row.Target1Name, "Pipe D100");
  EXPECT_EQ(row.Target1Category, static_cast<int>(entities::InterferenceFilterCategories::Pipe));
  EXPECT_FALSE(row.IsLackOfSeparation);
  // Holds although the targets lie on two different layers, so it must not be read as "same
  // layer".
  EXPECT_TRUE(row.SameLayerDivision);
  EXPECT_NEAR(row.CrossPoint.X, 0.0, 1.0);
  EXPECT_NEAR(row.CrossPoint.Y, 0.0, 1.0);
  // Parameters name the same things; the position texts are empty without grid or floors.
  std::optional<std::string> v;
  ASSERT_TRUE(result->GetParameter("InterferenceTarget2Layer", v));
  EXPECT_EQ(v, "P2");
  // A known parameter without a value still returns true and gives the empty text.
  ASSERT_TRUE(result->GetParameter("InterferenceXPoint", v));
  EXPECT_EQ(v, "");
  ASSERT_TRUE(result->GetParameter("InterferenceNo[1]", v));  // decorated names reduce
  EXPECT_EQ(v, "1");
}

TEST_F(InterferenceRecord, MovingATargetRecomputesInTheSameRowAndUndoRestoresIt) {
  // Copied by value, because the recomputation changes the result in place.
  const Point before = result->CrossPoint();
  Move(*pipe2, {300, 0, 0});
  ASSERT_EQ(Result(result->ID()), result);
  EXPECT_NEAR(result->CrossPoint().X, before.X + 300, 1.0);
  ASSERT_EQ(panel.Rows().size(), 1u);
  EXPECT_NEAR(panel.Rows()[0].CrossPoint.X, before.X + 300, 1.0);
  db.Undo();
  // Compared exactly, unlike after the move: undo has to bring back the very point that was
  // stored.
  EXPECT_EQ(result->CrossPoint(), before);
  EXPECT_EQ(panel.Rows()[0].CrossPoint, before);
}

TEST_F(InterferenceRecord, StoppingToClashOrLosingATargetDeletesTheResult) {
  const std::uint32_t id = result->ID();
  // Raises pipe 2 from z = 30 to 530, which leaves 530 - 100 = 430 between the surfaces, so
  // nothing clashes any more.
  Move(*pipe2, {0, 0, 500});
  EXPECT_EQ(Result(id), nullptr);
  EXPECT_TRUE(panel.Rows().empty());
  db.Undo();  // the move and the deletion were one step
  ASSERT_NE(Result(id), nullptr);
  EXPECT_EQ(Result(id)->Target1EntityID(), pipe1->ID());
  EXPECT_EQ(panel.Rows().size(), 1u);
  // Redo ends the result again, row and all; undo and redo once more give the same.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(db.Redo());
    EXPECT_EQ(Result(id), nullptr);
    EXPECT_TRUE(panel.Rows().empty()) << round;
    ASSERT_TRUE(db.Undo());
    ASSERT_EQ(panel.Rows().size(), 1u);
    EXPECT_EQ(panel.Rows()[0].ID, id);
  }
  db.Delete(pipe1->ID());
  db.EndStep();
  EXPECT_EQ(Result(id), nullptr);
  EXPECT_TRUE(panel.Rows().empty());
}

TEST_F(InterferenceRecord, NotifyLinkageThrowIgnoresTargetChanges) {
  // The flag is static and so shared by all results; it has to be reset before the test ends or
  // later tests would see no target changes.
  ed::Interference::NotifyLinkageThrow = true;
  Move(*pipe2, {0, 0, 500});
  // While the flag is set the call is refused with false. EXPECT rather than ASSERT lets the test
  // go on to the reset even if this fails.
  EXPECT_FALSE(result->NotifyLinkage(PrmName::InterferenceTagets(pipe2->ID()), pipe2, "", ""));
  ed::Interference::NotifyLinkageThrow = false;
  EXPECT_EQ(Result(result->ID()), result);  // still there, not recomputed
  // Pipe 2 still stands at z = 530 from the ignored move, so the first notification that gets
  // through finds no clash and ends the result.
  EXPECT_TRUE(result->NotifyLinkage(PrmName::InterferenceTagets(pipe2->ID()), pipe2, "", ""));
  db.EndStep();
  EXPECT_TRUE(panel.Rows().empty());
}

TEST_F(InterferenceRecord, RenumberedTargetReplacesItsPanelRow) {
  // The host renumbered pipe 2: its entity now lives under a new ID.
  const std::uint32_t newID = db.Add(pipe2->Clone());
  db.EndStep();
  const std::uint32_t oldID = pipe2->ID();
  databases::ReplacedInformation info;
  info.Add(oldID, newID);
  result->ReplacedEntityID(info);
  db.EndStep();
  EXPECT_EQ(result->Target2EntityID(), newID);
  // The link's name contains the target ID, so it has to be found under the name made from the new
  // one.
  EXPECT_NE(result->GetLinkageItem(PrmName::InterferenceTagets(newID)), nullptr);
  ASSERT_EQ(panel.Rows().size(), 1u);  // no stale row under the old target ID
  EXPECT_EQ(panel.Rows()[0].Target2.EntityID, newID);
  // Renumbered to an ID with no entity: the result ends and takes its row with it.
  databases::ReplacedInformation gone;
  gone.Add(newID, 777);
  result->ReplacedEntityID(gone);
  EXPECT_TRUE(panel.Rows().empty());
}

// The linkage items of an entity: name -> linked ID.
std::map<std::string, std::uint32_t> Links(const databases::DbEntity& e) {
  std::map<std::string, std::uint32_t> out;
  for (const databases::LinkageItem& item : e.GetLinkageItems()) out.emplace(item.Name, item.ID);
  // The map keeps one entry per name, so a repeated name shows up as a smaller size than the item
  // list. EXPECT is used because ASSERT does not compile in a function that returns a value.
  EXPECT_EQ(out.size(), e.GetLinkageItems().size()) << "a name given twice";
  return out;
}

TEST_F(InterferenceRecord, RenumberingLeavesOneLinkPerTargetNamedForItsID) {
  // Reads the target IDs at the time of the call, so the same lambda serves after every
  // renumbering.
  auto expected = [&] {
    return std::map<std::string, std::uint32_t>{
        {PrmName::InterferenceTagets(result->Target1EntityID()), result->Target1EntityID()},
        {PrmName::InterferenceTagets(result->Target2EntityID()), result->Target2EntityID()}};
  };
  // Target 2 renumbered twice in a row, each time onto a copy in its place.
  for (int round = 0; round < 2; ++round) {
    const std::uint32_t newID = db.Add(pipe2->Clone());
    db.EndStep();
    databases::ReplacedInformation info;
    // Taken from the result, not from pipe2: in the second round the target is already the first
    // copy.
    info.Add(result->Target2EntityID(), newID);
    result->ReplacedEntityID(info);
    db.EndStep();
    ASSERT_EQ(result->Target2EntityID(), newID);
    EXPECT_EQ(Links(*result), expected());
  }
  // The two targets trade IDs.
  const std::uint32_t a = result->Target1EntityID(), b = result->Target2EntityID();
  databases::ReplacedInformation trade;
  // Both pairs go into one map and must be applied together; one after the other, a would become b
  // and then a again.
  trade.Add(a, b);
  trade.Add(b, a);
  result->ReplacedEntityID(trade);
  db.EndStep();
  ASSERT_EQ(result->Target1EntityID(), b);
  EXPECT_EQ(Links(*result), expected());
}

TEST_F(InterferenceRecord, UndoingARenumberingRestoresTargetsLinksAndRow) {
  const auto before = Links(*result);
  const std::uint32_t newID = db.Add(pipe2->Clone());
  db.EndStep();
  databases::ReplacedInformation info;
  info.Add(pipe2->ID(), newID);
  result->ReplacedEntityID(info);
  db.EndStep();
  ASSERT_EQ(result->Target2EntityID(), newID);

  // The copy was added in an earlier step, so this undo takes back only the renumbering.
  ASSERT_TRUE(db.Undo());
  EXPECT_EQ(result->Target2EntityID(), pipe2->ID());
  EXPECT_EQ(Links(*result), before);  // the item of the old name points at the old ID again
  ASSERT_EQ(panel.Rows().size(), 1u);
  EXPECT_EQ(panel.Rows()[0].Target2.EntityID, pipe2->ID());
  // A change of the original target reaches the result through its link again.
  Move(*pipe2, {0, 0, 500});
  EXPECT_EQ(Result(result->ID()), nullptr);
}

TEST_F(InterferenceRecord, DeletingOneOfTwoResultsOfAPairKeepsTheOthersRow) {
  // Clone returns the base type, so the pointer is released, cast and wrapped again to hand Add an
  // Interference.
  auto& copy = Add(std::unique_ptr<ed::Interference>(dynamic_cast<ed::Interference*>(result->Clone().release())));
  // Both results name the same two targets, so rows must be told apart by result ID and not by
  // target pair.
  ASSERT_EQ(panel.Rows().size(), 2u);
  db.Delete(result->ID());
  ASSERT_EQ(panel.Rows().size(), 1u);
  EXPECT_EQ(panel.Rows()[0].ID, copy.ID());
}

TEST_F(InterferenceRecord, ParameterTableIsBuiltOnce) {
  const auto* first = &ed::Interference::Parameters();
  // Read after the first call, so building the table is not counted; the ten calls that follow may
  // not allocate.
  const std::size_t before = test::AllocationCount();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(&ed::Interference::Parameters(), first);
  EXPECT_EQ(test::AllocationCount(), before);
  // The amounts are still listed only while they hold values.
  auto listed = [&] {
    const auto ids = result->GetPropertyIDs({});
    return std::count(ids.begin(), ids.end(), "Interference.InterferenceAmountPlus") +
           std::count(ids.begin(), ids.end(), "Interference.InterferenceAmountMinus");
  };
  result->SetAmountEnable(false);
  EXPECT_EQ(listed(), 0);
  result->SetAmountEnable(true);
  EXPECT_EQ(listed(), 2);
}

TEST_F(InterferenceRecord, ExternalTargets) {
  // Both targets external: renumbering the own drawing changes nothing.
  ed::Interference external;
  external.SetTarget1ExternalID(5);
  // The same number as pipe 1 on purpose: the map below has an entry for it, but here it belongs
  // to reference 5 and must stay.
  external.SetTarget1EntityID(pipe1->ID());
  external.SetTarget2ExternalID(6);
  external.SetTarget2EntityID(7);
  databases::ReplacedInformation info;
  info.Add(pipe1->ID(), 999);
  external.ReplacedEntityID(info);
  EXPECT_EQ(external.Target1EntityID(), pipe1->ID());
  EXPECT_TRUE(external.IsLinkingExternalEntity(6));
  EXPECT_FALSE(external.IsLinkingExternalEntity(3));
  EXPECT_FALSE(result->IsLinkingExternalEntity());
  EXPECT_FALSE(result->ReplaceExternalEntityIDs(5, {}));  // links no external entity

  // A reloaded reference: kept when the target maps to itself, deleted when it is missing.
  auto rec = std::make_unique<ed::Interference>();
  rec->SetTarget1ExternalID(5);
  rec->SetTarget1EntityID(7);
  // No external ID is set for target 2, so it is pipe 1 of this drawing and only target 1 hangs on
  // reference 5.
  rec->SetTarget2EntityID(pipe1->ID());
  auto& r = Add(std::move(rec));
  const std::uint32_t id = r.ID();
  tools::UInt32Dictionary same;
  same.Add(7, 7);
  EXPECT_TRUE(r.ReplaceExternalEntityIDs(5, same));
  EXPECT_NE(Result(id), nullptr);
  tools::UInt32Dictionary renumbered;
  renumbered.Add(7, 8);
  // The return value says that the result links reference 5, not that it survived: 7 -> 7 keeps
  // it, 7 -> 8 ends it, and both return true.
  EXPECT_TRUE(r.ReplaceExternalEntityIDs(5, renumbered));
  EXPECT_EQ(Result(id), nullptr);
}

TEST_F(InterferenceRecord, ClosingLeavesThePanelWhileDeletingTakesTheRowOff) {
  // The event is raised by hand and the result stays in the database, so the deletion below still
  // has something to remove.
  result->RemoveToDatabaseEvent({databases::DatabaseEventArg::RemoveClosing});
  EXPECT_EQ(panel.Rows().size(), 1u);
  db.Delete(result->ID());
  EXPECT_TRUE(panel.Rows().empty());
}

TEST_F(InterferenceRecord, OnlyPensAreEditableAndAmountsAreListedWhenComputed) {
  const auto ids = result->GetPropertyIDs({});
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "Interference.InterferenceAmountPlus"), 0);
  EXPECT_EQ(ids.front(), "Design.PenColor");
  EXPECT_EQ(ids.back(), "InterferenceSettings.InterferenceEnabledSleeve");
  EXPECT_EQ(result->GetPropertyState("Design.CGColor"), databases::DbEntity::PropertyState::Editable);
  EXPECT_EQ(result->GetPropertyState("Interference.InterferenceNo"), databases::DbEntity::PropertyState::ReadOnly);
  EXPECT_EQ(result->GetPropertyState("Other.Thing"), databases::DbEntity::PropertyState::NotDecided);
  EXPECT_FALSE(result->SetParameter("InterferenceNo", "5"));
  // Reading "InterferenceNo[1]" works because decorated names are reduced there; setting does not
  // reduce them.
  EXPECT_FALSE(result->SetParameter("PenColor[0]", "5"));  // set takes exact names only
  EXPECT_FALSE(result->SetParameter("PenColor", "x"));
  // The number lies above 2147483647, so it converts only as an unsigned 32-bit value.
  EXPECT_TRUE(result->SetParameter("CGColor", "4278255360"));
  EXPECT_EQ(result->CGColor(), 4278255360u);
  result->SetAmountProc();
  const auto withAmounts = result->GetPropertyIDs({});
  EXPECT_EQ(std::count(withAmounts.begin(), withAmounts.end(), "Interference.InterferenceAmountMinus"), 1);
}

TEST(InterferencePersistence, CrossLinesAndOlderKeys) {
  ed::Interference none;
  const tools::Dictionary d = Written(none);
  // The bare key without a count stands for "no polylines" and reads back as an empty optional.
  EXPECT_TRUE(d.Find("Polys").has_value());
  EXPECT_FALSE(d.Find("Polys.Count").has_value());
  EXPECT_FALSE(ReadBack<ed::Interference>(d)->Polylines().has_value());

  ed::Interference four;
  four.SetPolylines(std::vector<math::PointArray>{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}});
  const tools::Dictionary d4 = Written(four);
  for (const char* key : {"Polys.Count", "Polys.0.Count", "Polys.0.0", "Polys.0.3"})
    EXPECT_TRUE(d4.Find(key).has_value()) << key;
  EXPECT_FALSE(d4.Find("Polys.0.4").has_value());

  // An older writer: separation distances, no option keys.
  tools::Dictionary old;
  tools::DictionaryWriter w(old);
  w.WriteDouble("SeparationDistance1", 75.5);
  w.WriteDouble("Clearance2", 10.0);
  // Both spellings are present for side 2 and the newer one wins, giving 10 and not 99; side 1 has
  // only the old key and falls back to its 75.5.
  w.WriteDouble("SeparationDistance2", 99.0);
  auto read = ReadBack<ed::Interference>(old);
  EXPECT_EQ(read->Clearance1(), 75.5);
  EXPECT_EQ(read->Clearance2(), 10.0);
  // Option keys that are missing read as true.
  EXPECT_TRUE(read->IsAllModelTarget());
  EXPECT_TRUE(read->Insulation());
  EXPECT_TRUE(read->ResistCover());
  const tools::Dictionary again = Written(*read);
  EXPECT_TRUE(again.Find("Clearance1").has_value());
  EXPECT_FALSE(again.Find("SeparationDistance1").has_value());
}

TEST(InterferenceRecordAlone, DeleteRangeModesAndCopy) {
  ed::Interference i;
  // An empty expectation means the mode leaves Target alone, as for 4. Running each mode from both
  // start values exposes one that forgets to assign: mode 0 has to turn true into false.
  const std::pair<int, std::optional<bool>> cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, {}}};
  for (const auto& [mode, expected] : cases) {
    for (const bool start : {false, true}) {
      entities::DeleteRangeArg arg{mode, start};
      i.DeleteRange(arg);
      EXPECT_EQ(arg.Target, expected.value_or(start)) << "mode " << mode;
    }
  }
  i.SetPinHide(true);
  i.SetPolylines(std::vector<math::PointArray>{{{1, 2, 3}, {4, 5, 6}}});
  auto copy = i.Clone();
  auto& c = dynamic_cast<ed::Interference&>(*copy);
  EXPECT_FALSE(c.PinHide());  // transient
  EXPECT_EQ(c.Polylines(), i.Polylines());
}

}  // namespace
}  // namespace plinth::test
