#pragma once

// How the commands print a JSON document: indented for a person, or one compact line per
// document when a script's output is read as JSON Lines (`run --json`).

#include <nlohmann/json.hpp>
#include <ostream>

namespace plinth::app {

// Prints the document and a newline. Stored texts are UTF-8; a byte that is not is shown as
// U+FFFD rather than failing.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& document);
// Whether the documents printed to `out` are compact, one per line.
void SetCompactJson(std::ostream& out, bool compact);

}  // namespace plinth::app
