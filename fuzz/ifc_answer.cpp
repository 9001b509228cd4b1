// The IFC reader program's answer, as the importing process sees it: arbitrary bytes through
// the stream decoder and, when they decode, through the import into a drawing. (The IFC
// parser itself runs in the reader program, a process of its own; Debian's IFC++ is not
// instrumented, so it is not fuzzed here.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plinth/host/databases/Database.h"
#include "plinth/ifc/IfcImport.h"
#include "plinth/ifc/IfcSchema.h"
#include "plinth/ifc/IfcStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string schema, error;
  plinth::ifc::CheckIfcText(text, schema, error);
  plinth::ifc::IfcStreamLimits limits;
  limits.MaxElements = 1000;
  limits.MaxVertices = 100000;
  plinth::ifc::IfcModelData model;
  if (!plinth::ifc::DecodeIfcStream(text, limits, model, error)) return 0;
  plinth::databases::Database db;
  plinth::ifc::IfcImportSummary summary;
  plinth::ifc::ImportIfcModel(db, model, {}, summary, error);
  return 0;
}
