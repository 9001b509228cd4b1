/*
 * Holds the property names a source defines, as two ordered lists of distinct names, and the
 * values given for the document names. Each list pairs a vector for order with a set for lookup,
 * and NameList::Add is the one place where both grow. Values enter only through
 * SetDocumentInfoProperty, which defines the name first, so no value exists without its name. Read
 * clears everything and goes through these same methods, which keeps both rules for stored data
 * too.
 */
#include "plinth/host/tools/ExternalDocumentPropertyData.h"

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

namespace {

std::string Key(std::string_view prefix, std::string_view name) {
  std::string key(prefix);
  key += name;
  return key;
}

}  // namespace

bool ExternalDocumentPropertyData::NameList::Add(std::string_view name) {
  // The set decides and the vector follows, so adding A, B, A leaves A, B; an empty name is
  // refused before it reaches the set.
  if (name.empty() || !set.emplace(name).second) return false;
  names.emplace_back(name);
  return true;
}

void ExternalDocumentPropertyData::NameList::Clear() {
  names.clear();
  set.clear();
}

bool ExternalDocumentPropertyData::ContainsDocumentInfoProperty(std::string_view name) const {
  return documentInfo_.Contains(name);
}

std::optional<std::string> ExternalDocumentPropertyData::DocumentInfoProperty(
    std::string_view name) const {
  return documentInfoValues_.Get(name);
}

void ExternalDocumentPropertyData::SetDocumentInfoProperty(std::string_view name,
                                                           std::string value) {
  // Needed although the name list refuses empty names itself: without this return the value would
  // still be stored, under a name that is not defined.
  if (name.empty()) return;
  // The result is ignored on purpose: a known name keeps its place in the list and only its value
  // is replaced.
  documentInfo_.Add(name);
  documentInfoValues_.Set(name, std::move(value));
}

void ExternalDocumentPropertyData::AddDocumentInfoPropertyName(std::string_view name) {
  documentInfo_.Add(name);
}

bool ExternalDocumentPropertyData::ContainsDrawingInfoProperty(std::string_view name) const {
  return drawingInfo_.Contains(name);
}

void ExternalDocumentPropertyData::AddDrawingInfoPropertyName(std::string_view name) {
  drawingInfo_.Add(name);
}

void ExternalDocumentPropertyData::Clear() {
  documentInfo_.Clear();
  drawingInfo_.Clear();
  documentInfoValues_.Clear();
}

bool ExternalDocumentPropertyData::IsEqual(const ExternalDocumentPropertyData& other) const {
  // The vectors are compared, so order counts: A, B differs from B, A. The sets follow from the
  // vectors and need no comparison.
  return documentInfo_.names == other.documentInfo_.names &&
         drawingInfo_.names == other.drawingInfo_.names &&
         documentInfoValues_ == other.documentInfoValues_;
}

void ExternalDocumentPropertyData::Write(DictionaryWriter& writer, std::string_view prefix) const {
  WriteValues(writer, Key(prefix, "DocumentInfoName."), documentInfo_.names,
              &DictionaryWriter::WriteString);
  WriteValues(writer, Key(prefix, "DrawingInfoName."), drawingInfo_.names,
              &DictionaryWriter::WriteString);
  documentInfoValues_.Write(writer, Key(prefix, "DocumentInfoValue."));
}

void ExternalDocumentPropertyData::Read(DictionaryReader& reader, std::string_view prefix) {
  Clear();
  for (const std::string& name : ReadValues<std::string>(reader, Key(prefix, "DocumentInfoName."),
                                                         &DictionaryReader::ReadString))
    documentInfo_.Add(name);
  for (const std::string& name : ReadValues<std::string>(reader, Key(prefix, "DrawingInfoName."),
                                                         &DictionaryReader::ReadString))
    drawingInfo_.Add(name);
  // Read into a temporary and passed on one by one, so that a value whose name is missing from the
  // stored list still defines that name, after the listed ones.
  CustomProperties values;
  values.Read(reader, Key(prefix, "DocumentInfoValue."));
  for (const auto& [name, value] : values.Entries()) SetDocumentInfoProperty(name, value);
}

}  // namespace plinth::tools
