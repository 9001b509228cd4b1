#pragma once

#include <string>
#include <string_view>

namespace plinth::tools {

// The text as it may stand in one line of output to a terminal: a backslash is written "\\",
// a line feed "\n", a carriage return "\r", a tab "\t", any other control byte, DEL and every
// byte that is not part of valid UTF-8 "\xHH", and the C1 controls U+0080 to U+009F
// "\u0080" to "\u009F". Every other character, Japanese texts included, passes unchanged,
// and no two texts give the same escaped form.
std::string EscapeText(std::string_view text);

// EscapeText between double quotes, with a double quote written "\"".
std::string QuoteText(std::string_view text);

// EscapeText and QuoteText appended to `out`, for listings built in one buffer.
void AppendEscaped(std::string& out, std::string_view text);
void AppendQuoted(std::string& out, std::string_view text);

// The text with control characters (C0, DEL and C1) and invalid UTF-8 escaped as EscapeText
// does, but backslashes left alone: for messages that must stay one line.
std::string EscapeControls(std::string_view text);

}  // namespace plinth::tools
