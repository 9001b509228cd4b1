#include <sys/stat.h>

#include <filesystem>

#include "plinth/host/databases/Document.h"

namespace plinth::databases {

std::string Document::FileTitle() const {
  return std::filesystem::path(fileName_).filename().string();
}

std::string Document::FileFolder() const {
  // The folder part of the name as held, so that FileFolder and FileTitle split one text:
  // a relative name gives a relative folder, and the answer never depends on the working
  // folder of the moment.
  return std::filesystem::path(fileName_).parent_path().string();
}

std::optional<math::DateTime> Document::LastFileWriteTime() const {
  if (fileName_.empty()) return std::nullopt;
  struct stat st {};
  if (::stat(fileName_.c_str(), &st) != 0) return std::nullopt;
  return math::DateTime::FromUnixTime(static_cast<long long>(st.st_mtime));
}

}  // namespace plinth::databases
