#include "plinth/layers/Layer.h"

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/Purpose.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IdDictionary.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::entities::drawing {

namespace {

using HostLayer = plinth::drawing::Layer;

// Read and Write share these keys, so changing a text would leave values in already stored
// drawings unfound. Many double as parameter names, and GetLayerInfo also uses kName to ask other
// entities for their name.
constexpr const char* kName = "Name";
constexpr const char* kPenColor = "PenColor";
constexpr const char* kPenWidth = "PenWidth";
constexpr const char* kPenPattern = "PenPattern";
constexpr const char* kCGColor = "CGColor";
constexpr const char* kPurposeID = "PurposeID";
constexpr const char* kPartsSubSetID = "PartsSubSetID";
constexpr const char* kSinglePenWidth = "SinglePenWidth";
constexpr const char* kSinglePenPattern = "SinglePenPattern";
constexpr const char* kCategory = "Category";
// The bare prefix goes with the number of entries; the Key and Value prefixes below each take an
// index, and equal indexes pair a key with its value.
constexpr const char* kGroupNamesPrefix = "GroupNames.";
constexpr const char* kGroupNameKeyPrefix = "GroupNames.Key";
constexpr const char* kGroupNameValuePrefix = "GroupNames.Value";
constexpr const char* kFileName = "FileName";  // the stored key; the parameter is "Filename"
constexpr const char* kOldName = "OldName";
constexpr const char* kSearchPoint = "SearchPoint";
constexpr const char* kHideOfCreateLayout = "HideOfCreateLayout";
constexpr const char* kUseNotSearchColor = "UseNotSearchColor";
constexpr const char* kNotSearchColor = "NotSearchColor";

// A null entity and an entity of another kind both give nullptr, so callers need only one test
// after a lookup.
const entities::IPurpose* PurposeOf(const databases::DbEntity* entity) {
  return dynamic_cast<const entities::IPurpose*>(entity);
}

// The pattern number after the pattern table was renumbered.
std::int16_t RenumberedPattern(std::int16_t number, const tools::Int16Dictionary& map,
                               const databases::Database* db) {
  std::int16_t mapped = number;
  if (map.TryGetValue(number, mapped)) return mapped;
  // Reached only by numbers the map does not cover. With a map of 4 to 9, pattern 4 has already
  // returned 9 without a look at the table; an unmapped 6 stays 6 if the table holds it or there
  // is no database to ask, and otherwise becomes 1.
  if (!db || db->Patterns().Patterns.IsEnableIndex(number)) return number;
  return 1;
}

// A single-pen parameter. Its text is the getter's, which answers 0 unless the layer is
// purpose-bound; a text equal to that is no change, so that a layer of another category keeps
// its stored number when its own text is set back.
Parameter<Layer> SinglePenParameter(const char* name, std::int16_t (Layer::*getter)() const,
                                    void (Layer::*setter)(std::int16_t)) {
  Parameter<Layer> p = MakeParameter<std::int16_t, Layer>(name, "", getter, setter);
  // Only Set is replaced; reading stays as MakeParameter built it. The member pointers are
  // captured by value because the function object outlives this call.
  p.Set = [getter, setter](Layer& self, const std::string& text) {
    // Text that does not parse is refused before the layer is touched.
    const std::optional<std::int16_t> value = TextForm<std::int16_t>::FromText(text);
    if (!value) return false;
    // A General layer that stores 3 reads as 0: setting "0" leaves the 3 in place, while setting
    // "5" stores 5 even though the layer goes on reading as 0.
    if (*value != (self.*getter)()) (self.*setter)(*value);
    return true;
  };
  return p;
}

}  // namespace

std::unique_ptr<databases::DbEntity> Layer::Clone() const { return CloneOf(*this); }

// The fields are listed by hand, so a field added to the class has to be added here too, or a copy
// keeps its previous value. Unlike CopyLayer, this also takes over the old name.
void Layer::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  const auto* s = dynamic_cast<const Layer*>(&source);
  // For a source of another type, or the layer itself, only the base class part has been copied by
  // now.
  if (!s || s == this) return;
  name = s->name;
  penColor = s->penColor;
  penWidth = s->penWidth;
  penPattern = s->penPattern;
  cgColor = s->cgColor;
  purposeID = s->purposeID;
  partsSubSetID = s->partsSubSetID;
  singlePenWidth = s->singlePenWidth;
  singlePenPattern = s->singlePenPattern;
  category = s->category;
  groupNames = s->groupNames;
  filename = s->filename;
  oldName = s->oldName;
  searchPoint = s->searchPoint;
  hideOfCreateLayout = s->hideOfCreateLayout;
  useNotSearchColor = s->useNotSearchColor;
  notSearchColor = s->notSearchColor;
}

void Layer::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadText(kName, name);
  reader.ReadInt16(kPenColor, penColor);
  reader.ReadInt16(kPenWidth, penWidth);
  reader.ReadInt16(kPenPattern, penPattern);
  reader.ReadUInt32(kCGColor, cgColor);
  reader.ReadUInt32(kPurposeID, purposeID);
  reader.ReadUInt32(kPartsSubSetID, partsSubSetID);
  reader.ReadInt16(kSinglePenWidth, singlePenWidth);
  reader.ReadInt16(kSinglePenPattern, singlePenPattern);
  reader.ReadEnum(kCategory, category);

  groupNames.Clear();
  const std::size_t count =
      tools::ReadCount(reader, kGroupNamesPrefix, "Count", {kGroupNameKeyPrefix, kGroupNameValuePrefix});
  for (std::size_t i = 0; i < count; ++i) {
    std::string key;
    std::string value;
    reader.ReadString(tools::ShortKey(kGroupNameKeyPrefix, i), key);
    reader.ReadString(tools::ShortKey(kGroupNameValuePrefix, i), value);
    groupNames.Set(key, value);
  }

  // A purpose-bound layer without purpose and parts subset is a general layer.
  if (category == LayerCategory::Purpose && purposeID == 0 && partsSubSetID == 0)
    category = LayerCategory::General;

  reader.ReadText(kFileName, filename);
  tools::SharedText old;
  if (reader.ReadText(kOldName, old)) oldName = std::move(old);
  reader.ReadBoolean(kSearchPoint, searchPoint);
  reader.ReadBoolean(kHideOfCreateLayout, hideOfCreateLayout);
  reader.ReadBoolean(kUseNotSearchColor, useNotSearchColor);
  reader.ReadInt16(kNotSearchColor, notSearchColor);
}

void Layer::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteString(kName, name);
  writer.WriteInt16(kPenColor, penColor);
  writer.WriteInt16(kPenWidth, penWidth);
  writer.WriteInt16(kPenPattern, penPattern);
  writer.WriteUInt32(kCGColor, cgColor);
  writer.WriteUInt32(kPurposeID, purposeID);
  writer.WriteUInt32(kPartsSubSetID, partsSubSetID);
  writer.WriteInt16(kSinglePenWidth, singlePenWidth);
  writer.WriteInt16(kSinglePenPattern, singlePenPattern);
  writer.WriteEnum(kCategory, category);
  tools::WriteCount(writer, kGroupNamesPrefix, groupNames.Count());
  std::size_t i = 0;
  for (const auto& [key, value] : groupNames) {
    writer.WriteString(tools::ShortKey(kGroupNameKeyPrefix, i), key);
    writer.WriteString(tools::ShortKey(kGroupNameValuePrefix, i), value);
    ++i;
  }
  writer.WriteString(kFileName, filename);
  if (oldName) writer.WriteString(kOldName, *oldName);
  writer.WriteBoolean(kSearchPoint, searchPoint);
  writer.WriteBoolean(kHideOfCreateLayout, hideOfCreateLayout);
  writer.WriteBoolean(kUseNotSearchColor, useNotSearchColor);
  writer.WriteInt16(kNotSearchColor, notSearchColor);
}

// The table is built on the first call and then shared by all layers. Its entries hold member
// pointers, so a value set by parameter name gets the same snapshot, record update and redraw as a
// direct setter call.
const ParameterTable<Layer>& Layer::Parameters() {
  // The layer lists no properties of its own: every parameter has an empty category.
  static const ParameterTable<Layer> table{
      MakeParameter<std::string, Layer>(kName, "", &Layer::Name, &Layer::SetName),
      MakeParameter<std::int16_t, Layer>(kPenColor, "", &Layer::PenColor, &Layer::SetPenColor),
      MakeParameter<std::int16_t, Layer>(kPenWidth, "", &Layer::PenWidth, &Layer::SetPenWidth),
      MakeParameter<std::int16_t, Layer>(kPenPattern, "", &Layer::PenPattern, &Layer::SetPenPattern),
      MakeParameter<std::uint32_t, Layer>(kCGColor, "", &Layer::CGColor, &Layer::SetCGColor),
      MakeParameter<std::uint32_t, Layer>(kPurposeID, "", &Layer::PurposeID, &Layer::SetPurposeID),
      MakeParameter<std::uint32_t, Layer>(kPartsSubSetID, "", &Layer::PartsSubSetID,
                                          &Layer::SetPartsSubSetID),
      SinglePenParameter(kSinglePenWidth, &Layer::SinglePenWidth, &Layer::SetSinglePenWidth),
      SinglePenParameter(kSinglePenPattern, &Layer::SinglePenPattern, &Layer::SetSinglePenPattern),
      MakeParameter<std::string, Layer>("Filename", "", &Layer::Filename, &Layer::SetFilename),
      MakeParameter<LayerCategory, Layer>(kCategory, "", &Layer::Category, &Layer::SetCategory),
      MakeParameter<std::string, Layer>(kOldName, "", &Layer::OldName, &Layer::SetOldName),
      MakeParameter<bool, Layer>(kSearchPoint, "", &Layer::SearchPoint, &Layer::SetSearchPoint),
      MakeParameter<bool, Layer>(kHideOfCreateLayout, "", &Layer::HideOfCreateLayout,
                                 &Layer::SetHideOfCreateLayout),
      MakeParameter<bool, Layer>(kUseNotSearchColor, "", &Layer::UseNotSearchColor,
                                 &Layer::SetUseNotSearchColor),
      MakeParameter<std::int16_t, Layer>(kNotSearchColor, "", &Layer::NotSearchColor,
                                         &Layer::SetNotSearchColor),
  };
  return table;
}

// --- host record and redraws ------------------------------------------------------------

HostLayer* Layer::HostRecord() const {
  databases::Database* db = GetDatabase();
  return db ? db->Layers().FindLayer(ID()) : nullptr;
}

// A pen change affects both shaded entities and those drawn by layer, so both flags are raised;
// the single-pen and search settings need only the second.
void Layer::RequestPenRedraw() const {
  if (databases::Database* db = GetDatabase()) {
    db->SetUpdateShadingEntity();
    db->SetUpdateDrawEntityByLayer();
  }
}

void Layer::RequestDrawByLayer() const {
  if (databases::Database* db = GetDatabase()) db->SetUpdateDrawEntityByLayer();
}

// The switch is worked out anew from the purpose, while the single-pen numbers go in as stored. A
// record can thus hold a width of 3 with the switch off, so the numbers mean nothing without the
// switch.
void Layer::FillRecord(HostLayer& record) const {
  record.Name = name;
  record.PenColor = penColor;
  record.PenWidth = penWidth;
  record.PenPattern = penPattern;
  record.CGColor = cgColor;
  record.PurposeID = purposeID;
  record.PartsSubSetID = partsSubSetID;
  record.EnabledSinglePen = EnabledSinglePen();
  record.SinglePenWidth = singlePenWidth;
  record.SinglePenPattern = singlePenPattern;
  record.Category = category;
  CopyGroupNamesTo(record);
}

// Completes FillRecord: every caller runs both, and a record filled by only one of them would keep
// stale or default members. Neither copies the old name or the division.
void Layer::FillRecordTail(HostLayer& record) const {
  record.Filename = filename;
  record.SearchPoint = searchPoint;
  record.HideOfCreateLayout = hideOfCreateLayout;
  record.UseNotSearchColor = useNotSearchColor;
  record.NotSearchColor = notSearchColor;
}

void Layer::CopyGroupNamesTo(HostLayer& record) const {
  record.GroupNames = groupNames;
}

// The record must exist before it can be filled. If the purpose entity cannot be found at this
// moment, the single-pen switch is stored as false, and RefreshDerivedRecords can correct it
// later.
void Layer::AddToDatabaseEvent(databases::DatabaseEventArg) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  HostLayer& record = db->Layers().NewLayer(ID());
  FillRecord(record);
  FillRecordTail(record);
}

// Layouts and viewports refer to layers by ID as well, so their entries go together with the
// record.
void Layer::RemoveToDatabaseEvent(databases::DatabaseEventArg) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  db->Layers().RemoveLayer(ID());
  db->Layouts().RemoveDrawLayer(ID());
  db->Viewports().RemoveDrawLayer(ID());
}

// Reuses the record if one with this ID is still there and creates it otherwise, so both cases end
// with the same filled record.
void Layer::RestoreToDatabaseEvent(databases::DatabaseEventArg) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  HostLayer* record = db->Layers().FindLayer(ID());
  if (!record) {
    HostLayer fresh;
    fresh.ID = ID();
    // The returned pointer is what gets filled below, since the local object ends with this block;
    // only the ID has to be right when it is added.
    record = db->Layers().AddLayer(fresh);
  }
  FillRecord(*record);
  // The add event requests no redraw, but a restored layer can bring back a pen or colour other
  // than the one last drawn, so both flags are raised here.
  db->SetUpdateShadingEntity();
  db->SetUpdateDrawEntityByLayer();
  FillRecordTail(*record);
}

void Layer::RefreshDerivedRecords() {
  // Only the flag of a layer bound to a purpose follows another entity: every record write
  // of this layer sets it, and for any other layer it is false whatever the drawing holds.
  if (category != LayerCategory::Purpose || purposeID == 0) return;
  // Only the record is written. No field of the layer changes, so there is no snapshot to take and
  // nothing to mark for saving.
  if (HostLayer* record = HostRecord()) record->EnabledSinglePen = EnabledSinglePen();
}

// --- setters ------------------------------------------------------------------------------

void Layer::SetName(const std::string& value) {
  // Renaming changes nothing that is drawn: no redraw.
  ChangeField(*this, name, value, [&] {
    // The callback copies the field rather than the argument, so it relies on ChangeField having
    // stored the new value before it runs. The other setters built on ChangeField depend on the
    // same order.
    if (HostLayer* r = HostRecord()) r->Name = name;
  });
}

void Layer::SetOldName(const std::string& value) {
  // No old name reads as the empty text, so assigning that is no change.
  if ((oldName ? oldName->view() : std::string_view()) == value) return;
  Backup();
  oldName = tools::SharedText(value);
}

std::optional<std::string> Layer::OldName_NoBackup() const {
  if (!oldName) return std::nullopt;
  return oldName->str();
}

std::optional<std::string> Layer::Division() const {
  if (!division) return std::nullopt;
  return division->str();
}

void Layer::SetPenColor(std::int16_t value) {
  ChangeField(*this, penColor, value, [&] {
    if (HostLayer* r = HostRecord()) r->PenColor = penColor;
    RequestPenRedraw();
  });
}

void Layer::SetPenWidth(std::int16_t value) {
  ChangeField(*this, penWidth, value, [&] {
    if (HostLayer* r = HostRecord()) r->PenWidth = penWidth;
    RequestPenRedraw();
  });
}

void Layer::SetPenPattern(std::int16_t value) {
  ChangeField(*this, penPattern, value, [&] {
    if (HostLayer* r = HostRecord()) r->PenPattern = penPattern;
    RequestPenRedraw();
  });
}

void Layer::SetCGColor(std::uint32_t value) {
  ChangeField(*this, cgColor, value, [&] {
    if (HostLayer* r = HostRecord()) r->CGColor = cgColor;
    // The 3-D colour matters to shading alone, so entities drawn by layer are not flagged.
    if (databases::Database* db = GetDatabase()) db->SetUpdateShadingEntity();
  });
}

void Layer::SetPurposeID(std::uint32_t value) {
  ChangeField(*this, purposeID, value, [&] {
    if (HostLayer* r = HostRecord()) {
      r->PurposeID = purposeID;
      // The switch depends on the purpose ID, so it has to follow in the same step. For a layer of
      // another category it stays false whatever ID is given.
      r->EnabledSinglePen = EnabledSinglePen();
    }
  });
}

void Layer::SetPartsSubSetID(std::uint32_t value) {
  ChangeField(*this, partsSubSetID, value, [&] {
    if (HostLayer* r = HostRecord()) r->PartsSubSetID = partsSubSetID;
  });
}

std::int16_t Layer::SinglePenWidth() const {
  return category == LayerCategory::Purpose ? singlePenWidth : std::int16_t{0};
}

// ChangeField is handed the stored field, not the getter's answer, so the number is accepted for
// any category. A General layer given 3 keeps reading as 0 and answers 3 once its category becomes
// Purpose.
void Layer::SetSinglePenWidth(std::int16_t value) {
  ChangeField(*this, singlePenWidth, value, [&] {
    if (HostLayer* r = HostRecord()) r->SinglePenWidth = singlePenWidth;
    RequestDrawByLayer();
  });
}

std::int16_t Layer::SinglePenPattern() const {
  return category == LayerCategory::Purpose ? singlePenPattern : std::int16_t{0};
}

// Stores under the same rule as the width: the number is kept whatever the category, and the
// getter decides whether it shows.
void Layer::SetSinglePenPattern(std::int16_t value) {
  ChangeField(*this, singlePenPattern, value, [&] {
    if (HostLayer* r = HostRecord()) r->SinglePenPattern = singlePenPattern;
    RequestDrawByLayer();
  });
}

void Layer::SetCategory(LayerCategory value) {
  ChangeField(*this, category, value, [&] {
    if (HostLayer* r = HostRecord()) {
      r->Category = category;
      // Leaving the Purpose category turns the switch off although the purpose ID stays stored;
      // going back turns it on again if that purpose uses single pens.
      r->EnabledSinglePen = EnabledSinglePen();
    }
  });
}

std::string Layer::GroupName(const std::string& key) const {
  const std::string* stored = groupNames.Find(key);
  // A key that is missing and a key with empty text read the same, so callers cannot tell them
  // apart here; GroupNameKeys() shows whether the key exists.
  return stored && !stored->empty() ? *stored : std::string(UnsetGroup);
}

void Layer::SetGroupName(const std::string& key, const std::string& value) {
  // Compares with the text as read, not as stored. For a missing key, assigning UnsetGroup is
  // therefore no change and creates no entry, whereas assigning an empty text differs from it and
  // adds the key with an empty value.
  if (GroupName(key) == value) return;
  Backup();
  // The placeholder is swapped for the empty text before storing, so through this setter neither
  // the layer nor its record ever holds it.
  const std::string stored = value == UnsetGroup ? std::string() : value;
  groupNames.Set(key, stored);
  if (HostLayer* r = HostRecord()) r->GroupNames.Set(key, stored);
}

// Without the swap SetGroupName makes, a placeholder passed in is stored and later written out
// literally, though GroupName() reads the same either way.
void Layer::SetGroupName_NoBackup(const std::string& value) {
  groupNames.Set(std::string(DefaultGroupKey), value);
  MarkChanged();
}

void Layer::SetFilename(const std::string& value) {
  ChangeField(*this, filename, value, [&] {
    if (HostLayer* r = HostRecord()) r->Filename = filename;
  });
}

void Layer::SetSearchPoint(bool value) {
  ChangeField(*this, searchPoint, value, [&] {
    if (HostLayer* r = HostRecord()) r->SearchPoint = searchPoint;
    RequestDrawByLayer();
  });
}

// Updates the record but, unlike the search settings around it, requests no redraw.
void Layer::SetHideOfCreateLayout(bool value) {
  ChangeField(*this, hideOfCreateLayout, value, [&] {
    if (HostLayer* r = HostRecord()) r->HideOfCreateLayout = hideOfCreateLayout;
  });
}

void Layer::SetUseNotSearchColor(bool value) {
  ChangeField(*this, useNotSearchColor, value, [&] {
    if (HostLayer* r = HostRecord()) r->UseNotSearchColor = useNotSearchColor;
    RequestDrawByLayer();
  });
}

void Layer::SetNotSearchColor(std::int16_t value) {
  ChangeField(*this, notSearchColor, value, [&] {
    if (HostLayer* r = HostRecord()) r->NotSearchColor = notSearchColor;
    RequestDrawByLayer();
  });
}

// --- derived values ------------------------------------------------------------------------

bool Layer::EnabledSinglePen() const {
  // Cheap tests on the layer's own fields come first and spare the entity lookup for layers that
  // cannot have the switch on.
  if (category != LayerCategory::Purpose || purposeID == 0) return false;
  const entities::IPurpose* purpose = PurposeOf(FindEntity(purposeID));
  // An ID that leads to no entity, or to one that is not a purpose, counts as off rather than as
  // an error.
  return purpose && purpose->UseSingle();
}

std::string Layer::DivisionKey() const {
  // The purpose ID outranks the category. An Architecture layer with purpose 7 takes the group
  // name of that purpose's category, or the general division if 7 is not found or has no category;
  // it gets the architecture division only when the ID is 0.
  if (purposeID != 0) {
    const entities::IPurpose* purpose = PurposeOf(FindEntity(purposeID));
    if (purpose && purpose->PurposeCategory()) return purpose->PurposeCategory()->GroupName;
    return std::string(GeneralDivision);
  }
  return std::string(category == LayerCategory::Architecture ? ArchitectureDivision
                                                              : GeneralDivision);
}

std::string Layer::KeyName() const {
  std::string key;
  key.reserve(filename.size() + 1 + name.size());
  key.append(filename.view()).append("\\").append(name.view());
  return key;
}

// --- operations ----------------------------------------------------------------------------

void Layer::InitDesign(std::int16_t penColorValue, std::int16_t penWidthValue,
                       std::int16_t penPatternValue, std::int16_t singlePenWidthValue,
                       std::int16_t singlePenPatternValue, std::uint32_t cgColorValue) {
  penColor = penColorValue;
  penWidth = penWidthValue;
  penPattern = penPatternValue;
  singlePenWidth = singlePenWidthValue;
  singlePenPattern = singlePenPatternValue;
  cgColor = cgColorValue;
  if (HostLayer* r = HostRecord()) {
    r->PenColor = penColor;
    r->PenWidth = penWidth;
    r->PenPattern = penPattern;
    r->SinglePenWidth = singlePenWidth;
    r->SinglePenPattern = singlePenPattern;
    r->CGColor = cgColor;
  }
  // No snapshot, but the row must still be saved.
  MarkChanged();
}

void Layer::InitSearchPoint(bool value) {
  searchPoint = value;
  if (HostLayer* r = HostRecord()) r->SearchPoint = searchPoint;
  MarkChanged();
}

void Layer::CopyLayer(const Layer& layer) {
  if (&layer != this) {
    name = layer.name;
    penColor = layer.penColor;
    penWidth = layer.penWidth;
    penPattern = layer.penPattern;
    cgColor = layer.cgColor;
    purposeID = layer.purposeID;
    partsSubSetID = layer.partsSubSetID;
    singlePenWidth = layer.singlePenWidth;
    singlePenPattern = layer.singlePenPattern;
    category = layer.category;
    groupNames = layer.groupNames;
    filename = layer.filename;
    searchPoint = layer.searchPoint;
    hideOfCreateLayout = layer.hideOfCreateLayout;
    useNotSearchColor = layer.useNotSearchColor;
    notSearchColor = layer.notSearchColor;
  }
  if (HostLayer* r = HostRecord()) {
    FillRecord(*r);
    FillRecordTail(*r);
  }
  MarkChanged();
}

tools::LayerInfo Layer::GetLayerInfo() const {
  tools::LayerInfo info;
  info.Name = name.str();
  info.PenColor = penColor;
  info.PenWidth = penWidth;
  info.PenPattern = penPattern;
  info.CgColor = cgColor;
  auto nameOf = [this](std::uint32_t id, std::string& target) {
    if (id == 0) return;
    DbEntity* entity = FindEntity(id);
    std::optional<std::string> value;
    if (entity && entity->GetParameter(kName, value) && value) target = *value;
  };
  nameOf(purposeID, info.PurposeName);
  nameOf(partsSubSetID, info.PartsSubSetName);
  info.SinglePenWidth = singlePenWidth;
  info.SinglePenPattern = singlePenPattern;
  info.Category = plinth::drawing::ToLayerInfoCategory(category).value_or(info.Category);
  info.GroupNames = groupNames;
  info.Filename = filename.str();
  info.Division = Division();
  info.SearchPoint = searchPoint;
  info.HideOfCreateLayout = hideOfCreateLayout;
  info.UseNotSearchColor = useNotSearchColor;
  info.NotSearchColor = notSearchColor;
  return info;
}

bool Layer::SetLayerInfo(std::uint32_t purposeIDValue, std::uint32_t subsetID,
                         const tools::LayerInfo* info) {
  if (!info) return false;
  Backup();
  SetName(info->Name);
  SetPenColor(info->PenColor);
  SetPenWidth(info->PenWidth);
  SetPenPattern(info->PenPattern);
  SetCGColor(info->CgColor);
  SetPurposeID(purposeIDValue);
  SetPartsSubSetID(subsetID);
  SetSinglePenWidth(info->SinglePenWidth);
  SetSinglePenPattern(info->SinglePenPattern);
  SetCategory(plinth::drawing::ToLayerCategory(info->Category).value_or(category));
  // The record's group names replace the layer's, in the layer record as well.
  groupNames.Clear();
  if (HostLayer* r = HostRecord()) r->GroupNames.Clear();
  for (const auto& [key, value] : info->GroupNames) SetGroupName(key, value);
  SetFilename(info->Filename);
  division.reset();
  if (info->Division) division = tools::SharedText(*info->Division);
  SetSearchPoint(info->SearchPoint);
  SetHideOfCreateLayout(info->HideOfCreateLayout);
  SetUseNotSearchColor(info->UseNotSearchColor);
  SetNotSearchColor(info->NotSearchColor);
  return true;
}

void Layer::SetNotSearchColorInfo(bool isUseNotSearchColor, std::int16_t notSearchColorNo,
                                  bool isUpdateDraw) {
  // When both values are already in place there is no snapshot and no redraw either, even if
  // isUpdateDraw is true.
  if (isUseNotSearchColor == useNotSearchColor && notSearchColorNo == notSearchColor) return;
  Backup();
  useNotSearchColor = isUseNotSearchColor;
  notSearchColor = notSearchColorNo;
  if (HostLayer* r = HostRecord()) {
    r->UseNotSearchColor = useNotSearchColor;
    r->NotSearchColor = notSearchColor;
  }
  if (isUpdateDraw) RequestDrawByLayer();
}

void Layer::ReplacedPatternNo(const tools::Int16Dictionary& patternNoDictionary) {
  SystemEntity::ReplacedPatternNo(patternNoDictionary);
  const databases::Database* db = GetDatabase();
  // Both numbers are worked out before either field is touched, so one snapshot covers the two and
  // none is taken when neither changes.
  const std::int16_t pen = RenumberedPattern(penPattern, patternNoDictionary, db);
  // Uses the stored number even for a layer that is not purpose-bound, so it is still right if the
  // category changes later.
  const std::int16_t single = RenumberedPattern(singlePenPattern, patternNoDictionary, db);
  if (pen == penPattern && single == singlePenPattern) return;
  Backup();
  penPattern = pen;
  singlePenPattern = single;
  if (HostLayer* r = HostRecord()) {
    r->PenPattern = penPattern;
    r->SinglePenPattern = singlePenPattern;
  }
}

std::vector<databases::DbEntity::Reference> Layer::References() const {
  std::vector<Reference> out = SystemEntity::References();
  if (purposeID != 0) out.push_back({kPurposeID, purposeID});
  if (partsSubSetID != 0) out.push_back({kPartsSubSetID, partsSubSetID});
  return out;
}

void Layer::ReplacedEntityID(const databases::ReplacedInformation& info) {
  SystemEntity::ReplacedEntityID(info);
  auto renumbered = [&](std::uint32_t id) {
    std::uint32_t newID = 0;
    // With a map of 10 to 25, ID 10 becomes 25. An ID without an entry becomes 0, which cuts the
    // link instead of leaving it on a number that may now belong to another entity.
    return info.Dictionary().TryGetValue(id, newID) ? newID : 0u;
  };
  // Going through the setter takes a snapshot on a change, updates the record and recomputes the
  // switch. That lookup already uses the new ID, so the switch is false if no purpose is found
  // under it yet.
  SetPurposeID(renumbered(purposeID));
  SetPartsSubSetID(renumbered(partsSubSetID));
}

}  // namespace plinth::entities::drawing
