/*
 * Turns parameter values into text and back without depending on the locale, using std::from_chars
 * and std::to_chars. The public functions are mostly thin wrappers over local helpers: number
 * parsers trim the text, then demand that all of it is consumed, and the list parser runs one of
 * them on each piece between commas. Points reuse the list parser, and floating-point text passes
 * a grammar check before conversion. The shared state is an atomic date format, which affects
 * writing dates but not reading them. The CSV pair and the name helper work on plain strings and
 * stand apart from the rest.
 */
#include "plinth/host/math/StringConvert.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

namespace plinth::math {

namespace {

// Unlike std::isspace, this does not depend on the locale and accepts negative char values.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns a view into the caller's characters, so it must not outlive them; all-whitespace text
// gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  if constexpr (std::is_unsigned_v<T>) {
    // Refuses a sign up front, so even "-0" fails for an unsigned type.
    if (!IsDigit(text.front())) return std::nullopt;
  }
  T value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // from_chars stops at the first character it cannot use, so "12a" or "1 2" leaves ptr short of
  // the end and fails; "70000" as a 16-bit value fails through ec instead.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Checks the decimal grammar of ToSingle / ToDouble on trimmed text and gives the decimal
// exponent of the leading non-zero digit (INT_MIN when all digits are zero), or nullopt.
std::optional<long> CheckDecimal(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && s[i] == '-') ++i;
  long integerDigits = 0;  // significant digits before the point
  long leadingZeros = 0;   // zeros after the point before the first non-zero digit
  bool nonZero = false;
  bool anyDigit = false;
  for (; i < n && IsDigit(s[i]); ++i) {
    anyDigit = true;
    if (s[i] != '0') nonZero = true;
    // Leading zeros are not counted: "007.5" has one significant integer digit.
    if (nonZero) ++integerDigits;
  }
  if (i < n && s[i] == '.') {
    for (++i; i < n && IsDigit(s[i]); ++i) {
      anyDigit = true;
      if (!nonZero && s[i] == '0') ++leadingZeros;
      if (s[i] != '0') nonZero = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Without this, "1e" or "1e+" would pass the grammar check with an exponent of 0.
    if (i >= n || !IsDigit(s[i])) return std::nullopt;
    // The value stops growing once it reaches 1000000, so it stays within long, but the remaining
    // digits are still consumed so that the end-of-text test below holds.
    for (; i < n && IsDigit(s[i]); ++i)
      if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
    if (negative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;
  if (!nonZero) return std::numeric_limits<long>::min();
  // "123.4e2" has three integer digits, so the result is 2 + 3 - 1 = 4 (1.234e4). "0.0012" has two
  // zeros after the point, so it is -(2 + 1) = -3 (1.2e-3).
  return exponent + (integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1));
}

template <class T>
std::optional<T> ParseFloat(std::string_view text) {
  text = Trim(text);
  // Must come before from_chars, which would itself accept "inf" and "nan". Its exponent is also
  // needed below to tell overflow from underflow.
  const auto leading = CheckDecimal(text);
  if (!leading) return std::nullopt;
  T value{};
  const auto [ptr, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The same error code covers both directions. A leading exponent of 0 or more means a magnitude
  // of at least 1, which can only be too large: "1e400" fails, while "-1e-400" becomes -0.
  if (ec == std::errc::result_out_of_range) {
    if (*leading >= 0) return std::nullopt;     // too large
    return text.front() == '-' ? -T(0) : T(0);  // too small: rounds to zero
  }
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

template <class T>
std::string FormatFloat(T value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // A whole number of at most `digits` digits (a scale denominator, an angle in degrees) is
  // its digits in general notation as well; -0 keeps its sign below.
  T limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  // The limit is 1e7 for float and 1e15 for double, so the cast to long long cannot overflow.
  // 9999999.0f is written here as "9999999"; 10000000.0f is not below the limit and comes out of
  // general notation as "1e+07".
  if (std::fabs(value) < limit && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
    const auto whole = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    return std::string(buf, whole.ptr);
  }
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string text(buf, r.ptr);
  // Rounding to `digits` moves a value by far less than half of it, so only a value beyond
  // half the largest finite one can round past that; the others read back as they are.
  if (std::fabs(value) <= std::numeric_limits<T>::max() / 2 || ParseFloat<T>(text)) return text;
  // Rounding to `digits` went past the largest finite value (the type's maximum itself):
  // cut the digits instead of rounding them, so that the text reads back.
  r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits + 3);
  // The largest double rounds at 15 digits to 1.79769313486232e+308, which overflows when read.
  // Here its mantissa is written with extra digits and cut to 16 characters, point included,
  // giving 1.79769313486231e+308. The sign is split off first so that it does not take up one of
  // those characters.
  const std::string_view sci(buf, r.ptr - buf);
  const std::size_t e = sci.find('e');
  const bool negative = sci.front() == '-';
  std::string mantissa(sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0)));
  mantissa.resize(static_cast<std::size_t>(digits) + 1);  // d.ddd: one digit, point, the rest
  while (mantissa.back() == '0') mantissa.pop_back();
  // The zero-stripping loop stops at the point at the latest, so the leading digit is kept and a
  // bare point is dropped here.
  if (mantissa.back() == '.') mantissa.pop_back();
  return (negative ? "-" : "") + mantissa + std::string(sci.substr(e));
}

template <class T, class Parse>
std::optional<std::vector<T>> ParseArray(std::string_view text, Parse parse) {
  std::vector<T> values;
  text = Trim(text);
  if (text.empty()) return values;
  while (true) {
    const std::size_t comma = text.find(',');
    // For the last piece comma is npos, and substr then takes all that is left. After a trailing
    // comma, as in "1,", that is empty text, which the number parsers refuse, so the whole list
    // fails.
    const auto value = parse(text.substr(0, comma));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return values;
}

// An empty list gives empty text, which ParseArray reads back as an empty list.
template <class T, class Format>
std::string JoinArray(const std::vector<T>& values, Format format) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += format(values[i]);
  }
  return text;
}

// Atomic, so one thread may change the format while others write dates; text already written is
// unaffected.
std::atomic<StringConvert::DateTimeFormat> g_dateTimeFormat{
    StringConvert::DateTimeFormat::Invariant};

// Two (or four) ASCII digits at s[at..at+count) as a number, or -1.
int Digits(std::string_view s, std::size_t at, std::size_t count) {
  // There is no bounds check: the caller must ensure that at + count lies within s. ToDateTime
  // does so by fixing the length at 19, where its last field ends.
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(s[i])) return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// Pads with zeros on the left, so 7 at width 2 gives "07"; a value wider than the field is written
// in full, not cut.
void AppendPadded(std::string& out, int value, int width) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  for (int pad = width - static_cast<int>(r.ptr - buf); pad > 0; --pad) out += '0';
  out.append(buf, r.ptr);
}

}  // namespace

std::optional<bool> StringConvert::ToBoolean(std::string_view text) {
  text = Trim(text);
  // Folds ASCII capitals in the text but not in the word, so the words passed in must be lower
  // case.
  const auto equalsIgnoreCase = [text](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (text == "1" || equalsIgnoreCase("true")) return true;
  if (text == "0" || equalsIgnoreCase("false")) return false;
  return std::nullopt;
}

std::optional<std::int16_t> StringConvert::ToInt16(std::string_view text) {
  return ParseInteger<std::int16_t>(text);
}
std::optional<std::int32_t> StringConvert::ToInt32(std::string_view text) {
  return ParseInteger<std::int32_t>(text);
}
std::optional<std::uint32_t> StringConvert::ToUInt32(std::string_view text) {
  return ParseInteger<std::uint32_t>(text);
}

std::optional<float> StringConvert::ToSingle(std::string_view text) {
  return ParseFloat<float>(text);
}
std::optional<double> StringConvert::ToDouble(std::string_view text) {
  return ParseFloat<double>(text);
}

void StringConvert::SetDateTimeFormat(DateTimeFormat format) { g_dateTimeFormat = format; }
StringConvert::DateTimeFormat StringConvert::GetDateTimeFormat() { return g_dateTimeFormat; }

std::optional<DateTime> StringConvert::ToDateTime(std::string_view text) {
  text = Trim(text);
  // Both forms are 19 characters long, which also keeps the fixed positions read below in range.
  if (text.size() != 19) return std::nullopt;
  const char dateSep = text[4];
  // The first separator settles the form: '/' requires a space before the time and '-' requires
  // 'T', so a mix such as "2024-03-05 14:07:09" is refused.
  const char middle = dateSep == '/' ? ' ' : dateSep == '-' ? 'T' : '\0';
  if (middle == '\0' || text[7] != dateSep || text[10] != middle || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  const DateTime value{Digits(text, 0, 4),  Digits(text, 5, 2),  Digits(text, 8, 2),
                       Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
  // A field with a non-digit arrives as -1 and is not tested separately; rejecting it is left to
  // IsValid.
  if (!value.IsValid()) return std::nullopt;
  return value;
}

std::optional<Point> StringConvert::ToPoint(std::string_view text) {
  text = Trim(text);
  const bool open = !text.empty() && text.front() == '(';
  const bool close = !text.empty() && text.back() == ')';
  if (open != close) return std::nullopt;
  // A lone "(" or ")" has already failed the match above, so the text has at least two characters
  // and size() - 2 cannot wrap around.
  if (open) text = text.substr(1, text.size() - 2);
  const auto values = ParseArray<double>(text, ToDouble);
  // The count check also refuses "()" and empty text, which ParseArray accepts as an empty list.
  if (!values || values->size() != 3) return std::nullopt;
  return Point((*values)[0], (*values)[1], (*values)[2]);
}

std::optional<std::vector<std::uint32_t>> StringConvert::ToUInt32Array(std::string_view text) {
  return ParseArray<std::uint32_t>(text, ToUInt32);
}

std::optional<std::vector<double>> StringConvert::ToDoubleArray(std::string_view text) {
  return ParseArray<double>(text, ToDouble);
}

std::string StringConvert::ToString(bool value) { return value ? "True" : "False"; }
std::string StringConvert::ToString(std::int16_t value) { return std::to_string(value); }
std::string StringConvert::ToString(std::int32_t value) { return std::to_string(value); }
std::string StringConvert::ToString(std::uint32_t value) { return std::to_string(value); }
std::string StringConvert::ToString(float value) { return FormatFloat(value, 7); }
// Fifteen digits hide small rounding errors, so 0.1 + 0.2 gives "0.3"; the text may therefore read
// back as a slightly different double.
std::string StringConvert::ToString(double value) { return FormatFloat(value, 15); }

std::string StringConvert::ToString(const Point& value) {
  return "(" + ToString(value.X) + ", " + ToString(value.Y) + ", " + ToString(value.Z) + ")";
}

std::string StringConvert::ToString(const DateTime& value) {
  // Read once, so a format change on another thread cannot mix the separators of both forms in one
  // text.
  const bool iso = GetDateTimeFormat() == DateTimeFormat::Iso8601;
  std::string out;
  out.reserve(19);
  AppendPadded(out, value.Year, 4);
  out += iso ? '-' : '/';
  AppendPadded(out, value.Month, 2);
  out += iso ? '-' : '/';
  AppendPadded(out, value.Day, 2);
  out += iso ? 'T' : ' ';
  AppendPadded(out, value.Hour, 2);
  out += ':';
  AppendPadded(out, value.Minute, 2);
  out += ':';
  AppendPadded(out, value.Second, 2);
  return out;
}

std::string StringConvert::ToString(const std::vector<std::uint32_t>& values) {
  // ToString is overloaded, so its bare name could not be deduced as the template argument; the
  // lambda's parameter type picks the overload.
  return JoinArray(values, [](std::uint32_t v) { return ToString(v); });
}

std::string StringConvert::ToString(const std::vector<double>& values) {
  return JoinArray(values, [](double v) { return ToString(v); });
}

std::string StringConvert::GetCsvString(const std::vector<std::string>& fields) {
  // Unquoted, this would be empty text, which SplitCsvString reads as no fields at all. Two empty
  // fields need no such care, since they give ",".
  if (fields.size() == 1 && fields.front().empty()) return "\"\"";
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += ',';
    const std::string& field = fields[i];
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      text += field;
      continue;
    }
    text += '"';
    for (char c : field) {
      // Doubling lets the reader tell a quote in the data from the closing one: a"b is written as
      // "a""b".
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::optional<std::vector<std::string>> StringConvert::SplitCsvString(std::string_view text) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (true) {
    std::string field;
    if (i < n && text[i] == '"') {
      for (++i;;) {
        if (i >= n) return std::nullopt;  // unterminated
        // i now points past c, so when c is a quote, text[i] shows whether it is half of a doubled
        // pair or the end of the field.
        const char c = text[i++];
        if (c != '"') {
          field += c;
        } else if (i < n && text[i] == '"') {
          field += '"';
          ++i;
        } else {
          break;
        }
      }
      if (i < n && text[i] != ',') return std::nullopt;  // text after the closing quote
    } else {
      std::size_t comma = text.find(',', i);
      if (comma == std::string_view::npos) comma = n;
      field.assign(text.substr(i, comma - i));
      i = comma;
    }
    // Both branches leave i on the comma that ended the field or at n, which the end test below
    // relies on.
    fields.push_back(std::move(field));
    if (i >= n) break;
    ++i;  // the comma; a comma at the very end leaves one more, empty field
  }
  return fields;
}

std::string StringConvert::GetParameterName(std::string_view name) {
  // npos is the largest size_t, so min gives the earlier mark, or npos when neither occurs. A
  // parenthesis without a space before it is not a mark: "A(B)" stays whole.
  const std::size_t cut = std::min(name.find('['), name.find(" ("));
  if (cut == std::string_view::npos) return std::string(name);
  std::string_view bare = name.substr(0, cut);
  while (!bare.empty() && IsSpace(bare.back())) bare.remove_suffix(1);
  return std::string(bare);
}

}  // namespace plinth::math
