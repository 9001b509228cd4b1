/*
 * Builds and edits drawings through the tool's new, add, set, delete and check commands and
 * compares the printed text, often to the letter. Many tests follow one pattern: take the file's
 * bytes, try edits that must be refused, then require the same bytes. IDs are given in order of
 * creation, and the tests on empty drawings rely on that when they write #1 and #2 directly.
 * Separate RunTool calls pass their results on through the saved file, while steps inside a `run`
 * script stay in memory until `save`.
 */
#include <gtest/gtest.h>

#include "CliFixture.h"

namespace plinth::test {
namespace {

TEST_F(Cli, ADrawingIsBuiltFromTheTerminalWithNewAddAndDelete) {
  const Outcome made = RunTool({"new", file_, "--empty"});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, "made " + file_ + " (0 entities)\n");
  EXPECT_NE(RunTool({"info", file_}).out.find(": 0 entities"), std::string::npos);

  // The purpose is the first entity of an empty drawing and so gets ID 1, which the layer below
  // names in PurposeID. It must be added first.
  ASSERT_EQ(RunTool({"add", file_, "System.Purpose.Purpose", "Name=CHW", "UseSingle=True"}).code, 0);
  const Outcome added = RunTool(
      {"add", file_, "Drawing.Layer.Layer", "Name=Chilled water", "PenColor=3", "PurposeID=1", "Category=Purpose"});
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(added.out, "added #2 Drawing.Layer.Layer\n");
  // The layer published its record on entering the drawing, and follows its purpose.
  const std::string row = LineWith(RunTool({"layers", file_}).out, "\"Chilled water\"");
  EXPECT_NE(row.find("category Purpose  pen 3/"), std::string::npos) << row;
  // The layer was given no single-pen value of its own: "on" comes from the purpose's
  // UseSingle=True.
  EXPECT_NE(row.find("purpose #1  single pen on"), std::string::npos) << row;

  const std::string before = Bytes(file_);
  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  // The first case has a good Name before the bad colour, so it also shows that an add is not left
  // half done when a later value is refused.
  for (const Refused& r : std::vector<Refused>{
           {{"add", file_, "Drawing.Layer.Layer", "Name=x", "PenColor=red"}, "\"red\" is not a valid value"},
           {{"add", file_, "Drawing.Layer.Layer", "Colour=1"}, "has no parameter \"Colour\""},
           {{"add", file_, "Drawing.Nothing.Nothing"}, "unknown type key \"Drawing.Nothing.Nothing\""},
           {{"delete", file_, "7"}, "no entity with ID 7"}}) {
    const Outcome o = RunTool(r.args);
    // Index 2 is the type key for add and the ID for delete, which labels a failure in either
    // case.
    EXPECT_EQ(o.code, 1) << r.args[2];
    EXPECT_NE(o.err.find(r.message), std::string::npos) << o.err;
  }
  EXPECT_EQ(Bytes(file_), before);  // a refused value adds nothing

  const Outcome deleted = RunTool({"delete", file_, "2"});
  ASSERT_EQ(deleted.code, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "deleted #2 Drawing.Layer.Layer\n");
  // The output is compared as a whole, so a leftover layer or a renumbered purpose would fail.
  EXPECT_EQ(RunTool({"list", file_}).out, "#1  System.Purpose.Purpose  \"CHW\"\n");
  EXPECT_EQ(RunTool({"layers", file_}).out, "0 layers\n0 folders\n");
}

TEST_F(Cli, AddAndDeleteInAScriptAreUndoableSteps) {
  ASSERT_EQ(RunTool({"new", file_, "--empty"}).code, 0);
  // The folder becomes #1 and the layer #2. The quotes keep "Name=Plumbing, level 1" one word.
  // After the delete, the first undo brings the folder back and the second removes the layer, so
  // the save writes the folder alone.
  const Outcome o = RunTool({"run", file_},
                            "add Drawing.LayerFolder.LayerFolder \"Name=Plumbing, level 1\"\n"
                            "add Drawing.Layer.Layer Name=Drainage\n"
                            "delete 1\nlayers\nundo\nundo\nlayers\nsave\n");
  ASSERT_EQ(o.code, 0) << o.err;
  // This is the listing between the delete and the first undo: the folder is gone and the layer
  // keeps ID 2 instead of moving up.
  EXPECT_NE(o.out.find("1 layer\n  #2 \"Drainage\""), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("0 folders\nundone: delete #1 Drawing.LayerFolder.LayerFolder\nundone: add "
                       "Drawing.Layer.Layer\n0 layers\n1 folder\n  #1 \"Plumbing, level 1\"\n"),
            std::string::npos)
      << o.out;
  // The restored folder has its old ID 1 in the saved file too, so references to it would still
  // hold after an undo.
  EXPECT_EQ(RunTool({"list", file_}).out, "#1  Drawing.LayerFolder.LayerFolder  \"Plumbing, level 1\"\n");
}

TEST_F(Cli, DeleteKeepsAnEntityOthersReferToUnlessForcedAndCheckFindsDanglingReferences) {
  ASSERT_EQ(RunTool({"new", file_, "--empty"}).code, 0);
  ASSERT_EQ(RunTool({"add", file_, "Drawing.Layer.Layer", "Name=Chilled water"}).code, 0);
  ASSERT_EQ(RunTool({"add", file_, "System.Purpose.Purpose", "Name=CHW"}).code, 0);
  // The layer was added before the purpose existed, so the reference is set afterwards: #1 now
  // points at #2.
  ASSERT_EQ(RunTool({"set", file_, "1", "PurposeID", "2"}).code, 0);
  const std::string before = Bytes(file_);
  const Outcome refused = RunTool({"delete", file_, "2"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err,
            "plinth-drawing: cannot delete #2 System.Purpose.Purpose: referred to by #1 "
            "Drawing.Layer.Layer (use --force to delete it anyway)\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(Bytes(file_), before);
  // The refused delete left both entities and a valid reference between them, so check counts 2
  // and finds no fault.
  EXPECT_EQ(RunTool({"check", file_}).out, "2 checked, 0 invalid\n");

  // Force removes the purpose but does not clear the layer's PurposeID, which still says 2. The
  // check below depends on that.
  const Outcome forced = RunTool({"delete", file_, "2", "--force"});
  ASSERT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(forced.out, "deleted #2 System.Purpose.Purpose\n");
  const Outcome checked = RunTool({"check", file_});
  // An invalid entity makes check exit with 1, so a calling script can tell without reading the
  // text.
  EXPECT_EQ(checked.code, 1);
  EXPECT_EQ(checked.out,
            "#1 Drawing.Layer.Layer: PurposeID refers to #2, which is not in the drawing\n"
            "1 checked, 1 invalid\n");
  // The highest ID is not given again later, so the layer does not silently follow a new
  // purpose.
  EXPECT_EQ(RunTool({"add", file_, "System.Purpose.Purpose", "Name=HHW"}).out,
            "added #3 System.Purpose.Purpose\n");
  // The new purpose is #3 while the layer still names #2, so the drawing stays invalid.
  EXPECT_EQ(RunTool({"check", file_}).code, 1);

  // Entities that follow another through linkage items: a review marker's shapes. Forced,
  // the shapes go with the marker (one undo step), so nothing is left pointing at it.
  ASSERT_EQ(RunTool({"new", file_, "--force"}).code, 0);
  // The sample drawing numbers its entities itself, so the marker is found by title instead of a
  // fixed ID.
  const std::string marker = IDOf(LineWith(RunTool({"list", file_}).out, "\"FCU access panel\""));
  const Outcome kept = RunTool({"run", file_}, "delete " + marker + "\n");
  EXPECT_EQ(kept.code, 1);
  EXPECT_NE(kept.err.find("line 1: cannot delete #" + marker + " Drawing.Marker.Marker: referred to by #"),
            std::string::npos)
      << kept.err;
  EXPECT_NE(kept.err.find("General.Marker.Pin"), std::string::npos) << kept.err;
  // Taken before the forced delete, because the listing after undo is compared with this text as a
  // whole, order and IDs included.
  const std::string entities = RunTool({"list", file_}).out;
  // This script has no `save`, so the file still holds the marker for the later delete that is
  // meant to last.
  const Outcome undone = RunTool({"run", file_}, "delete " + marker + " --force\nmarkers\nundo\nlist\nmarkers\n");
  ASSERT_EQ(undone.code, 0) << undone.err;
  // The count falls from 4 markers to 3 here and must be back at 4 after the single undo, which
  // also has to return the 3 shapes.
  EXPECT_NE(undone.out.find("deleted #" + marker + " Drawing.Marker.Marker and its 3 shapes\n3 markers in the panel\n"),
            std::string::npos)
      << undone.out;
  EXPECT_NE(undone.out.find("undone: delete #" + marker + " Drawing.Marker.Marker\n" + entities + "4 markers in the panel\n"),
            std::string::npos)
      << undone.out;
  EXPECT_EQ(undone.out.find("not in the organisation"), std::string::npos) << undone.out;
  ASSERT_EQ(RunTool({"run", file_}, "delete " + marker + " --force\nsave\n").code, 0);
  // Unlike the forced delete of the purpose, this one leaves check with nothing to report, since
  // the shapes that referred to the marker were deleted along with it.
  const Outcome clean = RunTool({"check", file_});
  EXPECT_EQ(clean.code, 0) << clean.out;
  const std::string after = RunTool({"list", file_}).out;
  EXPECT_EQ(after.find("\"FCU access panel\""), std::string::npos);
  EXPECT_EQ(after.find("General.Line.LineArrowed"), std::string::npos) << after;  // its arrow went too
}

// Viewports name their layout, and section marks the viewport they cut, by ID fields: delete
// keeps what they name, and check finds it missing after a forced delete.
TEST_F(Cli, DeleteAndCheckSeeTheLayoutOfAViewportAndTheViewportOfASectionMark) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string layout = IDOf(LineWith(RunTool({"list", file_}).out, "\"Level 2\""));
  const std::string section = IDOf(LineWith(RunTool({"viewports", file_}).out, "\"Section A-A\""));
  const std::string before = Bytes(file_);
  // Each case pairs the entity to delete with the type that refers to it and the field holding its
  // ID; the same three values then build the message expected from check.
  const struct {
    std::string id, referrer, what;
  } cases[] = {{layout, "Drawing.Viewport.Viewport", "LayoutID"},
               {section, "General.SectionViewMark.SectionViewMark", "TargetViewportID"}};
  for (const auto& c : cases) {
    const Outcome refused = RunTool({"delete", file_, c.id});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("referred to by #"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(c.referrer), std::string::npos) << refused.err;
    EXPECT_EQ(Bytes(file_), before);
  }
  // The forced deletes wait until both refusals have been tested, because each refusal is compared
  // with the same untouched bytes. Both references are then missing at once, and one check has to
  // report the two of them.
  for (const auto& c : cases) ASSERT_EQ(RunTool({"delete", file_, c.id, "--force"}).code, 0);
  const Outcome checked = RunTool({"check", file_});
  EXPECT_EQ(checked.code, 1);
  for (const auto& c : cases)
    EXPECT_NE(checked.out.find(c.referrer + ": " + c.what + " refers to #" + c.id + ", which is not in the drawing\n"),
              std::string::npos)
        << checked.out;
}

TEST_F(Cli, NewEmptyKeepsTheForceRule) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  // An empty drawing is no exception: without --force the existing file is kept and the command
  // exits with 1.
  EXPECT_EQ(RunTool({"new", file_, "--empty"}).code, 1);
  ASSERT_EQ(RunTool({"new", file_, "--empty", "--force"}).code, 0);
  EXPECT_NE(RunTool({"info", file_}).out.find(": 0 entities"), std::string::npos);
}

// Values the entity's own check would refuse, and numbers no parameter takes, are refused
// by set with a message that says what is wrong with the value; the file stays as it was.
TEST_F(Cli, SetRefusesAnEmptyLayoutNameAndNonFiniteNumbers) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string list = RunTool({"list", file_}).out;
  const std::string layout = IDOf(LineWith(list, "\"Level 1\""));
  const std::string duct = IDOf(LineWith(list, "Duct.Duct.Duct"));
  const std::string before = Bytes(file_);
  struct Refused {
    std::string id, name, value, message;
  };
  // Two stages refuse values here. The empty name can be read as text and is turned down by the
  // layout's own check, hence "the drawing is unchanged"; the numbers already fail while being
  // read. 1e400 is written correctly but exceeds the largest double, about 1.8e308, so it counts
  // as out of range like infinity.
  for (const Refused& r : std::vector<Refused>{
           {layout, "Name", "", "refused, the drawing is unchanged: Name cannot be specified empty character string"},
           {duct, "Width", "nan", "\"nan\" is not a valid value for Width (not a number)"},
           {duct, "Width", "-inf", "\"-inf\" is not a valid value for Width (out of range)"},
           {duct, "Width", "1e400", "\"1e400\" is not a valid value for Width (out of range)"},
           {layout, "PaperWidth", "NaN", "\"NaN\" is not a valid value for PaperWidth (not a number)"}}) {
    const Outcome o = RunTool({"set", file_, r.id, r.name, r.value});
    EXPECT_EQ(o.code, 1) << r.name << " " << r.value;
    EXPECT_NE(o.err.find(r.message), std::string::npos) << o.err;
    // The parameter does take values, so the message must blame the value given and not claim
    // otherwise.
    EXPECT_EQ(o.err.find("takes no value"), std::string::npos) << o.err;
  }
  EXPECT_EQ(Bytes(file_), before);
  EXPECT_EQ(RunTool({"check", file_}).code, 0);
}

// What the entity's own check or the colour table would reject is refused before it is
// saved, with the check's message, and the file stays as it was.
TEST_F(Cli, SetAndAddRefuseWhatCheckWouldRejectAndColoursOutsideTheTable) {
  ASSERT_EQ(RunTool({"new", file_}).code, 0);
  const std::string list = RunTool({"list", file_}).out;
  // LineWith returns the first match, so this is whichever layer is listed first; the test needs
  // any one layer and sets its colour itself.
  const std::string layer = IDOf(LineWith(list, "Drawing.Layer.Layer"));
  const std::string viewport = IDOf(LineWith(list, "Drawing.Viewport.Viewport"));
  const std::string before = Bytes(file_);
  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  // The table holds 1 to 9 and 0 means none, so -3, 10, 12 and 300 all fall outside; 10 is the
  // nearest value above it. The comma in the viewport's name is refused by the entity's own check,
  // although a layer folder may have one in its name.
  for (const Refused& r : std::vector<Refused>{
           {{"set", file_, layer, "PenColor", "-3"}, "\"-3\" is not a valid value for PenColor (not in the colour table"},
           {{"set", file_, layer, "PenColor", "10"}, "not in the colour table, which holds 1 to 9; 0 for none)"},
           {{"set", file_, viewport, "FramePenColor", "300"}, "not a valid value for FramePenColor"},
           {{"set", file_, viewport, "Name", "Plan,north"}, "refused, the drawing is unchanged: "},
           {{"add", file_, "Drawing.Layer.Layer", "Name=x", "PenColor=12"}, "not in the colour table"}}) {
    const Outcome o = RunTool(r.args);
    EXPECT_EQ(o.code, 1) << r.args[3];
    EXPECT_NE(o.err.find(r.message), std::string::npos) << o.err;
  }
  EXPECT_EQ(Bytes(file_), before);
  // None of the refused values reached the file, so the drawing still passes.
  EXPECT_EQ(RunTool({"check", file_}).code, 0);
  // 0 is no colour; a colour of the table is taken.
  EXPECT_EQ(RunTool({"set", file_, layer, "PenColor", "0"}).code, 0);
  EXPECT_EQ(RunTool({"set", file_, layer, "PenColor", "9"}).out, "PenColor = \"9\"\n");
  // Setting the value it already has succeeds but is reported as "unchanged".
  EXPECT_EQ(RunTool({"set", file_, layer, "PenColor", "9"}).out, "PenColor = \"9\"\nunchanged\n");
  // Listings name the colour of a number and show ARGB colours as #rrggbb.
  const std::string layers = RunTool({"layers", file_}).out;
  // The space after the ID keeps "#1 " from matching the row of #12. The layer was last set to
  // colour 9, which the listing names light grey.
  EXPECT_NE(LineWith(layers, "#" + layer + " ").find(" (light grey)  cg "), std::string::npos) << layers;
  EXPECT_NE(layers.find("cg #3366cc"), std::string::npos) << layers;
  EXPECT_NE(RunTool({"layouts", file_}).out.find("tab colour #3366cc"), std::string::npos);
}

}  // namespace
}  // namespace plinth::test
