#pragma once

// Small entity classes and file helpers for the drawing file tests.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/databases/EntityFactory.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::store::test {

enum class Shade : std::int16_t { Light = 1, Dark = -7 };

// One persisted field of every value type.
class AllTypesEntity : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = "Test.Store.AllTypes";

  bool flag = false;
  std::uint8_t byte = 0;
  std::int16_t int16 = 0;
  std::int32_t int32 = 0;
  std::uint32_t uint32 = 0;
  std::uint64_t uint64 = 0;
  float single = 0;
  double real = 0;
  std::string text;
  std::uint32_t reference = 0;
  math::Point point;
  Shade shade = Shade::Light;
  int addEvent = 0;  // the code of the last add event, not persisted

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& r) override;
  void Write(tools::DictionaryWriter& w) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override { addEvent = e.Code; }
};

// A second class with a single text.
class NoteEntity : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = "Test.Store.Note";
  std::string text;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& r) override { r.ReadString("Note.Text", text); }
  void Write(tools::DictionaryWriter& w) override { w.WriteString("Note.Text", text); }
};

// Fails in Read and in Write with an exception.
class ThrowingEntity : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = "Test.Store.Throwing";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override {
    return std::make_unique<ThrowingEntity>();
  }
  void Read(tools::DictionaryReader&) override { throw std::runtime_error("bad state"); }
  void Write(tools::DictionaryWriter&) override { throw std::runtime_error("disk on fire"); }
};

// Has no type key, so it cannot be stored.
class NamelessEntity : public entities::SystemEntity {
 public:
  std::string EntityType() const override { return {}; }
  std::unique_ptr<databases::DbEntity> Clone() const override {
    return std::make_unique<NamelessEntity>();
  }
};

// The tool's factory: the library's classes, then the host's own model entities.
databases::EntityFactory LibraryFactory();

// A fresh directory under the system's temporary directory, removed with its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Every row of a drawing file (ID, type key, data), in ID order.
struct StoredRow {
  std::int64_t ID;
  std::string Type;
  std::string Data;
  friend bool operator==(const StoredRow&, const StoredRow&) = default;
};
std::vector<StoredRow> StoredRows(const std::filesystem::path& path);

// Knows AllTypes, Note and Throwing; with knowNotes = false, Note rows are unknown.
databases::EntityFactory TestFactory(bool knowNotes = true);

std::unique_ptr<AllTypesEntity> FilledAllTypes(int seed);
std::unique_ptr<NoteEntity> Note(std::string text);

// The entity's dictionary in its stored encoding.
std::string EncodedOf(databases::DbEntity& e);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// Names of the files in the directory, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& dir);

// Runs one statement on an SQLite file with an optional blob bound as ?1; fails the test on
// an SQLite error.
void ExecSql(const std::filesystem::path& path, const std::string& sql,
             const std::string* blob = nullptr);
// Runs several statements on an SQLite file (without our connection's safety settings).
void ExecScript(const std::filesystem::path& path, const std::string& sql);
// The blob of the `data` column of the entity row `id`.
std::string RowData(const std::filesystem::path& path, std::uint32_t id);
std::int64_t PragmaValue(const std::filesystem::path& path, const std::string& pragma);

}  // namespace plinth::store::test
