#include "plinth/host/tools/ExternalDocumentPropertyData.h"

#include <string>
#include <utility>

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

namespace {

std::string Key(std::string_view prefix, std::string_view name) {
  std::string key(prefix);
  key += name;
  return key;
}

// One text for the three parts; the lengths in front keep different splits apart.
std::string ValueKey(std::string_view tabGroup, std::string_view layoutName,
                     std::string_view name) {
  std::string key = std::to_string(tabGroup.size());
  key += ':';
  key += tabGroup;
  key += std::to_string(layoutName.size());
  key += ':';
  key += layoutName;
  key += name;
  return key;
}

}  // namespace

bool ExternalDocumentPropertyData::NameList::Add(std::string_view name) {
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
  if (name.empty()) return;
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

const ExternalDocumentPropertyData::DrawingInfoValue*
ExternalDocumentPropertyData::FindDrawingInfoValue(std::string_view tabGroup,
                                                   std::string_view layoutName,
                                                   std::string_view name) const {
  const auto it = drawingInfoIndex_.find(ValueKey(tabGroup, layoutName, name));
  return it == drawingInfoIndex_.end() ? nullptr : &drawingInfoValues_[it->second];
}

bool ExternalDocumentPropertyData::ContainsDrawingInfoProperty(std::string_view tabGroup,
                                                               std::string_view layoutName,
                                                               std::string_view name) const {
  return FindDrawingInfoValue(tabGroup, layoutName, name) != nullptr;
}

std::optional<std::string> ExternalDocumentPropertyData::DrawingInfoProperty(
    std::string_view tabGroup, std::string_view layoutName, std::string_view name) const {
  if (const DrawingInfoValue* v = FindDrawingInfoValue(tabGroup, layoutName, name)) return v->Value;
  return std::nullopt;
}

void ExternalDocumentPropertyData::SetDrawingInfoProperty(std::string_view tabGroup,
                                                          std::string_view layoutName,
                                                          std::string_view name,
                                                          std::string value) {
  if (name.empty()) return;
  drawingInfo_.Add(name);
  const auto [it, added] = drawingInfoIndex_.try_emplace(ValueKey(tabGroup, layoutName, name),
                                                         drawingInfoValues_.size());
  if (added)
    drawingInfoValues_.push_back(
        {std::string(tabGroup), std::string(layoutName), std::string(name), std::move(value)});
  else
    drawingInfoValues_[it->second].Value = std::move(value);
}

void ExternalDocumentPropertyData::Clear() {
  documentInfo_.Clear();
  drawingInfo_.Clear();
  documentInfoValues_.Clear();
  drawingInfoValues_.clear();
  drawingInfoIndex_.clear();
}

bool ExternalDocumentPropertyData::IsEqual(const ExternalDocumentPropertyData& other) const {
  return documentInfo_.names == other.documentInfo_.names &&
         drawingInfo_.names == other.drawingInfo_.names &&
         documentInfoValues_ == other.documentInfoValues_ &&
         drawingInfoValues_ == other.drawingInfoValues_;
}

void ExternalDocumentPropertyData::Write(DictionaryWriter& writer, std::string_view prefix) const {
  WriteValues(writer, Key(prefix, "DocumentInfoName."), documentInfo_.names,
              &DictionaryWriter::WriteString);
  WriteValues(writer, Key(prefix, "DrawingInfoName."), drawingInfo_.names,
              &DictionaryWriter::WriteString);
  documentInfoValues_.Write(writer, Key(prefix, "DocumentInfoValue."));
  WriteList(writer, Key(prefix, "DrawingInfoValue."), drawingInfoValues_,
            [](DictionaryWriter& w, const std::string& p, const DrawingInfoValue& v) {
              w.WriteString(p + "TabGroup", v.TabGroup);
              w.WriteString(p + "LayoutName", v.LayoutName);
              w.WriteString(p + "Name", v.Name);
              w.WriteString(p + "Value", v.Value);
            });
}

void ExternalDocumentPropertyData::Read(DictionaryReader& reader, std::string_view prefix) {
  Clear();
  for (const std::string& name : ReadValues<std::string>(reader, Key(prefix, "DocumentInfoName."),
                                                         &DictionaryReader::ReadString))
    documentInfo_.Add(name);
  for (const std::string& name : ReadValues<std::string>(reader, Key(prefix, "DrawingInfoName."),
                                                         &DictionaryReader::ReadString))
    drawingInfo_.Add(name);
  CustomProperties values;
  values.Read(reader, Key(prefix, "DocumentInfoValue."));
  for (const auto& [name, value] : values.Entries()) SetDocumentInfoProperty(name, value);
  for (DrawingInfoValue& v :
       ReadList<DrawingInfoValue>(reader, Key(prefix, "DrawingInfoValue."),
                                  [](DictionaryReader&r, const std::string&p, DrawingInfoValue&v) {
                                    r.ReadString(p + "TabGroup", v.TabGroup);
                                    r.ReadString(p + "LayoutName", v.LayoutName);
                                    r.ReadString(p + "Name", v.Name);
                                    r.ReadString(p + "Value", v.Value);
                                  }))
    SetDrawingInfoProperty(v.TabGroup, v.LayoutName, v.Name, std::move(v.Value));
}

}  // namespace plinth::tools
