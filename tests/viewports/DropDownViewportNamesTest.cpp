#include <gtest/gtest.h>

#include "plinth/host/forms/FormManager.h"
#include "plinth/host/forms/Platform.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/viewports/DropDownViewportNames.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;

// A headless screen with a 1-pixel border, 16-pixel rows and a 17-pixel scroll bar.
struct DropDownFixture : ::testing::Test {
  forms::HeadlessPlatform platform;
  forms::ScopedPlatform scope{platform};
  std::vector<std::string> delivered;
  ed::DropDownViewportNamesEditor editor;

  ed::DropDownViewportNames& Open(const std::string& value, forms::Rect cell = {100, 50, 80, 20}) {
    editor.ShowDropDown(nullptr, cell, value, [this](const std::string& v) { delivered.push_back(v); });
    return *editor.CurrentDropDown();
  }
};

TEST(DropDownViewportNamesEditor, DisplayText) {
  const ed::DropDownViewportNamesEditor editor;
  EXPECT_FALSE(editor.IsDialog());
  EXPECT_EQ(editor.ValueToDisplayText(""), "Nothing");
  EXPECT_EQ(editor.ValueToDisplayText("A,B"), "A,B");
  EXPECT_EQ(editor.ValueToDisplayText("\"A\",\"B\""), "A,B");
  EXPECT_EQ(editor.ValueToDisplayText("\"A,B"), "\"A,B");  // not CSV: shown as it is
  EXPECT_EQ(editor.ValueToDisplayText(",A"), ",A");  // an empty first name keeps its place
  EXPECT_EQ(editor.ValueToDisplayText(",,"), ",,");
}

TEST_F(DropDownFixture, OpensWithTheLayoutTicksAndSize) {
  editor.Items = {"1F", "2F", "3F"};
  int shown = 0;
  editor.Shown.push_back([&](ed::DropDownViewportNamesEditor& sender) {
    EXPECT_EQ(&sender, &editor);
    ++shown;
  });
  ed::DropDownViewportNames& w = Open("2F,2f");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.Name, "DropDownViewportNames");
  EXPECT_FALSE(w.ControlBox);
  EXPECT_FALSE(w.ShowInTaskbar);
  EXPECT_EQ(w.BackColor, forms::SystemColor::Window);
  EXPECT_EQ(w.List().Name, "checkedListBox");
  EXPECT_EQ(w.List().Dock, forms::DockStyle::Fill);
  EXPECT_FALSE(w.List().IntegralHeight);
  const std::vector<forms::CheckedListBox::Item> items = {{"1F", false}, {"2F", true}, {"3F", false}};
  EXPECT_EQ(w.List().Items(), items);  // exact match only: "2f" ticks nothing
  // Three rows and the borders, under the cell; the design width (98 + borders) beats the
  // narrower cell.
  EXPECT_EQ(w.Bounds(), (forms::Rect{100, 70, 100, 2 + 3 * 16}));
  EXPECT_TRUE(w.Visible());
  EXPECT_TRUE(application::FormManager::Current().Contains(&w));
}

TEST_F(DropDownFixture, ManyNamesScrollWithinTheMaximumHeight) {
  for (int i = 0; i < 40; ++i) editor.Items.push_back("V" + std::to_string(i));
  // A wide cell sets the width; 300 / 16 = 18 whole rows, plus a scroll bar.
  EXPECT_EQ(Open("", {0, 0, 150, 20}).Bounds(), (forms::Rect{0, 20, 150 + 17, 18 * 16 + 2}));
  platform.Dpi = 192;  // everything designed at 96 doubles, the rows as measured
  EXPECT_EQ(Open("", {0, 0, 150, 20}).Bounds(), (forms::Rect{0, 20, 2 * 98 + 2 + 17, 37 * 16 + 2}));
  platform.ItemHeight = 0;  // a toolkit that cannot measure rows
  EXPECT_EQ(Open("", {0, 0, 150, 20}).Bounds().Height, 2);
}

TEST_F(DropDownFixture, EnterCommitsTheTicksInListOrderAndEscapeCancels) {
  editor.Items = {"1F", "2F", "3F"};
  ed::DropDownViewportNames& w = Open("3F");
  w.List().SetItemChecked(0, true);
  EXPECT_TRUE(w.HandleKey(forms::Keys::Enter));
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(delivered, std::vector<std::string>{"1F,3F"});
  EXPECT_FALSE(application::FormManager::Current().Contains(&w));
  w.RaiseClosed();  // a second close report delivers nothing more
  EXPECT_EQ(delivered.size(), 1u);

  ed::DropDownViewportNames& cancelled = Open("3F");
  cancelled.List().SetItemChecked(1, true);
  EXPECT_TRUE(cancelled.HandleKey(forms::Keys::Escape));
  EXPECT_TRUE(cancelled.Escaped());
  EXPECT_EQ(delivered.size(), 1u);

  ed::DropDownViewportNames& cleared = Open("3F");
  cleared.List().SetItemChecked(2, false);
  EXPECT_FALSE(cleared.HandleKey(forms::Keys::Tab));  // not the window's key
  application::FormManager::Current().CloseDropDowns();  // the application closes it: a commit
  EXPECT_EQ(delivered.back(), "");
}

TEST_F(DropDownFixture, NamesNotOfferedAreDroppedWhenTheWindowCommits) {
  editor.Items = {"1F", "2F"};
  ed::DropDownViewportNames& w = Open("Roof,2F,\"Sec A,B\"");
  EXPECT_EQ(w.NamesNotOffered(), (std::vector<std::string>{"Roof", "Sec A,B"}));
  EXPECT_EQ(w.List().CheckedTexts(), std::vector<std::string>{"2F"});
  w.Close();
  EXPECT_EQ(delivered, std::vector<std::string>{"2F"});
  // A value that is no CSV record names nothing the list offers.
  Open("\"1F").Close();
  EXPECT_EQ(delivered.back(), "");
}

TEST_F(DropDownFixture, OpeningAnotherCommitsTheOneBeforeAndDisposingDeliversNothing) {
  editor.Items = {"1F"};
  Open("1F");
  ed::DropDownViewportNames& second = Open("");
  EXPECT_EQ(delivered, std::vector<std::string>{"1F"});
  EXPECT_EQ(application::FormManager::Current().DropDownCount(), 1u);
  second.Dispose();
  EXPECT_FALSE(second.Visible());
  EXPECT_EQ(delivered.size(), 1u);
  EXPECT_EQ(application::FormManager::Current().DropDownCount(), 0u);
}

// The owner may drop the editor, and with it the window, on the new value: the rest of the
// close must not touch the window.
TEST_F(DropDownFixture, AHandlerMayDeleteTheEditor) {
  auto owned = std::make_unique<ed::DropDownViewportNamesEditor>();
  owned->Items = {"1F"};
  owned->ShowDropDown(nullptr, {0, 0, 50, 20}, "1F", [&](const std::string& v) {
    delivered.push_back(v);
    owned.reset();
  });
  ed::DropDownViewportNames& w = *owned->CurrentDropDown();
  bool closedAfterDelete = false;
  w.Closed.push_back([&] { closedAfterDelete = true; });
  w.HandleKey(forms::Keys::Enter);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(delivered, std::vector<std::string>{"1F"});
  EXPECT_FALSE(closedAfterDelete);
  EXPECT_EQ(application::FormManager::Current().DropDownCount(), 0u);
}

TEST_F(DropDownFixture, AHandlerMayOpenTheNextDropDown) {
  editor.Items = {"1F", "2F"};
  bool reopened = false;
  editor.ShowDropDown(nullptr, {0, 0, 50, 20}, "1F", [&](const std::string& v) {
    delivered.push_back(v);
    reopened = true;
    Open("2F");
  });
  editor.CurrentDropDown()->HandleKey(forms::Keys::Enter);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(delivered, std::vector<std::string>{"1F"});
  ASSERT_NE(editor.CurrentDropDown(), nullptr);
  EXPECT_TRUE(editor.CurrentDropDown()->Visible());
  EXPECT_TRUE(editor.CurrentDropDown()->List().GetItemChecked(1));
}

}  // namespace
}  // namespace plinth::test
