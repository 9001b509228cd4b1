#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "plinth/host/tools/CustomProperties.h"

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// What an external document-property source provides: the document information properties
// it defines, with the values it gave, and the drawing information properties it defines
// (their values belong to the layouts).
//
// Stored keys under a prefix P: P + "DocumentInfoName." and P + "DrawingInfoName." as lists
// of names (Count, then one String per name), P + "DocumentInfoValue." as the values
// (CustomProperties keys).
class ExternalDocumentPropertyData {
 public:
  // Document information -------------------------------------------------------------------
  // Whether the source defines any document information property.
  bool HasDocumentInfoProperty() const { return !documentInfo_.names.empty(); }
  // Whether the source gave a value for any of them.
  bool HasDocumentInfoPropertyValues() const { return !documentInfoValues_.IsEmpty(); }
  bool ContainsDocumentInfoProperty(std::string_view name) const;
  // The names the source defines, in its order.
  const std::vector<std::string>& GetNamesInDocumentInfoProperty() const {
    return documentInfo_.names;
  }
  // The value the source gave for `name`, or none.
  std::optional<std::string> DocumentInfoProperty(std::string_view name) const;
  // Defines `name` (when new) and gives it a value.
  void SetDocumentInfoProperty(std::string_view name, std::string value);
  // Defines `name` without a value (when new).
  void AddDocumentInfoPropertyName(std::string_view name);

  // Drawing information --------------------------------------------------------------------
  bool HasDrawingInfoProperty() const { return !drawingInfo_.names.empty(); }
  bool ContainsDrawingInfoProperty(std::string_view name) const;
  const std::vector<std::string>& GetNamesInDrawingInfoProperty() const {
    return drawingInfo_.names;
  }
  // Defines `name` (when new).
  void AddDrawingInfoPropertyName(std::string_view name);

  void Clear();
  bool IsEmpty() const { return documentInfo_.names.empty() && drawingInfo_.names.empty(); }

  bool IsEqual(const ExternalDocumentPropertyData& other) const;
  bool operator==(const ExternalDocumentPropertyData& other) const { return IsEqual(other); }
  void Copy(const ExternalDocumentPropertyData& from) { *this = from; }
  ExternalDocumentPropertyData Clone() const { return *this; }

  void Write(DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces everything by what is stored. Empty and repeated names are dropped; a value
  // whose name is not defined defines it.
  void Read(DictionaryReader& reader, std::string_view prefix);

 private:
  // An ordered list of distinct names.
  struct NameList {
    std::vector<std::string> names;
    std::unordered_set<std::string> set;
    bool Add(std::string_view name);
    bool Contains(std::string_view name) const { return set.count(std::string(name)) != 0; }
    void Clear();
  };

  NameList documentInfo_;
  NameList drawingInfo_;
  CustomProperties documentInfoValues_;
};

}  // namespace plinth::tools
