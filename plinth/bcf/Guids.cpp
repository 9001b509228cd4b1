/*
 * Converts GUIDs between the 36-character text and the 22-character IFC text, and derives
 * repeatable GUIDs from a seed. Both conversions pass through 16 bytes in the order the text shows
 * them, most significant first, without swapping any group. IsGuid is the gate for the
 * 36-character form, and the byte and lower-case conversions rely on its check. The functions keep
 * no state.
 */
#include "plinth/bcf/Guids.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace plinth::bcf {

namespace {

// A character's position is its digit value, so the order must not change. Case matters: 'A' is 10
// and 'a' is 36.
constexpr std::string_view kIfcAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The 16 bytes of a GUID text, in the order the text shows them.
std::optional<std::array<std::uint8_t, 16>> GuidBytes(std::string_view text) {
  // This check guarantees exactly 32 hex digits, so the index below stays within 0 to 15 and
  // HexValue cannot return -1. The digits "a7" build one byte as 10, then 10 * 16 + 7 = 167.
  if (!IsGuid(text)) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  std::size_t nibble = 0;
  for (char c : text) {
    if (c == '-') continue;
    bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] * 16 + HexValue(c));
    ++nibble;
  }
  return bytes;
}

std::string GuidText(const std::array<std::uint8_t, 16>& b) {
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

std::uint64_t Fnv1a(std::string_view data, std::uint64_t hash) {
  // Reading the bytes as unsigned keeps values from 0x80 up from being sign-extended into the
  // upper bits of the hash.
  for (unsigned char c : data) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Spreads every input bit over the whole word (the splitmix64 finaliser).
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

bool IsGuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : HexValue(text[i]) < 0) return false;
  }
  return true;
}

std::optional<std::string> NormalGuid(std::string_view text) {
  if (!IsGuid(text)) return std::nullopt;
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string DeriveGuid(std::string_view seed) {
  // The second half starts from a state that depends on the first, so the two halves are different
  // hashes of the same seed. Changing a constant or a step here changes the GUIDs that existing
  // seeds give, and earlier exports would no longer match.
  const std::uint64_t hi = Mix(Fnv1a(seed, 0xcbf29ce484222325ULL));
  const std::uint64_t lo = Mix(Fnv1a(seed, hi ^ 0x9e3779b97f4a7c15ULL));
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 8; ++i) {
    b[i] = static_cast<std::uint8_t>(hi >> (56 - 8 * i));
    b[8 + i] = static_cast<std::uint8_t>(lo >> (56 - 8 * i));
  }
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4 layout
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  return GuidText(b);
}

// The IFC form writes the 128 bits as 22 base-64 digits, most significant first: the first
// digit holds the top 2 bits, each further digit 6 bits.
std::optional<std::string> CompressGuid(std::string_view guid) {
  const auto bytes = GuidBytes(guid);
  if (!bytes) return std::nullopt;
  std::string out(22, '0');
  // Bit i (0 = most significant of 128) of the number.
  auto bit = [&](int i) { return ((*bytes)[i / 8] >> (7 - i % 8)) & 1; };
  int position = 0;
  for (int d = 0; d < 22; ++d) {
    // The widths add up to 2 + 21 * 6 = 128 bits. A GUID that begins with "ff" gives 3 for the
    // first digit and 63 for the second, so its IFC form begins with "3$".
    const int width = d == 0 ? 2 : 6;
    int value = 0;
    for (int k = 0; k < width; ++k) value = value * 2 + bit(position++);
    out[d] = kIfcAlphabet[value];
  }
  return out;
}

std::optional<std::string> ExpandGuid(std::string_view ifcGuid) {
  if (ifcGuid.size() != 22) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  int position = 0;
  for (int d = 0; d < 22; ++d) {
    const std::size_t value = kIfcAlphabet.find(ifcGuid[d]);
    // The first digit carries only 2 bits, so a value above 3 would not fit into 128 bits.
    if (value == std::string_view::npos || (d == 0 && value > 3)) return std::nullopt;
    const int width = d == 0 ? 2 : 6;
    for (int k = width - 1; k >= 0; --k, ++position)
      if ((value >> k) & 1) bytes[position / 8] |= static_cast<std::uint8_t>(1 << (7 - position % 8));
  }
  return GuidText(bytes);
}

}  // namespace plinth::bcf
