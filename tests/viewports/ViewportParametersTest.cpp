/*
 * Pins down how a viewport presents itself through named parameters: which property IDs it lists,
 * when each can be edited, what text a value reads as and which texts are refused. Plain tests use
 * free-standing viewports, while fixture tests add one to a database, so that its record and the
 * database's backup count can be watched. That count is evidence for refused and repeated values,
 * which must leave it as it was. The last two tests belong together, since the scale parameters
 * are held to the same limits as the validation of a whole viewport.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plinth/host/application/Application.h"
#include "tests/viewports/ViewportFixture.h"

namespace plinth::test {
namespace {

using State = databases::DbEntity::PropertyState;

// Folds the two outcomes of GetParameter into one comparable value: nullopt when the name is no
// parameter, and the text "<null>" when the parameter exists but holds no value. An empty string
// therefore still means a value that is really empty.
std::optional<std::string> Get(ed::Viewport& v, const std::string& name) {
  std::optional<std::string> value;
  if (!v.GetParameter(name, value)) return std::nullopt;
  return value.value_or("<null>");
}

TEST(ViewportParameters, PropertyIDsInTheirOrderWithTheDebugCounters) {
  application::ScopedApplication app;
  ed::Viewport v;
  // Whole vectors are compared, so the order counts as much as the content. An ID added, dropped
  // or moved in the viewport has to be changed here too.
  const std::vector<std::string> expected = {
      "Viewport.NameForProperty", "Viewport.DependOnLayout", "Viewport.ScaleDenominator", "Viewport.ViewName",
      "Viewport.Direction", "Viewport.Elevation", "Viewport.Rotate", "Viewport.BasePlane", "Viewport.Center",
      "Viewport.ViewportNames", "Display.EnabledGrid", "Display.GridPitchPaperMode", "Display.GridPitch",
      "Display.GridOrigin", "Display.EnabledPlanBasePoint", "Display.EnabledFloorHeightLine", "Viewport.Lock",
      "Viewport.NonBackground", "FramePrint.EnablePrint", "FramePrint.FramePenColor", "FramePrint.FramePenWidth",
      "FramePrint.FramePenPattern", "FramePrint.EnableViewportNamePrint", "FramePrint.ViewportNamePrint",
      "FramePrint.ViewportNamePosition", "FramePrint.ViewportNameColor", "FramePrint.ViewportNameFontName",
      "FramePrint.ViewportNameSize", "FramePrint.ViewportNameFontRatio", "FramePrint.ViewportNameBold",
      "FramePrint.ViewportNameItalic", "FramePrint.ViewportNameDecoration", "FramePrint.ViewportNameMargin",
      "ViewportPlacement.BaseAlignment", "ViewportPlacement.LocationX", "ViewportPlacement.LocationY",
      "ViewportPlacement.SizeWidth", "ViewportPlacement.SizeHeight", "ViewportMargin.MarginTop",
      "ViewportMargin.MarginBottom", "ViewportMargin.MarginLeft", "ViewportMargin.MarginRight"};
  EXPECT_EQ(v.GetPropertyIDs({}), expected);
  // The switch is turned on after the same viewport has already answered once, so a list
  // remembered from the first call would fail here. The two counters must come last, in this
  // order.
  app->Debug.SetDebug(true);
  std::vector<std::string> debugging = expected;
  debugging.push_back("ViewportClip.HideEntityCount");
  debugging.push_back("ViewportClip.ShowEntityCount");
  EXPECT_EQ(v.GetPropertyIDs({}), debugging);
  // Every listed ID's name is a parameter.
  for (const std::string& id : debugging) EXPECT_TRUE(Get(v, id.substr(id.find('.') + 1))) << id;
}

// NotDecided has two uses here: a known property whose switch is off, such as FramePenWidth
// without frame printing, and an ID that does not exist, such as Nothing.Here. Grid properties
// behave differently and turn ReadOnly while the grid is off. Lock stays Editable on a locked
// viewport, so the property can still be used to unlock it.
TEST(ViewportParameters, StatesFollowLockGridAndPrintSwitches) {
  // Each row: an ID and its state for (unlocked, all switches off), (locked), (grid, frame
  // and label printing on).
  const struct {
    const char* id;
    State plain, locked, switchedOn;
  } rows[] = {
      {"Viewport.Name", State::Editable, State::ReadOnly, State::Editable},
      {"Viewport.NameForProperty", State::Editable, State::ReadOnly, State::Editable},
      {"Viewport.Center", State::Editable, State::ReadOnly, State::Editable},
      {"ViewportPlacement.LocationX", State::Editable, State::ReadOnly, State::Editable},
      {"ViewportMargin.MarginRight", State::Editable, State::ReadOnly, State::Editable},
      {"Viewport.DependOnLayout", State::ReadOnly, State::ReadOnly, State::ReadOnly},
      {"Viewport.BasePlane", State::ReadOnly, State::ReadOnly, State::ReadOnly},
      {"ViewportClip.ShowEntityCount", State::ReadOnly, State::ReadOnly, State::ReadOnly},
      {"Viewport.Lock", State::Editable, State::Editable, State::Editable},
      {"Display.EnabledGrid", State::Editable, State::Editable, State::Editable},
      {"Display.GridPitch", State::ReadOnly, State::ReadOnly, State::Editable},
      {"Display.GridOrigin", State::ReadOnly, State::ReadOnly, State::Editable},
      {"FramePrint.FramePenWidth", State::NotDecided, State::NotDecided, State::Editable},
      {"FramePrint.ViewportNamePrint", State::NotDecided, State::NotDecided, State::Editable},
      {"FramePrint.ViewportNameMargin", State::NotDecided, State::NotDecided, State::Editable},
      {"FramePrint.EnableViewportNamePrint", State::Editable, State::Editable, State::Editable},
      {"Viewport.AutoHiddenLine", State::NotDecided, State::NotDecided, State::NotDecided},
      {"Viewport.RangeX", State::NotDecided, State::NotDecided, State::NotDecided},
      {"Nothing.Here", State::NotDecided, State::NotDecided, State::NotDecided},
  };
  // The third viewport has all three switches on at once, so a row tells that its property opens
  // up but not which switch opened it.
  ed::Viewport plain, locked, on;
  locked.SetLock(true);
  on.SetEnabledGrid(true);
  on.SetEnablePrint(true);
  on.SetEnableViewportNamePrint(true);
  for (const auto& r : rows) {
    EXPECT_EQ(plain.GetPropertyState(r.id), r.plain) << r.id;
    EXPECT_EQ(locked.GetPropertyState(r.id), r.locked) << r.id;
    EXPECT_EQ(on.GetPropertyState(r.id), r.switchedOn) << r.id;
  }
}

TEST_F(ViewportFixture, TextFormsOfTheParameters) {
  ed::Viewport& v = Add();
  // Layout 1 comes into being when the viewport is added, so it can be named only after that.
  db.Layouts()[1]->Name = "1F";
  EXPECT_EQ(Get(v, "NameForProperty"), "Plan");
  EXPECT_EQ(Get(v, "DependOnLayout"), "");
  // An empty name is accepted as a request to follow the layout. NameForProperty then stays empty,
  // and the layout's name shows up under DependOnLayout instead.
  ASSERT_TRUE(v.SetParameter("NameForProperty", ""));
  EXPECT_TRUE(v.DependOnLayout());
  EXPECT_EQ(Get(v, "NameForProperty"), "");
  EXPECT_EQ(Get(v, "DependOnLayout"), "1F {0}");
  // Counted after the rename, so that only the refusals below are measured. BasePlane is refused
  // even with the very text it reads out as.
  const std::size_t backups = db.BackupCount();
  EXPECT_FALSE(v.SetParameter("DependOnLayout", "X"));
  EXPECT_FALSE(v.SetParameter("BasePlane", "XY side"));
  EXPECT_FALSE(v.SetParameter("PlanBasePoint", "1,2,3"));
  EXPECT_FALSE(v.SetParameter("NoSuchName", "1"));
  EXPECT_FALSE(v.SetParameter("MarginLeft", "wide"));  // does not convert
  EXPECT_EQ(db.BackupCount(), backups);

  // The offset is moved away from the origin first, which shows that PlanBasePoint does not follow
  // it.
  v.SetOffset({40, 50, 0});
  EXPECT_EQ(Get(v, "PlanBasePoint"), math::StringConvert::ToString(math::Point()));
  EXPECT_EQ(Get(v, "BasePlane"), "XY side");
  EXPECT_EQ(Get(v, "BaseAlignment"), "LeftBottom");
  EXPECT_EQ(Get(v, "ViewportNamePosition"), "LeftTop");
  EXPECT_EQ(Get(v, "ViewportNameDecoration"), "Normal");
  EXPECT_EQ(Get(v, "ViewportNamePrint"), "ViewportNameAndScale");
  EXPECT_EQ(Get(v, "FramePenColor"), "7");
  // The denominator is the reciprocal of the scale: 1 / 0.01 gives 100, written without decimals.
  EXPECT_EQ(Get(v, "ScaleDenominator"), "100");
  ASSERT_TRUE(v.SetParameter("ViewportNamePosition", "RightTop"));
  EXPECT_EQ(v.ViewportNamePosition(), primitives::TextAlignment::RightTop);
  // Quotes protect a comma inside a name, so this text holds two names, A,1 and B, and not three.
  ASSERT_TRUE(v.SetParameter("ViewportNames", "\"A,1\",B"));
  EXPECT_EQ(RecordOf(v).ViewportNames, (std::vector<std::string>{"A,1", "B"}));
  EXPECT_FALSE(v.SetParameter("BaseAlignment", "Middle"));

  // A viewport without scale has no centre to show: the offset stays where it is.
  v.SetScale(0.0);
  const math::Point offset = v.Offset();
  EXPECT_EQ(Get(v, "Center"), math::StringConvert::ToString(math::Point()));
  // True does not mean that the view moved: without a scale the centre cannot be turned into an
  // offset, so the value is accepted and has no effect.
  ASSERT_TRUE(v.SetParameter("Center", "(100, 200, 0)"));
  EXPECT_EQ(v.Offset(), offset);
  EXPECT_EQ(Get(v, "ScaleDenominator"), "0");
}

TEST_F(ViewportFixture, ViewAndScaleParametersRememberTheScrollPosition) {
  ed::Viewport& v = Add();
  RecordOf(v).ScrollOffset = {3, 4, 0};
  ASSERT_TRUE(v.SetParameter("MarginLeft", "5"));
  EXPECT_FALSE(v.HasSavedOffset());
  ASSERT_TRUE(v.SetParameter("ScaleDenominator", "200"));
  // A denominator of 200 is stored as the scale 1 / 200 = 0.005. The margin set before it saved no
  // offset, so the saved one comes from this change.
  EXPECT_EQ(v.Scale(), 0.005);
  EXPECT_TRUE(v.HasSavedOffset());
  EXPECT_EQ(v.SavedOffset(), v.Offset());
  // Outside a database there is no scroll to remember.
  auto loose = Sample();
  ASSERT_TRUE(loose->SetParameter("Scale", "0.02"));
  EXPECT_FALSE(loose->HasSavedOffset());
}

// The current value given again is no change: nothing is remembered and no snapshot taken.
TEST_F(ViewportFixture, TheCurrentValueOfAScrollSavingParameterTakesNoSnapshot) {
  ed::Viewport& v = Add();
  // With a scroll pending, a setter that stored it before comparing the values would be caught by
  // the two checks at the end.
  RecordOf(v).ScrollOffset = {3, 4, 0};
  const std::size_t backups = db.BackupCount();
  for (const char* name : {"Lock", "ScaleDenominator", "Rotate", "ViewName"}) {
    // GetParameter is called directly because the value is handed straight back: Get would turn a
    // missing one into the text "<null>", which would then be set as if it were real.
    const std::optional<std::string> current = [&] {
      std::optional<std::string> value;
      v.GetParameter(name, value);
      return value;
    }();
    ASSERT_TRUE(current) << name;
    EXPECT_TRUE(v.SetParameter(name, *current)) << name;
  }
  EXPECT_EQ(db.BackupCount(), backups);
  EXPECT_FALSE(v.HasSavedOffset());
}

TEST(ViewportParameters, ValidationMessages) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The messages are compared in order, name before scale. A name gets one message at most:
  // "A|B,C" contains both forbidden characters but reports only the comma. The smallest valid
  // scale is 1e-06 itself, and NaN must fail although every ordered comparison with it is false.
  const struct {
    const char* name;  // nullptr: the name follows the layout
    double scale;
    std::vector<std::string> messages;
  } cases[] = {
      {"Plan", 0.01, {}},
      {"", 0.01, {"Name cannot be specified empty character string"}},
      {"A,B", 0.0, {"Cannot use ',' for name", "Scale cannot be specified numerical value less than 0"}},
      {"A|B", 0.01, {"Cannot use '|' for name"}},
      {"A|B,C", 0.01, {"Cannot use ',' for name"}},
      {nullptr, 0.01, {}},
      {"Plan", 1e-06, {}},
      {"Plan", 9e-07, {"Scale cannot be specified numerical value less than 0"}},
      {"Plan", nan, {"Scale cannot be specified numerical value less than 0"}},
      {"Plan", std::numeric_limits<double>::infinity(), {"Scale cannot be specified numerical value less than 0"}},
  };
  for (const auto& c : cases) {
    ed::Viewport v;
    // The row with the empty name sets nothing and relies on a new viewport having no name.
    // Calling SetName("") would make it follow the layout, which is the separate nullptr case and
    // passes validation.
    if (c.name && *c.name) v.SetName(c.name);
    if (!c.name) v.SetName("");  // layout-dependent, still without a name outside a database
    v.SetScale(c.scale);
    std::vector<std::string> errs;
    EXPECT_EQ(v.CheckParameters(&errs), c.messages.empty()) << (c.name ? c.name : "<layout>") << " " << c.scale;
    EXPECT_EQ(errs, c.messages) << (c.name ? c.name : "<layout>") << " " << c.scale;
  }
}

// The named scale parameters accept exactly the scales that the validation accepts: a
// value that would make the viewport invalid is refused and changes nothing.
TEST(ViewportParameters, ScaleParametersRefuseWhatTheValidationRefuses) {
  // Denominators are judged by the scale they produce: 1000000 gives 1e-06, just valid, while
  // 1e308 gives a scale far below the limit. Both 1e-320 and -0 overflow to an infinite scale when
  // inverted.
  const struct {
    const char* name;
    const char* value;
    bool accepted;
  } cases[] = {
      {"ScaleDenominator", "100", true},     {"ScaleDenominator", "1000000", true},
      {"ScaleDenominator", "1e308", false},  {"ScaleDenominator", "-0", false},
      {"ScaleDenominator", "0", false},      {"ScaleDenominator", "-100", false},
      {"ScaleDenominator", "1e-320", false}, {"ScaleDenominator", "NaN", false},
      {"Scale", "0.5", true},                {"Scale", "1e-06", true},
      {"Scale", "-0", false},                {"Scale", "9e-07", false},
      {"Scale", "Infinity", false},          {"Scale", "NaN", false},
  };
  for (const auto& c : cases) {
    ed::Viewport v;
    // A valid name and scale come first, so that CheckParameters can fail only through the value
    // under test. No row yields 0.02, so an unchanged scale is clearly recognised.
    v.SetName("Plan");
    v.SetScale(0.02);
    EXPECT_EQ(v.SetParameter(c.name, c.value), c.accepted) << c.name << " " << c.value;
    EXPECT_EQ(v.CheckParameters(nullptr), true) << c.name << " " << c.value;
    if (!c.accepted) {
      EXPECT_EQ(v.Scale(), 0.02) << c.name << " " << c.value;
    }
  }
}

}  // namespace
}  // namespace plinth::test
