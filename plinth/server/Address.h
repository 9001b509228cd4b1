#pragma once

// Addresses of drawings on a PostgreSQL server: "postgresql://host/db?drawing=NAME" (or
// "postgres://..."). Nothing else counts as an address, so a file may have any other name.

#include <optional>
#include <string>
#include <string_view>

namespace plinth::server {

// Whether `text` is a server address (starts with "postgresql://" or "postgres://").
bool IsServerAddress(std::string_view text);

// An address taken apart: the connection URI for libpq (without our own parameter) and the
// drawing's name.
struct Address {
  std::string ConnectionURI;  // passed to libpq as it is; holds no password
  std::string Drawing;        // "" when the address names none
  std::string Display;        // the address as given, for messages
};

// Parses `text`; answers nullopt with `error` set for an address that is not one, or that
// holds a password (passwords come from libpq's password file, PGPASSFILE or a service file,
// never from the command line). The drawing parameter is taken off and percent-decoded.
std::optional<Address> ParseAddress(std::string_view text, std::string& error);

// The address with any password replaced by "***", for every message that echoes one.
std::string RedactAddress(std::string_view text);

}  // namespace plinth::server
