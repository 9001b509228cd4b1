#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// The link of a drawing to an external source of document and drawing information values
// (a file the values are taken from).
//
// Stored keys under a prefix P: P + "SourcePath" (String), P + "ReferenceStatus" (enum).
class ExternalDocumentPropertySetting {
 public:
  // State of the link.
  enum class Status : std::int32_t {
    None = 0,     // no source linked
    Linked = 1,   // values taken from the source
    Changed = 2,  // the source changed since the values were taken
    Missing = 3,  // the source cannot be found: its values no longer apply
  };

  ExternalDocumentPropertySetting() = default;
  ExternalDocumentPropertySetting(std::string sourcePath, Status status)
      : SourcePath(std::move(sourcePath)), ReferenceStatus(status) {}

  std::string SourcePath;
  Status ReferenceStatus = Status::None;

  // Whether a source is linked.
  bool Exists() const { return !SourcePath.empty(); }
  // Back to no link.
  void Initialize() { *this = {}; }

  bool IsEqual(const ExternalDocumentPropertySetting& other) const {
    return SourcePath == other.SourcePath && ReferenceStatus == other.ReferenceStatus;
  }
  bool operator==(const ExternalDocumentPropertySetting& other) const { return IsEqual(other); }
  void Copy(const ExternalDocumentPropertySetting& from) { *this = from; }
  ExternalDocumentPropertySetting Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Starts from no link; takes what is stored.
  void Read(DictionaryReader& reader, std::string_view prefix);
};

}  // namespace plinth::tools
