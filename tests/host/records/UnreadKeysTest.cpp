#include <gtest/gtest.h>

#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::tools {
namespace {

// A reader remembers which keys were asked for; the rest goes back with the row unchanged.
TEST(UnreadKeys, KeysNeverAskedForAreKeptAndWrittenAfterTheWrittenOnes) {
  Dictionary stored;
  DictionaryWriter w(stored);
  w.WriteInt32("Known", 1);
  w.WriteString("FromNewerVersion", "x");
  w.WriteDouble("AskedWithOtherType", 2.5);
  w.WriteBoolean("Dropped", true);

  DictionaryReader r(stored);
  std::int32_t known = 0;
  std::int32_t wrongType = 0;
  bool absent = false;
  EXPECT_TRUE(r.ReadInt32("Known", known));
  EXPECT_FALSE(r.ReadInt32("AskedWithOtherType", wrongType));
  EXPECT_TRUE(r.ReadBoolean("Dropped", absent));
  EXPECT_FALSE(r.ReadBoolean("Missing", absent));

  const Dictionary unread = r.UnreadEntries();
  ASSERT_EQ(unread.Count(), 1u);
  EXPECT_EQ(unread.At(0).Key, "FromNewerVersion");

  // The entity writes "Known" again and stops writing "Dropped"; a written key wins over a kept one.
  Dictionary rewritten;
  DictionaryWriter w2(rewritten);
  w2.WriteInt32("Known", 7);
  w2.WriteString("FromNewerVersion", "entity wrote it");
  Dictionary kept = unread;
  DictionaryWriter(kept).WriteString("AlsoKept", "y");
  w2.KeepUnwritten(kept);
  ASSERT_EQ(rewritten.Count(), 3u);
  EXPECT_EQ(rewritten.At(2).Key, "AlsoKept");
  std::string text;
  DictionaryReader(rewritten).ReadString("FromNewerVersion", text);
  EXPECT_EQ(text, "entity wrote it");
  EXPECT_FALSE(rewritten.Find("Dropped"));
}

TEST(UnreadKeys, AReaderThatAskedNothingKeepsEverything) {
  Dictionary stored;
  DictionaryWriter(stored).WriteInt16("A", 1);
  DictionaryWriter(stored).WriteInt16("B", 2);
  EXPECT_EQ(DictionaryReader(stored).UnreadEntries(), stored);
  EXPECT_TRUE(DictionaryReader(Dictionary{}).UnreadEntries().IsEmpty());
}

// ReadAll answers what UnreadEntries().IsEmpty() would, at the edges of the inline bits
// (64 per word, 256 in all) and beyond them.
TEST(UnreadKeys, ReadAllAgreesWithTheUnreadEntries) {
  for (const std::size_t count : {0u, 1u, 63u, 64u, 65u, 256u, 257u, 300u}) {
    for (const std::size_t skipped : {count, std::size_t{0}, count / 2, count - 1}) {
      if (count == 0 && skipped != 0) continue;
      SCOPED_TRACE(std::to_string(count) + " keys, skipping " + std::to_string(skipped));
      Dictionary stored;
      DictionaryWriter w(stored);
      for (std::size_t i = 0; i < count; ++i) w.WriteInt32("K" + std::to_string(i), 1);
      DictionaryReader r(stored);
      std::int32_t v = 0;
      for (std::size_t i = 0; i < count; ++i)
        if (i != skipped) r.ReadInt32("K" + std::to_string(i), v);
      EXPECT_EQ(r.ReadAll(), r.UnreadEntries().IsEmpty());
      EXPECT_EQ(r.ReadAll(), skipped >= count);
    }
  }
}

}  // namespace
}  // namespace plinth::tools
