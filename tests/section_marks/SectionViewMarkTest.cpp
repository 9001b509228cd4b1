#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/section_marks/SectionViewMark.h"

namespace plinth::test {
namespace {

using entities::drawing::SectionViewMark;
using Offsets = SectionViewMark::OffsetTable;
using State = databases::DbEntity::PropertyState;
using Type = SectionViewMark::DrawingType;

// Runs the entity's own Write into a fresh dictionary, so the result holds just the keys the
// entity chose to store.
tools::Dictionary Written(databases::DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

// Walks the entries by index instead of looking them up, so a comparison covers their order as
// well as their presence.
std::vector<std::string> Keys(const tools::Dictionary& d) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < d.Count(); ++i) keys.emplace_back(d.At(i).Key);
  return keys;
}

// A refused name is reported but does not stop the test. A parameter that is accepted without a
// value comes back as "(none)", which keeps it apart from an empty text.
std::string Get(SectionViewMark& m, const std::string& name) {
  std::optional<std::string> value;
  EXPECT_TRUE(m.GetParameter(name, value)) << name;
  return value.value_or("(none)");
}

// A mark in a database, the step that added it closed.
struct MarkInDatabase {
  databases::Database db;
  // Borrowed: the database owns the mark once it has been added.
  SectionViewMark* mark = nullptr;
  MarkInDatabase() {
    auto m = std::make_unique<SectionViewMark>();
    // Taken before the move, because m is null as soon as Add has received it.
    mark = m.get();
    db.Add(std::move(m));
    db.EndStep();
  }
};

TEST(SectionViewMarkRecord, WritesItsKeysInOrderWithTheTablesLast) {
  SectionViewMark m;
  // Two tables are filled and two left empty, so the key list shows both forms: a filled table
  // writes its count and then ID, X and Y per entry, an empty one writes its count alone.
  m.SetMarkOffsetsL({{4, {1.5, -2.0}}, {9, {0.0, 3.0}}});
  m.SetTextOffsetsR({{4, {7.0, 8.0}}});
  const tools::Dictionary d = Written(m);
  // Entries are numbered by position, not by viewport ID: viewport 4 stands under index 0 and
  // viewport 9 under index 1.
  const std::vector<std::string> expected = {"BasePoint",
                                             "Vector",
                                             "DistanceOfHorizon",
                                             "DistanceOfVertical",
                                             "MarkLength",
                                             "MarkArrowW",
                                             "MarkArrowL",
                                             "PenColor",
                                             "PenWidth",
                                             "PenPattern",
                                             "TextFamilyName",
                                             "TextSize",
                                             "TextMagnification",
                                             "TextSpace",
                                             "TextBold",
                                             "TextItalic",
                                             "TextBackground",
                                             "TextType",
                                             "TextAngle",
                                             "TargetViewportID",
                                             "TargetViewportName",
                                             "TextString",
                                             "MarkOffsetsL.Count",
                                             "MarkOffsetsL.0.ViewportID",
                                             "MarkOffsetsL.0.Offset.X",
                                             "MarkOffsetsL.0.Offset.Y",
                                             "MarkOffsetsL.1.ViewportID",
                                             "MarkOffsetsL.1.Offset.X",
                                             "MarkOffsetsL.1.Offset.Y",
                                             "MarkOffsetsR.Count",
                                             "TextOffsetsL.Count",
                                             "TextOffsetsR.Count",
                                             "TextOffsetsR.0.ViewportID",
                                             "TextOffsetsR.0.Offset.X",
                                             "TextOffsetsR.0.Offset.Y"};
  EXPECT_EQ(Keys(d), expected);
  tools::DictionaryReader r(d);
  // No table can have a count of -1, so a read that left the variable untouched would be noticed.
  std::int32_t count = -1;
  EXPECT_TRUE(r.ReadInt32("MarkOffsetsL.Count", count));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(r.ReadInt32("MarkOffsetsR.Count", count));
  EXPECT_EQ(count, 0);
  std::uint32_t id = 0;
  double y = 0.0;
  EXPECT_TRUE(r.ReadUInt32("MarkOffsetsL.1.ViewportID", id));
  EXPECT_TRUE(r.ReadDouble("MarkOffsetsL.1.Offset.Y", y));
  EXPECT_EQ(id, 9u);
  EXPECT_EQ(y, 3.0);
}

TEST(SectionViewMarkRecord, ReadAddsToTheTablesAndLeavesAbsentKeysAlone) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  // The count announces three entries, but only two of them carry a viewport ID, and none has an
  // Offset.Y.
  w.WriteInt32("MarkOffsetsL.Count", 3);
  w.WriteUInt32("MarkOffsetsL.0.ViewportID", 5);
  w.WriteDouble("MarkOffsetsL.0.Offset.X", 1.0);
  w.WriteUInt32("MarkOffsetsL.1.ViewportID", 5);  // repeated: the last entry counts
  w.WriteDouble("MarkOffsetsL.1.Offset.X", 2.0);
  w.WriteDouble("MarkOffsetsL.2.Offset.X", 9.0);  // no viewport ID: nothing to keep it under
  w.WriteDouble("TextSize", 4.5);

  SectionViewMark m;
  // Set before Read to show that reading merges: viewport 8 does not occur in the dictionary and
  // must survive, as must the font name.
  m.SetMarkOffsetsL({{8, {3.0, 3.0}}});
  m.SetTextFamilyName("Kept");
  tools::DictionaryReader r(d);
  m.Read(r);
  // Entries 0 and 1 both name viewport 5, and the X of the later one, 2.0, wins over 1.0. Y is 0.0
  // because no key gave it. The 9.0 of entry 2 appears nowhere.
  EXPECT_EQ(m.MarkOffsetsL(), (Offsets{{5, {2.0, 0.0}}, {8, {3.0, 3.0}}}));
  EXPECT_EQ(m.TextSize(), 4.5);
  EXPECT_EQ(m.TextFamilyName(), "Kept");
}

TEST(SectionViewMarkRecord, AutomaticTextsOfViewportNames) {
  struct Case {
    const char* name;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {"Section A-A", "A", "A"},
      {"X-Y-Z", "X", "Z"},
      {"Plan", "", ""},
      {"", "", ""},
      {"Section ", "", ""},         // nothing after the last space
      {"Section -B", "", "B"},      // an empty half stays empty
      {"Cut\tA-B", "Cut\tA", "B"},  // only the ordinary space separates words
      {"Section A- B", "", ""},     // the last word "B" has no hyphen
      {"Section\xE6\x96\xAD\xE9\x9D\xA2-2", "Section\xE6\x96\xAD\xE9\x9D\xA2", "2"},
      // Unicode white space around a half is trimmed (ideographic space, no-break space,
      // thin space), but only the ordinary space separates words.
      {"A\xE3\x80\x80-\xE3\x80\x80" "B", "A", "B"},
      {"Cut\xC2\xA0" "C-\xE2\x80\x89" "D\xC2\xA0", "Cut\xC2\xA0" "C", "D"},
      {"\xE3\x80\x80-\xE3\x80\x80", "", ""},
      {"\xE3\x80\x81-\xE3\x80\x81", "\xE3\x80\x81", "\xE3\x80\x81"},  // a comma, not a space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SectionViewMark::GetAutoTextStringL(c.name), c.left) << c.name;
    EXPECT_EQ(SectionViewMark::GetAutoTextStringR(c.name), c.right) << c.name;
  }
}

TEST(SectionViewMarkRecord, EffectiveTextFollowsTheTargetNameUntilTyped) {
  SectionViewMark m;
  m.SetTargetViewportName("Section C-D");
  EXPECT_EQ(m.TextString(), "C-D");
  EXPECT_EQ(m.TextStringL(), "C");
  EXPECT_EQ(m.TextStringR(), "D");
  EXPECT_EQ(Get(m, "StringLine"), "C-D");
  EXPECT_EQ(Get(m, "StringLineAuto"), " (Automatically)");
  EXPECT_EQ(Get(m, "StringLine (Automatically)"), "C-D");  // decorated names are reduced

  m.SetTextString("E");  // a typed text without hyphen draws nothing at either end
  EXPECT_EQ(m.TextString(), "E");
  EXPECT_EQ(m.TextStringL(), "");
  EXPECT_EQ(m.TextStringR(), "");
  EXPECT_EQ(Get(m, "StringLineAuto"), "");

  EXPECT_TRUE(m.SetParameter("StringLine", ""));  // back to the automatic text
  EXPECT_EQ(m.TypedTextString(), "");
  // The automatic text written back as shown is stored as typed: it freezes the text
  // against later renames of the target viewport.
  EXPECT_TRUE(m.SetParameter("StringLine", "C-D"));
  EXPECT_EQ(m.TypedTextString(), "C-D");
  EXPECT_EQ(Get(m, "StringLineAuto"), "");
  m.SetTargetViewportName("Section F-G");
  EXPECT_EQ(m.TextString(), "C-D");
  EXPECT_TRUE(m.SetParameter("StringLine", ""));  // following the name again
  EXPECT_EQ(m.TextString(), "F-G");
  m.SetTargetViewportName("Section C-D");

  EXPECT_TRUE(m.SetParameter("StringLine", "B-B"));
  EXPECT_EQ(m.TextStringL(), "B");
  EXPECT_EQ(m.TextStringR(), "B");
  EXPECT_TRUE(m.SetParameter("StringLine", ""));  // back to the automatic text
  EXPECT_EQ(m.TextString(), "C-D");

  m.SetTargetViewportName("Section C-");  // one half missing: no automatic text at all
  EXPECT_EQ(m.TextString(), "");
  EXPECT_EQ(Get(m, "StringLineAuto"), "");
}

TEST(SectionViewMarkRecord, ToolTipIsTheRegisteredNameFollowedByTheText) {
  application::ScopedApplication app;
  // The tooltip takes its name from the application's EntityInfos by type key, so the registration
  // has to come before the first ToolTipMessage call.
  app->EntityInfos.Register({std::string(SectionViewMark::TypeKey), "Section mark"});
  SectionViewMark m;
  EXPECT_EQ(m.ToolTipMessage(), "Section mark");
  m.SetTargetViewportName("Section A-A");
  // Name and text are joined without a separator.
  EXPECT_EQ(m.ToolTipMessage(), "Section markA-A");
}

TEST(SectionViewMarkRecord, ParametersConvertAndNormalise) {
  SectionViewMark m;
  // A percentage as a parameter, a factor in the entity: "80" is stored as 0.8 and reads back as
  // "80".
  EXPECT_TRUE(m.SetParameter("FontRatio", "80"));
  EXPECT_EQ(m.TextMagnification(), 0.8);
  EXPECT_EQ(Get(m, "FontRatio"), "80");

  // Numbers are rounded on the way in: 10.0000004 becomes 10.0, and 2.1234567 becomes 2.123457 at
  // six decimals. The exact comparisons here depend on that rounding.
  EXPECT_TRUE(m.SetParameter("Length", "10.0000004"));
  EXPECT_EQ(m.MarkLength(), 10.0);
  EXPECT_TRUE(m.SetParameter("ArrowW", "2.1234567"));
  EXPECT_EQ(m.MarkArrowW(), 2.123457);
  EXPECT_TRUE(m.SetParameter("Angle", "-45.00000001"));
  EXPECT_EQ(m.TextAngle(), -45.0);

  // Enumerators and flags travel as their names, "Rotated" and "True", in place of numbers.
  EXPECT_TRUE(m.SetParameter("TextType", "Rotated"));
  EXPECT_EQ(m.TextType(), Type::Rotated);
  EXPECT_EQ(Get(m, "TextType"), "Rotated");
  EXPECT_TRUE(m.SetParameter("Bold", "True"));
  EXPECT_TRUE(m.TextBold());
  EXPECT_TRUE(m.SetParameter("PenColor", "12"));
  EXPECT_EQ(Get(m, "PenColor"), "12");

  // Text that does not convert, read-only and decorated names are refused and change nothing.
  const std::string before = Get(m, "Length");
  // Five different grounds for refusal: text that is no number, an unknown enumerator, a number
  // PenColor does not accept, a read-only parameter, and a decorated name.
  EXPECT_FALSE(m.SetParameter("Length", "ten"));
  EXPECT_FALSE(m.SetParameter("TextType", "Sideways"));
  EXPECT_FALSE(m.SetParameter("PenColor", "40000"));
  EXPECT_FALSE(m.SetParameter("StringLineAuto", "x"));
  EXPECT_FALSE(m.SetParameter("Length[0]", "20"));
  EXPECT_EQ(Get(m, "Length"), before);
  // Reading reduces the decorated name that writing has just refused, so it answers the value of
  // Length.
  EXPECT_EQ(Get(m, "Length[0]"), before);
}

TEST(SectionViewMarkRecord, SizesThatAreNotFiniteOrBeyondTheSheetAreRefused) {
  MarkInDatabase d;
  SectionViewMark& m = *d.mark;
  const char* names[] = {"Length", "ArrowW", "ArrowL", "Size"};
  for (const char* name : names) {
    ASSERT_TRUE(m.SetParameter(name, "5")) << name;
    EXPECT_TRUE(m.SetParameter(name, "1000000")) << name;  // the largest size taken
    EXPECT_TRUE(m.SetParameter(name, "-2.5")) << name;
    d.db.EndStep();
    const std::size_t backups = d.db.BackupCount();
    for (const char* text : {"1e303", "1.7e308", "1000000.5", "-1e7"})
      EXPECT_FALSE(m.SetParameter(name, text)) << name << " " << text;
    EXPECT_EQ(Get(m, name), "-2.5") << name;
    EXPECT_EQ(d.db.BackupCount(), backups) << name;
  }
  // The setters refuse the same values, and values that are not finite.
  for (const double v : {1e303, std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::nan("")}) {
    m.SetMarkLength(v);
    m.SetMarkArrowW(v);
    m.SetMarkArrowL(v);
    m.SetTextSize(v);
  }
  EXPECT_EQ(m.MarkLength(), -2.5);
  EXPECT_EQ(m.MarkArrowW(), -2.5);
  EXPECT_EQ(m.MarkArrowL(), -2.5);
  EXPECT_EQ(m.TextSize(), -2.5);
  std::vector<std::string> errs;
  EXPECT_TRUE(m.CheckParameters(&errs));
  EXPECT_TRUE(errs.empty());

  // A stored drawing may still hold such sizes: check names each of them.
  tools::Dictionary stored;
  tools::DictionaryWriter w(stored);
  w.WriteDouble("MarkLength", std::numeric_limits<double>::infinity());
  w.WriteDouble("TextSize", 2e6);
  SectionViewMark read;
  tools::DictionaryReader r(stored);
  read.Read(r);
  EXPECT_FALSE(read.CheckParameters(nullptr));
  EXPECT_FALSE(read.CheckParameters(&errs));
  EXPECT_EQ(errs, (std::vector<std::string>{
                      "Mark length must be a finite size between -1000000 and 1000000",
                      "Text size must be a finite size between -1000000 and 1000000"}));
}

TEST(SectionViewMarkRecord, NormalisedValueEqualToTheCurrentOneTakesNoSnapshot) {
  MarkInDatabase d;
  // Sets a known length and closes its step, so the count taken next already includes this change.
  d.mark->SetMarkLength(10.0);
  d.db.EndStep();
  const std::size_t backups = d.db.BackupCount();
  // 10.0000003 rounds to the 10.0 already held, and 0.0000002 to 0.0, which the test takes as the
  // angle of a new mark. The comparison has to follow the rounding, otherwise both calls would
  // take a snapshot.
  d.mark->SetMarkLength(10.0000003);
  d.mark->SetTextAngle(0.0000002);
  EXPECT_EQ(d.db.BackupCount(), backups);
}

TEST(SectionViewMarkRecord, PropertyIDsAndStatesFollowTheTextType) {
  SectionViewMark m;
  // What a mark lists when its text type was never set: seventeen IDs, with no Paragraph.Angle
  // among them.
  const std::vector<std::string> horizontal = {"Common.PaperModel",
                                               "Design.PenColor",
                                               "Design.PenWidth",
                                               "Design.PenPattern",
                                               "Shape.Length",
                                               "Text.StringLine",
                                               "Text.StringLineAuto",
                                               "Text.FontName",
                                               "Text.Bold",
                                               "Text.Italic",
                                               "Text.Size",
                                               "Text.FontRatio",
                                               "Paragraph.TextType",
                                               "Paragraph.CharVacancy",
                                               "Paragraph.Background",
                                               "Arrow.ArrowW",
                                               "Arrow.ArrowL"};
  EXPECT_EQ(m.GetPropertyIDs({}), horizontal);

  std::vector<std::string> link = horizontal;
  // Parameter links see the same list in the same order, without the read-only marker.
  std::erase(link, "Text.StringLineAuto");
  EXPECT_EQ(m.GetParameterNamesOfParameterLink(), link);

  EXPECT_EQ(m.GetPropertyState("Common.PaperModel"), State::NotDecided);
  EXPECT_EQ(m.GetPropertyState("Text.StringLineAuto"), State::ReadOnly);
  EXPECT_EQ(m.GetPropertyState("Arrow.ArrowL"), State::Editable);
  // A state is answered even for an ID that the current text type leaves out of the list.
  EXPECT_EQ(m.GetPropertyState("Paragraph.Angle"), State::NotDecided);

  struct Case {
    Type type;
    State angleState;
  };
  // Both types bring the angle into the list, but only Rotated makes it editable.
  for (const Case c :
       {Case{Type::Rotated, State::Editable}, Case{Type::Aligned, State::NotDecided}}) {
    m.SetTextType(c.type);
    const std::vector<std::string> ids = m.GetPropertyIDs({});
    // Has to stop the test on failure, because index 13 below would lie outside a list that is too
    // short.
    ASSERT_EQ(ids.size(), horizontal.size() + 1);
    // Paragraph.TextType is at index 12, so the angle comes directly after it and moves the later
    // IDs up by one.
    EXPECT_EQ(ids[13], "Paragraph.Angle");
    EXPECT_EQ(m.GetPropertyState("Paragraph.Angle"), c.angleState);
  }
}

TEST(SectionViewMarkRecord, RenumberedViewportsMoveTheTargetAndTheOffsetEntries) {
  MarkInDatabase d;
  SectionViewMark& m = *d.mark;
  m.SetTargetViewportID(7);
  // Viewport 7 is both the target and a table key, 5 is a table key alone, and 3 is missing from
  // the replacement map, so each case has its own entry.
  m.SetMarkOffsetsL({{7, {1.0, 1.0}}, {5, {2.0, 2.0}}, {3, {3.0, 3.0}}});
  m.SetTextOffsetsR({{5, {4.0, 4.0}}});
  d.db.EndStep();

  databases::ReplacedInformation info;
  info.Add(7, 0);  // the target is gone; entries of 7 stay under 7
  info.Add(5, 9);
  const std::size_t backups = d.db.BackupCount();
  m.ReplacedEntityID(info);
  // The target and two tables change, yet one snapshot covers them all.
  EXPECT_EQ(d.db.BackupCount(), backups + 1);
  EXPECT_EQ(m.TargetViewportID(), 0u);
  EXPECT_EQ(m.MarkOffsetsL(), (Offsets{{7, {1.0, 1.0}}, {9, {2.0, 2.0}}, {3, {3.0, 3.0}}}));
  EXPECT_EQ(m.TextOffsetsR(), (Offsets{{9, {4.0, 4.0}}}));

  // Even a notice that touches nothing takes its snapshot; a target not in the map stays.
  m.SetTargetViewportID(4);
  // Closes the step of the target change, so the next count measures the empty notice alone.
  d.db.EndStep();
  const std::size_t again = d.db.BackupCount();
  m.ReplacedEntityID(databases::ReplacedInformation());
  EXPECT_EQ(d.db.BackupCount(), again + 1);
  EXPECT_EQ(m.TargetViewportID(), 4u);
}

TEST(SectionViewMarkRecord, CopiedViewportTakesTheOffsetsOfItsSource) {
  MarkInDatabase d;
  SectionViewMark& m = *d.mark;
  // Viewport 8 already has an entry in this table but none in TextOffsetsR, so one copy shows both
  // overwriting and inserting.
  m.SetMarkOffsetsL({{5, {1.0, 2.0}}, {8, {9.0, 9.0}}});
  m.SetTextOffsetsR({{5, {3.0, 4.0}}});
  d.db.EndStep();

  std::size_t backups = d.db.BackupCount();
  // Goes through the database, which passes the copy on to the mark; the later calls address the
  // mark directly.
  d.db.CopyViewportInfoOfEntity(5, 8);
  EXPECT_EQ(d.db.BackupCount(), backups + 1);
  EXPECT_EQ(m.MarkOffsetsL(), (Offsets{{5, {1.0, 2.0}}, {8, {1.0, 2.0}}}));  // replaced
  EXPECT_EQ(m.TextOffsetsR(), (Offsets{{5, {3.0, 4.0}}, {8, {3.0, 4.0}}}));
  // A table that holds nothing for the source gets no entry for the copy either.
  EXPECT_TRUE(m.MarkOffsetsR().empty());

  d.db.EndStep();
  // Comparing the four tables as one tuple also catches a change in a table this test never fills.
  const auto tablesBefore =
      std::make_tuple(m.MarkOffsetsL(), m.MarkOffsetsR(), m.TextOffsetsL(), m.TextOffsetsR());
  backups = d.db.BackupCount();
  m.CopyViewportInfo(6, 10);  // a source without entries: no change, still a snapshot
  EXPECT_EQ(d.db.BackupCount(), backups + 1);
  EXPECT_EQ(std::make_tuple(m.MarkOffsetsL(), m.MarkOffsetsR(), m.TextOffsetsL(), m.TextOffsetsR()),
            tablesBefore);

  // The copy's undo puts the tables back.
  d.db.BeginStep("copy viewport");
  // Viewport 5 has entries, so this copy, unlike the one from 6, gives undo something to take
  // back.
  m.CopyViewportInfo(5, 11);
  d.db.EndStep();
  EXPECT_EQ(m.MarkOffsetsL().count(11), 1u);
  ASSERT_TRUE(d.db.Undo());
  EXPECT_EQ(d.mark->MarkOffsetsL().count(11), 0u);
}

TEST(SectionViewMarkRecord, CopyOwnsItsTables) {
  SectionViewMark a;
  a.SetMarkOffsetsR({{2, {1.0, 1.0}}});
  a.SetTargetViewportName("Section A-A");
  SectionViewMark b;
  // An entry that the source lacks, to tell replacing from merging: Copy drops it, whereas Read
  // would have kept it.
  b.SetTextOffsetsL({{3, {5.0, 5.0}}});
  b.Copy(a);
  EXPECT_EQ(b.MarkOffsetsR(), a.MarkOffsetsR());
  EXPECT_TRUE(b.TextOffsetsL().empty());  // cleared, then refilled from the source
  EXPECT_EQ(b.TextString(), "A-A");
}

}  // namespace
}  // namespace plinth::test
