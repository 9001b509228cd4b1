/*
 * Runs the form helpers against a headless platform whose screen, DPI and border the tests set
 * directly. A scoped object installs that platform, and the drop-down placement, pixel scaling and
 * window tests change its fields between calls to see the results follow. The window test also
 * ties closing to the drop-down register through Closed handlers. The list test needs no platform
 * and feeds keys straight to the control.
 */
#include <gtest/gtest.h>

#include "plinth/host/forms/ControlPaint.h"
#include "plinth/host/forms/DpiHelper.h"
#include "plinth/host/forms/FormManager.h"
#include "plinth/host/forms/Platform.h"
#include "plinth/host/forms/Window.h"

namespace plinth::test {
namespace {

using forms::Rect;

TEST(Forms, DropDownBoundsStayOnTheScreen) {
  forms::HeadlessPlatform platform;
  // Declared after platform so that it is destroyed first and the installed platform outlives its
  // scope.
  forms::ScopedPlatform scope(platform);
  const forms::Size size{100, 80};
  // Unknown screen: always under the cell.
  EXPECT_EQ(forms::ControlPaint::GetDropDownBounds({50, 40, 120, 20}, size), (Rect{50, 60, 100, 80}));
  platform.Screen = Rect{0, 0, 400, 300};
  // With an 80 high list on a 300 high screen, the second cell ends at 270 and 270 + 80 = 350 is
  // too low, so the top becomes 250 - 80 = 170. In the last case 285 + 80 and 5 - 80 both leave
  // the screen, and the list stays below at 285. Sideways, 350 + 100 passes 400, so X is pulled
  // back to 300.
  const struct {
    Rect cell, expected;
  } cases[] = {
      {{50, 40, 120, 20}, {50, 60, 100, 80}},    // fits below
      {{50, 250, 120, 20}, {50, 170, 100, 80}},  // no room below: above
      {{350, 40, 40, 20}, {300, 60, 100, 80}},   // held inside the right edge
      {{-30, 40, 40, 20}, {0, 60, 100, 80}},     // and the left one
      {{50, 5, 120, 280}, {50, 285, 100, 80}},   // room neither below nor above: below
  };
  for (const auto& c : cases)
    EXPECT_EQ(forms::ControlPaint::GetDropDownBounds(c.cell, size), c.expected) << c.cell.X << "," << c.cell.Y;
}

TEST(Forms, DevicePixelsFollowTheScreensDpi) {
  forms::HeadlessPlatform platform;
  forms::ScopedPlatform scope(platform);
  EXPECT_EQ(application::DpiHelper::ToDevice(300), 300);
  // 144 / 96 = 1.5, so 300 becomes 450 and 98 by 128 becomes 147 by 192.
  platform.Dpi = 144;
  EXPECT_EQ(application::DpiHelper::ToDevice(300), 450);
  EXPECT_EQ(application::DpiHelper::ToDevice(forms::Size{98, 128}), (forms::Size{147, 192}));
  // Zero must mean no scaling; used as a factor it would shrink every size to nothing.
  platform.Dpi = 0;  // unknown
  EXPECT_EQ(application::DpiHelper::ToDevice(7), 7);
}

TEST(Forms, WindowLifeAndTheDropDownRegister) {
  forms::HeadlessPlatform platform;
  platform.Border = 2;
  forms::ScopedPlatform scope(platform);
  auto& manager = application::FormManager::Current();
  forms::Window a, b;
  a.SetClientSize({10, 20});
  // The border is added on both sides: 10 + 2 * 2 = 14 and 20 + 2 * 2 = 24.
  EXPECT_EQ(a.GetSize(), (forms::Size{14, 24}));
  EXPECT_EQ(a.ClientSize(), (forms::Size{10, 20}));
  int closedA = 0;
  a.Closed.push_back([&] { ++closedA; });
  a.Show();
  b.Show();
  EXPECT_TRUE(a.Visible());
  manager.AddDropDown(&a);
  manager.AddDropDown(&a);  // once only
  manager.AddDropDown(&b);
  EXPECT_EQ(manager.DropDownCount(), 2u);
  // These handlers take the window out of the register while CloseDropDowns is still at work, so
  // that method has to cope with the register shrinking under it.
  a.Closed.push_back([&] { manager.Remove(&a); });
  b.Closed.push_back([&] { manager.Remove(&b); });
  manager.CloseDropDowns();
  EXPECT_EQ(manager.DropDownCount(), 0u);
  EXPECT_FALSE(a.Visible());
  EXPECT_EQ(closedA, 1);
  a.Close();  // not shown: nothing
  EXPECT_EQ(closedA, 1);
  a.Dispose();
  a.Show();  // a disposed window stays off screen
  EXPECT_FALSE(a.Visible());
}

TEST(Forms, CheckedListKeys) {
  forms::CheckedListBox list;
  int changes = 0;
  list.Changed = [&] { ++changes; };
  list.Add("1F", false);
  list.Add("2F", true);
  EXPECT_EQ(list.SelectedIndex(), -1);
  // The result tells whether the key belongs to the list, not whether something changed: Space
  // without a current row and Down on the last row both return true, Tab returns false.
  EXPECT_TRUE(list.HandleKey(forms::Keys::Space));  // no current row: nothing toggles
  EXPECT_EQ(list.CheckedTexts(), std::vector<std::string>{"2F"});
  EXPECT_TRUE(list.HandleKey(forms::Keys::Down));
  EXPECT_TRUE(list.HandleKey(forms::Keys::Space));
  EXPECT_TRUE(list.HandleKey(forms::Keys::Down));
  EXPECT_TRUE(list.HandleKey(forms::Keys::Down));  // stays on the last row
  EXPECT_EQ(list.SelectedIndex(), 1);
  // Unchecks row 1, which began checked. Row 0 was checked by the earlier Space, so "1F" alone
  // remains.
  EXPECT_TRUE(list.HandleKey(forms::Keys::Space));
  EXPECT_EQ(list.CheckedTexts(), std::vector<std::string>{"1F"});
  EXPECT_FALSE(list.HandleKey(forms::Keys::Tab));
  list.SetItemChecked(9, true);  // out of range: ignored
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace plinth::test
