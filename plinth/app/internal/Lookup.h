#pragma once

// How a command finds a layout or a viewport the user names: "#12" is always the ID 12;
// any other text is a name, and a text of digits may also be an ID. Input that could mean
// two records (two of that name, or a name that is another record's ID) is refused.

#include <string>
#include <vector>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/CliSupport.h"
#include "plinth/host/math/StringConvert.h"

namespace plinth::app {

// `Record` has an ID and a Name; `what` is "layout" or "viewport".
template <class Record>
Record* FindNamedRecord(const std::vector<Record*>& records, const std::string& text, const char* what) {
  const auto digits = [](const std::string& t, std::size_t from) {
    return t.size() > from && t.find_first_not_of("0123456789", from) == std::string::npos;
  };
  const auto byID = [&](const std::string& number) -> Record* {
    const std::optional<std::uint32_t> id = math::StringConvert::ToUInt32(number);
    for (Record* r : records)
      if (id && r->ID == *id) return r;
    return nullptr;
  };
  if (!text.empty() && text[0] == '#' && digits(text, 1)) {
    if (Record* r = byID(text.substr(1))) return r;
    throw Failure(std::string("no ") + what + " with ID " + text.substr(1));
  }
  std::vector<Record*> named;
  for (Record* r : records)
    if (r->Name == text) named.push_back(r);
  Record* numbered = digits(text, 0) ? byID(text) : nullptr;
  if (numbered && !named.empty() && (named.size() > 1 || named.front() != numbered))
    throw Failure(QuoteText(text) + " is the ID of " + what + " #" + std::to_string(numbered->ID) +
                  " and the name of #" + std::to_string(named.front()->ID) + "; write #" + text + " for the ID");
  if (numbered) return numbered;
  if (named.empty() && digits(text, 0))
    throw Failure(std::string("no ") + what + " with ID " + text + " (nor one named " + QuoteText(text) + ")");
  if (named.empty()) throw Failure(std::string("no ") + what + " named or numbered " + QuoteText(text));
  if (named.size() > 1) {
    std::string ids;
    for (Record* r : named) ids += (ids.empty() ? "#" : ", #") + std::to_string(r->ID);
    throw Failure(std::string(what) + " name " + QuoteText(text) + " is ambiguous (" + ids + "); give its ID as #ID");
  }
  return named.front();
}

}  // namespace plinth::app
