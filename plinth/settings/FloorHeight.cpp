/*
 * Copies the optional floor-height record into the database, or clears the database's floors when
 * there is none, then asks for the dependent refreshes. The record goes first, so that a refresh
 * finds the new heights.
 */
#include "plinth/settings/FloorHeight.h"

#include "plinth/host/databases/Database.h"

namespace plinth::entities::drawing {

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
  // With AddOpening the record is still published, only the refreshes are left out.
  if (e.Code != databases::DatabaseEventArg::AddOpening) RequestRefreshes();
}

void FloorHeight::RemoveToDatabaseEvent(databases::DatabaseEventArg e) {
  // The entity's own record stays, so a restore can publish it again.
  if (databases::Database* db = GetDatabase()) db->FloorHeightSetting().ClearFloor();
  if (e.Code != databases::DatabaseEventArg::RemoveClosing) RequestRefreshes();
}

void FloorHeight::RestoreToDatabaseEvent(databases::DatabaseEventArg) { SetupToDatabase(); }

}  // namespace plinth::entities::drawing
