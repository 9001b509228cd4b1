#include <sys/stat.h>

#include <filesystem>

#include "plinth/host/databases/Document.h"

namespace plinth::databases {

std::string Document::FileTitle() const {
  return std::filesystem::path(fileName_).filename().string();
}

std::string Document::FileFolder() const {
  if (fileName_.empty()) return {};
  // A relative name is taken from the working folder, where the file was opened or saved.
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(fileName_, error);
  if (error) full = fileName_;
  return full.lexically_normal().parent_path().string();
}

std::optional<math::DateTime> Document::LastFileWriteTime() const {
  if (fileName_.empty()) return std::nullopt;
  struct stat st {};
  if (::stat(fileName_.c_str(), &st) != 0) return std::nullopt;
  return math::DateTime::FromUnixTime(static_cast<long long>(st.st_mtime));
}

}  // namespace plinth::databases
