/*
 * Two records, settings and data, take the same path: Read fills them from the dictionary, the add
 * and restore events copy them into the database's own records, and the setters and the conversion
 * change them and copy them over again. The database works on these copies, so a changed member
 * reaches it only through a publish call. Removal clears the database's records but leaves the
 * members filled, which lets a restore publish them again.
 */
#include "plinth/settings/ExternalPropertySettings.h"

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"

namespace plinth::entities::drawing {

namespace {
// Both records share one dictionary, so the two prefixes must differ, and Read and Write must use
// the same ones.
constexpr const char* kSettingsPrefix = "EPS.";
constexpr const char* kDataPrefix = "EPD.";
}  // namespace

std::unique_ptr<databases::DbEntity> ExternalPropertySettings::Clone() const {
  return CloneOf(*this);
}

void ExternalPropertySettings::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  if (const auto* s = dynamic_cast<const ExternalPropertySettings*>(&source); s && s != this) {
    externalPropertySettings.Copy(s->externalPropertySettings);
    externalPropertyData.Copy(s->externalPropertyData);
  }
}

void ExternalPropertySettings::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  externalPropertySettings.Read(reader, kSettingsPrefix);
  externalPropertyData.Read(reader, kDataPrefix);
}

void ExternalPropertySettings::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  externalPropertySettings.Write(writer, kSettingsPrefix);
  externalPropertyData.Write(writer, kDataPrefix);
}

// Does nothing while the entity has no database; the add event publishes then.
void ExternalPropertySettings::PublishSettings() {
  if (databases::Database* db = GetDatabase())
    db->ExternalPropertySettings().Copy(externalPropertySettings);
}

void ExternalPropertySettings::PublishData() {
  if (databases::Database* db = GetDatabase())
    db->ExternalPropertyData().Copy(externalPropertyData);
}

void ExternalPropertySettings::AddToDatabaseEvent(databases::DatabaseEventArg) {
  PublishSettings();
  PublishData();
}

void ExternalPropertySettings::RestoreToDatabaseEvent(databases::DatabaseEventArg e) {
  AddToDatabaseEvent(e);
}

void ExternalPropertySettings::RemoveToDatabaseEvent(databases::DatabaseEventArg) {
  databases::Database* db = GetDatabase();
  if (!db) return;
  db->ExternalPropertySettings().Clear();
  db->ExternalPropertyData().Clear();
}

void ExternalPropertySettings::SetExternalPropertySettings(
    const tools::ExternalPropertySettings& setting) {
  // The snapshot comes before the store, or it would already hold the new settings.
  Backup();
  if (&setting != &externalPropertySettings) externalPropertySettings.Copy(setting);
  PublishSettings();
}

void ExternalPropertySettings::SetExternalPropertyData(const tools::ExternalPropertyData& data) {
  Backup();
  if (&data != &externalPropertyData) externalPropertyData.Copy(data);
  PublishData();
}

void ExternalPropertySettings::ConvertExternalPropertySettings08010000() {
  // Version 1 with entries goes on; version 2, or an empty list, leaves before a snapshot is
  // taken.
  if (externalPropertySettings.Version >= 2 || externalPropertySettings.IsEmpty()) return;
  Backup();
  externalPropertySettings.Convert_AddNameGUIDasInitialKey();
  // The database's copy would otherwise keep the old keys until the next restore.
  PublishSettings();
}

}  // namespace plinth::entities::drawing
