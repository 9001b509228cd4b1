#include "plinth/host/tools/TextEscape.h"

#include <cstdint>

namespace plinth::tools {

namespace {

// The length of the valid UTF-8 sequence at text[i] (1 to 4), or 0 when the bytes there are
// not one (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence or a
// code point above U+10FFFF).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += prefix;
  for (int d = digits - 1; d >= 0; --d) out += kDigits[(value >> (4 * d)) & 0xF];
}

// Whether the byte stands for itself in the escaped text: printable ASCII, but for a
// backslash or a double quote where those are escaped.
inline bool Plain(char c, bool backslash, bool quote) {
  const auto b = static_cast<std::uint8_t>(c);
  if (b < 0x20 || b >= 0x7F) return false;
  if (c == '\\') return !backslash;
  if (c == '"') return !quote;
  return true;
}

void Escape(std::string& out, std::string_view text, bool backslash, bool quote) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of bytes that pass unchanged goes in at once.
    std::size_t end = i;
    while (end < text.size() && Plain(text[end], backslash, quote)) ++end;
    if (end > i) {
      out.append(text.data() + i, end - i);
      i = end;
      if (i == text.size()) break;
    }
    const char c = text[i];
    const std::size_t length = Utf8Length(text, i);
    if (length == 0) {
      AppendHex(out, "\\x", static_cast<std::uint8_t>(c), 2);
      ++i;
      continue;
    }
    if (length == 2 && static_cast<std::uint8_t>(c) == 0xC2 &&
        static_cast<std::uint8_t>(text[i + 1]) <= 0x9F) {
      AppendHex(out, "\\u00", static_cast<std::uint8_t>(text[i + 1]), 2);  // C1 control
      i += 2;
      continue;
    }
    if (length > 1) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += backslash ? "\\\\" : "\\"; break;
      case '"': out += quote ? "\\\"" : "\""; break;
      default:
        if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F)
          AppendHex(out, "\\x", static_cast<std::uint8_t>(c), 2);
        else
          out += c;
    }
    ++i;
  }
}

std::string Escape(std::string_view text, bool backslash, bool quote) {
  std::string out;
  out.reserve(text.size() + 2);
  Escape(out, text, backslash, quote);
  return out;
}

}  // namespace

std::string EscapeText(std::string_view text) { return Escape(text, true, false); }

std::string QuoteText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendQuoted(out, text);
  return out;
}

void AppendEscaped(std::string& out, std::string_view text) { Escape(out, text, true, false); }

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  Escape(out, text, true, true);
  out += '"';
}

std::string EscapeControls(std::string_view text) { return Escape(text, false, false); }

}  // namespace plinth::tools
