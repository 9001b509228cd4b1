#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {
namespace {

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    // The cast matters where char is signed: a byte such as 0xc8 would otherwise be negative and
    // index before the digits.
    out.push_back(digits[static_cast<unsigned char>(c) >> 4]);
    out.push_back(digits[static_cast<unsigned char>(c) & 15]);
  }
  return out;
}

// One value of every type, a replaced key and a key and value longer than 127 bytes.
Dictionary EveryType() {
  // Fourteen writes leave thirteen entries, since "I32" is written twice, first as a number and
  // then as a string. The order of the calls is fixed too: the expected bytes in the encoding test
  // follow it.
  Dictionary d;
  DictionaryWriter w(d);
  w.WriteBoolean("B", true);
  w.WriteByte("Byte", 200);
  w.WriteInt16("I16", -2);
  w.WriteInt32("I32", -70000);
  w.WriteUInt32("U32", 4000000000u);
  w.WriteUInt64("U64", 0x0102030405060708ull);
  w.WriteSingle("F", 1.5f);
  w.WriteDouble("D", -0.1);
  w.WriteString("S", "text");
  w.WriteID("ID", 42);
  w.WritePoint("P", {1, 2, 3});
  w.WriteEnumValue("E", -3);
  w.WriteString("I32", "replaced");
  w.WriteString(std::string(130, 'k'), std::string(130, 'v'));
  return d;
}

// Files written by earlier versions must read the same: the encoding is fixed.
TEST(Dictionary, EncodingIsFixedAndDecodesToTheSameEntries) {
  const Dictionary d = EveryType();
  // The data opens with the encoding number 01 and the entry count 0d, which is 13. Each entry is
  // a type byte, the key length, the key and the value, so 01 01 42 01 is the boolean "B" set to
  // true. Numbers are stored low byte first: -2 in 16 bits is feff. Lengths carry 7 bits per byte,
  // low bits first, with the high bit meaning that more follows, so 130 becomes 82 01.
  const std::string expected =
      "010d01014201020442797465c80303493136feff050355333200286bee060355363408070605040302010701"
      "460000c03f0801449a9999999999b9bf09015304746578740a0249442a0000000b0150000000000000f03f00"
      "0000000000004000000000000008400c0145fdffffffffffffff0903493332087265706c6163656409820" +
      std::string("1") + Hex(std::string(130, 'k')) + "8201" + Hex(std::string(130, 'v'));
  const std::string encoded = d.Encode();
  EXPECT_EQ(Hex(encoded), expected);

  Dictionary back;
  std::string error;
  ASSERT_TRUE(back.Decode(encoded, &error)) << error;
  EXPECT_EQ(back, d);
  // Encoding again compares order, types and values byte for byte, whatever the equality above
  // looks at.
  EXPECT_EQ(back.Encode(), encoded);
  // Must hold before the entry at index 11 is read.
  ASSERT_EQ(back.Count(), 13u);
  EXPECT_EQ(back.At(11).Key, "I32");  // a key written again moves behind the others
  EXPECT_EQ(back.ValueText(11), "\"replaced\"");
  EXPECT_EQ(back.ValueText(*back.Find("P")), "(1, 2, 3)");
  EXPECT_EQ(back.ValueText(*back.Find("D")), "-0.1");
}

TEST(Dictionary, DamagedDataIsRefusedWithAReasonAndLeavesItEmpty) {
  const std::string good = EveryType().Encode();
  struct Case {
    std::string data;
    const char* reason;
  };
  // Each row breaks the data at a different stage of decoding. The row for "truncated entry"
  // announces two entries but holds one complete boolean. The lengths given with the literals keep
  // a zero byte, as in the row for trailing bytes, where a C string would end early. The last row
  // loses one byte of the 130-letter value.
  const std::vector<Case> cases = {
      {"", "empty value data"},
      {"\x02", "unknown value encoding"},
      {"\x01", "truncated entry count"},
      {"\x01\x05", "entry count larger than the data"},
      {std::string("\x01\x01\x0d\x01k", 5), "unknown value type"},
      {std::string("\x01\x01\x04\x05k", 5), "truncated key"},
      {std::string("\x01\x01\x04\x01k\x01\x02", 7), "truncated value"},
      {std::string("\x01\x01\x09\x01k\x05xy", 7), "truncated string value"},
      {std::string("\x01\x01\x01\x01k\x01\x00", 7), "trailing bytes after the last entry"},
      {std::string("\x01\x02\x01\x01k\x01", 6), "truncated entry"},
      {good.substr(0, good.size() - 1), "truncated string value"},
  };
  for (const Case& c : cases) {
    // Starts out filled, to show that a refused decode drops the former entries as well and keeps
    // no half-read ones.
    Dictionary d = EveryType();
    std::string error;
    EXPECT_FALSE(d.Decode(c.data, &error)) << Hex(c.data);
    EXPECT_EQ(error, c.reason) << Hex(c.data);
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_FALSE(d.Find("B"));
  }
}

// Reads in any order, absent keys, keys written again and large dictionaries all find the
// entry the key was last written with.
TEST(Dictionary, LookupsFindEveryKeyInAnyOrderAndNoAbsentOne) {
  for (const std::size_t n : {3u, 40u, 300u, 3000u}) {
    Dictionary d;
    DictionaryWriter w(d);
    for (std::size_t i = 0; i < n; ++i) w.WriteInt32(FieldKey("Item.", i, "Value"), static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < n; i += 3) w.WriteInt32(FieldKey("Item.", i, "Value"), -static_cast<std::int32_t>(i));
    ASSERT_EQ(d.Count(), n);

    Dictionary decoded;
    ASSERT_TRUE(decoded.Decode(d.Encode()));
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (const Dictionary* dict : {&d, &decoded}) {
      DictionaryReader r(*dict);
      for (const std::size_t i : order) {
        std::int32_t value = 12345;
        ASSERT_TRUE(r.ReadInt32(FieldKey("Item.", i, "Value"), value)) << n << " " << i;
        EXPECT_EQ(value, i % 3 == 0 ? -static_cast<std::int32_t>(i) : static_cast<std::int32_t>(i));
        EXPECT_FALSE(r.ReadInt32(FieldKey("Item.", i, "Valu"), value));
        EXPECT_FALSE(r.ReadInt32(FieldKey("Item.", i + n, "Value"), value));
      }
      EXPECT_TRUE(r.UnreadEntries().IsEmpty());
    }
    // A decoded dictionary takes new and replacing writes.
    DictionaryWriter(decoded).WriteString("Item.0.Value", "now text");
    DictionaryWriter(decoded).WriteString("New", "x");
    EXPECT_EQ(decoded.Count(), n + 1);
    EXPECT_EQ(decoded.At(n).Key, "New");
    EXPECT_EQ(decoded.At(n - 1).Key, "Item.0.Value");
    std::string text;
    EXPECT_TRUE(DictionaryReader(decoded).ReadString("Item.0.Value", text));
    EXPECT_EQ(text, "now text");
    // Keys written after the decode are found, in the dictionary and in its copies.
    const Dictionary copy = decoded;
    for (const Dictionary* dict : {static_cast<const Dictionary*>(&decoded), &copy}) {
      EXPECT_TRUE(DictionaryReader(*dict).ReadString("New", text)) << n;
      EXPECT_EQ(text, "x");
      EXPECT_FALSE(dict->Find("Newer").has_value());
    }
  }
  // An empty key is a key like any other.
  Dictionary d;
  DictionaryWriter(d).WriteInt32("", 5);
  DictionaryWriter(d).WriteInt32("A", 6);
  Dictionary decoded;
  ASSERT_TRUE(decoded.Decode(d.Encode()));
  std::int32_t value = 0;
  EXPECT_TRUE(DictionaryReader(decoded).ReadInt32("", value));
  EXPECT_EQ(value, 5);
}

// A key written again replaces its value in a copy, after a move, and whether the
// dictionary was last searched by scan, filter or index.
TEST(Dictionary, CopiesAndMovesKeepReplacingKeys) {
  for (const std::size_t n : {5u, 100u, 200u}) {
    Dictionary d;
    DictionaryWriter w(d);
    for (std::size_t i = 0; i < n; ++i) w.WriteInt16(IndexKey("K", i), 1);
    EXPECT_FALSE(d.Find("absent"));  // may build the index
    // These keys arrive after a search, so whatever the search built has to take in later entries,
    // or the replacement of the last key below would add a second one.
    for (std::size_t i = n; i < n + 10; ++i) w.WriteInt16(IndexKey("K", i), 1);
    Dictionary copy = d;
    Dictionary assigned;
    assigned = d;
    Dictionary moved = std::move(d);
    for (Dictionary* x : {&copy, &assigned, &moved}) {
      // Both writes replace a key and move it to the end, the second behind the first. With n = 5
      // there are 15 entries, and K14 ends up last at index 14.
      DictionaryWriter(*x).WriteInt16("K0", 2);
      DictionaryWriter(*x).WriteInt16(IndexKey("K", n + 9), 3);
      EXPECT_EQ(x->Count(), n + 10);
      EXPECT_EQ(x->At(n + 9).Key, IndexKey("K", n + 9));
      Dictionary back;
      ASSERT_TRUE(back.Decode(x->Encode()));
      EXPECT_EQ(back, *x);
    }
    // What was moved from is empty and takes new keys.
    EXPECT_TRUE(d.IsEmpty());  // NOLINT(bugprone-use-after-move)
    DictionaryWriter(d).WriteInt16("A", 1);
    // Encoding 01, one entry, type 03, key length 1, the letter A (41), then the 16-bit value 1
    // with its low byte first.
    EXPECT_EQ(Hex(d.Encode()), "0101030141" "0100");
    EXPECT_EQ(Hex(d.Encoded()), "0101030141" "0100");
  }
}

TEST(Dictionary, ValuesReadBackWithTheirTypesOnly) {
  const Dictionary d = EveryType();
  DictionaryReader r(d);
  std::uint32_t id = 0;
  EXPECT_TRUE(r.ReadUInt32("ID", id));  // IDs and unsigned 32-bit values read each other
  EXPECT_EQ(id, 42u);
  EXPECT_TRUE(r.ReadID("U32", id));
  EXPECT_EQ(id, 4000000000u);
  std::int32_t i32 = 9;
  EXPECT_FALSE(r.ReadInt32("I32", i32));  // now a string
  // A failed read leaves the caller's variable alone, so a default set beforehand survives.
  EXPECT_EQ(i32, 9);
  double dbl = 0;
  EXPECT_TRUE(r.ReadDouble("D", dbl));
  EXPECT_EQ(dbl, -0.1);
  float f = 0;
  // Floating-point types are not converted into each other, unlike IDs and unsigned 32-bit values.
  EXPECT_FALSE(r.ReadSingle("D", f));
  std::int64_t e = 0;
  EXPECT_TRUE(r.ReadEnumValue("E", e));
  EXPECT_EQ(e, -3);
  std::string s;
  EXPECT_TRUE(r.ReadString(std::string(130, 'k'), s));
  EXPECT_EQ(s, std::string(130, 'v'));
  // Asked for with another type still counts as asked.
  const Dictionary unread = r.UnreadEntries();
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < unread.Count(); ++i) keys.emplace_back(unread.At(i).Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "Byte", "I16", "U64", "F", "S", "P"}));
}

// A reader over many entries remembers each one it was asked for.
TEST(Dictionary, UnreadEntriesOfALargeDictionary) {
  Dictionary d;
  DictionaryWriter w(d);
  for (std::size_t i = 0; i < 1000; ++i) w.WriteInt16(IndexKey("K", i), static_cast<std::int16_t>(i));
  DictionaryReader r(d);
  for (std::size_t i = 0; i < 1000; i += 7) {
    std::int16_t v = 0;
    EXPECT_TRUE(r.ReadInt16(IndexKey("K", i), v));
  }
  const Dictionary unread = r.UnreadEntries();
  // The loop asked for the multiples of 7 from 0 to 994 = 7 * 142, which are 143 keys. The unread
  // entries keep their order, so K1 comes first.
  EXPECT_EQ(unread.Count(), 1000u - 143u);
  EXPECT_FALSE(unread.Find("K0"));
  EXPECT_FALSE(unread.Find("K994"));
  EXPECT_TRUE(unread.Find("K995"));
  EXPECT_EQ(unread.At(0).Key, "K1");
}

}  // namespace
}  // namespace plinth::tools
