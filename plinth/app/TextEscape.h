#pragma once

// The tool writes texts with the host's escaping, the same as the drawing file's messages.
#include "plinth/host/tools/TextEscape.h"

namespace plinth::app {

using tools::AppendEscaped;
using tools::AppendQuoted;
using tools::EscapeControls;
using tools::EscapeText;
using tools::QuoteText;

}  // namespace plinth::app
