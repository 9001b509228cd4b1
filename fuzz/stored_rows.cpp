// Makes entities of arbitrary rows as a server (or any row store) hands them over: the first
// byte picks a type key of the library, the rest is the row's dictionary. A row that is made
// must write again, and the entity made of what it wrote must write the same dictionary.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/store/RowStore.h"
#include "plinth/library/Registration.h"

namespace {

// Makes the row's entity in `db` as opening does; false when the row is refused.
bool Open(const plinth::store::StoredRow& row, plinth::databases::Database& db) {
  std::vector<plinth::databases::Database::OpenedEntity> made;
  if (plinth::store::MakeEntitiesOfStoredRows({row}, plinth::entities::drawing::Registry().Factory(), made))
    return false;
  if (made.size() != 1) std::abort();
  return db.AddAllWhileOpening(std::move(made));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = plinth::entities::drawing::Registry().TypeKeys();
    k.push_back("Unknown.To.Us");
    return k;
  }();
  plinth::store::StoredRow row;
  row.ID = 1;
  row.TypeKey = keys[data[0] % keys.size()];
  row.Data.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  plinth::databases::Database db;
  if (!Open(row, db)) return 0;
  plinth::store::StoredRow written;
  if (plinth::store::EncodeEntityRow(*db.FindEntity(1), written)) return 0;
  plinth::databases::Database again;
  if (!Open(written, again)) std::abort();
  plinth::store::StoredRow rewritten;
  if (plinth::store::EncodeEntityRow(*again.FindEntity(1), rewritten) || rewritten.Data != written.Data) std::abort();
  return 0;
}
