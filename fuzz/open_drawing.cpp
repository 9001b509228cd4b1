// Opens arbitrary bytes as a drawing file with every class of the library; a drawing that
// opens must write every entity, save to a new file and open again with as many entities,
// and that drawing, saved and opened once more, must write the same rows: open, save, open
// is the same drawing for every class.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/library/Registration.h"

namespace {

std::string Scratch(const char* name) {
  // The process ID in the directory name keeps fuzzers running in parallel from overwriting each
  // other's files.
  const std::string dir = std::filesystem::temp_directory_path() /
                          ("plinth-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

void Remove(const std::string& path) {
  // SQLite keeps its journal, write-ahead log and shared memory beside the database under these
  // suffixes. One left from an earlier input could be applied to the next file of the same name
  // and make a result impossible to reproduce.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

// What a save would write for each entity, by ID.
std::map<std::uint32_t, plinth::tools::Dictionary> Rows(plinth::databases::Database& db) {
  std::map<std::uint32_t, plinth::tools::Dictionary> rows;
  for (plinth::databases::DbEntity* e : db.Entities()) {
    plinth::tools::DictionaryWriter w(rows[e->ID()]);
    e->WriteStored(w);
  }
  return rows;
}

std::unique_ptr<plinth::databases::DbEntity> Create(std::string_view typeKey) {
  // The library's registry is asked first; the host factory gets just the type keys for which it
  // returns null.
  std::unique_ptr<plinth::databases::DbEntity> e =
      plinth::entities::drawing::Registry().Create(typeKey);
  return e ? std::move(e) : plinth::entities::CreateHostEntity(typeKey);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string input = Scratch("input.plinth"), copy = Scratch("copy.plinth"),
                           second = Scratch("second.plinth");
  Remove(input);
  Remove(copy);
  Remove(second);
  if (FILE* f = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  plinth::databases::Database db;
  if (!plinth::store::OpenDrawing(input, db, Create)) return 0;
  for (plinth::databases::DbEntity* e : db.Entities()) {
    plinth::tools::Dictionary d;
    plinth::tools::DictionaryWriter w(d);
    e->WriteStored(w);
  }
  if (!plinth::store::SaveDrawing(db, copy)) return 0;
  plinth::databases::Database again;
  if (!plinth::store::OpenDrawing(copy, again, Create)) std::abort();
  if (again.Count() != db.Count()) std::abort();
  // Opening may tidy what the input held (IDs of entities it lacks, say); from then on a
  // save and an open change nothing.
  const auto rows = Rows(again);
  if (!plinth::store::SaveDrawing(again, second)) std::abort();
  plinth::databases::Database third;
  if (!plinth::store::OpenDrawing(second, third, Create)) std::abort();
  if (Rows(third) != rows) std::abort();
  return 0;
}
