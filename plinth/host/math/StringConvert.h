#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plinth/host/math/DateTime.h"
#include "plinth/host/math/Point.h"

namespace plinth::math {

// The host's text forms of parameter values, and the conversions back.
//
// Every conversion from text reports text that does not convert by returning nullopt; none
// throws. Numbers use '.' as the decimal point whatever the C or C++ locale says.
// "Whitespace" below means ASCII space, tab, CR and LF.
class StringConvert {
 public:
  StringConvert() = delete;

  // "True" or "False" in any letter case, or "1" / "0"; surrounding whitespace is ignored.
  static std::optional<bool> ToBoolean(std::string_view text);

  // Decimal digits with an optional leading '-' (the signed types only), surrounding
  // whitespace ignored. Rejects "+", empty text, inner spaces, trailing characters, other
  // bases and values outside the type's range.
  static std::optional<std::int16_t> ToInt16(std::string_view text);
  static std::optional<std::int32_t> ToInt32(std::string_view text);
  static std::optional<std::uint32_t> ToUInt32(std::string_view text);

  // Decimal floating-point text: an optional '-', digits with an optional '.' (at least one
  // digit in all), an optional exponent 'e' or 'E' with an optional sign and digits;
  // surrounding whitespace ignored. Rounds to the nearest value of the type. Rejects
  // "nan", "inf", hexadecimal forms, a leading '+', and values too large for the type; a
  // value too small for the type becomes zero (of the written sign).
  static std::optional<float> ToSingle(std::string_view text);
  static std::optional<double> ToDouble(std::string_view text);

  // The enumeration member whose name equals `text` exactly (case-sensitive, no trimming).
  template <class E, std::size_t N = std::dynamic_extent>
  static std::optional<E> ToEnum(std::string_view text,
                                 std::span<const std::pair<std::string_view, E>, N> names) {
    for (const auto& [name, value] : names)
      if (name == text) return value;
    return std::nullopt;
  }

  // Date and time text forms. ToString uses the process-wide form (Invariant unless set);
  // ToDateTime reads either form whatever the setting, so text written under another
  // setting still reads back.
  enum class DateTimeFormat {
    Invariant,  // "yyyy/MM/dd HH:mm:ss", e.g. "2024/03/05 14:07:09"
    Iso8601,    // "yyyy-MM-ddTHH:mm:ss", e.g. "2024-03-05T14:07:09"
  };
  static void SetDateTimeFormat(DateTimeFormat format);
  static DateTimeFormat GetDateTimeFormat();
  // Fixed-width fields (4-digit year, 2-digit month, day, hour, minute, second) in either
  // form above, surrounding whitespace ignored; rejects dates that do not exist (Feb 30)
  // and times outside 00:00:00..23:59:59.
  static std::optional<DateTime> ToDateTime(std::string_view text);

  // "(X, Y, Z)", each number as ToString(double). ToPoint accepts this with any whitespace
  // around the numbers and parentheses, and also without the parentheses ("1,2,3").
  static std::optional<Point> ToPoint(std::string_view text);

  // Numbers joined by "," with no spaces ("1,2,3"); each number as ToString of its type.
  // The conversions back take the same with whitespace allowed around each number; empty
  // (or all-whitespace) text is the empty array; an empty or bad element fails the whole.
  static std::optional<std::vector<std::uint32_t>> ToUInt32Array(std::string_view text);
  static std::optional<std::vector<double>> ToDoubleArray(std::string_view text);

  // Text of values.
  static std::string ToString(bool value);  // "True" / "False"
  static std::string ToString(std::int16_t value);
  static std::string ToString(std::int32_t value);
  static std::string ToString(std::uint32_t value);
  // General notation (like printf "%.7g" and "%.15g", but always with '.'): at most 7
  // (float) or 15 (double) significant digits, no trailing zeros, an exponent only for very
  // large or small values. ToSingle / ToDouble read the text back to the value rounded to
  // that many digits. NaN and infinities give "NaN", "Infinity" and "-Infinity", which
  // deliberately do not convert back.
  static std::string ToString(float value);
  static std::string ToString(double value);
  static std::string ToString(const Point& value);
  static std::string ToString(const DateTime& value);  // in the current DateTimeFormat
  static std::string ToString(const std::vector<std::uint32_t>& values);
  static std::string ToString(const std::vector<double>& values);
  // A pointer would otherwise turn into bool.
  static std::string ToString(const char*) = delete;

  // One CSV record per RFC 4180: fields joined by ","; a field holding ',', '"', CR or LF is
  // put in double quotes with each '"' doubled. The empty list gives ""; a list of one empty
  // field gives "\"\"" so that it reads back as one field.
  static std::string GetCsvString(const std::vector<std::string>& fields);
  // Reads one CSV record back: "" gives the empty list; a field that starts with '"' is
  // quoted and must end with a '"' followed by ',' or the end of the text. Fails on an
  // unterminated quoted field or text after a closing quote. Unquoted fields are taken as
  // they are, spaces, quotes and line breaks included.
  static std::optional<std::vector<std::string>> SplitCsvString(std::string_view text);

  // The bare parameter name of a decorated one: the text before the first '[' or " ("
  // with trailing whitespace removed, e.g. "Text[2]" -> "Text", "StringLine (Automatically)"
  // -> "StringLine". A name without either decoration comes back unchanged.
  static std::string GetParameterName(std::string_view name);
};

}  // namespace plinth::math
