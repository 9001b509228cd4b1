#pragma once

// The zip container of a BCF file, over libzip. Reading treats the file as untrusted: entry
// names that are absolute or climb out of the container ("..") refuse the whole file, and
// sizes are capped, whatever the entries claim about themselves; an entry name given twice
// refuses the file.

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace plinth::bcf {

struct ContainerLimits {
  std::size_t MaxEntrySize = 64u << 20;   // uncompressed bytes of one entry read
  std::size_t MaxTotalSize = 256u << 20;  // uncompressed bytes of all entries read
  // What each entry, read or not, costs of MaxTotalSize besides its bytes: the entry count
  // follows from the size budget (262,144 entries by default).
  std::size_t EntryCost = 1024;
};

// Entry name -> bytes.
using ContainerEntries = std::map<std::string, std::string>;

// Reads the entries of the zip file at `path` for which `wanted(name)` answers true (others
// are listed and checked by name only). On failure answers false with `error` set to one line.
bool ReadContainer(const std::string& path, const std::function<bool(const std::string&)>& wanted,
                   ContainerEntries& entries, std::string& error, const ContainerLimits& limits = {});

// Writes `entries` as a new zip file at `path`, replacing an existing file only once the new
// one is complete: in name order, deflated at level 6, every entry dated 1980-01-01 00:00,
// so that the same entries always give the same bytes. On failure answers false with `error`.
bool WriteContainer(const std::string& path, const ContainerEntries& entries, std::string& error);

}  // namespace plinth::bcf
