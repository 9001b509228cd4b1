/*
 * Checks that paper sizes and paper names convert into each other, and that the database's tab
 * panel is a cached view of its layouts. The tab panel check depends on its order of calls: it
 * builds the panel, changes a layout behind it, reads the old values, then invalidates the panel
 * and reads the new ones.
 */
#include <gtest/gtest.h>

#include <set>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"

namespace plinth::test {
namespace {

using drawing::Layout;
using math::SizeF;

// An empty Name marks a size that matches no paper; FullName then holds the plain dimensions, or
// nothing for the empty size.
struct PaperCase {
  SizeF Size;
  const char *Name;
  const char *FullName;
};

TEST(LayoutPaperTest, SizesGiveTheirPaperNamesEitherWayRound) {
  const PaperCase cases[] = {
      {{420, 297}, "A3", "A3 Landscape"},
      {{297, 420}, "A3", "A3 Portrait"},
      {{1189, 841}, "A0", "A0 Landscape"},
      {{105, 148}, "A6", "A6 Portrait"},
      {{1414, 1000}, "B0", "B0 Landscape"},
      {{176, 250}, "B5", "B5 Portrait"},
      {{279.4f, 215.9f}, "Letter", "Letter Landscape"},
      {{216, 356}, "Legal", "Legal Portrait"},
      {{431.8f, 279.4f}, "Tabloid", "Tabloid Landscape"},
      {{1117.6f, 863.6f}, "ANSI E", "ANSI E Landscape"},
      // Within half a millimetre only.
      {{420.4f, 296.6f}, "A3", "A3 Landscape"},
      {{420.6f, 297}, "", "420.6 x 297"},
      {{500, 300}, "", "500 x 300"},
      {{0, 0}, "", ""},
  };
  for (const PaperCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.Size.Width) + " x " +
                 std::to_string(c.Size.Height));
    // 420.4 x 296.6 is 0.4 off on each side and is still A3, while 420.6 is 0.6 off, and that one
    // side is enough to fall back to the dimensions.
    EXPECT_EQ(Layout::SizeToPaperName(c.Size), c.Name);
    EXPECT_EQ(Layout::SizeToPaperFullName(c.Size), c.FullName);
  }
}

TEST(LayoutPaperTest, NamesGiveTheirSizesAndUnknownNamesTheEmptySize) {
  EXPECT_EQ(Layout::PaperNameToSize("A3"),
            SizeF(420, 297)); // a short name lies landscape
  EXPECT_EQ(Layout::PaperNameToSize("A3 Portrait"), SizeF(297, 420));
  EXPECT_EQ(Layout::PaperNameToSize("  a1 landscape "), SizeF(841, 594));
  EXPECT_EQ(Layout::PaperNameToSize("ansi d"), SizeF(863.6f, 558.8f));
  // Dimension text such as "500 x 300" is not read back into a size, and the orientation needs a
  // blank before it.
  for (const char *unknown :
       {"", "A7", "nonsense", "A3 Sideways", "A3Portrait", "500 x 300"})
    EXPECT_EQ(Layout::PaperNameToSize(unknown), SizeF(0, 0)) << unknown;
  // Every full name leads back to its size.
  for (SizeF s : {SizeF(594, 841), SizeF(500, 353), SizeF(355.6f, 215.9f)})
    EXPECT_EQ(Layout::PaperNameToSize(Layout::SizeToPaperFullName(s)), s);
}

TEST(LayoutPaperTest, TabGroupTextNamesTabsWithoutGroupUnset) {
  Layout r(1);
  EXPECT_EQ(r.TabGroupText(), "Unset");
  r.TabGroup = "Plans";
  EXPECT_EQ(r.TabGroupText(), "Plans");
}

TEST(TabPanelTest,
     ShowsTheLayoutOrderFirstThenUnlistedLayoutsAndRebuildsWhenInvalidated) {
  databases::Database db;
  for (std::uint32_t id : {5u, 2u, 8u}) {
    auto r = std::make_unique<Layout>(id);
    r->Name = "L" + std::to_string(id);
    db.Layouts().Add(std::move(r));
  }
  // 8 keeps its first place only, 99 is skipped, and 2, which is not listed, goes to the end: 8,
  // 5, 2.
  db.LayoutOrder() = {8, 99, 5, 8}; // an ID without record and one listed twice
  db.UpdateTabPanel();
  ASSERT_EQ(db.TabPanel().Tabs().size(), 3u);
  EXPECT_EQ(db.TabPanel().Tabs()[0].LayoutID, 8u);
  EXPECT_EQ(db.TabPanel().Tabs()[1].LayoutID, 5u);
  EXPECT_EQ(db.TabPanel().Tabs()[2].LayoutID, 2u);

  // The index is the layout's ID, not its position: this is the record that Find(2) shows below.
  db.Layouts()[2]->Name = "Renamed";
  db.Layouts()[2]->TabHide = true;
  EXPECT_EQ(db.TabPanel().Find(2)->Name,
            "L2"); // the panel shows what it last read
  db.InvalidateTabPanel();
  EXPECT_EQ(db.TabPanel().Find(2)->Name, "Renamed");
  EXPECT_TRUE(db.TabPanel().Find(2)->TabHide);
  // Reading the panel after the invalidation brings in the new values without counting as another
  // UpdateTabPanel request.
  EXPECT_EQ(db.RequestCount("UpdateTabPanel"), 1u);
  EXPECT_EQ(db.RequestCount("InvalidateTabPanel"), 1u);
}

// The listed names are the ones the size look-up takes, each once, and only those.
TEST(LayoutPaper, PaperNamesListEveryNameTheLookUpTakes) {
  const std::vector<std::string> names = drawing::Layout::PaperNames();
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(names.front(), "A0");
  EXPECT_EQ(names.back(), "ANSI E");
  for (const std::string &name : names) {
    const math::SizeF size = drawing::Layout::PaperNameToSize(name);
    EXPECT_GT(size.Width, size.Height) << name;
    EXPECT_EQ(drawing::Layout::SizeToPaperName(size), name);
  }
  // The set drops duplicates, so equal counts mean no name is listed twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

} // namespace
} // namespace plinth::test
