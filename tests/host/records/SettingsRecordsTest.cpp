/*
 * Tests three settings records, for floors, base lines and line patterns, each through a round
 * trip, independent clones and reading into a record that may already hold items. Floating-point
 * values must survive to the last bit, so NaN, negative zero and denormal numbers are used as
 * samples. The pattern tests also cover how numbers are given out: from 101 upward, with gaps
 * filled first, until the 16-bit range is used up.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "plinth/host/tools/ArchitectureBaseLineSetting.h"
#include "plinth/host/tools/CustomPatterns.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/FloorHeightSetting.h"

namespace plinth::tools {
namespace {

// Reading goes into a fresh default record, so a match cannot come from values left in the
// original.
template <class Record>
Record RoundTrip(const Record& record, std::string_view prefix = "Item.") {
  Dictionary d;
  DictionaryWriter w(d);
  record.Write(w, prefix);
  DictionaryReader r(d);
  Record read;
  read.Read(r, prefix);
  return read;
}

// Float comparison treats NaN as unequal to itself and -0 as equal to 0. Comparing the raw bits
// avoids both and also tells one NaN payload from another.
std::vector<std::uint32_t> BitsOf(const std::vector<float>& values) {
  std::vector<std::uint32_t> bits;
  for (float v : values) bits.push_back(std::bit_cast<std::uint32_t>(v));
  return bits;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FloorHeightSetting, RoundTripsEveryBitAndEqualsItsCopy) {
  FloorHeightSetting floors;
  floors.AddFloor("1F", 0.0, 3500.0);
  // The height is negative zero, which an ordinary comparison could not tell from 0.0; the signbit
  // check below confirms that the sign survived.
  floors.AddFloor({"2F", 3500.1, -0.0});
  floors.AddFloor("", kNaN, std::numeric_limits<double>::denorm_min());

  const FloorHeightSetting read = RoundTrip(floors);
  EXPECT_TRUE(read.IsEqual(floors)) << "NaN and -0 compare by their bits";
  EXPECT_TRUE(std::signbit(read.Floor(1)->Height));
  EXPECT_EQ(read.FloorCount(), 3u);
  EXPECT_EQ(read.Floor(3), nullptr);

  FloorHeightSetting other = floors.Clone();
  other.AddFloor("RF", 7000.0, 0.0);
  EXPECT_EQ(floors.FloorCount(), 3u) << "a clone is independent";
  EXPECT_FALSE(other.IsEqual(floors));
  other.Copy(floors);
  EXPECT_EQ(other, floors);
  other.ClearFloor();
  EXPECT_EQ(other.FloorCount(), 0u);
}

TEST(FloorHeightSetting, ReadToleratesMissingKeysAndReplacesFloors) {
  Dictionary d;
  DictionaryWriter w(d);
  // Each floor lacks some keys: floor 0 has only a name and floor 1 only a height. The missing
  // fields read as an empty text or 0.0, and both floors still count.
  w.WriteInt32("Item.Count", 2);
  w.WriteString("Item.0.Name", "B1");
  w.WriteDouble("Item.1.Height", 4000.0);
  DictionaryReader r(d);
  FloorHeightSetting floors;
  floors.AddFloor("old", 1.0, 1.0);
  floors.Read(r, "Item.");
  ASSERT_EQ(floors.FloorCount(), 2u);
  EXPECT_EQ(*floors.Floor(0), (FloorHeightSetting::Item{"B1", 0.0, 0.0}));
  EXPECT_EQ(*floors.Floor(1), (FloorHeightSetting::Item{"", 0.0, 4000.0}));

  Dictionary empty;
  DictionaryReader er(empty);
  // Without a count key the read leaves no floors, so the two from the previous read do not
  // linger.
  floors.Read(er, "Item.");
  EXPECT_EQ(floors.FloorCount(), 0u);
}

TEST(ArchitectureBaseLineSetting, RoundTripsAndClonesIndependently) {
  ArchitectureBaseLineSetting grid;
  grid.Add("X1", {0, 0, 0}, {0, 20000, 0});
  grid.Add({"Y1", {-1.5, 0.1, kNaN}, {30000, 0, 0}});
  const ArchitectureBaseLineSetting read = RoundTrip(grid, "");
  EXPECT_TRUE(read.IsEqual(grid));
  EXPECT_EQ(read.Line(0)->Name, "X1");
  EXPECT_EQ(read.Line(1)->Start.Y, 0.1);
  EXPECT_EQ(read.Line(2), nullptr);

  ArchitectureBaseLineSetting clone = grid.Clone();
  clone.Clear();
  EXPECT_EQ(grid.Count(), 2u);
  clone.Copy(grid);
  EXPECT_EQ(clone, grid);
}

TEST(CustomPatterns, NumbersFromTheLowestFreeNumberAtOrAbove101) {
  CustomPatterns patterns;
  EXPECT_EQ(patterns.Add("dash", {5.0f, 2.0f}), 101);
  EXPECT_EQ(patterns.Add("dot", {0.5f, 1.0f}), 102);
  EXPECT_EQ(patterns.Add("chain", {5.0f, 1.0f, 1.0f, 1.0f}), 103);
  // Freeing 102 while 103 is in use leaves a gap. The next Add fills it, and the one after goes on
  // with 104, because the lowest free number is taken rather than the highest plus one.
  EXPECT_TRUE(patterns.Remove(102));
  EXPECT_FALSE(patterns.Remove(102));
  EXPECT_EQ(patterns.Add("again", {1.0f}), 102) << "a freed number is given again";
  EXPECT_EQ(patterns.Add("next", {}), 104);
  EXPECT_TRUE(patterns.Remove(101));
  EXPECT_EQ(patterns.Add("first", {2.0f}), 101);

  std::vector<std::int16_t> order;
  // Values come in order of number, not of insertion: "first" was added last but leads with 101.
  for (const auto& item : patterns.Values()) order.push_back(item.ID);
  EXPECT_EQ(order, (std::vector<std::int16_t>{101, 102, 103, 104}));
}

TEST(CustomPatterns, NumbersBelow101DoNotTakePartAndAFullTableRefuses) {
  Dictionary d;
  DictionaryWriter w(d);
  w.WriteInt32("Item.Count", 2);
  // These numbers enter through Read, since Add gives none below 101. The item numbered 7 does not
  // pull the search down, and 105 is skipped when reached: 101 to 104 are given, then 106.
  w.WriteInt16("Item.0.ID", 105);
  w.WriteInt16("Item.1.ID", 7);
  DictionaryReader r(d);
  CustomPatterns patterns;
  patterns.Read(r, "Item.");
  EXPECT_EQ(patterns.Add("a", {}), 101);
  for (int expected = 102; expected <= 104; ++expected) EXPECT_EQ(patterns.Add("b", {}), expected);
  EXPECT_EQ(patterns.Add("c", {}), 106);

  // Adds until the table refuses with -1. Each pass takes one free number, so the loop ends once
  // 32767, the largest 16-bit signed value, is in use.
  while (patterns.Add("fill", {}) != -1) {
  }
  // The numbers 101 to 32767 make 32667 items, and the item numbered 7 adds one more, giving
  // 32668.
  EXPECT_EQ(patterns.Count(), 32767u - 101u + 1u + 1u);
  EXPECT_TRUE(patterns.Contains(32767));
  EXPECT_EQ(patterns.Add("more", {}), -1);
  EXPECT_TRUE(patterns.Remove(20000));
  EXPECT_EQ(patterns.Add("more", {}), 20000);
}

TEST(CustomPatterns, FindsByNameAndPattern) {
  CustomPatterns patterns;
  patterns.Add("dash", {5.0f, 2.0f});
  patterns.Add("dash", {6.0f, 2.0f});
  patterns.Add("dot", {0.5f, 1.0f});
  // Two patterns share this name, and the search by name alone gives the one with the lower
  // number. Adding the pattern to the search selects 102.
  EXPECT_EQ(patterns.Find("dash"), 101);
  EXPECT_EQ(patterns.Find("dash", {6.0f, 2.0f}), 102);
  // Name and pattern must match on the same item: {6, 2} exists, but under "dash".
  EXPECT_EQ(patterns.Find("dot", {6.0f, 2.0f}), -1);
  EXPECT_EQ(patterns.Find("none"), -1);
  EXPECT_TRUE(patterns.IsEqualPattern(103, {0.5f, 1.0f}));
  EXPECT_FALSE(patterns.IsEqualPattern(103, {0.5f}));
  // An unknown number is not equal even to an empty pattern, so a missing item cannot be mistaken
  // for one without values.
  EXPECT_FALSE(patterns.IsEqualPattern(999, {}));
  EXPECT_TRUE(patterns.Contains(102));
  EXPECT_FALSE(patterns.Contains(104));
}

TEST(CustomPatterns, RoundTripsPatternBitsAndClonesIndependently) {
  const std::vector<float> odd = {-0.0f, std::numeric_limits<float>::denorm_min(),
                                  std::bit_cast<float>(0x7FC01234u), 0.1f, 3.4e38f};
  CustomPatterns patterns;
  patterns.Add("odd", odd);
  patterns.Add("", {});
  const CustomPatterns read = RoundTrip(patterns);
  EXPECT_EQ(read, patterns);
  ASSERT_EQ(read.Count(), 2u);
  EXPECT_EQ(BitsOf(read.Values()[0].Pattern), BitsOf(odd));
  // True although the pattern contains a NaN, so the comparison goes by bits and not by float
  // equality.
  EXPECT_TRUE(read.IsEqualPattern(101, odd));

  CustomPatterns clone = patterns.Clone();
  clone.Clear();
  EXPECT_EQ(patterns.Count(), 2u);
  clone.Copy(patterns);
  EXPECT_TRUE(clone.IsEqual(patterns));
}

TEST(CustomPatterns, ReadDropsItemsWithoutNumberAndKeepsTheLastOfANumber) {
  Dictionary d;
  DictionaryWriter w(d);
  // Item 1 has no number and is dropped, and the second item numbered 120 replaces the first. Of
  // the four, 110 and 120 remain, sorted by number although 120 was read first.
  w.WriteInt32("Item.Count", 4);
  w.WriteInt16("Item.0.ID", 120);
  w.WriteString("Item.0.Name", "first");
  w.WriteString("Item.1.Name", "no number");
  w.WriteInt16("Item.2.ID", 110);
  w.WriteInt16("Item.3.ID", 120);
  w.WriteString("Item.3.Name", "second");
  // The nested list claims two values but stores only index 1, so index 0 is filled with 0 and the
  // pattern becomes {0, 4}.
  w.WriteInt32("Item.3.Pattern.Count", 2);
  w.WriteSingle("Item.3.Pattern.1", 4.0f);
  DictionaryReader r(d);
  CustomPatterns patterns;
  patterns.Add("replaced", {});
  patterns.Read(r, "Item.");
  ASSERT_EQ(patterns.Count(), 2u);
  EXPECT_EQ(patterns.Values()[0].ID, 110);
  EXPECT_EQ(patterns.Values()[1].Name, "second");
  EXPECT_EQ(patterns.Values()[1].Pattern, (std::vector<float>{0.0f, 4.0f}));
  EXPECT_EQ(patterns.Find("replaced"), -1);
}

}  // namespace
}  // namespace plinth::tools
