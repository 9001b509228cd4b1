/*
 * Serves document-wide values to parameters, property lists and drawing frames, and keeps the
 * database's copies of the settings and the external values in step with the entity. Setters
 * compare where they can, call Backup while the old state is still in place, change the field, and
 * then publish or mark layouts for redrawing as the value requires. Name-based access tries the
 * base entity first, then the settings store, then the prefixed document and drawing properties;
 * reads end with the system information. Document information is resolved from the external
 * source, the entity's own values and the database's definitions, while drawing information is
 * passed through to the layouts. Without a database the entity still holds its values, and
 * publication waits for the add event.
 */
#include "plinth/settings/DocumentSettings.h"

#include <unordered_set>

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/layouts/Layout.h"

namespace plinth::entities::drawing {

namespace {

// Stored under these prefixes, in this order.
constexpr const char* kSettingsPrefix = "Item.";
// Each part is read back under the prefix it was written with, so changing one of these strings
// makes values in existing drawings unreachable.
constexpr const char* kDocumentInfoPrefix = "DocumentInfoProperties.";
constexpr const char* kExternalSettingPrefix = "ExtDocPropertySetting.";
constexpr const char* kExternalDataPrefix = "ExtDocPropertyData.";

// Property categories and the full prefixes of their property IDs.
constexpr std::string_view kDocumentInfoCategory = "DocumentInfo.";
constexpr std::string_view kDrawingInfoCategory = "DrawingInfo.";
constexpr std::string_view kSystemInfoCategory = "DocumentSystemInfo.";
// A full ID prefix is the category followed by the public parameter prefix. ListParameters relies
// on this: cutting an ID after its first dot must leave a name that GetParameter accepts.
constexpr std::string_view kDocumentInfoIDPrefix = "DocumentInfo.DocumentInfoProperty_";  // 34
constexpr std::string_view kDrawingInfoIDPrefix = "DrawingInfo.DrawingInfoProperty_";     // 32

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr limits the count to the text's length, so a text shorter than the prefix compares
  // unequal instead of failing.
  return text.substr(0, prefix.size()) == prefix;
}

// The property name after a full prefix; none for an ID no longer than the prefix.
std::optional<std::string> NameAfter(std::string_view propertyID, std::string_view prefix) {
  // The length test also protects substr, which throws when its start lies beyond the end. With
  // the 34-character document prefix, "DocumentInfo.DocumentInfoProperty_Scale" yields "Scale",
  // and the bare prefix yields none.
  if (propertyID.size() <= prefix.size()) return std::nullopt;
  return std::string(propertyID.substr(prefix.size()));
}

}  // namespace

// The second date is copied from the first, so both start exactly equal. This needs
// currentDateTime to be declared before lastFileWriteDateTime, because members are initialised in
// declaration order.
DocumentSettings::DocumentSettings()
    : currentDateTime(math::DateTime::Now()), lastFileWriteDateTime(currentDateTime) {}

std::unique_ptr<databases::DbEntity> DocumentSettings::Clone() const { return CloneOf(*this); }

void DocumentSettings::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  const auto* s = dynamic_cast<const DocumentSettings*>(&source);
  // A source of another type contributes only its base part, and copying from itself stops here
  // before any field is touched.
  if (!s || s == this) return;
  settings.Copy(s->settings);
  documentInfoProperties = s->documentInfoProperties;
  currentDateTime = s->currentDateTime;
  lastFileWriteDateTime = s->lastFileWriteDateTime;
  extDocPropertySetting.Copy(s->extDocPropertySetting);
  extDocPropertyData.Copy(s->extDocPropertyData);
}

void DocumentSettings::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  settings.Read(reader, kSettingsPrefix);
  // The values are read into a local set first, so that a drawing without any ends up with an
  // absent optional and not an engaged empty one.
  tools::CustomProperties values;
  values.Read(reader, kDocumentInfoPrefix);
  if (values.IsEmpty())
    documentInfoProperties.reset();
  else
    documentInfoProperties = std::move(values);
  extDocPropertySetting.Read(reader, kExternalSettingPrefix);
  extDocPropertyData.Read(reader, kExternalDataPrefix);
}

void DocumentSettings::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  // Filtering works on a clone, so saving never alters the live settings. An entity outside a
  // database has no list of attached references to filter by and writes everything.
  if (const databases::Database* db = GetDatabase())
    CloneByUnusedRemoveBeamComfirmed(db->AttachedExternalIDs()).Write(writer, kSettingsPrefix);
  else
    settings.Write(writer, kSettingsPrefix);
  if (documentInfoProperties) documentInfoProperties->Write(writer, kDocumentInfoPrefix);
  extDocPropertySetting.Write(writer, kExternalSettingPrefix);
  extDocPropertyData.Write(writer, kExternalDataPrefix);
}

// --- database records -------------------------------------------------------------------

void DocumentSettings::PublishSettings() const {
  // Does nothing outside a database; AddToDatabaseEvent publishes the settings once the entity
  // joins one.
  if (databases::Database* db = GetDatabase()) db->DocumentSettings().Copy(settings);
}

void DocumentSettings::PublishExternalData() const {
  if (databases::Database* db = GetDatabase())
    db->ExternalDocumentPropertyData().Copy(extDocPropertyData);
}

void DocumentSettings::AddToDatabaseEvent(databases::DatabaseEventArg) {
  PublishSettings();
  PublishExternalData();
  // Sets the write time directly, without a snapshot or a redraw, since joining a database is not
  // an edit of the drawing.
  PullFileWriteTime();
}

void DocumentSettings::RestoreToDatabaseEvent(databases::DatabaseEventArg e) {
  // The snapshot put back holds the write time of its day; the file's own time is the truth.
  AddToDatabaseEvent(e);
}

// Only the database's records are emptied. The entity keeps its own fields, which is what lets
// RestoreToDatabaseEvent publish them again after an undo.
void DocumentSettings::RemoveToDatabaseEvent(databases::DatabaseEventArg) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  db->DocumentSettings().Clear();
  db->ExternalDocumentPropertyData().Clear();
}

void DocumentSettings::PullFileWriteTime() {
  const databases::Database* db = GetDatabase();
  if (!db) return;
  // When no write time is available, the previous one stays in place rather than being reset.
  if (const std::optional<math::DateTime> written = db->Document().LastFileWriteTime())
    lastFileWriteDateTime = *written;
}

void DocumentSettings::DocumentFileChangedEvent() {
  // The old times are held back because both fields are overwritten before the comparison. The
  // fields are assigned directly and not through their setters, which keeps a file event out of
  // undo.
  const math::DateTime current = currentDateTime;
  const math::DateTime written = lastFileWriteDateTime;
  currentDateTime = math::DateTime::Now();
  PullFileWriteTime();
  if (current != currentDateTime || written != lastFileWriteDateTime)
    UpdateFrameExternalDrawEntityInLayouts();
}

void DocumentSettings::UpdateFrameExternalDrawEntityInLayouts() const {
  databases::Database* db = GetDatabase();
  if (!db) return;
  for (std::uint32_t layoutID : db->FrameExternalReferenceSetting().LayoutIDs()) {
    // The frame setting may list an ID that has no layout record; it is skipped and the remaining
    // layouts are still marked.
    plinth::drawing::Layout* record = db->Layouts()[layoutID];
    if (!record) continue;
    record->UpdateDrawEntityOfFrameExternalReference = true;
    db->SetRedrawLayout(layoutID);
  }
}

// --- settings and document information ---------------------------------------------------

void DocumentSettings::SetSettings(const tools::SettingsProvider& value) {
  if (tools::SettingsProvider::Equal(settings, value)) return;
  Backup();
  // Clearing first ensures that a key absent from the new settings cannot survive from the old
  // ones. The snapshot has to come before this, or undo would bring back an empty store.
  settings.Clear();
  settings.Copy(value);
  PublishSettings();
}

std::optional<std::string> DocumentSettings::DocumentInfoProperty(const std::string& name) const {
  // An external value is answered before the database is consulted, so it needs neither a database
  // nor a definition. The own value comes after the definition check: a value stored under a name
  // that is no longer defined stays hidden.
  if (extDocPropertyData.HasDocumentInfoPropertyValues() &&
      extDocPropertyData.ContainsDocumentInfoProperty(name))
    return extDocPropertyData.DocumentInfoProperty(name);
  const databases::Database* db = GetDatabase();
  if (!db) return std::nullopt;
  const tools::CustomPropertySetting* definition = db->DocumentInfoPropertySettings().Find(name);
  if (!definition) return std::nullopt;
  if (documentInfoProperties && documentInfoProperties->Contains(name))
    return documentInfoProperties->Get(name);
  // Only a text property falls back to an initial text; any other kind without an own value
  // answers none, which callers can tell apart from "".
  if (definition->IsTextPropertySetting()) return definition->InitKey.value_or(std::string());
  return std::nullopt;
}

void DocumentSettings::SetDocumentInfoProperty(const std::string& name, const std::string& value) {
  // An absent value is unequal to every string, even "". A text property without an initial text
  // already answers "", so setting "" there changes nothing. While the external source supplies
  // the name, the comparison is with its value, and an own value stored here stays hidden behind
  // it.
  if (DocumentInfoProperty(name) == value) return;
  Backup();
  const databases::Database* db = GetDatabase();
  if (!db || !db->DocumentInfoPropertySettings().Contains(name)) return;
  // The optional is absent until the first own value is stored, for example after reading a
  // drawing without any.
  if (!documentInfoProperties) documentInfoProperties.emplace();
  documentInfoProperties->Set(name, value);
  UpdateFrameExternalDrawEntityInLayouts();
}

void DocumentSettings::RemoveDocumentInfoProperty(const std::string& name) {
  if (!documentInfoProperties || !documentInfoProperties->Contains(name)) return;
  Backup();
  // From here the getter falls back to the definition's initial text or to none. Removing the last
  // value leaves an empty set, not an absent one.
  documentInfoProperties->Remove(name);
}

void DocumentSettings::SetDocumentInfoProperty(const tools::CustomProperties* properties) {
  Backup();
  if (properties)
    documentInfoProperties = properties->Clone();
  else
    documentInfoProperties.reset();
}

// --- drawing information ----------------------------------------------------------------

Layout* DocumentSettings::CurrentLayout() const {
  // The cast turns both an ID that finds nothing and an entity of another type into nullptr, so
  // callers need a single check.
  return dynamic_cast<Layout*>(FindEntity(CurrentLayoutID()));
}

std::optional<std::string> DocumentSettings::DrawingInfoProperty(const std::string& name) const {
  const Layout* current = CurrentLayout();
  if (!current) return std::string();
  // The current layout's value is the reference for all the others. If A and B share a tab group
  // and both hold "5" while C in another group holds "7", Current and Group answer "5" and All
  // answers "".
  const std::optional<std::string> value = current->DrawingInfoProperty(name);
  if (DrawingInfoTarget == DrawingInfoTargets::Current) return value;
  const bool group = DrawingInfoTarget == DrawingInfoTargets::Group;
  for (std::uint32_t id : GetDatabase()->LayoutOrder()) {
    const auto* layout = dynamic_cast<const Layout*>(FindEntity(id));
    if (!layout) {
      if (group) return std::string();
      continue;
    }
    if (group && layout->TabGroup() != current->TabGroup()) continue;
    // The optionals themselves are compared, so a layout with no value disagrees with one that
    // holds "".
    if (layout->DrawingInfoProperty(name) != value) return std::string();
  }
  return value;
}

void DocumentSettings::SetDrawingInfoProperty(const std::string& name, const std::string& value) {
  Layout* current = CurrentLayout();
  if (DrawingInfoTarget == DrawingInfoTargets::Current) {
    if (current) current->SetDrawingInfoProperty(name, value);
    return;
  }
  const bool group = DrawingInfoTarget == DrawingInfoTargets::Group;
  // Group needs the current layout to know which group is meant. All does not, and carries on
  // without one.
  if (group && !current) return;
  databases::Database* db = GetDatabase();
  if (!db) return;
  // The group is compared with the current layout's as it was before the first change.
  const std::string tabGroup = current ? current->TabGroup() : std::string();
  for (std::uint32_t id : db->LayoutOrder()) {
    auto* layout = dynamic_cast<Layout*>(FindEntity(id));
    if (!layout || (group && layout->TabGroup() != tabGroup)) continue;
    layout->SetDrawingInfoProperty(name, value);
  }
}

// --- system information -------------------------------------------------------------------

void DocumentSettings::SetCurrentDateTime(const math::DateTime& value) {
  ChangeField(*this, currentDateTime, value, [this] { UpdateFrameExternalDrawEntityInLayouts(); });
}

void DocumentSettings::SetLastFileWriteDateTime(const math::DateTime& value) {
  ChangeField(*this, lastFileWriteDateTime, value,
              [this] { UpdateFrameExternalDrawEntityInLayouts(); });
}

std::string DocumentSettings::DocumentFilename() const {
  const databases::Database* db = GetDatabase();
  return db ? db->Document().FileTitle() : std::string();
}

std::string DocumentSettings::DocumentFilepath() const {
  const databases::Database* db = GetDatabase();
  return db ? db->Document().FileFolder() : std::string();
}

// --- external document-property source ------------------------------------------------------

void DocumentSettings::SetExternalDocumentPropertySetting(
    const tools::ExternalDocumentPropertySetting* setting) {
  // nullptr never counts as equal, so it takes a snapshot and initialises the setting even when
  // that changes nothing.
  if (setting && extDocPropertySetting.IsEqual(*setting)) return;
  Backup();
  if (setting)
    extDocPropertySetting.Copy(*setting);
  else
    extDocPropertySetting.Initialize();
  // The test looks at the stored setting and not the argument, so it covers the nullptr case too.
  // A usable source leaves the present external values alone; new ones arrive through
  // SetExternalDocumentPropertyData, which also publishes and redraws.
  if (!extDocPropertySetting.Exists() ||
      extDocPropertySetting.ReferenceStatus ==
          tools::ExternalDocumentPropertySetting::Status::Missing)
    SetExternalDocumentPropertyData(nullptr);
}

void DocumentSettings::SetExternalDocumentPropertyData(
    const tools::ExternalDocumentPropertyData* data) {
  Backup();
  if (data)
    extDocPropertyData.Copy(*data);
  else
    extDocPropertyData.Clear();
  if (databases::Database* db = GetDatabase()) {
    // The record is emptied before the copy, so that clearing the external values also clears what
    // other readers see in the database.
    db->ExternalDocumentPropertyData().Clear();
    db->ExternalDocumentPropertyData().Copy(extDocPropertyData);
  }
  UpdateFrameExternalDrawEntityInLayouts();
}

// --- parameters -------------------------------------------------------------------------

bool DocumentSettings::GetParameter(const std::string& name, std::optional<std::string>& value) {
  if (SystemEntity::GetParameter(name, value)) return true;
  bool handled = false;
  // A settings entry does not end the search: if its key is also one of the names below, the later
  // value replaces it. An entry called "CurrentDateTime" is therefore answered with the live date,
  // not the stored text.
  if (const std::string* stored = settings.Find(name)) {
    value = *stored;
    handled = true;
  }
  if (StartsWith(name, DocumentInfoParameterPrefix)) {
    // The parameter counts as handled even when the property has no value; the caller then
    // receives true with an empty optional.
    value = DocumentInfoProperty(name.substr(DocumentInfoParameterPrefix.size()));
    return true;
  }
  if (StartsWith(name, DrawingInfoParameterPrefix)) {
    value = DrawingInfoProperty(name.substr(DrawingInfoParameterPrefix.size()));
    return true;
  }
  if (name == CurrentDateTimeParameter) {
    value = math::StringConvert::ToString(currentDateTime);
    return true;
  }
  if (name == LastFileWriteDateTimeParameter) {
    value = math::StringConvert::ToString(lastFileWriteDateTime);
    return true;
  }
  if (name == DocumentFilenameParameter) {
    value = DocumentFilename();
    return true;
  }
  if (name == DocumentFilepathParameter) {
    value = DocumentFilepath();
    return true;
  }
  return handled;
}

bool DocumentSettings::SetParameter(const std::string& name, const std::string& value) {
  if (SystemEntity::SetParameter(name, value)) return true;
  bool handled = false;
  // Only existing keys can be changed here; an unknown name does not create an entry. An equal
  // value is reported as handled without marking a change.
  if (const std::string* stored = settings.Find(name)) {
    handled = true;
    // A settings entry is edited in place, outside undo; the change must still reach the
    // file and the database's copy.
    if (*stored != value) {
      settings.SetString(name, value);
      MarkChanged();
      PublishSettings();
    }
  }
  // A property without a definition stores nothing, so it is not reported as set.
  const databases::Database* db = GetDatabase();
  // A name may be both a settings entry and a property, and then both are updated. If the property
  // part is refused, the result still tells whether the entry was found.
  if (StartsWith(name, DocumentInfoParameterPrefix)) {
    const std::string property = name.substr(DocumentInfoParameterPrefix.size());
    if (!db || !db->DocumentInfoPropertySettings().Contains(property)) return handled;
    SetDocumentInfoProperty(property, value);
    return true;
  }
  if (StartsWith(name, DrawingInfoParameterPrefix)) {
    const std::string property = name.substr(DrawingInfoParameterPrefix.size());
    if (!db || !db->DrawingInfoPropertySettings().Contains(property)) return handled;
    SetDrawingInfoProperty(property, value);
    return true;
  }
  return handled;
}

std::vector<std::string> DocumentSettings::GetPropertyIDs(const databases::GetPropertyIDsArg&) {
  std::vector<std::string> ids;
  const databases::Database* db = GetDatabase();
  // The definitions first, then the names only the external source defines.
  const auto append = [&](std::string_view idPrefix,
                          const tools::CustomPropertySettings* definitions, bool hasExternal,
                          const std::vector<std::string>& externalNames) {
    // The set is new for each category, so the same name may appear once under each. Definitions A
    // and B with external names B and C give A, B, C in that order.
    std::unordered_set<std::string> listed;
    if (definitions)
      for (const tools::CustomPropertySetting& d : *definitions)
        // A damaged set can hold a definition without a name or a name twice: listed once.
        if (!d.PropertyName.empty() && listed.insert(d.PropertyName).second)
          ids.push_back(std::string(idPrefix) + d.PropertyName);
    if (hasExternal)
      for (const std::string& n : externalNames)
        if (listed.insert(n).second) ids.push_back(std::string(idPrefix) + n);
  };
  // Without a database only the names from the external source are listed, followed by the system
  // information.
  append(kDocumentInfoIDPrefix, db ? &db->DocumentInfoPropertySettings() : nullptr,
         extDocPropertyData.HasDocumentInfoProperty(),
         extDocPropertyData.GetNamesInDocumentInfoProperty());
  append(kDrawingInfoIDPrefix, db ? &db->DrawingInfoPropertySettings() : nullptr,
         extDocPropertyData.HasDrawingInfoProperty(),
         extDocPropertyData.GetNamesInDrawingInfoProperty());
  for (std::string_view name : {CurrentDateTimeParameter, LastFileWriteDateTimeParameter,
                                DocumentFilenameParameter, DocumentFilepathParameter})
    ids.push_back(std::string(kSystemInfoCategory) + std::string(name));
  return ids;
}

std::vector<databases::DbEntity::ParameterInfo> DocumentSettings::ListParameters() {
  std::vector<ParameterInfo> infos = SystemEntity::ListParameters();
  for (const std::string& id : GetPropertyIDs({})) {
    // Only the first dot separates the category, so dots inside a property name survive:
    // "DocumentInfo.DocumentInfoProperty_A.1" becomes "DocumentInfoProperty_A.1".
    const std::size_t dot = id.find('.');
    infos.push_back({id.substr(dot + 1), GetPropertyState(id) == PropertyState::Editable});
  }
  // Settings keys have no category and bypass GetPropertyState; they are listed as editable
  // because SetParameter accepts every key already in the store.
  for (const std::string& key : settings.Keys()) infos.push_back({key, true});
  return infos;
}

PropertyState DocumentSettings::GetPropertyState(const std::string& propertyID) {
  const PropertyState base = SystemEntity::GetPropertyState(propertyID);
  // The base entity's decision is final; the rules below apply only to IDs it leaves open.
  if (base != PropertyState::NotDecided) return base;
  if (StartsWith(propertyID, kDocumentInfoCategory)) {
    // A property is locked by name, not by category. If the external source defines only "Scale",
    // that one is read-only and every other document property stays editable.
    if (!extDocPropertyData.HasDocumentInfoProperty()) return PropertyState::Editable;
    const std::optional<std::string> name = NameAfter(propertyID, kDocumentInfoIDPrefix);
    return name && extDocPropertyData.ContainsDocumentInfoProperty(*name) ? PropertyState::ReadOnly
                                                                          : PropertyState::Editable;
  }
  if (StartsWith(propertyID, kDrawingInfoCategory)) {
    if (!extDocPropertyData.HasDrawingInfoProperty()) return PropertyState::Editable;
    const std::optional<std::string> name = NameAfter(propertyID, kDrawingInfoIDPrefix);
    return name && extDocPropertyData.ContainsDrawingInfoProperty(*name) ? PropertyState::ReadOnly
                                                                         : PropertyState::Editable;
  }
  // These values come from the clock and the document's file. The category cannot be mistaken for
  // "DocumentInfo.", since the two differ right after "Document".
  if (StartsWith(propertyID, kSystemInfoCategory)) return PropertyState::ReadOnly;
  return PropertyState::NotDecided;
}

}  // namespace plinth::entities::drawing
