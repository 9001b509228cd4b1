/*
 * Drives the viewport-names drop-down through real Qt widgets and checks that ticks, keys and
 * closing reach the editor's window object and its commit handler. `Open` shows the drop-down for
 * a cell value and collects each committed string in `delivered`; tests then act on the Qt list
 * and compare both sides. A `QApplication` must exist before any of these tests runs, so the file
 * has its own `main`.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "plinth/host/forms/FormManager.h"
#include "plinth/host/forms/Platform.h"
#include "plinth/viewports/DropDownViewportNames.h"
#include "plinth/viewports/ui/QtPlatform.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;

// The viewport-names editor with the Qt window behind it.
struct DropDownWindow : ::testing::Test {
  // Member order matters: the platform is built and put in scope before the editor can open a
  // window, and the editor is destroyed before either of them.
  ed::ui::QtPlatform platform;
  forms::ScopedPlatform scope{platform};
  std::vector<std::string> delivered;
  ed::DropDownViewportNamesEditor editor;

  ed::DropDownViewportNames& Open(const std::string& value) {
    editor.ShowDropDown(nullptr, {40, 30, 60, 20}, value, [this](const std::string& v) { delivered.push_back(v); });
    ed::DropDownViewportNames& w = *editor.CurrentDropDown();
    QWidget* view = platform.ViewOf(w);
    // EXPECT and not ASSERT, because ASSERT macros return without a value and this function
    // returns a reference. The check below therefore guards the null case itself.
    EXPECT_NE(view, nullptr);
    if (view) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    return w;
  }

  QListWidget& List(ed::DropDownViewportNames& w) { return *platform.ListOf(w); }
};

TEST_F(DropDownWindow, ShowsTheNamesTickedAtTheCell) {
  editor.Items = {"1F", "2F", "3F"};
  ed::DropDownViewportNames& w = Open("2F");
  QWidget* view = platform.ViewOf(w);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->objectName(), "DropDownViewportNames");
  EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(view->geometry(), QRect(w.Bounds().X, w.Bounds().Y, w.Bounds().Width, w.Bounds().Height));
  // The cell starts at Y 30 and is 20 high, so the window starts at 50.
  EXPECT_EQ(w.Bounds().Y, 50);  // under the cell
  QListWidget& list = List(w);
  EXPECT_EQ(list.objectName(), "checkedListBox");
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(0)->text(), "1F");
  EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
  // Three measured rows fit without scrolling.
  EXPECT_GT(w.List().ItemHeight, 0);
  EXPECT_EQ(w.Bounds().Height, 2 * platform.BorderHeight() + 3 * w.List().ItemHeight);
  EXPECT_TRUE(application::FormManager::Current().Contains(&w));
}

TEST_F(DropDownWindow, TickWithTheKeyboardAndCommitWithEnter) {
  editor.Items = {"1F", "2F", "3F"};
  ed::DropDownViewportNames& w = Open("3F");
  QListWidget& list = List(w);
  list.setFocus();
  list.setCurrentRow(0);
  QTest::keyClick(&list, Qt::Key_Space);  // the list's own handling ticks the row
  EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
  // The tick made in the Qt list has been carried over to the window's own list.
  EXPECT_TRUE(w.List().GetItemChecked(0));
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_FALSE(w.Visible());
  // Names are joined in the order of `Items`, not of ticking: 3F was ticked first but comes last.
  EXPECT_EQ(delivered, std::vector<std::string>{"1F,3F"});
  EXPECT_FALSE(application::FormManager::Current().Contains(&w));
}

TEST_F(DropDownWindow, EscapeClosesWithoutCommitting) {
  editor.Items = {"1F", "2F"};
  ed::DropDownViewportNames& w = Open("");
  QListWidget& list = List(w);
  // Changing the state in code sends the same item-changed signal as a click, so the window's list
  // follows.
  list.item(1)->setCheckState(Qt::Checked);  // a click on the box
  EXPECT_TRUE(w.List().GetItemChecked(1));
  QTest::keyClick(&list, Qt::Key_Escape);
  EXPECT_FALSE(w.Visible());
  EXPECT_TRUE(delivered.empty());
}

TEST_F(DropDownWindow, ClosedByTheApplicationItCommitsOnce) {
  editor.Items = {"1F", "2F"};
  ed::DropDownViewportNames& w = Open("1F,Roof");
  List(w).item(1)->setCheckState(Qt::Checked);
  application::FormManager::Current().CloseDropDowns();
  EXPECT_FALSE(platform.ViewOf(w)->isVisible());
  // The window has already committed, so this second close must not deliver again.
  w.Close();
  // "Roof" is not among the items, yet it is kept and placed after the listed names.
  EXPECT_EQ(delivered, std::vector<std::string>{"1F,2F,Roof"});
}

// A handler that opens the next drop-down at once replaces the window whose key is still
// being handled: its view must outlive the key press.
TEST_F(DropDownWindow, AHandlerMayOpenTheNextDropDown) {
  editor.Items = {"1F", "2F"};
  int opened = 0;
  const auto reopen = [&](const std::string& value) {
    delivered.push_back(value);
    // Only the first delivery opens another drop-down, and that one gets a plain handler, so the
    // chain ends there.
    if (opened++ == 0)
      editor.ShowDropDown(nullptr, {0, 0, 50, 20}, "2F", [this](const std::string& v) { delivered.push_back(v); });
  };
  editor.ShowDropDown(nullptr, {0, 0, 50, 20}, "1F", reopen);
  // This list belongs to the first window. After the key press it may be gone, so the checks below
  // ask for the current one again.
  QListWidget* list = platform.ListOf(*editor.CurrentDropDown());
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_Return);
  // No event loop runs here, so pending deletions are carried out explicitly; a view deleted too
  // early or the wrong one would show up in the checks that follow.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(editor.CurrentDropDown(), nullptr);
  EXPECT_TRUE(editor.CurrentDropDown()->Visible());
  // Just the first window's value: the second is still open and has committed nothing.
  EXPECT_EQ(delivered, std::vector<std::string>{"1F"});
  EXPECT_EQ(platform.ListOf(*editor.CurrentDropDown())->item(1)->checkState(), Qt::Checked);
}

TEST_F(DropDownWindow, ManyNamesScroll) {
  for (int i = 0; i < 60; ++i) editor.Items.push_back("Viewport " + std::to_string(i));
  ed::DropDownViewportNames& w = Open("");
  // Integer division keeps whole rows only: with a row height of 16, 300 / 16 gives 18 rows and a
  // list 288 high.
  const int rows = 300 / w.List().ItemHeight;
  EXPECT_EQ(w.Bounds().Height, rows * w.List().ItemHeight + 2 * platform.BorderHeight());
  EXPECT_EQ(w.Bounds().Width, w.ClientSize().Width + 2 * platform.BorderHeight());
  EXPECT_GT(w.Bounds().Width, 98 + 2 * platform.BorderHeight());  // wider by the scroll bar
}

}  // namespace
}  // namespace plinth::test

// GoogleTest goes first so that it takes its own flags out of the arguments before Qt reads them.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // Widgets need a living QApplication, so it stays in scope until all tests have returned.
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
