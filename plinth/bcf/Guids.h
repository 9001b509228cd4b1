#pragma once

// GUID texts as BCF files carry them: the 36-character form of topics, comments and
// viewpoints, and the 22-character compressed form that IFC uses for model components.

#include <optional>
#include <string>
#include <string_view>

namespace plinth::bcf {

// Whether `text` is 8-4-4-4-12 hexadecimal digits (either case).
bool IsGuid(std::string_view text);
// The GUID in lower case; nullopt when `text` is not a GUID.
std::optional<std::string> NormalGuid(std::string_view text);
// A GUID that depends only on `seed`: the same seed always gives the same GUID, so that
// exporting the same drawing twice names its viewpoints and comments the same way.
std::string DeriveGuid(std::string_view seed);

// The 22-character IFC form of a GUID ("0cSRUx$EX1NRjqiKcYQ$a0"); nullopt for a non-GUID.
std::optional<std::string> CompressGuid(std::string_view guid);
// The lower-case 36-character GUID of an IFC GUID; nullopt when `ifcGuid` is not 22
// characters of the IFC alphabet or its first character is above '3'.
std::optional<std::string> ExpandGuid(std::string_view ifcGuid);

}  // namespace plinth::bcf
