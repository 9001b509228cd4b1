#include "plinth/host/tools/FrameExternalReferenceSetting.h"

#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

bool FrameExternalReferenceSetting::Add(std::uint32_t layoutID) {
  return layoutID != 0 && layouts_.insert(layoutID).second;
}

void FrameExternalReferenceSetting::Write(DictionaryWriter &writer,
                                          std::string_view prefix) const {
  WriteValues(writer, prefix, LayoutIDs(), &DictionaryWriter::WriteID);
  if (!path_.empty()) writer.WriteString(std::string(prefix) + "Path", path_);
}

void FrameExternalReferenceSetting::Read(DictionaryReader &reader,
                                         std::string_view prefix) {
  layouts_.clear();
  path_.clear();
  reader.ReadString(std::string(prefix) + "Path", path_);
  for (std::uint32_t id :
       ReadValues<std::uint32_t>(reader, prefix, &DictionaryReader::ReadID))
    Add(id);
}

} // namespace plinth::tools
