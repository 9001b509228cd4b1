/*
 * Turns entities into stored rows of ID, type key and encoded bytes, and such rows back into
 * entities, for drawings held in a file. A Database sits between the file and the rows in both
 * directions: reading opens the drawing into a temporary one and encodes its entities, while
 * writing fills a temporary one from the rows and saves that. On both paths the factory makes
 * nothing, so entities stay UnknownEntity objects and their bytes pass through without being
 * interpreted by entity code.
 */
#include "plinth/host/store/RowStore.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "plinth/host/store/RowReader.h"
#include "plinth/host/store/UnknownEntity.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/TextEscape.h"

namespace plinth::store {

namespace {

using databases::Database;
using databases::DbEntity;
using databases::EntityFactory;

Result Fail(const std::string& name, const std::string& what) {
  return Result::Failure(tools::EscapeText(name) + ": " + tools::EscapeText(what));
}

}  // namespace

// Appends straight to `made` and stops at the first bad row, so after a failure `made` still holds
// the entities of the rows before it.
std::optional<std::string> MakeEntitiesOfStoredRows(const std::vector<StoredRow>& rows,
                                                    const EntityFactory& factory,
                                                    std::vector<Database::OpenedEntity>& made) {
  tools::Dictionary dictionary;
  made.reserve(made.size() + rows.size());
  for (const StoredRow& row : rows) {
    const auto damaged = [&row](const char* what) {
      return "entity row " + std::to_string(row.ID) + " is damaged: " + what;
    };
    // MakeEntityOfRow leaves the ID and type key to its caller, so both are checked before the
    // call.
    if (row.ID == 0) return damaged("ID out of range");
    if (row.TypeKey.empty()) return damaged("empty type key");
    std::unique_ptr<DbEntity> entity;
    if (auto why = MakeEntityOfRow(dictionary, row.ID, row.TypeKey, row.Data, factory, entity)) return why;
    made.emplace_back(row.ID, std::move(entity));
  }
  return std::nullopt;
}

// On failure the row is only partly set: ID and type key are already overwritten, the data is not.
std::optional<std::string> EncodeEntityRow(DbEntity& entity, StoredRow& row) {
  const auto id = [&entity] { return std::to_string(entity.ID()); };
  row.ID = entity.ID();
  row.TypeKey = entity.EntityType();
  if (row.TypeKey.empty()) return "entity " + id() + " has no type key";
  // Must come before WriteStored: an unknown entity's kept bytes are copied as they are instead of
  // being encoded anew.
  if (const auto* unknown = dynamic_cast<const UnknownEntity*>(&entity)) {
    row.Data = unknown->Encoded();
    return std::nullopt;
  }
  tools::Dictionary dictionary;
  tools::DictionaryWriter writer(dictionary);
  try {
    entity.WriteStored(writer);
  } catch (const std::exception& e) {
    return "entity " + id() + " (" + row.TypeKey + ") could not be written: " + e.what();
  } catch (...) {
    return "entity " + id() + " (" + row.TypeKey + ") could not be written";
  }
  row.Data = dictionary.Encoded();
  return std::nullopt;
}

// Removed IDs are listed too, so an ID here need not have an entity. Added {5}, Changed {3, 5} and
// Removed {2}, with no host state writers, give 2, 3, 5.
std::vector<std::uint32_t> IDsToSave(const Database& db) {
  const databases::ChangeSet& changes = db.Changes();
  std::vector<std::uint32_t> ids(changes.Added.begin(), changes.Added.end());
  ids.insert(ids.end(), changes.Changed.begin(), changes.Changed.end());
  ids.insert(ids.end(), changes.Removed.begin(), changes.Removed.end());
  ids.insert(ids.end(), db.HostStateWriters().begin(), db.HostStateWriters().end());
  std::sort(ids.begin(), ids.end());
  // unique drops only neighbouring duplicates, hence the sort first.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

Result RowsIntoDatabase(const DrawingRows& rows, Database& db) {
  std::vector<Database::OpenedEntity> made;
  // No factory: every row stays an UnknownEntity with its bytes.
  if (auto why = MakeEntitiesOfStoredRows(rows.Rows, EntityFactory{}, made))
    return Result::Failure(tools::EscapeText(*why));
  // Set to the repeated ID when two rows share one; MakeEntitiesOfStoredRows does not compare rows
  // with each other.
  std::uint32_t badID = 0;
  if (!db.AddAllWhileOpening(std::move(made), &badID))
    return Result::Failure("entity row " + std::to_string(badID) + " is damaged: ID given twice");
  db.RaiseNextID(rows.NextID);
  db.MarkSaved();
  return Result::Success();
}

Result FileRowStore::Open(Database& db, const EntityFactory& factory) {
  return OpenDrawing(path_, db, factory);
}

Result FileRowStore::SaveChanges(Database& db) { return SaveDrawingChanges(db, path_); }

Result FileRowStore::ReadRows(DrawingRows& rows) {
  Database db;
  // A factory that knows no type key keeps every row as it is stored.
  const EntityFactory keepAsStored = [](std::string_view) -> std::unique_ptr<DbEntity> { return nullptr; };
  if (Result r = OpenDrawing(path_, db, keepAsStored); !r) return r;
  // Cleared only once the drawing is open, so a failed open leaves the caller's rows as they were.
  rows.Rows.clear();
  for (DbEntity* e : db.Entities()) {
    StoredRow row;
    if (auto why = EncodeEntityRow(*e, row)) return Fail(path_, *why);
    rows.Rows.push_back(std::move(row));
  }
  // Puts the rows in ID order whatever order Entities() gives.
  std::sort(rows.Rows.begin(), rows.Rows.end(),
            [](const StoredRow& a, const StoredRow& b) { return a.ID < b.ID; });
  rows.NextID = db.NextID();
  return Result::Success();
}

Result FileRowStore::WriteNewDrawing(const DrawingRows& rows) {
  Database db;
  if (Result r = RowsIntoDatabase(rows, db); !r) return Fail(path_, r.Message);
  return SaveNewDrawing(db, path_, false);
}

}  // namespace plinth::store
