/*
 * Pins down the text forms of booleans, integers, floating-point numbers, enums, dates, points,
 * lists and CSV, in both directions. Parsers return an empty optional for text they refuse, so a
 * refusal stays distinct from a parsed zero, false or empty list. Most tests walk a table of
 * inputs and then send formatted values back through the parser. The date format is a setting
 * shared by the whole class, so the test that changes it must put it back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plinth/host/math/StringConvert.h"

namespace plinth::math {
namespace {

using SC = StringConvert;

// Blanks around the word are trimmed, but those inside it are not. The digits are matched as text
// and not as numbers: "1" is true, while "01" and "2" are refused.
TEST(StringConvertTest, ToBooleanAcceptsWordsInAnyCaseAndDigits) {
  const struct {
    const char* text;
    std::optional<bool> expected;
  } cases[] = {
      {"True", true},
      {"False", false},
      {"true", true},
      {"FALSE", false},
      {"tRuE", true},
      {"1", true},
      {"0", false},
      {"  True \t", true},
      {"", std::nullopt},
      {"yes", std::nullopt},
      {"T", std::nullopt},
      {"2", std::nullopt},
      {"Truex", std::nullopt},
      {"01", std::nullopt},
      {"Tr ue", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SC::ToBoolean(c.text), c.expected) << "input: '" << c.text << "'";
}

TEST(StringConvertTest, BooleanText) {
  EXPECT_EQ(SC::ToString(true), "True");
  EXPECT_EQ(SC::ToString(false), "False");
}

// One table drives three parsers, with values on both sides of each type's limits: 32768 is too
// large for 16 bits but fits the other two. The unsigned parser refuses a minus sign even in "-0",
// and a leading plus is refused by all three. Overflow gives no value instead of a wrapped or
// clamped one.
TEST(StringConvertTest, IntegersParseDecimalAndRejectJunkAndOverflow) {
  const struct {
    const char* text;
    std::optional<std::int16_t> i16;
    std::optional<std::int32_t> i32;
    std::optional<std::uint32_t> u32;
  } cases[] = {
      {"0", 0, 0, 0u},
      {"42", 42, 42, 42u},
      {" 42\t", 42, 42, 42u},
      {"007", 7, 7, 7u},
      {"-1", -1, -1, std::nullopt},
      {"-0", 0, 0, std::nullopt},
      {"32767", 32767, 32767, 32767u},
      {"32768", std::nullopt, 32768, 32768u},
      {"-32768", -32768, -32768, std::nullopt},
      {"-32769", std::nullopt, -32769, std::nullopt},
      {"2147483647", std::nullopt, 2147483647, 2147483647u},
      {"2147483648", std::nullopt, std::nullopt, 2147483648u},
      {"-2147483648", std::nullopt, INT32_MIN, std::nullopt},
      {"4294967295", std::nullopt, std::nullopt, 4294967295u},
      {"4294967296", std::nullopt, std::nullopt, std::nullopt},
      {"99999999999999999999", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt, std::nullopt},
      {"--5", std::nullopt, std::nullopt, std::nullopt},
      {"5x", std::nullopt, std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt, std::nullopt},
      {"- 1", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SC::ToInt16(c.text), c.i16) << "ToInt16 input: '" << c.text << "'";
    EXPECT_EQ(SC::ToInt32(c.text), c.i32) << "ToInt32 input: '" << c.text << "'";
    EXPECT_EQ(SC::ToUInt32(c.text), c.u32) << "ToUInt32 input: '" << c.text << "'";
  }
}

// The smallest signed values matter here: their magnitude does not fit the positive range, so a
// formatter or parser that negates first would overflow.
TEST(StringConvertTest, IntegerTextRoundTrips) {
  for (std::int16_t v :
       {std::int16_t{0}, std::int16_t{-1}, std::int16_t{INT16_MIN}, std::int16_t{INT16_MAX}})
    EXPECT_EQ(SC::ToInt16(SC::ToString(v)), v) << SC::ToString(v);
  for (std::int32_t v : {0, -7, INT32_MIN, INT32_MAX})
    EXPECT_EQ(SC::ToInt32(SC::ToString(v)), v) << SC::ToString(v);
  for (std::uint32_t v : {0u, 7u, UINT32_MAX})
    EXPECT_EQ(SC::ToUInt32(SC::ToString(v)), v) << SC::ToString(v);
  EXPECT_EQ(SC::ToString(std::int32_t{-123}), "-123");
  EXPECT_EQ(SC::ToString(std::uint32_t{4294967295u}), "4294967295");
}

// Whole numbers take a shorter way to their text; it must be the text of the general form.
TEST(StringConvertTest, WholeNumbersGiveTheGeneralFormsText) {
  // The reference result: std::to_chars with a precision follows printf's %g. It writes no
  // terminating zero, so the string is built up to r.ptr, the end of the written characters.
  const auto general = [](auto value, int digits) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return std::string(buf, r.ptr);
  };
  // 9007199254740992 is 2^53 and has 16 digits, one more than the precision of 15, so it must
  // switch to exponent form although it is a whole number.
  std::vector<double> doubles = {0.0, -0.0, 1.0, -1.0, 90.0, 100.0, -270.0, 9007199254740992.0};
  for (double p = 1; p <= 1e17; p *= 10) {
    // The neighbours of a power of ten cross the change of form: 999999999999999 has 15 digits and
    // is written out, while 10^15 has 16 and becomes "1e+15". For p = 1 the differences also give
    // 0 and -0.
    doubles.insert(doubles.end(), {p, p - 1, -p, -(p - 1), p + 1});
  }
  for (const double v : doubles) EXPECT_EQ(StringConvert::ToString(v), general(v, 15)) << v;
  // The same change for seven digits: 9999999 is written out, while 10000000 becomes "1e+07".
  std::vector<float> floats = {0.0f, -0.0f, 1.0f, -5.0f, 9999999.0f, 10000000.0f, 16777216.0f, 123456.0f};
  for (const float v : floats) EXPECT_EQ(StringConvert::ToString(v), general(v, 7)) << v;
}

// Digits may be left out on one side of the point, and leading zeros are allowed. An exponent too
// small for the type is not an error, unlike one too large, which the next test refuses.
TEST(StringConvertTest, DoubleParsesDecimalNotation) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"0", 0.0},      {"1", 1.0},      {"-2.5", -2.5},  {"  3.25 ", 3.25}, {".5", 0.5},
      {"5.", 5.0},     {"1e3", 1000.0}, {"1E-3", 0.001}, {"1.5e+2", 150.0}, {"000123.4500", 123.45},
      {"1e-400", 0.0},  // too small for a double: zero
  };
  for (const auto& c : cases) {
    const auto v = SC::ToDouble(c.text);
    ASSERT_TRUE(v.has_value()) << "input: '" << c.text << "'";
    EXPECT_EQ(*v, c.expected) << "input: '" << c.text << "'";
  }
  // -0.0 equals 0.0, so only signbit shows that the sign survived, here also for a value that
  // underflows to zero.
  EXPECT_TRUE(std::signbit(*SC::ToDouble("-0")));
  EXPECT_TRUE(std::signbit(*SC::ToDouble("-1e-400")));
}

// The words for NaN and infinity, hexadecimal, a decimal comma, digit grouping and a leading plus
// are refused, as is an exponent without digits. Overflow is refused too: "1e400" gives no value,
// not infinity.
TEST(StringConvertTest, FloatingPointRejectsJunk) {
  const char* cases[] = {"",      " ",   "abc",   "1x",       "1.2.3", "1e",    "1e+",
                         "e5",    ".",   "-",     "+1",       "1,5",   "1 000", "nan",
                         "NaN",   "inf", "-inf",  "Infinity", "0x1p3", "1e400", "-1e400",
                         "1e39f", "--1", "1e5.0", "1.5 2",    "\t-\t"};
  for (const char* c : cases) {
    EXPECT_EQ(SC::ToDouble(c), std::nullopt) << "ToDouble input: '" << c << "'";
    EXPECT_EQ(SC::ToSingle(c), std::nullopt) << "ToSingle input: '" << c << "'";
  }
  // In range for a double, out of range for a float.
  EXPECT_EQ(SC::ToDouble("1e39"), 1e39);
  // The largest float is about 3.4e38, so 1e39 overflows it. 1e-50 lies below the smallest float
  // and becomes zero, the same rule as for doubles.
  EXPECT_EQ(SC::ToSingle("1e39"), std::nullopt);
  EXPECT_EQ(SC::ToSingle("1e-50"), 0.0f);
}

// Seven significant digits at most: 1234567 is written out, while 12345678 needs eight and is
// rounded to 1.234568e+07. Trailing zeros are dropped, and negative zero keeps its sign.
TEST(StringConvertTest, FloatText) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {1e-30f, "1e-30"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568e+07"},
      {FLT_MAX, "3.402823e+38"},
      {1.0f / 3.0f, "0.3333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(SC::ToString(c.value), c.text) << "value: " << c.value;
}

// Fifteen significant digits at most. DBL_MAX is 1.7976931348623157e308; rounded to 15 digits it
// would end in 232, which is above the largest double and would be refused on reading, so its text
// ends in 231.
TEST(StringConvertTest, DoubleText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {100.0, "100"},
      {1.0 / 3.0, "0.333333333333333"},
      {1e20, "1e+20"},
      {123456789012345.0, "123456789012345"},
      {DBL_MAX, "1.79769313486231e+308"},  // cut, not rounded, so that it reads back
      {-DBL_MAX, "-1.79769313486231e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(SC::ToString(c.value), c.text) << "value: " << c.value;
  // The round trip is one way for NaN: it can be written as text, but the parser does not take
  // that text back.
  EXPECT_EQ(SC::ToDouble(SC::ToString(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
}

// Seven digits do not identify every float: 16777216 is written as 1.677722e+07 and reads back as
// 16777220. The result is therefore compared with what the C library makes of the same seven
// digits, not with the original value.
TEST(StringConvertTest, FloatTextRoundTrips) {
  const float values[] = {0.0f,          -0.0f,   0.1f,         1e-30f,      FLT_MAX,
                          -FLT_MAX,      FLT_MIN, FLT_TRUE_MIN, 1.0f / 3.0f, 16777216.0f,
                          3.4028235e38f, 5.0f,    -123.456f,    0.7f,        2.0e-38f};
  for (float v : values) {
    const std::string text = SC::ToString(v);
    const auto back = SC::ToSingle(text);
    // Stops the test here on a refusal, since the lines below read the optional's value.
    ASSERT_TRUE(back.has_value()) << "value " << v << " text '" << text << "'";
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.7g", static_cast<double>(v));
    EXPECT_EQ(*back, std::strtof(expected, nullptr)) << "text '" << text << "'";
    EXPECT_EQ(std::signbit(*back), std::signbit(v)) << "text '" << text << "'";
  }
  // Values with at most 7 significant digits come back exactly.
  for (float v : {0.1f, 1e-30f, 0.7f, -123.456f, 1677721.0f, 1e-38f, 3.402823e38f})
    EXPECT_EQ(SC::ToSingle(SC::ToString(v)), v) << SC::ToString(v);
}

TEST(StringConvertTest, DoubleTextRoundTrips) {
  const double values[] = {0.0,      -0.0,        0.1,           1e-300,  DBL_MIN,
                           4.9e-324, 1.0 / 3.0,   2.0 / 3.0,     1e15,    1e16,
                           123.456,  -987654.321, 6.02214076e23, DBL_MAX, -DBL_MAX};
  for (double v : values) {
    const std::string text = SC::ToString(v);
    const auto back = SC::ToDouble(text);
    ASSERT_TRUE(back.has_value()) << "value " << v << " text '" << text << "'";
    EXPECT_EQ(std::signbit(*back), std::signbit(v)) << "text '" << text << "'";
    // The two largest magnitudes are left out because %.15g rounds them up past the range of a
    // double, so strtod would give infinity where the text under test stays finite.
    if (std::fabs(v) != DBL_MAX) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.15g", v);
      EXPECT_EQ(*back, std::strtod(expected, nullptr)) << "text '" << text << "'";
    }
    // Formatting again gives the same text: the form is stable.
    EXPECT_EQ(SC::ToString(*back), text);
  }
  // These have at most 15 significant digits, so, unlike 1.0 / 3.0 above, they must come back
  // exactly.
  for (double v : {0.1, 123.456, -987654.321, 1e-300}) EXPECT_EQ(SC::ToDouble(SC::ToString(v)), v);
}

enum class Colour { Red, Green, DarkBlue };
constexpr std::pair<std::string_view, Colour> kColourNames[] = {
    {"Red", Colour::Red}, {"Green", Colour::Green}, {"DarkBlue", Colour::DarkBlue}};

// The match is exact, unlike that for booleans: no trimming, no other case, no prefix and no
// number in place of a name.
TEST(StringConvertTest, ToEnumMatchesNamesExactly) {
  EXPECT_EQ(SC::ToEnum<Colour>("Green", std::span(kColourNames)), Colour::Green);
  EXPECT_EQ(SC::ToEnum("DarkBlue", std::span(kColourNames)), Colour::DarkBlue);
  // std::span(kColourNames) carries its length of 3 in its type; this one does not. ToEnum has to
  // accept both kinds, with the enum type given or deduced.
  std::span<const std::pair<std::string_view, Colour>> dynamic(kColourNames);
  EXPECT_EQ(SC::ToEnum(std::string("Red"), dynamic), Colour::Red);
  for (const char* bad : {"green", "Green ", " Green", "", "1", "Dark"})
    EXPECT_EQ(SC::ToEnum<Colour>(bad, std::span(kColourNames)), std::nullopt)
        << "input: '" << bad << "'";
}

// The setting decides only how dates are written; reading accepts both forms. The test starts by
// asserting the default, so a setting left over from another test shows up here.
TEST(StringConvertTest, DateTimeTextInBothForms) {
  const DateTime t{2024, 3, 5, 14, 7, 9};
  ASSERT_EQ(SC::GetDateTimeFormat(), SC::DateTimeFormat::Invariant);
  EXPECT_EQ(SC::ToString(t), "2024/03/05 14:07:09");
  // A default DateTime is the first day of year 1, a valid date, and not a row of zeros.
  EXPECT_EQ(SC::ToString(DateTime{}), "0001/01/01 00:00:00");
  SC::SetDateTimeFormat(SC::DateTimeFormat::Iso8601);
  EXPECT_EQ(SC::ToString(t), "2024-03-05T14:07:09");
  // Either form reads back whatever the setting.
  EXPECT_EQ(SC::ToDateTime("2024/03/05 14:07:09"), t);
  // Puts the default back for the tests that follow. The checks since the change are EXPECT, which
  // carry on after a failure, so this line is still reached.
  SC::SetDateTimeFormat(SC::DateTimeFormat::Invariant);
  EXPECT_EQ(SC::ToDateTime("2024-03-05T14:07:09"), t);
  EXPECT_EQ(SC::ToDateTime(SC::ToString(t)), t);
  EXPECT_EQ(SC::ToDateTime(" 2024/03/05 14:07:09\n"), t);
}

// Fields have a fixed width, so "2024/1/5" is refused, and the separators must belong to one form
// throughout: slashes with a blank, or dashes with a T. Days are checked against the month and
// leap year: 2100 divides by 100 but not by 400, so it has no 29 February, while 2000 has one.
// Year 0, hour 24 and second 60 are out of range.
TEST(StringConvertTest, DateTimeRejectsBadText) {
  const char* cases[] = {
      "",
      "2024/02/30 00:00:00",
      "2023/02/29 00:00:00",
      "2100/02/29 00:00:00",
      "2024/13/01 00:00:00",
      "2024/00/10 00:00:00",
      "2024/01/00 00:00:00",
      "2024/04/31 12:00:00",
      "2024/01/01 24:00:00",
      "2024/01/01 23:60:00",
      "2024/01/01 23:59:60",
      "0000/01/01 00:00:00",
      "2024/1/5 09:05:00",
      "2024/01/05",
      "2024/01/05 9:05:00",
      "2024-01-05 09:05:00",
      "2024/01/05T09:05:00",
      "2024/01-05 09:05:00",
      "2024/01/05 09.05.00",
      "2024/01/05 09:05:00x",
      "20x4/01/05 09:05:00",
      "2024/01/05  09:05:00",
      "-024/01/05 09:05:00",
  };
  for (const char* c : cases) EXPECT_EQ(SC::ToDateTime(c), std::nullopt) << "input: '" << c << "'";
  EXPECT_EQ(SC::ToDateTime("2024/02/29 23:59:59"), (DateTime{2024, 2, 29, 23, 59, 59}));
  EXPECT_EQ(SC::ToDateTime("2000/02/29 00:00:00"), (DateTime{2000, 2, 29, 0, 0, 0}));
}

// Writing always uses brackets and a blank after each comma; reading is looser about blanks and
// accepts a point without brackets. A single bracket on either side is refused, as is a number of
// coordinates other than three.
TEST(StringConvertTest, PointText) {
  EXPECT_EQ(SC::ToString(Point(1, -2.5, 0)), "(1, -2.5, 0)");
  EXPECT_EQ(SC::ToString(Point(0.1, 1.0 / 3.0, 1e20)), "(0.1, 0.333333333333333, 1e+20)");
  const struct {
    const char* text;
    std::optional<Point> expected;
  } cases[] = {
      {"(1, -2.5, 0)", Point(1, -2.5, 0)},
      {"(1,-2.5,0)", Point(1, -2.5, 0)},
      {"  (  1 ,\t-2.5 , 0 )  ", Point(1, -2.5, 0)},
      {"1, 2, 3", Point(1, 2, 3)},
      {"(1, 2)", std::nullopt},
      {"(1, 2, 3, 4)", std::nullopt},
      {"(1, 2, 3", std::nullopt},
      {"1, 2, 3)", std::nullopt},
      {"(1, , 3)", std::nullopt},
      {"(1, 2, x)", std::nullopt},
      {"()", std::nullopt},
      {"", std::nullopt},
  };
  // Point::Parse and ToPoint must agree, on refusals as well as on values.
  for (const auto& c : cases) {
    EXPECT_EQ(Point::Parse(c.text), c.expected) << "input: '" << c.text << "'";
    EXPECT_EQ(SC::ToPoint(c.text), c.expected) << "input: '" << c.text << "'";
  }
  // Exact comparison works here because these coordinates need no more than 15 significant digits.
  for (const Point& p : {Point(), Point(0.1, -0.2, 0.3), Point(1e-300, -1e300, 123456.789)})
    EXPECT_EQ(Point::Parse(SC::ToString(p)), p) << SC::ToString(p);
}

// Empty or blank text is an empty list, not a refusal. An empty item between commas or at either
// end is refused, and one bad item refuses the whole list, so a partly read list is never
// returned.
TEST(StringConvertTest, ArrayText) {
  EXPECT_EQ(SC::ToString(std::vector<std::uint32_t>{1, 2, 3}), "1,2,3");
  EXPECT_EQ(SC::ToString(std::vector<std::uint32_t>{}), "");
  EXPECT_EQ(SC::ToString(std::vector<double>{0, 90}), "0,90");
  EXPECT_EQ(SC::ToString(std::vector<double>{-1.5, 0.1}), "-1.5,0.1");

  using U = std::vector<std::uint32_t>;
  const struct {
    const char* text;
    std::optional<U> expected;
  } uintCases[] = {
      {"", U{}},
      {"  ", U{}},
      {"7", U{7}},
      {"1,2,3", U{1, 2, 3}},
      {" 1 , 2 ,3 ", U{1, 2, 3}},
      {"4294967295", U{4294967295u}},
      {"1,,2", std::nullopt},
      {"1,2,", std::nullopt},
      {",1", std::nullopt},
      {",", std::nullopt},
      {"1,-2", std::nullopt},
      {"1;2", std::nullopt},
      {"4294967296", std::nullopt},
      {"1,x", std::nullopt},
  };
  for (const auto& c : uintCases)
    EXPECT_EQ(SC::ToUInt32Array(c.text), c.expected) << "input: '" << c.text << "'";

  using D = std::vector<double>;
  const struct {
    const char* text;
    std::optional<D> expected;
  } doubleCases[] = {
      {"", D{}},
      {"0,90", D{0, 90}},
      {"-1.5, 1e3", D{-1.5, 1000}},
      {"1,nan", std::nullopt},
      {"1,", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const auto& c : doubleCases)
    EXPECT_EQ(SC::ToDoubleArray(c.text), c.expected) << "input: '" << c.text << "'";

  // -2.0 / 3.0 loses digits when written, so the two lists are compared by their text. The
  // unsigned list below is exact and is compared directly.
  const D ds{0.1, -2.0 / 3.0, 1e-200, 123456.0};
  const auto back = SC::ToDoubleArray(SC::ToString(ds));
  ASSERT_TRUE(back);
  EXPECT_EQ(SC::ToString(*back), SC::ToString(ds));
  const U us{0, 1, 4294967295u};
  EXPECT_EQ(SC::ToUInt32Array(SC::ToString(us)), us);
}

// A field is quoted only if it holds a comma, a quote or a line break; blanks alone do not call
// for it. An inner quote is doubled, so say "hi" becomes "say ""hi""". A single empty field is
// written as two quotes, because empty text already stands for a list without fields. Two empty
// fields need no quotes, as the comma between them shows the count.
TEST(StringConvertTest, CsvTextQuotesOnlyWhatNeedsIt) {
  using L = std::vector<std::string>;
  const struct {
    L fields;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a"}, "a"},
      {{"a", "b", "c"}, "a,b,c"},
      {{" a ", "b c"}, " a ,b c"},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"line\nbreak", "cr\r"}, "\"line\nbreak\",\"cr\r\""},
      {{"", "x", ""}, ",x,"},
      {{"\""}, "\"\"\"\""},
      {{"日本語", "ビュー,1"}, "日本語,\"ビュー,1\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SC::GetCsvString(c.fields), c.text) << "text: '" << c.text << "'";
    EXPECT_EQ(SC::SplitCsvString(c.text), c.fields) << "text: '" << c.text << "'";
  }
}

TEST(StringConvertTest, CsvRoundTripsAwkwardLists) {
  using L = std::vector<std::string>;
  // For example, the field of two quotes becomes six: each is doubled, giving four, and a pair
  // goes around them. The list of "a" and an empty field becomes "a,", where the trailing comma
  // keeps the second field.
  const L lists[] = {{},       {""},      {"", ""},       {"", "", ""},
                     {","},    {"\"\""},  {"a\"", "\"b"}, {" "},
                     {"\r\n"}, {"a", ""}, {"", "a"},      {"x,y", "", "z\"w"}};
  for (const auto& list : lists) {
    const std::string text = SC::GetCsvString(list);
    EXPECT_EQ(SC::SplitCsvString(text), list) << "text: '" << text << "'";
  }
}

// A quote has a special meaning only at the start of a field. Once a quoted field closes, a comma
// or the end of the text must follow; even a blank there refuses the whole text.
TEST(StringConvertTest, CsvSplitEdgeCases) {
  using L = std::vector<std::string>;
  const struct {
    const char* text;
    std::optional<L> expected;
  } cases[] = {
      {"a,\"b\",c", L{"a", "b", "c"}},
      {"\"\",\"\"", L{"", ""}},
      {"a\"b", L{"a\"b"}},  // a quote inside an unquoted field is kept
      {"a,", L{"a", ""}},
      {",", L{"", ""}},
      {"\"a", std::nullopt},      // unterminated
      {"\"a\"\"", std::nullopt},  // the doubled quote leaves it unterminated
      {"\"", std::nullopt},
      {"a,\"b", std::nullopt},
      {"\"a\"b", std::nullopt},  // text after the closing quote
      {"\"a\" ,b", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SC::SplitCsvString(c.text), c.expected) << "text: '" << c.text << "'";
}

// An index in square brackets is removed with the blank before it, and so is a remark in round
// brackets that follows a blank, in either order. "Name(x)" has no blank before its bracket, so it
// is kept whole, and "[0]" leaves an empty name.
TEST(StringConvertTest, GetParameterNameStripsDecoration) {
  const struct {
    const char* name;
    const char* bare;
  } cases[] = {
      {"Text", "Text"},
      {"Text[2]", "Text"},
      {"Text [2]", "Text"},
      {"PenColor (Automatically)", "PenColor"},
      {"StringLine (Automatically)", "StringLine"},
      {"Name(x)", "Name(x)"},
      {"A[1] (b)", "A"},
      {"A (b)[1]", "A"},
      {"", ""},
      {"[0]", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SC::GetParameterName(c.name), c.bare) << "input: '" << c.name << "'";
}

}  // namespace
}  // namespace plinth::math
