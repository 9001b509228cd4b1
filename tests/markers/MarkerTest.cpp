/*
 * Checks a marker through its public calls: conditions, comments, external targets, storage,
 * parameters, panel rows, undo and deletion. Tests that need a panel build a MarkerDrawing, link
 * shapes to its marker and then read the result from the marker, the shapes, the panel or the
 * database. Where it matters whether a call recorded undo state, BackupCount is read before and
 * after it, and the difference is the number of snapshots. Settle ends the open step between
 * set-up and the change under test, so a following Undo takes back that change alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "tests/markers/MarkerFixture.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;
using Condition = tools::MarkerComment::ConditionTypes;
using entities::Chart;
using entities::CloudMark;
using entities::LineArrowed;
using entities::Pin;

// Author and date are fixed, so two comments built from the same GUID, condition and text are
// equal. The tests of edits that change nothing depend on this.
tools::MarkerComment Comment(const std::string& guid, Condition condition,
                             const std::string& text = "") {
  tools::MarkerComment c;
  c.Guid = guid;
  // Month, day, minute and second are below ten so that zero padding shows in the stored text
  // forms.
  c.DateTime = {2024, 3, 5, 14, 7, 9};
  c.Author = "K. Ito";
  c.Condition = condition;
  c.CommentText = text;
  return c;
}

// Runs the entity's own Write into an empty dictionary, so a test can look up single keys or read
// them back into another marker.
tools::Dictionary Written(databases::DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

// The result of the read is dropped. The preset text lets a missing key be told from a stored
// empty string, as long as the read leaves it untouched.
std::string StringAt(const tools::Dictionary& d, const std::string& key) {
  tools::DictionaryReader r(d);
  std::string s = "(absent)";
  r.ReadString(key, s);
  return s;
}

// The text holds one name per kind, each followed by a comma, the last one included. Pin, Cloud,
// Pin gives "Pin,Cloud," because the second pin adds nothing. A link whose ID finds no entity is
// skipped, and "None" appears when no name is left.
TEST(Marker, ShapeTextNamesEachLinkedKindOnceInLinkOrder) {
  struct Case {
    std::vector<std::string> shapes;  // "Pin", "Cloud", "Arrow", "Text", "Gone" (vanished ID)
    std::string expected;
  };
  const Case cases[] = {
      {{}, "None"},
      {{"Pin", "Cloud", "Pin"}, "Pin,Cloud,"},
      {{"Gone", "Arrow", "Text", "Arrow"}, "Arrow,Text,"},
      {{"Gone"}, "None"},
  };
  for (const Case& c : cases) {
    MarkerDrawing d;
    ed::Marker& m = d.AddMarker();
    for (const std::string& s : c.shapes) {
      if (s == "Pin") d.AddShape<Pin>(m);
      if (s == "Cloud") d.AddShape<CloudMark>(m);
      if (s == "Arrow") d.AddShape<LineArrowed>(m);
      if (s == "Text") d.AddShape<entities::Text>(m);
      // No entity has ID 999 in so small a drawing, so this link leads nowhere, as it would after
      // its pin had vanished.
      if (s == "Gone") m.AddLinkageItem("MarkerToPin(999)", 999);
    }
    m.AddMarkerPanelList(false);
    // Panel rows are keyed by external reference ID and entity ID; 0 in the first place means the
    // marker belongs to the drawing itself.
    const auto* row = d.Panel().FindRow({0, m.ID()});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Item.ShapeType, c.expected) << ::testing::PrintToString(c.shapes);
  }
}

// The newest comment whose condition is not None decides. For None, InProgress, None the last
// entry is passed over and InProgress wins. With no such comment the marker goes back to None
// instead of keeping its old condition.
TEST(Marker, UpdateConditionTakesTheLatestCommentWithACondition) {
  struct Case {
    std::vector<Condition> comments;  // oldest first
    Condition expected;
  };
  const Case cases[] = {
      {{Condition::None, Condition::InProgress, Condition::None}, Condition::InProgress},
      {{Condition::Open, Condition::Resolved}, Condition::Resolved},
      {{Condition::None, Condition::None}, Condition::None},
      {{}, Condition::None},
  };
  for (const Case& c : cases) {
    MarkerDrawing d;
    ed::Marker& m = d.AddMarker();
    // No case expects Closed, so a marker that merely kept its earlier condition would fail.
    m.SetCondition(Condition::Closed);
    int n = 0;
    for (Condition k : c.comments) m.AddComment(Comment("g" + std::to_string(n++), k));
    m.UpdateCondition();
    EXPECT_EQ(m.Condition(), c.expected);
    d.Settle();
    const std::size_t backups = d.db.BackupCount();
    m.UpdateCondition();  // unchanged: no snapshot
    EXPECT_EQ(d.db.BackupCount(), backups);
  }
}

// A condition change recolours a pin only if the link holds from both sides: the marker lists the
// pin, and the pin's own "Marker" item names this marker. Clouds are linked too but keep their
// colour.
TEST(Marker, ConditionChangeTellsOnlyItsOwnPinsAndOnlyOnARealChange) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker();
  ed::Marker& other = d.AddMarker("other");
  Pin& pin1 = d.AddShape<Pin>(m);
  Pin& pin2 = d.AddShape<Pin>(m);
  CloudMark& cloud = d.AddShape<CloudMark>(m);
  // Linked to the marker, but its "Marker" item names another marker.
  Pin& foreign = d.AddShape<Pin>(other);
  m.AddLinkageItem("MarkerToPin(" + std::to_string(foreign.ID()) + ")", foreign.ID());
  // A common starting colour makes a notice visible. The foreign pin and the cloud are set as well
  // because they have to keep it.
  for (Pin* p : {&pin1, &pin2, &foreign}) p->SetPenColor(0);
  cloud.SetPenColor(0);

  const std::size_t backups = d.db.BackupCount();
  m.SetCondition(Condition::Open);
  // The expected colour comes from the same function the product code offers, so a changed colour
  // table does not break the test.
  const std::int16_t red = tools::MarkerComment::ConditionColor(Condition::Open);
  EXPECT_EQ(pin1.PenColor(), red);
  EXPECT_EQ(pin2.PenColor(), red);
  EXPECT_EQ(cloud.PenColor(), 0);
  EXPECT_EQ(foreign.PenColor(), 0);
  EXPECT_EQ(d.db.BackupCount(), backups + 3);  // the marker and its two pins

  d.Settle();
  // Setting the pin back by hand exposes a repeated notice, which would turn it red again. The
  // unchanged count below also shows that SetPenColor takes no snapshot itself.
  pin1.SetPenColor(0);
  m.SetCondition(Condition::Open);
  EXPECT_EQ(pin1.PenColor(), 0) << "an unchanged condition notified a pin";
  EXPECT_EQ(d.db.BackupCount(), backups + 3);

  // One undo step puts the marker and its pins back together.
  d.Settle();
  // Undo brings back what the snapshot caught, so the pin must be red again before the change;
  // otherwise undo would restore 0.
  pin1.SetPenColor(red);
  m.SetCondition(Condition::Resolved);
  d.Settle();
  ASSERT_TRUE(d.db.Undo());
  EXPECT_EQ(m.Condition(), Condition::Open);
  EXPECT_EQ(pin1.PenColor(), red);
}

// Edits find their comment by GUID and compare before writing, so an unknown GUID or equal content
// leaves no snapshot. The overload that takes a list replaces all comments at once.
TEST(Marker, CommentsAreEditedByGuidAndOnlyWhenTheyDiffer) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker();
  const std::size_t start = d.db.BackupCount();
  m.AddComment(Comment("a", Condition::Open, "first"));
  m.AddComment(Comment("b", Condition::None, "second"));
  // Two snapshots without a Settle between the calls: the count goes by change, not by undo step.
  EXPECT_EQ(d.db.BackupCount(), start + 2);

  const std::size_t backups = d.db.BackupCount();
  m.EditComment(Comment("zz", Condition::Closed, "nobody"));  // unknown GUID
  m.EditComment(Comment("b", Condition::None, "second"));     // equal
  m.EditComment(m.Comments());                                // equal list
  EXPECT_EQ(d.db.BackupCount(), backups);

  m.EditComment(Comment("b", Condition::Resolved, "edited"));
  EXPECT_EQ(d.db.BackupCount(), backups + 1);
  ASSERT_EQ(m.Comments().Count(), 2u);
  // The edited comment keeps its place, so "b" is still at index 1 and its neighbour is untouched.
  EXPECT_EQ(m.Comments()[0].CommentText, "first");
  EXPECT_EQ(m.Comments()[1].CommentText, "edited");
  EXPECT_EQ(m.Comments()[1].Condition, Condition::Resolved);

  tools::MarkerCommentList replacement;
  replacement.Add(Comment("c", Condition::Open, "only"));
  m.EditComment(replacement);
  replacement.Add(Comment("d", Condition::Open));  // the marker holds its own copies
  ASSERT_EQ(m.Comments().Count(), 1u);
  EXPECT_EQ(m.Comments()[0].Guid, "c");
}

// A pair is an external reference ID followed by an entity ID. Adding a pair twice stores it once
// and takes one snapshot, while deleting takes a snapshot even if the pair is not there.
TEST(Marker, ExternalTargetsAreKeptOnceAndRenumbered) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker();
  std::size_t backups = d.db.BackupCount();
  m.AddExternalTargetEntity({5, 10});
  m.AddExternalTargetEntity({5, 10});
  EXPECT_EQ(m.GetExternalTargetEntities(), tools::EntityKeys({{5, 10}}));
  EXPECT_EQ(d.db.BackupCount(), backups + 1);
  m.DeleteExternalTargetEntity({9, 9});  // not stored: still a snapshot
  EXPECT_EQ(d.db.BackupCount(), backups + 2);

  m.AddExternalTargetEntity({5, 11});
  m.AddExternalTargetEntity({6, 10});
  EXPECT_TRUE(m.IsLinkingExternalEntity(6));
  EXPECT_FALSE(m.IsLinkingExternalEntity(7));
  tools::UInt32Dictionary map;
  // The map covers entity 10 only. Applied to reference 5, it turns {5, 10} into {5, 20} and drops
  // {5, 11}, which has no entry. {6, 10} stays, since its reference is not the one being
  // renumbered.
  map.Add(10, 20);
  // No pair names reference 7, so nothing changes and the call returns false.
  EXPECT_FALSE(m.ReplaceExternalEntityIDs(7, map));
  EXPECT_TRUE(m.ReplaceExternalEntityIDs(5, map));
  EXPECT_EQ(m.GetExternalTargetEntities(), tools::EntityKeys({{5, 20}, {6, 10}}));
}

// The status of a reference decides about its pairs. At status 2 each pair is kept only if its
// entity is found, at 0 the pairs are dropped, and at 1 they are kept unchecked.
TEST(Marker, UpdateMeInLinkExternalAsksEachReferenceOnceAndDropsWhatNoLongerResolves) {
  MarkerDrawing d;
  auto loaded = std::make_unique<databases::Database>();
  // The ID has to be taken here, before the database is moved into the drawing.
  const std::uint32_t present = loaded->Add(std::make_unique<Pin>());
  d.db.AddExternalReference(5, std::move(loaded), 2);
  d.db.AddExternalReference(6, std::make_unique<databases::Database>(), 0);
  d.db.AddExternalReference(7, std::make_unique<databases::Database>(), 1);
  ed::Marker& m = d.AddMarker();
  EXPECT_FALSE(m.UpdateMeInLinkExternal()) << "nothing to do without pairs";
  for (tools::EntityKey k : {tools::EntityKey{5, present}, {5, 999}, {6, 1}, {7, 2}, {5, 998}, {6, 3}})
    m.AddExternalTargetEntity(k);
  // Closes the step that added the six pairs, so the Undo below reverts only the update and all
  // six come back.
  d.Settle();
  const std::size_t queries = d.db.ExternalReferenceStatusQueries();
  EXPECT_TRUE(m.UpdateMeInLinkExternal());
  // Six pairs name three references, 5, 6 and 7, and each is asked once even though the pairs of 5
  // and 6 are not adjacent.
  EXPECT_EQ(d.db.ExternalReferenceStatusQueries() - queries, 3u);
  // {5, 999} and {5, 998} find no entity and both pairs of 6 go. {7, 2} stays although the
  // database behind reference 7 is empty.
  EXPECT_EQ(m.GetExternalTargetEntities(), tools::EntityKeys({{5, present}, {7, 2}}));
  EXPECT_TRUE(d.db.Undo());
  EXPECT_EQ(m.GetExternalTargetEntities().Count(), 6u);
}

TEST(Marker, ExternalMarkerKeepsItsTargetsAndItsPanelRowAlone) {
  databases::Database host;
  host.OpenMarkerPanel();
  auto ext = std::make_unique<databases::Database>();
  auto marker = std::make_unique<ed::Marker>();
  // Ownership moves from the pointer to ext and then to host, but the marker object stays where it
  // is, so this reference remains usable.
  ed::Marker& m = *marker;
  m.AddExternalTargetEntity({0, 1});
  m.AddExternalTargetEntity({6, 1});
  ext->Add(std::move(marker));
  ext->OpenMarkerPanel();  // even a panel of its own is left alone
  host.AddExternalReference(3, std::move(ext));
  // The marker counts as external once its database hangs under another one. The refusals below
  // rest on that, hence the fatal assertion.
  ASSERT_TRUE(m.IsExternal());
  tools::UInt32Dictionary map;
  // Would turn {6, 1} into {6, 2} if the call did not refuse.
  map.Add(1, 2);
  EXPECT_FALSE(m.UpdateMeInLinkExternal());
  EXPECT_FALSE(m.ReplaceExternalEntityIDs(6, map));
  EXPECT_EQ(m.GetExternalTargetEntities().Count(), 2u);
  // The row is put in directly, before the title changes. The last check then shows that neither
  // SetTitle nor the restore event refreshed it.
  m.GetDatabase()->MarkerPanel()->AddList(m.GetMarkerItem(), 1, false);
  m.SetTitle("changed");
  m.RestoreToDatabaseEvent({databases::DatabaseEventArg::AddRestore});
  EXPECT_EQ(m.GetDatabase()->MarkerPanel()->Rows().at(0).Item.Title, "");
}

TEST(Marker, StoredKeysAbsentCountsAndLocaleDependentDates) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker("T");
  ASSERT_FALSE(m.GUID().empty()) << "the database gives a marker a GUID";
  m.AddExternalTargetEntity({5, 10});
  m.AddComment(Comment("a", Condition::Resolved, "ok"));

  // The date format is a setting shared by the whole process. It is saved here and put back after
  // the two writes, with no fatal assertion in between that could leave the test early and affect
  // later ones.
  const auto saved = math::StringConvert::GetDateTimeFormat();
  math::StringConvert::SetDateTimeFormat(math::StringConvert::DateTimeFormat::Iso8601);
  const tools::Dictionary iso = Written(m);
  math::StringConvert::SetDateTimeFormat(math::StringConvert::DateTimeFormat::Invariant);
  const tools::Dictionary invariant = Written(m);
  math::StringConvert::SetDateTimeFormat(saved);

  EXPECT_EQ(StringAt(iso, "Comment.0.DateTime"), "2024-03-05T14:07:09");
  EXPECT_EQ(StringAt(invariant, "Comment.0.DateTime"), "2024/03/05 14:07:09");
  EXPECT_EQ(StringAt(invariant, "DbEntity.GUID"), m.GUID());
  tools::DictionaryReader r(invariant);
  // The start values differ from the expected ones, so a read that stores nothing cannot pass.
  std::int32_t count = -1, comments = -1;
  std::uint32_t ext = 0, id = 0;
  // The trailing dot is part of this key, unlike "CommentCount". Changing either name would make
  // existing data read as an empty list.
  EXPECT_TRUE(r.ReadInt32("ExternalTargetEntities.Count.", count));
  EXPECT_TRUE(r.ReadUInt32("ExternalTargetEntities.0.ExternalID", ext));
  EXPECT_TRUE(r.ReadUInt32("ExternalTargetEntities.0.EntityID", id));
  EXPECT_TRUE(r.ReadInt32("CommentCount", comments));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ext, 5u);
  EXPECT_EQ(id, 10u);
  EXPECT_EQ(comments, 1);

  // Text written under either form reads back to the same date, with the GUID.
  for (const tools::Dictionary* dict : {&iso, &invariant}) {
    ed::Marker back;
    tools::DictionaryReader rr(*dict);
    // By now the format is back at its saved setting, so at least one of the two texts is read
    // under a setting other than the one it was written with.
    back.Read(rr);
    EXPECT_EQ(back.GUID(), m.GUID());
    ASSERT_EQ(back.Comments().Count(), 1u);
    EXPECT_TRUE(back.Comments()[0].Equals(m.Comments()[0]));
  }

  // Without the count keys the lists read empty, replacing what the marker held, even
  // when element keys are present; a comment without a date gets the default date.
  tools::Dictionary noCounts;
  tools::DictionaryWriter w(noCounts);
  w.WriteString("Title", "read");
  w.WriteUInt32("ExternalTargetEntities.0.ExternalID", 5);
  w.WriteString("Comment.0.Guid", "x");
  ed::Marker target;
  // The marker is filled first, so the empty lists below prove that Read cleared them and did not
  // just skip them.
  target.AddExternalTargetEntity({1, 1});
  target.AddComment(Comment("old", Condition::Open));
  tools::DictionaryReader nr(noCounts);
  target.Read(nr);
  EXPECT_EQ(target.Title(), "read");
  EXPECT_EQ(target.GetExternalTargetEntities().Count(), 0u);
  EXPECT_EQ(target.Comments().Count(), 0u);

  tools::Dictionary undated;
  tools::DictionaryWriter uw(undated);
  uw.WriteInt32("CommentCount", 1);
  uw.WriteString("Comment.0.Guid", "x");
  tools::DictionaryReader ur(undated);
  target.Read(ur);
  ASSERT_EQ(target.Comments().Count(), 1u);
  EXPECT_EQ(target.Comments()[0].Guid, "x");
  EXPECT_EQ(target.Comments()[0].DateTime, math::DateTime{});
}

// A GUID must be unique within one database. Adding keeps an existing GUID if it is free, gives a
// new one on a clash and fills in a missing one.
TEST(Marker, GuidIsKeptByCopyAndNotReplacedWhenAdded) {
  ed::Marker m;
  m.SetGUID("fixed-guid");
  auto clone = m.Clone();
  EXPECT_EQ(clone->GUID(), "fixed-guid");
  databases::Database db;
  db.Add(std::move(clone));
  EXPECT_EQ(db.Entities().back()->GUID(), "fixed-guid");
  db.Add(db.Entities().back()->Clone());  // a second copy in the same drawing gets its own
  EXPECT_NE(db.Entities().back()->GUID(), "fixed-guid");
  EXPECT_FALSE(db.Entities().back()->GUID().empty());
  databases::Database other;
  other.Add(std::make_unique<ed::Marker>());
  other.Add(std::make_unique<ed::Marker>());
  EXPECT_NE(other.Entities()[0]->GUID(), other.Entities()[1]->GUID());
}

// Condition can be set by exact name or by number, so "1" gives Open, and it reads back as the
// name. Unknown names, wrong case, an empty text and numbers out of range are refused, leaving the
// condition as it was and taking no snapshot.
TEST(Marker, ParametersConditionTextAndPinProperties) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker();
  std::optional<std::string> v;
  EXPECT_TRUE(m.SetParameter("Condition", "Resolved"));
  EXPECT_EQ(m.Condition(), Condition::Resolved);
  EXPECT_TRUE(m.SetParameter("Condition", "1"));
  EXPECT_EQ(m.Condition(), Condition::Open);
  const std::size_t backups = d.db.BackupCount();
  for (const char* bad : {"Pending", "99", "", "open", "-1"}) {
    EXPECT_FALSE(m.SetParameter("Condition", bad)) << bad;
    EXPECT_EQ(m.Condition(), Condition::Open);
  }
  EXPECT_EQ(d.db.BackupCount(), backups);
  ASSERT_TRUE(m.GetParameter("Condition", v));
  EXPECT_EQ(v, "Open");
  ASSERT_TRUE(m.GetParameter("MarkerGUID", v));
  EXPECT_EQ(v, m.GUID());
  EXPECT_FALSE(m.SetParameter("MarkerGUID", "x"));

  // Without a pin the parameter still exists: the call succeeds and returns an empty text.
  ASSERT_TRUE(m.GetParameter("PinFloor", v));
  EXPECT_EQ(v, "") << "no pin";
  Pin& first = d.AddShape<Pin>(m);
  first.SetBasePoint({1000, 2500.5, 0});
  first.SetBaseFloor("2F");
  first.SetHeight(1200);
  // A second pin must not affect the values, as the pin parameters come from the first linked pin.
  d.AddShape<Pin>(m).SetBaseFloor("3F");
  ASSERT_TRUE(m.GetParameter("PinPosition", v));
  EXPECT_EQ(v, "(1000, 2500.5, 0)");
  ASSERT_TRUE(m.GetParameter("PinFloor", v));
  EXPECT_EQ(v, "2F");
  ASSERT_TRUE(m.GetParameter("PinHeight", v));
  EXPECT_EQ(v, "1200");

  // The order counts as well: the first six properties can be edited, while the GUID and the three
  // pin values after them are read-only.
  const std::vector<std::string> ids = m.GetPropertyIDs({});
  const std::vector<std::string> expected = {
      "Marker.Classification", "Marker.Tab", "Marker.Type", "Marker.Title",
      "Marker.ContentText", "Marker.Condition", "Marker.MarkerGUID", "Marker.PinPosition",
      "Marker.PinFloor", "Marker.PinHeight"};
  EXPECT_EQ(ids, expected);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(m.GetPropertyState(expected[i]), i < 6 ? databases::DbEntity::PropertyState::Editable
                                                     : databases::DbEntity::PropertyState::ReadOnly)
        << expected[i];
}

// A marker's number is its place in the organisation, counted from 1, and -1 if it is not listed
// or has no database. Without a number, calls that would add a row or a work list entry do
// nothing.
TEST(Marker, PanelOperationsNeedAPanelAndANumber) {
  ed::Marker loose;
  EXPECT_EQ(loose.MarkerNo(), -1);
  loose.AddMarkerPanelList(true);  // no database, no panel: nothing happens

  MarkerDrawing d;
  ed::Marker& a = d.AddMarker("a");
  ed::Marker& b = d.AddMarker("b");
  ed::Marker& unlisted = d.AddMarker("u", false);
  EXPECT_EQ(a.MarkerNo(), 1);
  EXPECT_EQ(b.MarkerNo(), 2);
  EXPECT_EQ(unlisted.MarkerNo(), -1);
  unlisted.AddMarkerPanelList(true);
  unlisted.AddMakerPanelWorkList();
  EXPECT_TRUE(d.Panel().Rows().empty());
  EXPECT_TRUE(d.Panel().WorkList().empty());

  b.AddMarkerPanelList(false);
  // The second argument is the row index, so "a" lands ahead of "b", which was added first. The
  // true selects the row; "b" was added with false.
  a.InsertMarkerPanelList(true, 0);
  ASSERT_EQ(d.Panel().Rows().size(), 2u);
  EXPECT_EQ(d.Panel().Rows()[0].Item.Title, "a");
  EXPECT_EQ(d.Panel().Rows()[0].MarkerNo, 1);
  EXPECT_EQ(d.Panel().Rows()[0].Item.GUID, a.GUID());
  EXPECT_EQ(d.Panel().Selected(), (tools::EntityKey{0, a.ID()}));
  a.AddMakerPanelWorkList();
  ASSERT_EQ(d.Panel().WorkList().size(), 1u);
  EXPECT_EQ(d.Panel().WorkList()[0].Classification, "Review");

  a.AddComment(Comment("c1", Condition::Open));
  a.AddComment(Comment("c2", Condition::None));
  a.UpdatePanel(0);
  EXPECT_EQ(d.Panel().DisplayedCommentIndex(), 0);
  // With -1 the panel shows the latest comment, here index 1 of two.
  a.UpdatePanel(-1);
  EXPECT_EQ(d.Panel().DisplayedCommentIndex(), 1);

  // Removing the row also clears the marker's work list entry and the selection, which was on this
  // row.
  a.RemoveMarkerPanelList();
  ASSERT_EQ(d.Panel().Rows().size(), 1u);
  EXPECT_EQ(d.Panel().Rows()[0].Item.Title, "b");
  EXPECT_TRUE(d.Panel().WorkList().empty());
  EXPECT_FALSE(d.Panel().Selected());
}

TEST(Marker, UndoAndRedoKeepThePanelRowInStep) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker("before");
  m.AddMarkerPanelList(true);
  // Rows are looked up by this key each time instead of being held by pointer, as undo and redo
  // may change them.
  const tools::EntityKey key{0, m.ID()};

  // What the property view does: set the parameter, then refresh the row.
  d.db.BeginStep("edit");
  ASSERT_TRUE(m.SetParameter("Title", "after"));
  ASSERT_TRUE(m.SetParameter("Condition", "Resolved"));
  m.UpdatePanel(-1);
  d.db.EndStep();
  EXPECT_EQ(d.Panel().FindRow(key)->Item.Title, "after");

  // From here on the test makes no UpdatePanel call, so the row and its colour must follow from
  // the undo itself.
  ASSERT_TRUE(d.db.Undo());
  EXPECT_EQ(d.Panel().FindRow(key)->Item.Title, "before");
  EXPECT_EQ(d.Panel().FindRow(key)->Item.Condition, Condition::None);
  EXPECT_EQ(d.Panel().FixColor(key), tools::MarkerComment::ConditionColor(Condition::None));

  ASSERT_TRUE(d.db.Redo());
  EXPECT_EQ(d.Panel().FindRow(key)->Item.Title, "after");
  EXPECT_EQ(d.Panel().FixColor(key), tools::MarkerComment::ConditionColor(Condition::Resolved));
}

// The marker accepts notices named "MarkerToPin(" plus an ID and returns false for other names. An
// accepted notice takes a snapshot only if a chart with its data link switched on is linked to the
// marker.
TEST(Marker, PinNoticesTakeASnapshotOnlyWithADataLinkChart) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker();
  Pin& pin = d.AddShape<Pin>(m);
  const std::string notice = "MarkerToPin(" + std::to_string(pin.ID()) + ")";
  std::size_t backups = d.db.BackupCount();
  EXPECT_TRUE(m.NotifyLinkage(notice, &pin, "", ""));
  EXPECT_FALSE(m.NotifyLinkage("MarkerToPinX", &pin, "", ""));
  EXPECT_FALSE(m.NotifyDeletedLinkage("Other", &pin, "", ""));
  EXPECT_EQ(d.db.BackupCount(), backups);

  // Each of these two charts meets one condition only: the first is linked without a data link,
  // the second has a data link but no link to the marker. Neither may count.
  auto plain = std::make_unique<Chart>();
  plain->AddLinkageItem("Chart", &m);
  d.db.Add(std::move(plain));
  auto unlinked = std::make_unique<Chart>();
  unlinked->SetDataLink(true);
  d.db.Add(std::move(unlinked));
  EXPECT_FALSE(m.IsLinkedDataLinkChart());

  auto linked = std::make_unique<Chart>();
  linked->SetDataLink(true);
  linked->AddLinkageItem("Chart", &m);
  const std::uint32_t chartID = d.db.Add(std::move(linked));
  d.Settle();
  EXPECT_EQ(m.GetLinkedListDataLinkChart(), std::vector<std::uint32_t>{chartID});
  backups = d.db.BackupCount();
  EXPECT_TRUE(m.NotifyDeletedLinkage(notice, &pin, "", ""));
  EXPECT_EQ(d.db.BackupCount(), backups + 1);
}

// The return value counts the deleted shapes, not the marker. Entities linked under the marker's
// target name are kept and lose only that link.
TEST(Marker, DeleteWithShapesTakesItsShapesAndFreesItsTargetsInOneStep) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker("gone");
  ed::Marker& other = d.AddMarker("kept");
  // IDs are kept as plain values because the marker and its shapes are gone after the delete and
  // have to be looked up again after the undo.
  const std::uint32_t id = m.ID();
  const std::uint32_t pin = d.AddShape<Pin>(m).ID();
  const std::uint32_t cloud = d.AddShape<CloudMark>(m).ID();
  const std::uint32_t otherPin = d.AddShape<Pin>(other).ID();
  auto target = std::make_unique<Chart>();
  target->AddLinkageItem(m.TargetLinkageName(), &m);
  // A second link, to the other marker, shows that only the link under the target name is taken
  // away.
  target->AddLinkageItem("Chart", &other);
  const std::uint32_t targetID = d.db.Add(std::move(target));
  d.Settle();
  m.AddMarkerPanelList(false);
  other.AddMarkerPanelList(false);
  // Fetched before the delete, since the marker cannot be asked afterwards.
  const std::string targetName = m.TargetLinkageName();
  ASSERT_EQ(other.MarkerNo(), 2);

  d.db.BeginStep("delete");
  EXPECT_EQ(m.DeleteWithShapes(), 2u);
  d.db.EndStep();
  for (std::uint32_t gone : {id, pin, cloud}) EXPECT_EQ(d.db.FindEntity(gone), nullptr) << gone;
  ASSERT_NE(d.db.FindEntity(otherPin), nullptr);
  const databases::DbEntity* kept = d.db.FindEntity(targetID);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetLinkageItem(targetName), nullptr);
  EXPECT_NE(kept->GetLinkageItem("Chart"), nullptr);
  EXPECT_EQ(d.Panel().FindRow({0, id}), nullptr);
  EXPECT_NE(d.Panel().FindRow({0, other.ID()}), nullptr);
  // The organisation no longer lists it: the next marker of its tab moves up.
  EXPECT_EQ(other.MarkerNo(), 1);

  ASSERT_TRUE(d.db.Undo());
  EXPECT_EQ(other.MarkerNo(), 2);
  for (std::uint32_t back : {id, pin, cloud}) EXPECT_NE(d.db.FindEntity(back), nullptr) << back;
  const auto* restored = dynamic_cast<ed::Marker*>(d.db.FindEntity(id));
  ASSERT_NE(restored, nullptr);
  // The undo must restore the order of the links too, because the shape text and the pin
  // parameters depend on it.
  EXPECT_EQ(restored->GetLinkedListOnlyShape(), (std::vector<std::uint32_t>{pin, cloud}));
  EXPECT_EQ(restored->GetLinkedListOnlyTargetEntity(), std::vector<std::uint32_t>{targetID});
  EXPECT_EQ(ed::Marker().DeleteWithShapes(), 0u);  // in no database: nothing
}

// A marker deleted on its own (not through DeleteWithShapes) leaves its shapes in the
// drawing: they stop naming it, and undoing the delete links them again.
TEST(Marker, ShapesDropTheirLinkWhenTheirMarkerIsDeleted) {
  MarkerDrawing d;
  ed::Marker& m = d.AddMarker("gone");
  ed::Marker& other = d.AddMarker("kept");
  const std::uint32_t id = m.ID();
  Pin& pin = d.AddShape<Pin>(m);
  CloudMark& cloud = d.AddShape<CloudMark>(m);
  Pin& otherPin = d.AddShape<Pin>(other);
  // Starts the record of changes afresh, so the pin's entry in Changed below comes from the delete
  // and not from adding it.
  d.db.MarkSaved();

  d.db.BeginStep("delete");
  ASSERT_TRUE(d.db.Delete(id));
  d.db.EndStep();
  EXPECT_EQ(pin.MarkerID(), 0u);
  EXPECT_EQ(cloud.MarkerID(), 0u);
  EXPECT_TRUE(pin.GetLinkageItems().empty());
  EXPECT_EQ(otherPin.MarkerID(), other.ID());
  // The database's lookup of who depends on the marker has to be emptied along with the shapes'
  // own items.
  EXPECT_TRUE(d.db.DependentsOf(id).empty());
  EXPECT_TRUE(d.db.Changes().Changed.count(pin.ID())) << "the unlinked shape reaches the file";

  // The shapes were never removed, so the references taken at the start still serve after undo and
  // redo.
  ASSERT_TRUE(d.db.Undo());
  EXPECT_EQ(pin.MarkerID(), id);
  EXPECT_EQ(cloud.MarkerID(), id);
  ASSERT_TRUE(d.db.Redo());
  EXPECT_EQ(pin.MarkerID(), 0u);
}

}  // namespace
}  // namespace plinth::test
