#pragma once

// The text stream in which the reader process hands a model back: one record per line,
// fields separated by tabs, every field percent-escaped. The decoder treats the stream as
// untrusted: every count, length and number is bounded, and anything else is refused.

#include <cstddef>
#include <string>
#include <string_view>

#include "plinth/ifc/IfcElements.h"

namespace plinth::ifc {

struct IfcStreamLimits {
  std::size_t MaxBytes = std::size_t{1} << 30;
  std::size_t MaxElements = 1'000'000;
  std::size_t MaxVerticesPerElement = 2'000'000;
  std::size_t MaxVertices = 50'000'000;
  std::size_t MaxField = 4096;  // bytes of one text field, decoded
  std::size_t MaxNotes = 1000;
};

// The model as stream text.
std::string EncodeIfcStream(const IfcModelData& model);
// Reads stream text. False with a one-line reason (and `model` left unspecified) when the
// text is not a whole, well-formed stream within `limits`. A stream may instead carry one
// "ERROR" record: then false with its message.
bool DecodeIfcStream(std::string_view text, const IfcStreamLimits& limits, IfcModelData& model,
                     std::string& error);
// The stream of a failure: one "ERROR" record with the message.
std::string EncodeIfcStreamError(std::string_view message);

}  // namespace plinth::ifc
