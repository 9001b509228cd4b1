#pragma once

// One interface for the places a drawing's rows live: the drawing file, or a drawing on a
// database server. What changed comes from the database (its change set); a row store reads
// and writes rows, each an entity ID, a type key and the entity's dictionary in the stored
// encoding. The bytes of a row are the same in every store, so a drawing copies between
// stores unchanged.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/databases/EntityFactory.h"
#include "plinth/host/store/DrawingFile.h"

namespace plinth::store {

// One entity row as every store keeps it.
struct StoredRow {
  std::uint32_t ID = 0;
  std::string TypeKey;
  std::string Data;  // the dictionary in its stored encoding

  bool operator==(const StoredRow&) const = default;
};

// The rows of a whole drawing, in ascending ID order, with the next ID it will give.
struct DrawingRows {
  std::vector<StoredRow> Rows;
  std::uint64_t NextID = 1;
};

class RowStore {
 public:
  virtual ~RowStore() = default;

  // The store's name for messages (a path, or an address without its password).
  virtual std::string DisplayName() const = 0;
  // Loads the drawing into `db` (which holds no entities) with entities made by `factory`.
  virtual Result Open(databases::Database& db, const databases::EntityFactory& factory) = 0;
  // Writes what changed in `db` since it was opened here or last saved.
  virtual Result SaveChanges(databases::Database& db) = 0;
  // Reads every row as stored, without making entities of known type keys.
  virtual Result ReadRows(DrawingRows& rows) = 0;
  // Writes `rows` as a new drawing; an existing drawing there is refused.
  virtual Result WriteNewDrawing(const DrawingRows& rows) = 0;
};

// The drawing file at a path, through OpenDrawing and SaveDrawingChanges.
class FileRowStore final : public RowStore {
 public:
  explicit FileRowStore(std::string path) : path_(std::move(path)) {}
  std::string DisplayName() const override { return path_; }
  Result Open(databases::Database& db, const databases::EntityFactory& factory) override;
  Result SaveChanges(databases::Database& db) override;
  Result ReadRows(DrawingRows& rows) override;
  Result WriteNewDrawing(const DrawingRows& rows) override;

 private:
  std::string path_;
};

// Makes one entity per row with `factory` (an unknown type key becomes an UnknownEntity that
// keeps the row's bytes), decoding each row with the same bounds as a drawing file's rows.
// Answers nullopt, or the message of the first row that fails ("entity row 12 is damaged:
// ..."). Rows from any store are outside input.
std::optional<std::string> MakeEntitiesOfStoredRows(const std::vector<StoredRow>& rows,
                                                    const databases::EntityFactory& factory,
                                                    std::vector<databases::Database::OpenedEntity>& made);

// Encodes the entity's row as a drawing file stores it; answers why it cannot, or nullopt.
std::optional<std::string> EncodeEntityRow(databases::DbEntity& entity, StoredRow& row);

// The IDs a changed-rows save must look at, in ascending order: those the change set names
// (added, changed, removed) and those of entities whose Write pulls host state.
std::vector<std::uint32_t> IDsToSave(const databases::Database& db);

// Fills `db` (empty) with one UnknownEntity per row, so that the rows are written back byte
// for byte, and raises its next ID to the rows' one.
Result RowsIntoDatabase(const DrawingRows& rows, databases::Database& db);

}  // namespace plinth::store
