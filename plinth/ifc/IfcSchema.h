#pragma once

// The first checks on an IFC file, before any parser sees it: its size, its container
// (.ifczip), the STEP frame and the schema it declares.

#include <cstddef>
#include <string>
#include <string_view>

namespace plinth::ifc {

// Reads the model text of `path`: the file itself, or the one .ifc member of a zip archive
// (.ifczip, recognised by its content). False with a one-line reason when the file cannot
// be read or its text (after unpacking) is larger than `maxBytes`.
bool ReadIfcText(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);

// Checks that `text` is a whole STEP file ("ISO-10303-21;" ... "END-ISO-10303-21;") whose
// FILE_SCHEMA is IFC2X3 or IFC4, and answers the schema in upper case. False with a
// one-line reason otherwise (IFC4X3 and other schemas are named in it).
bool CheckIfcText(std::string_view text, std::string& schema, std::string& error);

}  // namespace plinth::ifc
