/*
 * Checks a store of text settings by key: setting, lookup with and without a default, removal by
 * prefix, and the round trip through a Dictionary. An absent key and an empty text are kept apart
 * throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/SettingsProvider.h"

namespace plinth::tools {
namespace {

TEST(SettingsProvider, KeepsKeysInOrderAndRemovesAPrefixFamilyOnly) {
  SettingsProvider s;
  s.SetString("b", "2");
  // The dot belongs to the prefix removed below, so the entries ending in .0 and .12 go, while the
  // bare name and the one followed by X stay.
  s.SetString("SearchPanelBeamComfirmed.0", "1");
  s.SetString("SearchPanelBeamComfirmed.12", "");
  s.SetString("SearchPanelBeamComfirmed", "not of the family");
  s.SetString("SearchPanelBeamComfirmedX", "nor this");
  s.SetString("b", "3");
  EXPECT_EQ(s.GetString("b"), "3");
  EXPECT_EQ(s.GetString("missing"), std::nullopt);
  EXPECT_EQ(s.GetString("missing", ""), "");
  EXPECT_EQ(s.GetString("SearchPanelBeamComfirmed.12", "default"), "") << "an empty text is held";

  EXPECT_EQ(s.RemoveKeysStartingWith("SearchPanelBeamComfirmed."), 2u);
  // Keys come back sorted, not in the order they were set: "b" was set first but follows the names
  // starting with a capital S.
  EXPECT_EQ(s.Keys(), (std::vector<std::string>{"SearchPanelBeamComfirmed",
                                                "SearchPanelBeamComfirmedX", "b"}));
  EXPECT_EQ(s.RemoveKeysStartingWith("zzz"), 0u);
  EXPECT_TRUE(s.Remove("b"));
  EXPECT_FALSE(s.Remove("b"));
}

TEST(SettingsProvider, RoundTripsAndReadsDamagedEntriesSafely) {
  SettingsProvider s;
  s.SetString("Key", "Value");
  s.SetString("", "an empty key is a key");
  s.SetString("日本語", "値|1");
  Dictionary d;
  DictionaryWriter w(d);
  s.Write(w, "Item.");
  DictionaryReader r(d);
  SettingsProvider back;
  back.SetString("old", "dropped by the read");
  back.Read(r, "Item.");
  EXPECT_EQ(back, s);
  EXPECT_TRUE(SettingsProvider::Equal(back, s));

  Dictionary damaged;
  DictionaryWriter dw(damaged);
  // Entry 1 lacks its key and is dropped, unlike the empty key above, which was stored and
  // survives. Entries 0 and 2 share "a", so the later value remains.
  dw.WriteInt32("Item.Count", 3);
  dw.WriteString("Item.0.Key", "a");
  dw.WriteString("Item.0.Value", "first");
  dw.WriteString("Item.1.Value", "no key");
  dw.WriteString("Item.2.Key", "a");
  dw.WriteString("Item.2.Value", "later");
  DictionaryReader dr(damaged);
  back.Read(dr, "Item.");
  EXPECT_EQ(back.Count(), 1u);
  EXPECT_EQ(back.GetString("a"), "later");
}

}  // namespace
}  // namespace plinth::tools
