/*
 * Tests the process-wide Application object that holds messages, debug switches, value lists,
 * colours and settings. Code reaches it through Application::Current(), and ScopedApplication puts
 * a fresh one in its place until the scope ends. The later tests work on local instances and check
 * the standard contents, the defaults and what happens when a key is not there.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "plinth/host/application/Application.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::application {
namespace {

TEST(Application, ATestReplacesTheCurrentOneForItsDuration) {
  Application& process = Application::Current();
  {
    ScopedApplication outer;
    outer->Debug.Set("干渉検査の交線チェック", true);
    EXPECT_EQ(&Application::Current(), &outer.Get());
    {
      // Scopes nest: the inner one starts with its own switches, so the one set on the outer
      // application reads as off here.
      ScopedApplication inner;
      EXPECT_FALSE(Application::Current().Debug.IsOn("干渉検査の交線チェック"));
      // The message goes to whichever application is current at the call, so it lands in the inner
      // one and the outer list is still empty afterwards.
      Message::Error("Can not fit drawings scaled less than 1/10000.");
      EXPECT_EQ(inner->Messages.Errors(),
                std::vector<std::string>{"Can not fit drawings scaled less than 1/10000."});
    }
    EXPECT_EQ(&Application::Current(), &outer.Get());
    EXPECT_TRUE(Application::Current().Debug.IsOn("干渉検査の交線チェック"));
    EXPECT_TRUE(outer->Messages.Errors().empty());
  }
  // Leaving the scopes brings back the very same process object, untouched by the switch set
  // inside.
  EXPECT_EQ(&Application::Current(), &process);
  EXPECT_FALSE(process.Debug.IsOn("干渉検査の交線チェック"));
}

TEST(Application, StandardValueLists) {
  const Application app;
  const ValueList* scales = app.ValueLists.Find("ScaleDenominator");
  ASSERT_NE(scales, nullptr);
  ASSERT_GT(scales->Count(), 10u);
  // Starting from 0 and demanding a strict rise shows that the denominators are positive, sorted
  // and free of duplicates.
  double previous = 0;
  for (const ValueList::Entry& e : *scales) {
    const auto value = math::StringConvert::ToDouble(e.Value);
    ASSERT_TRUE(value) << e.Value;
    EXPECT_GT(*value, previous) << e.Name;
    EXPECT_EQ(e.Name, "1/" + e.Value);
    previous = *value;
  }
  EXPECT_EQ(scales->FindValue("1/100"), "100");

  // View names are found by the text of [Direction, Elevation].
  const ValueList* views = app.ValueLists.Find("View");
  ASSERT_NE(views, nullptr);
  // The search compares text, so the pair has to be written by the same ToString that formed the
  // list's values; a differently formatted number would not match.
  EXPECT_EQ(views->FindName(math::StringConvert::ToString(std::vector<double>{0, 0})), "Plan");
  EXPECT_EQ(views->FindName(math::StringConvert::ToString(std::vector<double>{90, 90})), "Right");
  EXPECT_EQ(views->FindName(math::StringConvert::ToString(std::vector<double>{45, 30})),
            std::nullopt);
  EXPECT_EQ(app.ValueLists.Find("Nothing"), nullptr);
}

TEST(Application, ColoursEntityInfosAndSettings) {
  Application app;
  EXPECT_TRUE(app.Colors.IsEnableIndex(7));
  // The top byte is alpha, so this is opaque red, while the index that is not enabled answers 0.
  EXPECT_EQ(app.Colors.ARGB(1), 0xFFFF0000u);
  EXPECT_FALSE(app.Colors.IsEnableIndex(0));
  EXPECT_EQ(app.Colors.ARGB(0), 0u);
  app.Colors.SetColor(200, 0x80112233u);
  EXPECT_EQ(app.Colors.ARGB(200), 0x80112233u);

  EXPECT_EQ(app.EntityInfos.Find("Drawing.Interference.Interference"), nullptr);
  app.EntityInfos.Register({"Drawing.Interference.Interference", "Interference"});
  ASSERT_NE(app.EntityInfos.Find("Drawing.Interference.Interference"), nullptr);
  EXPECT_EQ(app.EntityInfos.Find("Drawing.Interference.Interference")->Name, "Interference");

  // The second argument is the answer for an absent key. Once false is stored, the same call gives
  // false although its default is still true.
  EXPECT_TRUE(app.DrawingSettings.GetBoolean("AutoHiddenLine.Default", true));
  app.DrawingSettings.SetBoolean("AutoHiddenLine.Default", false);
  EXPECT_FALSE(app.DrawingSettings.GetBoolean("AutoHiddenLine.Default", true));
  // Values() gives the settings' own dictionary, so what the writer puts in is seen by later reads
  // through the settings.
  tools::DictionaryWriter(app.DrawingSettings.Values())
      .WriteInt32("AutoHiddenLine.Settings.Mode", 2);
  std::int32_t mode = 0;
  EXPECT_TRUE(tools::DictionaryReader(app.DrawingSettings.Values())
                  .ReadInt32("AutoHiddenLine.Settings.Mode", mode));
  EXPECT_EQ(mode, 2);
  // A key of another type reads as absent.
  EXPECT_TRUE(app.DrawingSettings.GetBoolean("AutoHiddenLine.Settings.Mode", true));

  EXPECT_EQ(app.InterferenceSettings.MarkShowType, InterferenceMarkShowType::Show);
  EXPECT_EQ(app.InterferenceSettings.MarkBalloonType, InterferenceMarkBalloonType::Arrow);
  EXPECT_FALSE(app.PartsOptionSettings.ExtendedInfoToolTip);
  EXPECT_FALSE(app.Debug.Debug());
}

}  // namespace
}  // namespace plinth::application
