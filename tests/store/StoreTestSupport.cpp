/*
 * Supplies the store tests with entities to save, factories to read them back, and direct access
 * to the files. The test entities pass through the same Copy, Read and Write calls as real ones,
 * and the factories turn a stored type key into an empty entity. The SQL helpers go to SQLite
 * without the drawing code, each over a connection of its own that closes on return, so a test can
 * prepare or inspect what the store reads or writes.
 */
#include "tests/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/library/Registration.h"

namespace plinth::store::test {

std::unique_ptr<databases::DbEntity> AllTypesEntity::Clone() const {
  auto e = std::make_unique<AllTypesEntity>();
  e->Copy(*this);
  return e;
}

// A source of another type passes on only the SystemEntity part. Clone relies on this method, so a
// new field has to be added here as well as in Read and Write, or copies lose it.
void AllTypesEntity::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  if (const auto* s = dynamic_cast<const AllTypesEntity*>(&source)) {
    flag = s->flag;
    byte = s->byte;
    int16 = s->int16;
    int32 = s->int32;
    uint32 = s->uint32;
    uint64 = s->uint64;
    single = s->single;
    real = s->real;
    text = s->text;
    reference = s->reference;
    point = s->point;
    shade = s->shade;
  }
}

// The keys and value types have to match those in Write, or a field does not survive saving and
// opening.
void AllTypesEntity::Read(tools::DictionaryReader& r) {
  SystemEntity::Read(r);
  r.ReadBoolean("All.Flag", flag);
  r.ReadByte("All.Byte", byte);
  r.ReadInt16("All.Int16", int16);
  r.ReadInt32("All.Int32", int32);
  r.ReadUInt32("All.UInt32", uint32);
  r.ReadUInt64("All.UInt64", uint64);
  r.ReadSingle("All.Single", single);
  r.ReadDouble("All.Double", real);
  r.ReadString("All.Text", text);
  r.ReadID("All.Reference", reference);
  r.ReadPoint("All.Point", point);
  r.ReadEnum("All.Shade", shade);
}

void AllTypesEntity::Write(tools::DictionaryWriter& w) {
  SystemEntity::Write(w);
  w.WriteBoolean("All.Flag", flag);
  w.WriteByte("All.Byte", byte);
  w.WriteInt16("All.Int16", int16);
  w.WriteInt32("All.Int32", int32);
  w.WriteUInt32("All.UInt32", uint32);
  w.WriteUInt64("All.UInt64", uint64);
  w.WriteSingle("All.Single", single);
  w.WriteDouble("All.Double", real);
  w.WriteString("All.Text", text);
  w.WriteID("All.Reference", reference);
  w.WritePoint("All.Point", point);
  w.WriteEnum("All.Shade", shade);
}

std::unique_ptr<databases::DbEntity> NoteEntity::Clone() const {
  auto e = std::make_unique<NoteEntity>();
  e->Copy(*this);
  return e;
}

void NoteEntity::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  if (const auto* s = dynamic_cast<const NoteEntity*>(&source)) text = s->text;
}

// The flag is captured by value because the factory outlives this call. With knowNotes false, a
// note's key answers null just like a key nobody knows, which lets a test open a drawing with a
// type it cannot build.
databases::EntityFactory TestFactory(bool knowNotes) {
  return [knowNotes](std::string_view key) -> std::unique_ptr<databases::DbEntity> {
    if (key == AllTypesEntity::TypeKey) return std::make_unique<AllTypesEntity>();
    if (key == NoteEntity::TypeKey && knowNotes) return std::make_unique<NoteEntity>();
    if (key == ThrowingEntity::TypeKey) return std::make_unique<ThrowingEntity>();
    return nullptr;
  };
}

// The values sit where a wrong type would show: 4000000000 does not fit a signed 32-bit integer,
// the 64-bit value has its top bit set, 1/3 has no exact binary form, and the text ends in a
// non-ASCII character. Seeds have to stay small: 200 + 55 = 255 still fits the byte, while 56
// wraps to 0.
std::unique_ptr<AllTypesEntity> FilledAllTypes(int seed) {
  auto e = std::make_unique<AllTypesEntity>();
  e->flag = seed % 2 == 1;
  e->byte = static_cast<std::uint8_t>(200 + seed);
  e->int16 = static_cast<std::int16_t>(-32000 - seed);
  e->int32 = -2000000000 + seed;
  e->uint32 = 4000000000u + static_cast<std::uint32_t>(seed);
  e->uint64 = 0xfedcba9876543210ull + static_cast<std::uint64_t>(seed);
  e->single = 0.1f * static_cast<float>(seed + 1);
  e->real = 1.0 / 3.0 + seed;
  e->text = "Item " + std::to_string(seed) + " \xe2\x84\x96";
  e->reference = 17u + static_cast<std::uint32_t>(seed);
  e->point = {1.5 + seed, -2.25, 1e300};
  e->shade = Shade::Dark;
  return e;
}

std::unique_ptr<NoteEntity> Note(std::string text) {
  auto e = std::make_unique<NoteEntity>();
  e->text = std::move(text);
  return e;
}

// Calls Write directly, so two entities can be compared by their encoded fields without a file.
std::string EncodedOf(databases::DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d.Encode();
}

// The stream buffer iterators take every byte, white space included. A file that cannot be opened
// reads as an empty string, the same as an empty file.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no specified order; sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
// Owns one connection for the length of a helper. Statements have to be finalized before it goes
// out of scope, since sqlite3_close fails while any remain. sqlite3_open allows writing, so a
// missing file can be created and a hot journal rolled back.
struct Db {
  sqlite3* handle = nullptr;
  explicit Db(const std::filesystem::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK) << path;
  }
  ~Db() { sqlite3_close(handle); }
};
}  // namespace

// Runs a single statement, as prepare compiles only the first one in the text; ExecScript takes
// several. The blob, if given, is bound to the first parameter.
void ExecSql(const std::filesystem::path& path, const std::string& sql, const std::string* blob) {
  Db db(path);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db.handle, sql.c_str(), -1, &s, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db.handle);
  if (blob)
    sqlite3_bind_blob(s, 1, blob->data(), static_cast<int>(blob->size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  // Finalized before the assertion, which returns from the function on failure and would otherwise
  // leave the statement open when the connection closes.
  sqlite3_finalize(s);
  ASSERT_TRUE(rc == SQLITE_DONE || rc == SQLITE_ROW) << sqlite3_errmsg(db.handle);
}

void ExecScript(const std::filesystem::path& path, const std::string& sql) {
  Db db(path);
  char* error = nullptr;
  const int rc = sqlite3_exec(db.handle, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  // The message was allocated by SQLite and has to be freed by it; null, after a success, is
  // allowed.
  sqlite3_free(error);
}

// Answers an empty string when there is no such row or the query cannot be prepared.
std::string RowData(const std::filesystem::path& path, std::uint32_t id) {
  Db db(path);
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db.handle, "SELECT data FROM entities WHERE id = ?1", -1, &s, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_int64(s, 1, id);
    if (sqlite3_step(s) == SQLITE_ROW)
      out.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                 static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_finalize(s);
  return out;
}

std::int64_t PragmaValue(const std::filesystem::path& path, const std::string& pragma) {
  Db db(path);
  sqlite3_stmt* s = nullptr;
  std::int64_t value = -1;
  if (sqlite3_prepare_v2(db.handle, ("PRAGMA " + pragma).c_str(), -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    value = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return value;
}

// The library's registry is asked first, and the host's own types only for a key it does not
// create.
databases::EntityFactory LibraryFactory() {
  return [](std::string_view typeKey) {
    std::unique_ptr<databases::DbEntity> e = entities::drawing::Registry().Create(typeKey);
    return e ? std::move(e) : entities::CreateHostEntity(typeKey);
  };
}

TempDir::TempDir() {
  static int counter = 0;
  // The process ID separates test programs running at the same time, and the counter separates
  // directories within one. A directory left by an earlier process with the same ID is cleared
  // first, so each test starts empty.
  path_ = std::filesystem::temp_directory_path() /
          ("plinth-store-" + std::to_string(::getpid()) + "-t" + std::to_string(++counter));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code reports failure without throwing a filesystem error out of the
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

// Reads the rows in ID order, so two lists are equal exactly when the stored entities are,
// whatever their order in the file. The list is empty when the query cannot be prepared. Opening
// here rolls back a hot journal, so a test about the journal has to look at it before calling
// this.
std::vector<StoredRow> StoredRows(const std::filesystem::path& path) {
  Db db(path);
  sqlite3_stmt* s = nullptr;
  std::vector<StoredRow> rows;
  if (sqlite3_prepare_v2(db.handle, "SELECT id, type, data FROM entities ORDER BY id", -1, &s,
                         nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      StoredRow row;
      row.ID = sqlite3_column_int64(s, 0);
      // The length comes from SQLite and not from a terminating zero, so a zero byte inside a
      // value does not cut it short.
      row.Type.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                      static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
      // SQLite answers null for a blob of no bytes; the empty literal with length 0 then stands in
      // for it.
      const void* data = sqlite3_column_blob(s, 2);
      row.Data.assign(data ? static_cast<const char*>(data) : "",
                      static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
      rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(s);
  return rows;
}

}  // namespace plinth::store::test
