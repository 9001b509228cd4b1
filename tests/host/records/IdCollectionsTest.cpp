/*
 * Exercises the id containers on small hand-made contents: ordered id lists, id maps, packed
 * entity keys with their lists and sets, and group names. The storing tests follow one path: a
 * container writes itself through a DictionaryWriter under a prefix, some raw entries are checked
 * for key, type or value, and a DictionaryReader on the same Dictionary fills another container
 * that must match the first. No state passes between tests, but the calls within one build on each
 * other, so a step added or dropped shifts the positions and counts expected later.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/EntityKey.h"
#include "plinth/host/tools/EntityKeySet.h"
#include "plinth/host/tools/EntityKeys.h"
#include "plinth/host/tools/IdDictionary.h"
#include "plinth/host/tools/LayerGroupNames.h"
#include "plinth/host/tools/UInt32Collection.h"

namespace plinth::tools {
namespace {

// A missing key is reported here, but a value still has to be returned, and fatal gtest assertions
// only work in void functions. Boolean is the fallback because no caller expects it, so the
// caller's own comparison fails as well.
ValueType TypeOf(const Dictionary& d, std::string_view key) {
  const auto index = d.Find(key);
  EXPECT_TRUE(index.has_value()) << key;
  return index ? d.At(*index).Type : ValueType::Boolean;
}

std::vector<std::uint32_t> ValuesOf(const UInt32Collection& c) {
  return {c.begin(), c.end()};
}

TEST(UInt32Collection, KeepsOrderAndDuplicatesWithMembership) {
  UInt32Collection c{10, 20, 10};
  c.Add(30);
  EXPECT_TRUE(c.Insert(0, 5));
  // A position equal to the count is valid and appends; one past it is refused and changes
  // nothing, which is why 99 is absent from the expected list.
  EXPECT_TRUE(c.Insert(c.Count(), 40));
  EXPECT_FALSE(c.Insert(c.Count() + 1, 99));
  EXPECT_EQ(ValuesOf(c), (std::vector<std::uint32_t>{5, 10, 20, 10, 30, 40}));
  EXPECT_EQ(c.IndexOf(10), 1u);
  EXPECT_EQ(c.IndexOf(99), std::nullopt);

  EXPECT_TRUE(c.Remove(10));  // the first of two
  EXPECT_TRUE(c.Contains(10));
  // Removing the 10 at index 1 leaves 5, 20, 10, 30, 40, so the remaining duplicate is now found
  // at 2.
  EXPECT_EQ(c.IndexOf(10), 2u);
  EXPECT_TRUE(c.Remove(10));
  EXPECT_FALSE(c.Contains(10));
  EXPECT_FALSE(c.Remove(10));

  EXPECT_TRUE(c.RemoveAt(0));
  // The count is one past the last index, so nothing is removed.
  EXPECT_FALSE(c.RemoveAt(c.Count()));
  EXPECT_FALSE(c.Contains(5));
  EXPECT_EQ(ValuesOf(c), (std::vector<std::uint32_t>{20, 30, 40}));
  EXPECT_EQ(c[1], 30u);

  c.Clear();
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_FALSE(c.Contains(20));
}

// Short lists are searched in place and long ones counted: membership stays right while a
// list grows past the boundary and shrinks back, duplicates included.
TEST(UInt32Collection, MembershipHoldsAcrossLongAndShortLists) {
  UInt32Collection c;
  for (std::uint32_t id = 1; id <= 40; ++id) c.Add(id % 20);  // 1..19, 0, 1..19, 0
  for (std::uint32_t id = 0; id < 20; ++id) EXPECT_TRUE(c.Contains(id)) << id;
  EXPECT_FALSE(c.Contains(20));
  for (std::uint32_t id = 1; id <= 19; ++id) EXPECT_TRUE(c.Remove(id)) << id;  // the first ones
  // Of 40 values 19 were removed, each at its first occurrence, which leaves 0, 1..19, 0.
  EXPECT_EQ(c.Count(), 21u);
  for (std::uint32_t id = 1; id <= 19; ++id) EXPECT_TRUE(c.Contains(id)) << id;  // the second ones
  while (c.Count() > 3) EXPECT_TRUE(c.RemoveAt(0));
  // Eighteen removals from the front took 0 and 1..17, so only the tail is left and 17 is no
  // longer a member.
  EXPECT_EQ(ValuesOf(c), (std::vector<std::uint32_t>{18, 19, 0}));
  EXPECT_FALSE(c.Contains(17));
  EXPECT_EQ(c.IndexOf(0), 2u);
  // The parentheses matter: they make thirty elements of value 7, where braces would make the two
  // elements 30 and 7.
  const UInt32Collection built(std::vector<std::uint32_t>(30, 7));
  EXPECT_TRUE(built.Contains(7));
  EXPECT_FALSE(built.Contains(8));
  UInt32Collection copy = built;
  // 29 of the 30 equal values go, so membership has to hold until the last one is removed.
  for (int i = 0; i < 29; ++i) EXPECT_TRUE(copy.Remove(7));
  EXPECT_TRUE(copy.Contains(7));
  EXPECT_TRUE(copy.Remove(7));
  EXPECT_FALSE(copy.Contains(7));
}

TEST(UInt32Collection, EqualsIsOrderedAndTakesAbsentAsEmpty) {
  const UInt32Collection empty;
  const UInt32Collection ab{1, 2};
  const UInt32Collection ba{2, 1};
  EXPECT_TRUE(UInt32Collection::Equals(nullptr, nullptr));
  EXPECT_TRUE(UInt32Collection::Equals(nullptr, &empty));
  EXPECT_TRUE(UInt32Collection::Equals(&empty, nullptr));
  EXPECT_FALSE(UInt32Collection::Equals(&ab, nullptr));
  // Both lists hold the same values, so only their order makes them differ.
  EXPECT_FALSE(UInt32Collection::Equals(&ab, &ba));
  EXPECT_TRUE(UInt32Collection::Equals(&ab, &ab));

  UInt32Collection clone = ab.Clone();
  clone.Add(3);
  EXPECT_EQ(ab.Count(), 2u) << "a clone is independent";
}

TEST(UInt32Collection, RoundTripsAsIDsAndReplacesContent) {
  // The values cover a duplicate, 0 as an ordinary id, and the largest 32-bit value, which a
  // signed conversion would turn negative.
  const UInt32Collection ids{7, 0, 4294967295u, 7};
  Dictionary d;
  DictionaryWriter w(d);
  ids.Write(w, "HE.");
  EXPECT_EQ(TypeOf(d, "HE.Count"), ValueType::Int32);
  EXPECT_EQ(TypeOf(d, "HE.2"), ValueType::ID);

  DictionaryReader r(d);
  // The 99 is there to be lost: a read that appended to the old content would keep it.
  UInt32Collection read{99};
  read.Read(r, "HE.");
  EXPECT_EQ(read, ids);
  EXPECT_TRUE(read.Contains(4294967295u));
  EXPECT_FALSE(read.Contains(99));

  Dictionary gaps;
  DictionaryWriter gw(gaps);
  // Index 0 has no key but index 1 does, so the gap is filled in rather than dropped and 8 keeps
  // its position.
  gw.WriteInt32("SE.Count", 2);
  gw.WriteID("SE.1", 8);
  DictionaryReader gr(gaps);
  read.Read(gr, "SE.");
  EXPECT_EQ(ValuesOf(read), (std::vector<std::uint32_t>{0, 8})) << "a missing element is 0";
}

TEST(IdDictionary, MapsOldToNewInInsertionOrder) {
  UInt32Dictionary map;
  EXPECT_TRUE(map.Add(10, 20));
  EXPECT_FALSE(map.Add(10, 30));
  EXPECT_TRUE(map.Add(5, 0));
  // Add refused the second value for 10, while Set overwrites it. The pair stays in first place,
  // and the new key 7 goes to the end.
  map.Set(10, 40);
  map.Set(7, 8);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(map.begin(), map.end());
  EXPECT_EQ(pairs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                       {10, 40}, {5, 0}, {7, 8}}));

  std::uint32_t value = 123;
  // A failed lookup leaves the output variable as it was, so the return value is what tells a
  // missing key from a stored 0.
  EXPECT_FALSE(map.TryGetValue(6, value));
  EXPECT_EQ(value, 123u);
  EXPECT_TRUE(map.TryGetValue(5, value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(map.ContainsKey(7));
  EXPECT_EQ(map.Count(), 3u);

  Int16Dictionary patterns;
  patterns.Add(-1, 101);
  std::int16_t pattern = 0;
  EXPECT_TRUE(patterns.TryGetValue(-1, pattern));
  EXPECT_EQ(pattern, 101);
  // 101 occurs only as a value, and lookups go by key.
  EXPECT_FALSE(patterns.ContainsKey(101));
}

// The full ID is the external ID shifted up by 32 bits plus the entity ID: 3 and 0x80000001 give
// 0x380000001. That entity ID has its top bit set, so a sign-extending conversion would spoil the
// external half.
TEST(EntityKey, PacksExternalIDHighAndEntityIDLow) {
  struct Case {
    std::uint32_t external;
    std::uint32_t entity;
    std::uint64_t full;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, 7, 7},
      {1, 0, 0x1'0000'0000ULL},
      {3, 0x8000'0001u, 0x3'8000'0001ULL},
      {0xFFFF'FFFFu, 0xFFFF'FFFFu, std::numeric_limits<std::uint64_t>::max()},
  };
  for (const Case& c : cases) {
    const EntityKey key(c.external, c.entity);
    EXPECT_EQ(key.FullID(), c.full) << c.external << "/" << c.entity;
    EXPECT_EQ(EntityKey::FromFullID(c.full), key) << c.full;
  }
  EXPECT_LT(EntityKey(0, 0xFFFF'FFFFu), EntityKey(1, 0)) << "keys order as full IDs";

  const std::unordered_set<EntityKey> set{{1, 2}, {2, 1}, {1, 2}};
  EXPECT_EQ(set.size(), 2u);
}

TEST(EntityKeys, RoundTripUnderAnOwnCountKey) {
  // The list keeps the repeated key, unlike EntityKeySet, and the same count key name has to be
  // given to both Write and Read.
  const EntityKeys keys{{5, 10}, {0, 3}, {5, 10}};
  Dictionary d;
  DictionaryWriter w(d);
  keys.Write(w, "ExternalTargetEntities.", "Count.");
  EXPECT_EQ(TypeOf(d, "ExternalTargetEntities.Count."), ValueType::Int32);
  EXPECT_EQ(TypeOf(d, "ExternalTargetEntities.1.ExternalID"), ValueType::UInt32);
  EXPECT_EQ(TypeOf(d, "ExternalTargetEntities.1.EntityID"), ValueType::UInt32);

  DictionaryReader r(d);
  EntityKeys read;
  read.Read(r, "ExternalTargetEntities.", "Count.");
  EXPECT_EQ(read, keys);
  EXPECT_TRUE(read.Contains(EntityKey(0, 3)));
}

TEST(EntityKeySet, AddsOnceAndKeepsFirstInsertionOrder) {
  EntityKeySet set;
  EXPECT_TRUE(set.Add({5, 1}));
  EXPECT_TRUE(set.Add({1, 9}));
  EXPECT_FALSE(set.Add({5, 1}));
  EXPECT_TRUE(set.Add({3, 3}));
  EXPECT_TRUE(set.Remove({1, 9}));
  EXPECT_FALSE(set.Remove({1, 9}));
  EXPECT_TRUE(set.Add({1, 9}));
  // A key that was removed and added again counts as new, so {1, 9} moves behind {3, 3}.
  EXPECT_EQ(set.Keys(), (std::vector<EntityKey>{{5, 1}, {3, 3}, {1, 9}}));
  EXPECT_TRUE(set.Contains({3, 3}));
  EXPECT_TRUE(set.ContainsExternal(5));
  // 9 is present only as an entity ID, which the search by external ID must not match.
  EXPECT_FALSE(set.ContainsExternal(9));
  EXPECT_EQ(set.Count(), 3u);
}

TEST(EntityKeySet, SetEqualsIgnoresOrderAndTakesAbsentAsEmpty) {
  const EntityKeySet a{{1, 1}, {2, 2}};
  const EntityKeySet b{{2, 2}, {1, 1}};
  // Same size as a and one key in common, so comparing counts or finding a single match is not
  // enough to tell them apart.
  const EntityKeySet c{{1, 1}, {2, 3}};
  const EntityKeySet empty;
  EXPECT_TRUE(EntityKeySet::SetEquals(&a, &b));
  EXPECT_FALSE(EntityKeySet::SetEquals(&a, &c));
  EXPECT_TRUE(EntityKeySet::SetEquals(nullptr, &empty));
  EXPECT_FALSE(EntityKeySet::SetEquals(&a, nullptr));
  EXPECT_TRUE(EntityKeySet::SetEquals(nullptr, nullptr));
}

TEST(EntityKeySet, WritesFullIDsInOrderAndReadsThemBack) {
  const EntityKeySet set{{2, 7}, {0, 1}, {0xFFFF'FFFFu, 3}};
  Dictionary d;
  DictionaryWriter w(d);
  set.Write(w, "HEE.");
  std::uint64_t first = 0;
  DictionaryReader check(d);
  ASSERT_TRUE(check.ReadUInt64("HEE.0", first));
  // The key added first is at index 0 although {0, 1} has a smaller full ID: storage follows
  // insertion order, not numeric order.
  EXPECT_EQ(first, EntityKey(2, 7).FullID());

  w.WriteInt32("Dup.Count", 2);
  w.WriteUInt64("Dup.0", 9);
  w.WriteUInt64("Dup.1", 9);

  DictionaryReader r(d);
  EntityKeySet read{{8, 8}};
  read.Read(r, "HEE.");
  EXPECT_EQ(read.Keys(), set.Keys());
  read.Read(r, "Dup.");
  // The full ID 9 unpacks to external 0 and entity 9. Its second copy is dropped, and the keys of
  // the previous read are gone.
  EXPECT_EQ(read.Keys(), (std::vector<EntityKey>{{0, 9}}));
}

// Group names keep the order keys were first set in and replace in place, below and above
// the size from which they are indexed.
TEST(GroupNameDictionary, KeepsOrderAndReplacesInPlaceAtAnySize) {
  for (const int count : {1, 3, 15, 16, 40}) {
    GroupNameDictionary names;
    // Filling from the highest number down makes insertion order the reverse of numeric order, so
    // g0 is last and a sorted result would fail for every count above 1.
    for (int i = count - 1; i >= 0; --i) names.Set("g" + std::to_string(i), "n" + std::to_string(i));
    names.Set("g0", "renamed");
    ASSERT_EQ(names.Count(), static_cast<std::size_t>(count)) << count;
    EXPECT_EQ(names.Keys().front(), "g" + std::to_string(count - 1)) << count;
    EXPECT_EQ(names.Keys().back(), "g0") << count;
    ASSERT_NE(names.Find("g0"), nullptr);
    EXPECT_EQ(*names.Find("g0"), "renamed") << count;
    EXPECT_TRUE(names.ContainsKey("g" + std::to_string(count - 1))) << count;
    EXPECT_FALSE(names.ContainsKey("g" + std::to_string(count))) << count;
    EXPECT_EQ(names.Find("missing"), nullptr);
    GroupNameDictionary copy = names;
    copy.Set("extra", "x");
    EXPECT_EQ(*copy.Find("extra"), "x");
    EXPECT_EQ(copy.Count(), names.Count() + 1);
    EXPECT_FALSE(names.ContainsKey("extra"));
    names.Clear();
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_FALSE(names.ContainsKey("g0"));
    // Setting a name after Clear must start from nothing; a leftover index entry for g0 would lead
    // to a position that no longer exists.
    names.Set("g0", "again");
    EXPECT_EQ(names.Keys(), std::vector<std::string>{"g0"});
  }
}

}  // namespace
}  // namespace plinth::tools
