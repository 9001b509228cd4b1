/*
 * Keeps three independent sets of property settings (custom, document info and drawing info) and
 * copies them into the database's matching sets. Being added or restored publishes all three, and
 * removal clears them in the database. Each setter takes a snapshot, changes its own set and
 * publishes that set alone. The custom set also has its target paths refreshed from the
 * application's entity names whenever it is published or handed out.
 */
#include "plinth/settings/CustomPropertySettings.h"

#include "plinth/frame/Change.h"
#include "plinth/host/application/Application.h"
#include "plinth/host/databases/Database.h"

namespace plinth::entities::drawing {

namespace {
// The three sets are stored under these prefixes, as they stand (no separating dot).
constexpr const char* kCustomPrefix = "";
// Read and Write share these constants. A changed value would leave the entries of already stored
// drawings unfound.
constexpr const char* kDocumentInfoPrefix = "DocumentInfo";
constexpr const char* kDrawingInfoPrefix = "DrawingInfo";

// The names under which the application shows the entity classes, by type key.
tools::EntityPathLookup EntityPaths() {
  // The lambda captures nothing and asks the application at each call, so it sees the classes
  // registered at that moment. An unknown type key gives nullopt rather than an empty name.
  return [](std::string_view typeKey) -> std::optional<std::string> {
    const application::EntityInfo* info =
        application::Application::Current().EntityInfos.Find(typeKey);
    if (!info) return std::nullopt;
    return info->Name;
  };
}

}  // namespace

std::unique_ptr<databases::DbEntity> CustomPropertySettings::Clone() const {
  return CloneOf(*this);
}

void CustomPropertySettings::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // A source of another type, or the entity itself, leaves all three sets untouched.
  if (const auto* s = dynamic_cast<const CustomPropertySettings*>(&source); s && s != this) {
    customPropertySettings.Copy(s->customPropertySettings);
    documentInfoPropertySettings.Copy(s->documentInfoPropertySettings);
    drawingInfoPropertySettings.Copy(s->drawingInfoPropertySettings);
  }
}

void CustomPropertySettings::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  customPropertySettings.Read(reader, kCustomPrefix);
  documentInfoPropertySettings.Read(reader, kDocumentInfoPrefix);
  drawingInfoPropertySettings.Read(reader, kDrawingInfoPrefix);
}

void CustomPropertySettings::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  customPropertySettings.Write(writer, kCustomPrefix);
  documentInfoPropertySettings.Write(writer, kDocumentInfoPrefix);
  drawingInfoPropertySettings.Write(writer, kDrawingInfoPrefix);
}

void CustomPropertySettings::PublishCustomPropertySettings() {
  databases::Database* db = GetDatabase();
  if (!db) return;
  db->CustomPropertySettings().Copy(customPropertySettings);
  // Must follow the Copy, which brings in the paths as this entity holds them. The refresh works
  // on the database's set; the entity's own is not changed.
  db->CustomPropertySettings().UpdateTargetPath(EntityPaths());
}

void CustomPropertySettings::PublishDocumentInfoPropertySettings() {
  if (databases::Database* db = GetDatabase())
    db->DocumentInfoPropertySettings().Copy(documentInfoPropertySettings);
}

void CustomPropertySettings::PublishDrawingInfoPropertySettings() {
  if (databases::Database* db = GetDatabase())
    db->DrawingInfoPropertySettings().Copy(drawingInfoPropertySettings);
}

void CustomPropertySettings::AddToDatabaseEvent(databases::DatabaseEventArg) {
  PublishCustomPropertySettings();
  PublishDocumentInfoPropertySettings();
  PublishDrawingInfoPropertySettings();
}

void CustomPropertySettings::RestoreToDatabaseEvent(databases::DatabaseEventArg e) {
  // Removal cleared the database's sets, so a restore has to publish everything again.
  AddToDatabaseEvent(e);
}

void CustomPropertySettings::RemoveToDatabaseEvent(databases::DatabaseEventArg) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  // Just the database's sets are emptied. This entity keeps its own, which is what lets a later
  // restore bring them back.
  db->CustomPropertySettings().Clear();
  db->DocumentInfoPropertySettings().Clear();
  db->DrawingInfoPropertySettings().Clear();
}

tools::CustomPropertySettings CustomPropertySettings::GetCustomPropertySettings() const {
  // The paths are refreshed in a clone, so the caller gets current names while this const method
  // leaves the stored set alone.
  tools::CustomPropertySettings copy = customPropertySettings.Clone();
  copy.UpdateTargetPath(EntityPaths());
  return copy;
}

void CustomPropertySettings::SetCustomPropertySettings(
    const tools::CustomPropertySettings& setting) {
  Backup();
  // Passing the entity's own set skips the copy; the snapshot and the publication still happen.
  if (&setting != &customPropertySettings) customPropertySettings.Copy(setting);
  PublishCustomPropertySettings();
}

void CustomPropertySettings::SetDocumentInfoPropertySettings(
    const tools::CustomPropertySettings& setting) {
  Backup();
  if (&setting != &documentInfoPropertySettings) documentInfoPropertySettings.Copy(setting);
  PublishDocumentInfoPropertySettings();
}

void CustomPropertySettings::SetDrawingInfoPropertySettings(
    const tools::CustomPropertySettings& setting) {
  Backup();
  if (&setting != &drawingInfoPropertySettings) drawingInfoPropertySettings.Copy(setting);
  PublishDrawingInfoPropertySettings();
}

}  // namespace plinth::entities::drawing
