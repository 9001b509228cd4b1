/*
 * Stores the link as two entries, the source path and the status, and reads them back over a
 * freshly reset link.
 */
#include "plinth/host/tools/ExternalDocumentPropertySetting.h"

#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::tools {

void ExternalDocumentPropertySetting::Write(DictionaryWriter& writer,
                                            std::string_view prefix) const {
  const std::string p(prefix);
  writer.WriteString(p + "SourcePath", SourcePath);
  writer.WriteEnum(p + "ReferenceStatus", ReferenceStatus);
}

void ExternalDocumentPropertySetting::Read(DictionaryReader& reader, std::string_view prefix) {
  // Without the reset, a store holding only one of the two fields could leave it paired with the
  // other field of the earlier link.
  Initialize();
  const std::string p(prefix);
  reader.ReadString(p + "SourcePath", SourcePath);
  reader.ReadEnum(p + "ReferenceStatus", ReferenceStatus);
}

}  // namespace plinth::tools
