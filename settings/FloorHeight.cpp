/*
 * Holds an optional floor-height record in a system entity and mirrors it into the database's own
 * setting. Edits and restores publish the record and then request refreshes; adding and removing
 * do the same except while a drawing opens or closes. Without a database, publishing and
 * refreshing do nothing.
 */
#include "settings/FloorHeight.h"

#include "frame/Change.h"
#include "host/databases/Database.h"

namespace plinth::entities::drawing {

namespace {
constexpr const char* kPrefix = "Item.";
}

std::unique_ptr<databases::DbEntity> FloorHeight::Clone() const { return CloneOf(*this); }

void FloorHeight::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  if (const auto* s = dynamic_cast<const FloorHeight*>(&source); s && s != this)
    setting = s->setting;
}

void FloorHeight::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  if (!setting) setting.emplace();
  setting->Read(reader, kPrefix);
  // A record without floors counts as none, as it does in SetSetting.
  if (setting->FloorCount() == 0) setting.reset();
}

void FloorHeight::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  if (setting) setting->Write(writer, kPrefix);
}

tools::FloorHeightSetting FloorHeight::GetSetting() const {
  return setting ? setting->Clone() : tools::FloorHeightSetting();
}

void FloorHeight::SetSetting(const tools::FloorHeightSetting* value) {
  if (value && value->FloorCount() == 0) value = nullptr;
  if (!value) {
    if (!setting) return;
    Backup();
    setting.reset();
  } else {
    if (setting && setting->IsEqual(*value)) return;
    // Backup runs while the old record is still in place, and only once a real change is certain.
    Backup();
    setting = value->Clone();
  }
  SetupToDatabase();
}

void FloorHeight::PublishRecord() {
  databases::Database* db = GetDatabase();
  if (!db) return;
  if (setting)
    db->FloorHeightSetting().Copy(*setting);
  else
    db->FloorHeightSetting().ClearFloor();
}

void FloorHeight::RequestRefreshes() {
  databases::Database* db = GetDatabase();
  if (!db) return;
  db->UpdateExternalFloorHeightSetting();
  db->SetUpdateDrawEntity();
}

void FloorHeight::SetupToDatabase() {
  PublishRecord();
  RequestRefreshes();
}

void FloorHeight::AddToDatabaseEvent(databases::DatabaseEventArg e) {
  PublishRecord();
  // While a drawing opens, the record is published but no refresh is requested.
  if (e.Code != databases::DatabaseEventArg::AddOpening) RequestRefreshes();
}

void FloorHeight::RemoveToDatabaseEvent(databases::DatabaseEventArg e) {
  // Only the database's copy is cleared. The entity keeps its record, so RestoreToDatabaseEvent
  // can publish it again.
  if (databases::Database* db = GetDatabase()) db->FloorHeightSetting().ClearFloor();
  if (e.Code != databases::DatabaseEventArg::RemoveClosing) RequestRefreshes();
}

void FloorHeight::RestoreToDatabaseEvent(databases::DatabaseEventArg) { SetupToDatabase(); }

}  // namespace plinth::entities::drawing
