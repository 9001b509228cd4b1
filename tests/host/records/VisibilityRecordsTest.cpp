/*
 * Tests the display records that hold per-layer flags, opacities, print designs, floor lists,
 * double or single status and a clip box. A typed suite runs one contract over all ten record
 * types: write and read back, compare with an absent record, clone and copy. Its data comes from
 * the SampleOf overload that Sample selects, and RoundTrip carries it through an in-memory
 * Dictionary under the prefix "P.". The tests after it pin what differs by type, such as defaults,
 * refused values, entry order and damaged entries. Several of them write keys by hand, so they
 * also fix the key names that the records read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "plinth/host/drawing/ExternalDoubleSingleStatus.h"
#include "plinth/host/drawing/FloorMask.h"
#include "plinth/host/drawing/Mask.h"
#include "plinth/host/drawing/Opacities.h"
#include "plinth/host/drawing/PrintDesigns.h"
#include "plinth/host/drawing/ViewportClip.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IdDictionary.h"

namespace plinth::drawing {
namespace {

using tools::Dictionary;
using tools::DictionaryReader;
using tools::DictionaryWriter;
using tools::EntityKey;

// A record of each kind with a few entries, for the behaviour they all share.
Mask SampleOf(const Mask*) {
  // The unnamed pointer parameter only selects the overload and is never read. The IDs go in out
  // of order, 30 before 4, so equality after a round trip cannot rest on insertion order.
  Mask m;
  m.Set(30, Mask::Flags::Hidden);
  m.Set(4, Mask::Flags::Locked | Mask::Flags::NoPrint);
  return m;
}
ExternalMask SampleOf(const ExternalMask*) {
  ExternalMask m;
  // GetMask makes the inner mask if there is none and hands back a reference, so the change lands
  // in the record itself.
  m.GetMask(9).SetDisplay(1, false);
  m.GetMask(2).SetLocked(5, true);
  return m;
}
PrintDesigns SampleOf(const PrintDesigns*) {
  PrintDesigns p;
  p.Set(8, {false, 0, 0, 0});
  // The -1 sends a negative number through the dictionary as well.
  p.Set(3, {true, 7, 22, -1});
  return p;
}
ExternalPrintDesigns SampleOf(const ExternalPrintDesigns*) {
  ExternalPrintDesigns p;
  p.Set(4, 1, PrintDesign{true, 3, 0, 0});
  return p;
}
Opacities SampleOf(const Opacities*) {
  Opacities o;
  // Opacity 0 is kept as an entry, whereas 100 is the default and would leave none.
  o.Set(2, 0);
  o.Set(1, 55);
  return o;
}
ExternalOpacities SampleOf(const ExternalOpacities*) {
  ExternalOpacities o;
  o.Set(1, 1, 40);
  o.Set(3, 7, 99);
  return o;
}
FloorMask SampleOf(const FloorMask*) {
  FloorMask f;
  f.Set(6, {"3F", "1F"});
  f.Set(2, {"B1"});
  return f;
}
ExternalFloorMask SampleOf(const ExternalFloorMask*) {
  ExternalFloorMask f;
  f.Set(5, 6, {"2F"});
  return f;
}
ExternalDoubleSingleStatus SampleOf(const ExternalDoubleSingleStatus*) {
  ExternalDoubleSingleStatus s;
  // The first number of a key is the external reference, the second the entity in it.
  s.Set({2, 10}, DoubleSingleStatus::Single);
  s.Set({1, 99}, DoubleSingleStatus::Double);
  return s;
}
ViewportClip SampleOf(const ViewportClip*) {
  // The corners are given mixed: X runs from 10 down to -10, Y from 20 down to 0, Z from -5 up to
  // 5. The clip box has them sorted per axis, with its Min at (-10, 0, -5).
  return ViewportClip(math::Box({10, 20, -5}, {-10, 0, 5}));
}

// A typed null pointer picks the SampleOf overload for Record and is never dereferenced. A further
// record type needs its own overload and a place in Records.
template <class Record>
Record Sample() {
  return SampleOf(static_cast<const Record*>(nullptr));
}

// Reads into a record that Sample has already filled, so an entry that survives the read shows up
// as a difference. If out is given, it receives the dictionary, for tests that look at single
// keys.
template <class Record>
Record RoundTrip(const Record& record, Dictionary* out = nullptr) {
  Dictionary d;
  DictionaryWriter w(d);
  record.Write(w, "P.");
  DictionaryReader r(d);
  Record read = Sample<Record>();  // Read replaces whatever was there
  read.Read(r, "P.");
  if (out) *out = d;
  return read;
}

template <class Record>
class VisibilityRecord : public testing::Test {};

using Records = testing::Types<Mask, ExternalMask, PrintDesigns, ExternalPrintDesigns, Opacities,
                               ExternalOpacities, FloorMask, ExternalFloorMask,
                               ExternalDoubleSingleStatus, ViewportClip>;
// Has to stand before the TYPED_TESTs, which take their list of types from it.
TYPED_TEST_SUITE(VisibilityRecord, Records);

TYPED_TEST(VisibilityRecord, RoundTripsAndReadsAnEmptyDictionaryAsEmpty) {
  const TypeParam sample = Sample<TypeParam>();
  // An empty sample would let the checks on clearing and replacing pass without proving anything.
  ASSERT_FALSE(sample.IsEmpty());
  EXPECT_TRUE(RoundTrip(sample).Equals(sample));
  EXPECT_TRUE(RoundTrip(TypeParam()).IsEmpty());

  Dictionary empty;
  DictionaryReader r(empty);
  // Starts filled, so a Read that finds no keys must still clear the record and may not simply
  // return early.
  TypeParam read = Sample<TypeParam>();
  read.Read(r, "P.");
  EXPECT_TRUE(read.IsEmpty());
}

TYPED_TEST(VisibilityRecord, EqualsTakesAbsentAsEmpty) {
  const TypeParam empty;
  const TypeParam sample = Sample<TypeParam>();
  EXPECT_TRUE(TypeParam::Equals(nullptr, nullptr));
  EXPECT_TRUE(TypeParam::Equals(nullptr, &empty));
  EXPECT_TRUE(TypeParam::Equals(&empty, nullptr));
  EXPECT_FALSE(TypeParam::Equals(&sample, nullptr));
  EXPECT_FALSE(TypeParam::Equals(nullptr, &sample));
  EXPECT_FALSE(TypeParam::Equals(&sample, &empty));
  const TypeParam copy = sample;
  EXPECT_TRUE(TypeParam::Equals(&sample, &copy));
  EXPECT_TRUE(sample == copy);
}

TYPED_TEST(VisibilityRecord, CloneAndCopyToAreIndependent) {
  const TypeParam sample = Sample<TypeParam>();
  TypeParam clone = sample.Clone();
  // If clone and sample shared their entries, clearing one would empty the other.
  clone.Clear();
  EXPECT_TRUE(clone.IsEmpty());
  EXPECT_FALSE(sample.IsEmpty());

  TypeParam target = Sample<TypeParam>();
  TypeParam().CopyTo(target);
  EXPECT_TRUE(target.IsEmpty()) << "CopyTo replaces the target's content";
  sample.CopyTo(target);
  EXPECT_TRUE(target.Equals(sample));
}

TEST(Mask, FlagsOfALayerWithoutEntryAreNoneAndNoneRemovesTheEntry) {
  Mask mask;
  // The flags name what is switched off, so a layer without an entry is shown and printed.
  EXPECT_EQ(mask[12], Mask::Flags::None);
  EXPECT_TRUE(mask.Display(12));
  EXPECT_TRUE(mask.Print(12));

  mask.SetDisplay(12, false);
  mask.SetLocked(12, true);
  EXPECT_EQ(mask.Get(12), Mask::Flags::Hidden | Mask::Flags::Locked);
  EXPECT_FALSE(mask.Display(12));
  EXPECT_TRUE(mask.Locked(12));
  // Hidden | Locked loses Hidden here and Locked in the next line. That leaves None, and the entry
  // goes with it.
  mask.SetDisplay(12, true);
  mask.SetLocked(12, false);
  EXPECT_EQ(mask.Count(), 0u) << "back to normal: nothing kept";
  EXPECT_TRUE(mask.Equals(Mask()));

  mask.Set(3, Mask::Flags::NoPrint);
  EXPECT_FALSE(mask.Print(3));
  EXPECT_TRUE(mask.Remove(3));
  EXPECT_FALSE(mask.Remove(3));
}

TEST(Mask, WritesInAscendingLayerIDAndDropsEntriesWithoutID) {
  Mask mask;
  // 4294967295 is the largest 32-bit ID. Compared as a signed number it would be -1 and come first
  // instead of last.
  for (std::uint32_t id : {500u, 7u, 4294967295u, 60u}) mask.Set(id, Mask::Flags::Hidden);
  Dictionary d;
  DictionaryWriter w(d);
  mask.Write(w, "LM.");
  DictionaryReader r(d);
  std::vector<std::uint32_t> written;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t id = 0;
    EXPECT_TRUE(r.ReadID("LM." + std::to_string(i) + ".ID", id));
    written.push_back(id);
  }
  EXPECT_EQ(written, (std::vector<std::uint32_t>{7, 60, 500, 4294967295u}));
  EXPECT_EQ(mask.Keys(), written);

  // Two entries are announced, but entry 0 has no ID. It is skipped and reading goes on, so entry
  // 1 still arrives, its flag value 2 coming back as Locked.
  Dictionary damaged;
  DictionaryWriter dw(damaged);
  dw.WriteInt32("LM.Count", 2);
  dw.WriteUInt32("LM.0.Flags", 1);
  dw.WriteID("LM.1.ID", 8);
  dw.WriteUInt32("LM.1.Flags", 2);
  DictionaryReader dr(damaged);
  Mask read;
  read.Read(dr, "LM.");
  EXPECT_EQ(read.Entries(), (std::vector<Mask::Entry>{{8, Mask::Flags::Locked}}));
}

TEST(ExternalMask, EmptyInnerMasksCountAsAbsent) {
  ExternalMask external;
  external.GetMask(4);  // made, but left empty
  EXPECT_EQ(external.Count(), 0u);
  EXPECT_TRUE(external.IsEmpty());
  EXPECT_FALSE(external.Contains(4));
  EXPECT_EQ(external.Find(4), nullptr);
  EXPECT_TRUE(ExternalMask::Equals(&external, nullptr));

  external.GetMask(4).SetDisplay(2, false);
  external.Set(6, 1, Mask::Flags::Locked);
  EXPECT_EQ(external.Count(), 2u);
  EXPECT_EQ(external.ExternalIDs(), (std::vector<std::uint32_t>{4, 6}));
  EXPECT_EQ(external.Get(4, 2), Mask::Flags::Hidden);
  EXPECT_EQ(external.Get(5, 2), Mask::Flags::None);
  EXPECT_EQ(external.TableOf(6).Get(1), Mask::Flags::Locked);

  Dictionary d;
  external.GetMask(9);
  const ExternalMask read = RoundTrip(external, &d);
  EXPECT_EQ(read, external);
  EXPECT_EQ(external, read) << "the empty mask of 9 is ignored from either side";
  DictionaryReader r(d);
  std::int32_t count = 0;
  std::uint32_t layer = 0;
  EXPECT_TRUE(r.ReadInt32("P.Count", count));
  EXPECT_EQ(count, 2) << "the empty mask of 9 is not written";
  // Inner entries are stored under "Items" of their outer entry. P.0 is reference 4, the lowest
  // ID, and its only layer is 2.
  EXPECT_TRUE(r.ReadID("P.0.Items.0.ID", layer));
  EXPECT_EQ(layer, 2u);

  // Setting an empty mask takes the reference out, leaving 6.
  external.Set(4, Mask());
  EXPECT_EQ(external.ExternalIDs(), (std::vector<std::uint32_t>{6}));
}

TEST(Opacities, RangeIsZeroToHundredPercentWithOpaqueDefault) {
  Opacities opacities;
  EXPECT_EQ(opacities.Get(3), 100);
  // 101 is refused and stores nothing. 100 further down is accepted, yet it removes the entry,
  // because it equals the default.
  EXPECT_FALSE(opacities.Set(3, 101));
  EXPECT_EQ(opacities.Count(), 0u);
  EXPECT_TRUE(opacities.Set(3, 0));
  EXPECT_EQ(opacities[3], 0);
  EXPECT_TRUE(opacities.Set(3, 100));
  EXPECT_TRUE(opacities.IsEmpty());

  Dictionary d;
  DictionaryWriter w(d);
  w.WriteInt32("LO.Count", 2);
  w.WriteID("LO.0.ID", 1);
  // A byte can hold 250 although Set would refuse it, so Read has to check the range itself. The
  // entry is dropped and layer 2 is still read.
  w.WriteByte("LO.0.Opacity", 250);
  w.WriteID("LO.1.ID", 2);
  w.WriteByte("LO.1.Opacity", 30);
  DictionaryReader r(d);
  opacities.Read(r, "LO.");
  EXPECT_EQ(opacities.Entries(), (std::vector<Opacities::Entry>{{2, 30}}))
      << "an opacity above 100 reads as opaque";
}

TEST(FloorMask, KeepsTheListAsGivenAndAnEmptyListRemovesTheLayer) {
  FloorMask floors;
  // Find reports a missing layer as null, while Get answers an empty list.
  EXPECT_EQ(floors.Find(1), nullptr);
  EXPECT_TRUE(floors.Get(1).empty());
  // The repeated "3F" shows that the list is neither sorted nor stripped of duplicates.
  floors.Set(1, {"3F", "1F", "3F"});
  ASSERT_NE(floors.Find(1), nullptr);
  EXPECT_EQ(*floors.Find(1), (std::vector<std::string>{"3F", "1F", "3F"}));
  EXPECT_EQ(RoundTrip(floors).Get(1), floors.Get(1));
  floors.Set(1, {});
  EXPECT_TRUE(floors.IsEmpty());
}

TEST(ExternalDoubleSingleStatus, ReplaceExternalEntityIDsRenumbersOneReference) {
  ExternalDoubleSingleStatus status;
  status.Set({5, 10}, DoubleSingleStatus::Single);
  status.Set({5, 11}, DoubleSingleStatus::Double);
  status.Set({6, 10}, DoubleSingleStatus::Double);
  tools::UInt32Dictionary map;
  map.Add(10, 20);
  // In reference 5, entity 10 becomes 20, and 11, which the map does not hold, loses its entry.
  // {6, 10} has the same entity number but belongs to another reference, so it stays.
  EXPECT_TRUE(status.ReplaceExternalEntityIDs(5, map));
  EXPECT_EQ(status.Entries(), (std::vector<ExternalDoubleSingleStatus::Entry>{
                                  {{5, 20}, DoubleSingleStatus::Single},
                                  {{6, 10}, DoubleSingleStatus::Double}}));
  EXPECT_TRUE(status.ContainsExternal(6));
  EXPECT_FALSE(status.ContainsExternal(7));

  // Mapping 20 to itself changes nothing, and the call answers false.
  tools::UInt32Dictionary same;
  same.Add(20, 20);
  EXPECT_FALSE(status.ReplaceExternalEntityIDs(5, same));

  tools::UInt32Dictionary merge;  // 20 -> 30 while 21 -> 30: the lower old key wins
  merge.Add(20, 30);
  merge.Add(21, 30);
  status.Set({5, 21}, DoubleSingleStatus::Double);
  // {5, 20} Single and {5, 21} Double both land on {5, 30}. The one from old key 20 stays, so the
  // status is Single, and {6, 10} makes the second entry.
  EXPECT_TRUE(status.ReplaceExternalEntityIDs(5, merge));
  EXPECT_EQ(status.Get({5, 30}), DoubleSingleStatus::Single);
  EXPECT_EQ(status.Count(), 2u);
}

TEST(ExternalDoubleSingleStatus, UnknownStatusIsRefusedAndDroppedOnRead) {
  ExternalDoubleSingleStatus status;
  EXPECT_EQ(status.Get({1, 1}), DoubleSingleStatus::Default);
  EXPECT_FALSE(status.Set({1, 1}, static_cast<DoubleSingleStatus>(9)));
  EXPECT_TRUE(status.IsEmpty());

  Dictionary d;
  DictionaryWriter w(d);
  w.WriteInt32("EDSS.Count", 2);
  // Reference and entity ID are stored together as one 64-bit number. Entry 0 carries the unknown
  // status 9 and is dropped, entry 1 is kept.
  w.WriteUInt64("EDSS.0.Key", EntityKey(1, 2).FullID());
  w.WriteByte("EDSS.0.Status", 9);
  w.WriteUInt64("EDSS.1.Key", EntityKey(1, 3).FullID());
  w.WriteByte("EDSS.1.Status", 2);
  DictionaryReader r(d);
  status.Read(r, "EDSS.");
  EXPECT_EQ(status.Keys(), (std::vector<EntityKey>{{1, 3}}));
}

TEST(ViewportClip, KeepsAnEmptyBoxEmptyThroughReadAndWrite) {
  const ViewportClip fresh;
  EXPECT_TRUE(fresh.IsEmpty());
  EXPECT_TRUE(fresh.ClipBox().IsEmpty());
  EXPECT_TRUE(fresh.Enabled());
  // An empty box must not get the corner sorting that the sample box gets, or it could come back
  // with an extent.
  EXPECT_TRUE(RoundTrip(fresh).ClipBox().IsEmpty()) << "the corners are not reordered";

  ViewportClip off = Sample<ViewportClip>();
  EXPECT_EQ(off.ClipBox().Min, math::Point(-10, 0, -5));
  off.SetEnabled(false);
  // The switch counts in comparisons, even when the boxes are the same.
  EXPECT_FALSE(off.Equals(Sample<ViewportClip>()));
  EXPECT_FALSE(RoundTrip(off).Enabled());

  ViewportClip disabledEmpty;
  disabledEmpty.SetEnabled(false);
  // An absent clip stands for the default, which is enabled. An empty box that is switched off
  // differs from that and must not pass as absent.
  EXPECT_FALSE(ViewportClip::Equals(&disabledEmpty, nullptr));
}

}  // namespace
}  // namespace plinth::drawing
