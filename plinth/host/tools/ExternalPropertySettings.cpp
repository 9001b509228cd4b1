/*
 * Keeps the ordered list of property sources with its format version, and stores both under one
 * prefix. Read only establishes the version and loads the settings as they were stored; adding the
 * name GUID key to older ones is a separate step, Convert_AddNameGUIDasInitialKey, which the
 * caller has to run.
 */
#include "plinth/host/tools/ExternalPropertySettings.h"

#include <algorithm>

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

const ExternalPropertySetting* ExternalPropertySettings::Find(std::string_view name) const {
  const auto it = std::find_if(settings_.begin(), settings_.end(),
                               [&](const ExternalPropertySetting& s) { return s.Name == name; });
  return it == settings_.end() ? nullptr : &*it;
}

void ExternalPropertySettings::Clear() {
  settings_.clear();
  Version = CurrentVersion;
}

void ExternalPropertySettings::Convert_AddNameGUIDasInitialKey() {
  for (ExternalPropertySetting& s : settings_) {
    // Erasing before inserting turns keys X, NameGUID, Y into NameGUID, X, Y without a duplicate,
    // and makes a second conversion harmless.
    std::erase(s.Keys, std::string(NameGUIDKey));
    s.Keys.insert(s.Keys.begin(), std::string(NameGUIDKey));
  }
  Version = CurrentVersion;
}

void ExternalPropertySettings::Write(DictionaryWriter& writer, std::string_view prefix) const {
  const std::string p(prefix);
  writer.WriteInt32(p + "Version", Version);
  WriteList(writer, p, settings_,
            [](DictionaryWriter& w, const std::string& sp, const ExternalPropertySetting& s) {
              w.WriteString(sp + "Name", s.Name);
              w.WriteString(sp + "SourcePath", s.SourcePath);
              WriteValues(w, sp + "Key.", s.Keys, &DictionaryWriter::WriteString);
              WriteValues(w, sp + "Property.", s.Properties, &DictionaryWriter::WriteString);
            });
}

void ExternalPropertySettings::Read(DictionaryReader& reader, std::string_view prefix) {
  const std::string p(prefix);
  // The stored count tells settings saved without a version, which become version 1, from a store
  // with no settings at all, where Version keeps its present value.
  if (!reader.ReadInt32(p + "Version", Version) && reader.Contains(CountKey(p))) Version = 1;
  settings_ = ReadList<ExternalPropertySetting>(
      reader, p, [](DictionaryReader& r, const std::string& sp, ExternalPropertySetting& s) {
        r.ReadString(sp + "Name", s.Name);
        r.ReadString(sp + "SourcePath", s.SourcePath);
        s.Keys = ReadValues<std::string>(r, sp + "Key.", &DictionaryReader::ReadString);
        s.Properties = ReadValues<std::string>(r, sp + "Property.", &DictionaryReader::ReadString);
      });
}

}  // namespace plinth::tools
