/*
 * Recognises PostgreSQL addresses by their scheme, takes them apart, and builds from the pieces a
 * connection URI for libpq, a drawing name and a text fit for messages. Split does the cutting for
 * both RedactAddress and ParseAddress, so the password that one masks is looked for in the same
 * place where the other refuses it. The pieces are views into the caller's text, which must
 * outlive them; the results are strings of their own. No state is kept between calls.
 */
#include "plinth/server/Address.h"

#include <vector>

namespace plinth::server {

namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

// Gives 13 or 11 for the two schemes; 0 doubles as the sign that the text is no address. The match
// is case-sensitive.
std::size_t SchemeLength(std::string_view text) {
  for (std::string_view s : kSchemes)
    if (text.substr(0, s.size()) == s) return s.size();
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes a query value; nullopt for a broken escape or a NUL byte.
std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must be there: "%4" at the end is refused, while "%2F" gives 2 * 16 + 15 = 47,
      // a slash.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+') {
      c = ' ';
    }
    // Tested after decoding, so "%00" is caught as well as a raw NUL.
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

// The parts of an address: scheme, user info, hosts, path, query.
struct Parts {
  std::string_view scheme, user, hosts, path, query;
  bool hasUser = false, hasQuery = false;
  // The user info and hosts as written ("user@hosts" or "hosts").
  std::string Authority(std::string_view shownUser) const {
    // Testing hasUser and not the text keeps the "@" of an address whose user info is empty.
    return hasUser ? std::string(shownUser) + "@" + std::string(hosts) : std::string(hosts);
  }
};

Parts Split(std::string_view text) {
  Parts p;
  const std::size_t schemeLength = SchemeLength(text);
  p.scheme = text.substr(0, schemeLength);
  std::string_view rest = text.substr(schemeLength);
  // The user info runs to the first '@' before any '/', whatever it holds ('?' and '#'
  // included): that is how libpq reads it, so a password is found where libpq would use it.
  const std::size_t userEnd = rest.find_first_of("@/");
  if (userEnd != std::string_view::npos && rest[userEnd] == '@') {
    p.user = rest.substr(0, userEnd);
    p.hasUser = true;
    rest = rest.substr(userEnd + 1);
  }
  // The order of the cuts matters: with the fragment gone first, a '?' behind '#' starts no query,
  // and with the query gone next, a '/' inside a query value starts no path.
  const std::size_t fragment = rest.find('#');
  if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
  const std::size_t q = rest.find('?');
  if (q != std::string_view::npos) {
    p.query = rest.substr(q + 1);
    p.hasQuery = true;
    rest = rest.substr(0, q);
  }
  const std::size_t slash = rest.find('/');
  p.hosts = rest.substr(0, slash);
  p.path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  return p;
}

std::vector<std::string_view> SplitQuery(std::string_view query) {
  std::vector<std::string_view> items;
  // "a&&b" gives "a", "" and "b", but a trailing '&' adds no empty item.
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    items.push_back(query.substr(0, amp));
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return items;
}

// The key of a query item as libpq reads it (percent-decoded); "" for one that does not decode.
std::string KeyOf(std::string_view item) { return Decode(item.substr(0, item.find('='))).value_or(""); }

// What is shown of the user info: the name, and "***" for any password.
std::string ShownUser(std::string_view user) {
  const std::size_t colon = user.find(':');
  return colon == std::string_view::npos ? std::string(user) : std::string(user.substr(0, colon)) + ":***";
}

}  // namespace

bool IsServerAddress(std::string_view text) { return SchemeLength(text) != 0; }

std::string RedactAddress(std::string_view text) {
  if (!IsServerAddress(text)) return std::string(text);
  const Parts p = Split(text);
  std::string out(p.scheme);
  out += p.Authority(ShownUser(p.user));
  out += p.path;
  if (p.hasQuery) {
    out += '?';
    bool first = true;
    for (std::string_view item : SplitQuery(p.query)) {
      if (!first) out += '&';
      first = false;
      // The decoded key is compared, so "pass%77ord=x" is masked too.
      out += KeyOf(item) == "password" ? std::string("password=***") : std::string(item);
    }
  }
  return out;
}

std::optional<Address> ParseAddress(std::string_view text, std::string& error) {
  if (!IsServerAddress(text)) {
    error = "not a server address (it must start with postgresql:// or postgres://)";
    return std::nullopt;
  }
  Address a;
  a.Display = RedactAddress(text);
  const Parts p = Split(text);
  if (p.user.find(':') != std::string_view::npos) {
    error = "a password in the address is refused: keep it in the password file (~/.pgpass, "
            "PGPASSFILE) or a service file";
    return std::nullopt;
  }
  std::string query;
  for (std::string_view item : SplitQuery(p.query)) {
    const std::string key = KeyOf(item);
    if (key == "password") {
      error = "a password in the address is refused: keep it in the password file (~/.pgpass, "
              "PGPASSFILE) or a service file";
      return std::nullopt;
    }
    if (key == "drawing") {
      const std::size_t eq = item.find('=');
      // A bare "drawing" counts as an empty name. If the parameter is repeated, the last one wins.
      const std::optional<std::string> name =
          eq == std::string_view::npos ? std::optional<std::string>("") : Decode(item.substr(eq + 1));
      if (!name) {
        error = "the drawing name in the address is not well escaped";
        return std::nullopt;
      }
      a.Drawing = *name;
      // Kept out of the URI, because libpq refuses parameters it does not know.
      continue;
    }
    if (item.empty()) continue;
    if (!query.empty()) query += '&';
    query += item;
  }
  a.ConnectionURI = std::string(p.scheme) + p.Authority(p.user) + std::string(p.path);
  if (!query.empty()) a.ConnectionURI += "?" + query;
  return a;
}

}  // namespace plinth::server
