#include <gtest/gtest.h>

#include "tests/support/ContractSamples.h"
#include "tests/viewports/ViewportFixture.h"

namespace plinth::test {

namespace {

using Dict = tools::Dictionary;

// Builds a dictionary holding just the keys that fill writes, so a test can leave out the others
// and see how Read copes.
Dict With(const std::function<void(tools::DictionaryWriter&)>& fill) {
  Dict d;
  tools::DictionaryWriter w(d);
  fill(w);
  return d;
}

}  // namespace

TEST(ViewportData, NewViewportWritesTheKeySetInItsOrderWithDefaults) {
  ed::Viewport v;
  const Dict d = Written(v);
  const std::vector<std::string> keys = KeysOf(d);
  // A new viewport has no polygon, masks, lists or hidden-line settings: those keys are
  // left out; the rest comes in the stored order, the texts too while they are null.
  const std::vector<std::string> expected = {
      "LayoutID", "Name", "DependOnLayout", "RangeX", "RangeY", "RangeHeight", "RangeWidth", "MarginLeft", "MarginTop",
      "MarginRight", "MarginBottom", "Elevation", "Direction", "Rotate", "Scale", "Offset", "HasSavedOffset",
      "SavedOffset", "GridPitch", "GridOrigin", "HiddenLineNo", "ViewportNames", "ReferenceViewportNames", "Clip",
      "PointReviseBaseAngle", "LastLockScale",
      "LastLockViewElevation", "LastLockViewDirection", "LastLockViewRotate", "LastLockCenter", "SortNo",
      "BaseAlignment", "Bits", "Bits2", "FramePrint", "FramePenColor", "FramePenWidth", "FramePenPattern",
      "EnableViewportNamePrint", "ViewportNamePrint", "ViewportNamePosition", "ViewportNameColor",
      "ViewportNameFontName", "ViewportNameSize", "ViewportNameFontRatio", "ViewportNameBold", "ViewportNameItalic",
      "ViewportNameDecoration", "ViewportNameMargin", "HollowRanges.Count"};
  EXPECT_EQ(keys, expected);
  tools::DictionaryReader r(d);
  std::string font;
  double size = 0, ratio = 0, margin = 0;
  std::int64_t position = 0, decoration = 0;
  std::int16_t color = 0, pen = -1;
  r.ReadString("ViewportNameFontName", font);
  r.ReadDouble("ViewportNameSize", size);
  r.ReadDouble("ViewportNameFontRatio", ratio);
  r.ReadDouble("ViewportNameMargin", margin);
  r.ReadEnumValue("ViewportNamePosition", position);
  r.ReadEnumValue("ViewportNameDecoration", decoration);
  r.ReadInt16("ViewportNameColor", color);
  r.ReadInt16("FramePenColor", pen);
  EXPECT_EQ(font, "Calibri");
  EXPECT_EQ(size, 4.0);
  EXPECT_EQ(ratio, 80.0);
  EXPECT_EQ(margin, 2.0);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(decoration, 1);
  EXPECT_EQ(color, 7);
  EXPECT_EQ(pen, 0);  // not set until a getter or setter has run
}

// An unset pen reads as its default and stays unset: neither reading it nor setting it to
// its default (or to 0, which stands for it) changes the stored row, so no save writes a
// change that undo cannot give back.
TEST_F(ViewportFixture, UnsetFramePensReadAsTheDefaultsAndStayUnset) {
  ed::Viewport& v = Add();
  const Dict before = Written(v);
  EXPECT_EQ(v.FramePenColor(), 7);
  EXPECT_EQ(v.FramePenWidth(), 22);
  EXPECT_EQ(v.FramePenPattern(), 1);
  (void)v.GetFramePrimitives();
  const std::size_t backups = db.BackupCount();
  db.MarkSaved();
  const std::pair<const char*, const char*> pens[] = {
      {"FramePenColor", "7"}, {"FramePenWidth", "22"}, {"FramePenPattern", "1"}};
  for (const auto& [name, fallback] : pens)
    for (const char* value : {"0", fallback}) {
      db.BeginStep("set");
      EXPECT_TRUE(v.SetParameter(name, value)) << name << " " << value;
      db.EndStep();
    }
  EXPECT_EQ(Written(v), before);
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_TRUE(db.Changes().IsEmpty()) << "a save would write the viewport again";
}

// A pen stored as 0 (the default) and then set: undo gives back the stored 0, not the
// default a getter puts in its place.
TEST_F(ViewportFixture, UndoingAFramePenChangeGivesBackTheStoredUnsetValue) {
  ed::Viewport& v = Add();
  // Taken through Written and not through the pen getters, which would replace the stored 0 before
  // the test begins.
  const Dict before = Written(v);
  std::int16_t stored = -1;
  tools::DictionaryReader(before).ReadInt16("FramePenPattern", stored);
  ASSERT_EQ(stored, 0);
  // Each setter runs in its own step and is undone before the next, so all three are compared with
  // the same starting state.
  for (const auto& set : std::vector<std::function<void()>>{
           [&v] { v.SetFramePenColor(3); }, [&v] { v.SetFramePenWidth(5); },
           [&v] { v.SetFramePenPattern(100); }}) {
    db.BeginStep("pen");
    set();
    db.EndStep();
    ASSERT_TRUE(db.Undo());
    // The reference is still used after the undo, so the test relies on the state being restored
    // into the same object. The whole dictionary is compared, which also catches side effects on
    // other keys.
    EXPECT_EQ(Written(v), before);
  }
}

// With "Offset" alone, the saved offset reads as (3, 4, 0) and the flag stays false. With the flag
// and a point of its own stored, (9, 9, 0) wins over the offset.
TEST(ViewportData, SavedOffsetFallsBackToTheOffsetInOlderFiles) {
  const Dict old = With([](tools::DictionaryWriter& w) { w.WritePoint("Offset", {3, 4, 0}); });
  auto a = ReadBack(old);
  EXPECT_EQ(a->SavedOffset(), math::Point(3, 4, 0));
  EXPECT_FALSE(a->HasSavedOffset());

  const Dict current = With([](tools::DictionaryWriter& w) {
    w.WritePoint("Offset", {3, 4, 0});
    w.WriteBoolean("HasSavedOffset", true);
    w.WritePoint("SavedOffset", {9, 9, 0});
  });
  auto b = ReadBack(current);
  EXPECT_EQ(b->SavedOffset(), math::Point(9, 9, 0));
  EXPECT_TRUE(b->HasSavedOffset());
}

// None means an optional without a value, not an empty collection, which is why the checks look at
// Data().
TEST(ViewportData, ListsAndPolygonWithoutPositiveCountReadAsNone) {
  struct Case {
    const char* name;
    std::function<void(tools::DictionaryWriter&)> fill;
  };
  // The zero case does not write "HEE.Count", so there that list is checked as absent.
  const Case cases[] = {
      {"absent", [](tools::DictionaryWriter&) {}},
      {"zero", [](tools::DictionaryWriter& w) {
         w.WriteInt32("PolygonClip.Count", 0);
         w.WriteInt32("HE.Count", 0);
       }},
      {"negative", [](tools::DictionaryWriter& w) {
         w.WriteInt32("PolygonClip.Count", -2);
         w.WriteInt32("HE.Count", -1);
         w.WriteInt32("HEE.Count", -1);
       }},
  };
  for (const Case& c : cases) {
    auto v = ReadBack(With(c.fill));
    EXPECT_FALSE(v->Data().polygonClip.has_value()) << c.name;
    EXPECT_FALSE(v->Data().hideEntityIDs.has_value()) << c.name;
    EXPECT_FALSE(v->Data().hideExternalEntityIDs.has_value()) << c.name;
  }
}

// A gap must not shift later elements: "HE.1" is missing, so 5 and 8 stay at indexes 0 and 2 with
// a 0 between them. For the polygon, a single missing coordinate becomes 0 while the other is
// kept. Exact comparison works because 0.5 and 0.25 have exact float values.
TEST(ViewportData, MissingListElementsReadAsZeroInTheirPlace) {
  auto v = ReadBack(With([](tools::DictionaryWriter& w) {
    w.WriteInt32("HE.Count", 3);
    w.WriteID("HE.0", 5);
    w.WriteID("HE.2", 8);
    w.WriteInt32("PolygonClip.Count", 2);
    w.WriteSingle("PolygonClip.0.X", 0.5f);
    w.WriteSingle("PolygonClip.1.Y", 0.25f);
  }));
  EXPECT_EQ(v->HideEntityIDs(), (tools::UInt32Collection{5, 0, 8}));
  EXPECT_EQ(*v->Data().polygonClip, (std::vector<math::PointF>{{0.5f, 0}, {0, 0.25f}}));
}

TEST(ViewportData, EmptyOrAbsentMasksReadAsNone) {
  ed::Viewport source;
  drawing::Mask empty;
  source.SetLayerMask(empty);  // no mask and an empty one: nothing stored
  Dict d = Written(source);
  drawing::Mask written;
  // The empty mask is appended to the dictionary by hand, because the setter above stores nothing
  // for one. The floor mask covers the case of keys that are absent altogether.
  tools::DictionaryWriter w(d);
  written.Write(w, "LM.");  // a mask that existed but held nothing
  auto v = ReadBack(d);
  EXPECT_FALSE(v->Data().layerMask.has_value());
  EXPECT_FALSE(v->Data().floorMask.has_value());
}

// Read follows the written order and looks up a key elsewhere only when it is not where the
// last one ended: a row of another writer, its keys in the opposite order, and the same row
// without its optional parts read as they would in order.
TEST(ViewportData, RowsInAnotherKeyOrderOrWithoutOptionalPartsReadTheSame) {
  const ContractSample* sample = FindContractSample(ed::Viewport::TypeKey);
  ASSERT_NE(sample, nullptr);
  const std::unique_ptr<databases::DbEntity> filled = sample->Make();
  ed::Viewport empty;
  for (databases::DbEntity* source : {filled.get(), static_cast<databases::DbEntity*>(&empty)}) {
    const Dict inOrder = Written(*source);
    Dict reversed;
    for (std::size_t i = inOrder.Count(); i-- > 0;) {
      const Dict::Entry e = inOrder.At(i);
      reversed.Put(e.Key, e.Type, e.Bytes);
    }
    ed::Viewport a, b;
    tools::DictionaryReader ra(inOrder), rb(reversed);
    a.Read(ra);
    b.Read(rb);
    EXPECT_TRUE(ra.ReadAll());
    EXPECT_TRUE(rb.ReadAll());
    EXPECT_TRUE(a.Data() == b.Data());
    EXPECT_EQ(Written(a), inOrder);
    EXPECT_EQ(Written(b), inOrder);
  }
}

// The old text splits at the comma into A and B "x". The second name contains quotes, so in CSV it
// is enclosed in quotes and its inner ones are doubled, giving A,"B ""x""".
TEST(ViewportData, OlderCommaJoinedNamesReadAsCsv) {
  auto v = ReadBack(With([](tools::DictionaryWriter& w) { w.WriteString("ViewportNames", "A,B \"x\""); }));
  EXPECT_EQ(v->ReferenceViewportNames(), "A,\"B \"\"x\"\"\"");
}

// The three texts are written whether null or not, each as what it stands for; a reader
// still tells a row without them (null) from one with an empty text, and a reopened row
// reads the same names as the viewport that saved it.
TEST(ViewportData, NameTextsAreAlwaysWrittenAndReadBackTheSame) {
  const auto text = [](const Dict& d, const char* key) {
    std::string value = "<absent>";
    tools::DictionaryReader(d).ReadString(key, value);
    return value;
  };
  ed::Viewport fresh;
  const Dict d = Written(fresh);
  EXPECT_EQ(text(d, "Name"), "");
  EXPECT_EQ(text(d, "ViewportNames"), "");
  EXPECT_EQ(text(d, "ReferenceViewportNames"), "");

  // Null reference names stand for the older comma-joined form: written as the names they
  // give, they read back as the same names.
  auto older = ReadBack(With([](tools::DictionaryWriter& w) { w.WriteString("ViewportNames", "A,B"); }));
  EXPECT_FALSE(older->Data().referenceViewportNames.has_value());
  const Dict saved = Written(*older);
  EXPECT_EQ(text(saved, "ReferenceViewportNames"), "A,B");
  EXPECT_EQ(text(saved, "ViewportNames"), "A,B");
  EXPECT_EQ(ReadBack(saved)->ReferenceViewportNames(), "A,B");

  // An empty text is kept as empty, an absent key as null: "" over older names means none.
  auto none = ReadBack(With([](tools::DictionaryWriter& w) {
    w.WriteString("ViewportNames", "A,B");
    w.WriteString("ReferenceViewportNames", "");
  }));
  EXPECT_EQ(none->ReferenceViewportNames(), "");
  EXPECT_EQ(ReadBack(Written(*none))->ReferenceViewportNames(), "");
  EXPECT_FALSE(ReadBack(Dict{})->Data().name.has_value());
}

TEST(ViewportData, PackedSwitchesUnpackBitByBit) {
  auto v = ReadBack(With([](tools::DictionaryWriter& w) {
    // 0xA1 is 1010 0001 in binary, so three bits are set here and one in "Bits2", matching the
    // four switches expected to be on below.
    w.WriteByte("Bits", 0xA1);
    w.WriteByte("Bits2", 0x01);
  }));
  EXPECT_TRUE(v->EnabledGrid());
  EXPECT_TRUE(v->Lock());
  EXPECT_TRUE(v->PointReviseOnPaper());
  EXPECT_FALSE(v->GridPitchPaperMode());
  EXPECT_FALSE(v->EnabledPlanBasePoint());
  EXPECT_FALSE(v->EnabledArchitectureBaseLine());
  EXPECT_FALSE(v->EnabledFloorHeightLine());
  EXPECT_FALSE(v->NonBackground());
  EXPECT_TRUE(v->AutoHiddenLine());
  // Written back in the same bytes.
  const Dict again = Written(*v);
  tools::DictionaryReader ra(again);
  std::uint8_t bits = 0, bits2 = 0;
  ra.ReadByte("Bits", bits);
  ra.ReadByte("Bits2", bits2);
  EXPECT_EQ(bits, 0xA1);
  EXPECT_EQ(bits2, 0x01);
}

TEST(ViewportData, ReadGivesSettingsObjectsAndDropsEmptyHollowRanges) {
  auto v = ReadBack(With([](tools::DictionaryWriter& w) {
    w.WriteInt32("HollowRanges.Count", 4);
    // The second rectangle has zero width and the fourth value of the third is a negative height,
    // so both are dropped; the first and last remain in their order.
    const float rects[4][4] = {{1, 1, 10, 10}, {2, 2, 0, 10}, {3, 3, 10, -1}, {4, 4, 5, 5}};
    for (int i = 0; i < 4; ++i) {
      const std::string p = "HollowRanges." + std::to_string(i) + ".";
      w.WriteSingle(p + "X", rects[i][0]);
      w.WriteSingle(p + "Y", rects[i][1]);
      w.WriteSingle(p + "Width", rects[i][2]);
      w.WriteSingle(p + "Height", rects[i][3]);
    }
  }));
  // No key for either object was written, so reading alone has to create them.
  EXPECT_TRUE(v->Data().autoHiddenLineSettings.has_value());
  EXPECT_TRUE(v->Data().printViewportNameData.has_value());
  EXPECT_EQ(v->HollowRangeList(), (std::vector<math::RectangleF>{{1, 1, 10, 10}, {4, 4, 5, 5}}));
}

TEST(ViewportData, CopyIsDeepAndLeavesTheBaseAngleSwitch) {
  ed::Viewport source;
  drawing::ExternalFloorMask floors;
  floors.Set(2, 6, {"RF"});
  source.SetExternalFloorMask(floors);
  // Turned on in the source so that the false in the copy proves the switch was left out.
  source.SetEnabledPointReviseBaseAngle(true);
  ed::Viewport copy;
  copy.Copy(source);
  EXPECT_FALSE(copy.Data().externalGroupFloorMask.has_value());
  EXPECT_EQ(copy.ExternalFloorMask(), floors);
  EXPECT_FALSE(copy.EnabledPointReviseBaseAngle());
  // Changing the source afterwards leaves the copy alone.
  floors.Set(2, 7, {"1F"});
  source.SetExternalFloorMask(floors);
  // A copy that shared the mask with its source would equal the changed one here.
  EXPECT_NE(copy.ExternalFloorMask(), floors);
}

TEST(ViewportData, CopyByCopyPasteTakesNameViewAndScaleOnly) {
  auto source = ViewportFixture::Sample();
  source->SetView({90, 45, 0});
  // Moved off its default so that the check at the end can tell a skipped field from a copied one.
  source->SetEnabledGrid(true);
  auto pasted = source->CloneByCopyPaste();
  // A cast to a reference throws std::bad_cast if the clone is of another class, which fails the
  // test without a null check.
  auto& p = dynamic_cast<ed::Viewport&>(*pasted);
  EXPECT_EQ(p.Name(), "Plan");
  EXPECT_EQ(p.View(), math::View(90, 45, 0));
  EXPECT_EQ(p.Scale(), 0.01);
  EXPECT_EQ(p.Range(), math::RectangleF());
  EXPECT_EQ(p.LayoutID(), 0u);
  EXPECT_FALSE(p.EnabledGrid());
}

TEST_F(ViewportFixture, CopyBasicDataGoesThroughTheSetters) {
  auto source = Sample();
  source->SetGridPitchPaperMode(true);
  // Set after the mode, since switching the mode may convert the pitch; in this order 5 is the
  // final value.
  source->SetGridPitch(5);
  std::vector<math::PointF> polygon{{10, 20}, {210, 120}, {10, 120}};
  source->SetPolygonClip(&polygon);
  // The pointer is empty after the move, so the source is reached through the returned reference
  // from here on.
  ed::Viewport& s = Add(std::move(source));
  auto target = std::make_unique<ed::Viewport>();
  target->SetLayoutID(1);
  target->SetRange({0, 0, 100, 50});
  ed::Viewport& t = Add(std::move(target));
  // Counted after both adds, so growth can come only from the copy.
  const std::size_t before = db.BackupCount();
  t.CopyBasicData(s);
  EXPECT_GT(db.BackupCount(), before);
  EXPECT_EQ(t.Name(), "Plan");
  EXPECT_EQ(t.Scale(), 0.01);
  EXPECT_TRUE(t.GridPitchPaperMode());
  EXPECT_EQ(t.GridPitch(), 5.0);  // the source's pitch, whatever the mode switch converted
  EXPECT_EQ(t.Range(), math::RectangleF(0, 0, 100, 50));
  // The polygon keeps its paper position, stored relative to the new frame.
  const std::vector<math::PointF> copied = t.PolygonClip();
  ASSERT_EQ(copied.size(), polygon.size());
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    // The points went through frame-relative floats and back, so they are compared with a
    // tolerance.
    EXPECT_NEAR(copied[i].X, polygon[i].X, 1e-4);
    EXPECT_NEAR(copied[i].Y, polygon[i].Y, 1e-4);
  }
  // The target frame starts at X 0 and is 100 wide, so paper X 210 is stored as 210 / 100 = 2.1. A
  // value above 1 lies outside the frame and is kept, not clamped.
  EXPECT_NEAR((*t.Data().polygonClip)[1].X, 2.1f, 1e-6);
  EXPECT_EQ(RecordOf(t).Title, t.Title());
}

}  // namespace plinth::test
