/*
 * Compares, writes and reads the five hidden-line values as separate keys; a new field has to be
 * added to IsEqual, Write and Read alike, or it is ignored in comparison or lost on saving.
 */
#include "plinth/host/tools/AutoHiddenLineSettings.h"

#include <string>

#include "plinth/host/tools/BitEqual.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::tools {

namespace {
// Joins the two parts with no separator, so a prefix has to bring its own dot: "View." and
// "Tolerance" give "View.Tolerance".
std::string Key(std::string_view prefix, std::string_view name) {
  std::string key(prefix);
  key += name;
  return key;
}
}  // namespace

bool AutoHiddenLineSettings::IsEqual(const AutoHiddenLineSettings& other) const {
  return DrawHiddenLines == other.DrawHiddenLines && HiddenLinePenColor == other.HiddenLinePenColor &&
         HiddenLinePenPattern == other.HiddenLinePenPattern && BitEqual(Tolerance, other.Tolerance) &&
         IncludeArchitecture == other.IncludeArchitecture;
}

void AutoHiddenLineSettings::Write(DictionaryWriter& writer, std::string_view prefix) const {
  writer.WriteBoolean(Key(prefix, "DrawHiddenLines"), DrawHiddenLines);
  writer.WriteInt16(Key(prefix, "HiddenLinePenColor"), HiddenLinePenColor);
  writer.WriteInt16(Key(prefix, "HiddenLinePenPattern"), HiddenLinePenPattern);
  writer.WriteDouble(Key(prefix, "Tolerance"), Tolerance);
  writer.WriteBoolean(Key(prefix, "IncludeArchitecture"), IncludeArchitecture);
}

// The record is reset first, so a key that is missing gives the default and not the value held
// before the call.
void AutoHiddenLineSettings::Read(DictionaryReader& reader, std::string_view prefix) {
  *this = AutoHiddenLineSettings();
  reader.ReadBoolean(Key(prefix, "DrawHiddenLines"), DrawHiddenLines);
  reader.ReadInt16(Key(prefix, "HiddenLinePenColor"), HiddenLinePenColor);
  reader.ReadInt16(Key(prefix, "HiddenLinePenPattern"), HiddenLinePenPattern);
  reader.ReadDouble(Key(prefix, "Tolerance"), Tolerance);
  reader.ReadBoolean(Key(prefix, "IncludeArchitecture"), IncludeArchitecture);
}

}  // namespace plinth::tools
