// Saving and opening drawings, side by side with raw SQLite inserts and selects of the same
// encoded rows into the same schema. Each benchmark takes the number of entities and the
// kind of drawing: 0 = bench entities (21 to 101 keys of mixed types, lists included),
// 1 = real layers of the library (16 to 20 keys, a third with group names).
//
//   SaveDrawing      entity Write + encode + insert, into a new file (temporary + rename);
//                    a large drawing's rows are inserted on a second thread while the next
//                    are encoded
//   RawInsert        insert of the already encoded rows, one transaction, same pragmas
//   SaveInPlace      SaveDrawing over an existing drawing (delete all rows + insert)
//   SaveOneRow       one changed entity saved into its own file (changed rows only)
//   OpenDrawing      select + decode + create by type key + Read + add to the database;
//                    a large drawing is read over ranges of IDs on several connections
//   OpenOneThread    OpenDrawing with every row read through one statement and made on
//                    the caller's thread
//   OpenLazyFloor    select + copy of every row, as an open that makes entities only on
//                    demand would at least cost (an experiment, not a way of opening)
//   RawSelect        select of the same rows, touching every column
//   CloseDrawing     destroying an opened database
//
// bench/ratios.py runs them and prints each figure against its raw counterpart.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/LayerDrawing.h"
#include "bench/RawSqlite.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/host/store/RowReader.h"
#include "plinth/host/store/UndoFile.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"
#include "plinth/layers/Layer.h"
#include "plinth/library/Registration.h"

namespace {

namespace fs = std::filesystem;
using plinth::databases::Database;
using plinth::databases::DbEntity;
using plinth::math::Point;
using plinth::tools::DictionaryReader;
using plinth::tools::DictionaryWriter;

constexpr std::array<std::string_view, 4> kTypeKeys = {
    "Drawing.Layer.Layer", "Drawing.Viewport.Viewport", "Drawing.Marker.Marker",
    "Drawing.Interference.Interference"};

struct Item {
  std::string name;
  std::uint32_t id = 0;
  double length = 0;
  bool visible = true;
};

// The persisted fields of the bench entity.
struct BenchData {
  bool visible = true, locked = false;
  std::int16_t color = 0, lineType = 0;
  std::int32_t order = 0, flags = 0;
  std::uint32_t layerID = 0, ownerID = 0, parentID = 0;
  float scale = 1, angle = 0, lineWidth = 0;
  double elevation = 0, height = 0, offset = 0;
  std::string name, comment, code;
  Point origin, direction;
  std::vector<Item> items;
};

// An entity with 20 fixed keys of mixed types and a list of 0 to 20 items of 4 keys each:
// 21 to 101 keys. Read reads the keys in written order into fields, as entity classes do.
class BenchEntity : public DbEntity, public BenchData {
 public:
  explicit BenchEntity(std::size_t typeIndex) : typeIndex_(typeIndex) {}

  std::string EntityType() const override { return std::string(kTypeKeys[typeIndex_]); }
  std::unique_ptr<DbEntity> Clone() const override {
    auto e = std::make_unique<BenchEntity>(typeIndex_);
    e->Copy(*this);
    return e;
  }
  void Copy(const DbEntity& source) override {
    DbEntity::Copy(source);
    if (const auto* s = dynamic_cast<const BenchEntity*>(&source))
      static_cast<BenchData&>(*this) = *s;
  }

  void Read(DictionaryReader& r) override {
    DbEntity::Read(r);
    r.ReadBoolean("Entity.Visible", visible);
    r.ReadBoolean("Entity.Locked", locked);
    r.ReadInt16("Entity.Color", color);
    r.ReadInt16("Entity.LineType", lineType);
    r.ReadInt32("Entity.Order", order);
    r.ReadInt32("Entity.Flags", flags);
    r.ReadID("Entity.LayerID", layerID);
    r.ReadID("Entity.OwnerID", ownerID);
    r.ReadUInt32("Entity.ParentID", parentID);
    r.ReadSingle("Viewport.Scale", scale);
    r.ReadSingle("Viewport.Angle", angle);
    r.ReadSingle("Viewport.LineWidth", lineWidth);
    r.ReadDouble("Viewport.Elevation", elevation);
    r.ReadDouble("Viewport.Height", height);
    r.ReadDouble("Viewport.Offset", offset);
    r.ReadString("Entity.Name", name);
    r.ReadString("Entity.Comment", comment);
    r.ReadString("Entity.Code", code);
    r.ReadPoint("Viewport.Origin", origin);
    r.ReadPoint("Viewport.Direction", direction);
    items = plinth::tools::ReadList<Item>(
        r, "Item.", [](DictionaryReader& rd, const plinth::tools::ElementKeys& p, Item& item) {
          rd.ReadString(p + "Name", item.name);
          rd.ReadID(p + "ID", item.id);
          rd.ReadDouble(p + "Length", item.length);
          rd.ReadBoolean(p + "Visible", item.visible);
        });
  }

  void Write(DictionaryWriter& w) override {
    DbEntity::Write(w);
    w.WriteBoolean("Entity.Visible", visible);
    w.WriteBoolean("Entity.Locked", locked);
    w.WriteInt16("Entity.Color", color);
    w.WriteInt16("Entity.LineType", lineType);
    w.WriteInt32("Entity.Order", order);
    w.WriteInt32("Entity.Flags", flags);
    w.WriteID("Entity.LayerID", layerID);
    w.WriteID("Entity.OwnerID", ownerID);
    w.WriteUInt32("Entity.ParentID", parentID);
    w.WriteSingle("Viewport.Scale", scale);
    w.WriteSingle("Viewport.Angle", angle);
    w.WriteSingle("Viewport.LineWidth", lineWidth);
    w.WriteDouble("Viewport.Elevation", elevation);
    w.WriteDouble("Viewport.Height", height);
    w.WriteDouble("Viewport.Offset", offset);
    w.WriteString("Entity.Name", name);
    w.WriteString("Entity.Comment", comment);
    w.WriteString("Entity.Code", code);
    w.WritePoint("Viewport.Origin", origin);
    w.WritePoint("Viewport.Direction", direction);
    plinth::tools::WriteList<Item>(
        w, "Item.", items, [](DictionaryWriter& wr, const plinth::tools::ElementKeys& p, const Item& item) {
          wr.WriteString(p + "Name", item.name);
          wr.WriteID(p + "ID", item.id);
          wr.WriteDouble(p + "Length", item.length);
          wr.WriteBoolean(p + "Visible", item.visible);
        });
  }

 private:
  std::size_t typeIndex_;
};

// A small deterministic generator, so that every run measures the same drawing.
class Random {
 public:
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }
  double Real() { return Next() / 4294967296.0 * 10000.0 - 5000.0; }
  std::string Text() {
    std::string s(5 + Below(36), ' ');
    for (char& c : s) c = static_cast<char>('a' + Below(26));
    return s;
  }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

std::unique_ptr<BenchEntity> MakeEntity(Random& rnd) {
  auto e = std::make_unique<BenchEntity>(rnd.Below(kTypeKeys.size()));
  e->visible = rnd.Below(2) == 0;
  e->locked = rnd.Below(2) == 0;
  e->color = static_cast<std::int16_t>(rnd.Below(256));
  e->lineType = static_cast<std::int16_t>(rnd.Below(16));
  e->order = static_cast<std::int32_t>(rnd.Below(100000));
  e->flags = static_cast<std::int32_t>(rnd.Next());
  e->layerID = rnd.Below(500) + 1;
  e->ownerID = rnd.Below(100000) + 1;
  e->parentID = rnd.Below(100000);
  e->scale = static_cast<float>(rnd.Real());
  e->angle = static_cast<float>(rnd.Real());
  e->lineWidth = static_cast<float>(rnd.Real());
  e->elevation = rnd.Real();
  e->height = rnd.Real();
  e->offset = rnd.Real();
  e->name = rnd.Text();
  e->comment = rnd.Text();
  e->code = rnd.Text();
  e->origin = {rnd.Real(), rnd.Real(), rnd.Real()};
  e->direction = {rnd.Real(), rnd.Real(), rnd.Real()};
  e->items.resize(rnd.Below(21));
  for (Item& item : e->items) {
    item.name = rnd.Text();
    item.id = rnd.Below(100000) + 1;
    item.length = rnd.Real();
    item.visible = rnd.Below(2) == 0;
  }
  return e;
}

plinth::databases::EntityFactory Factory(std::int64_t kind) {
  if (kind == 1)
    return [](std::string_view key) {
      std::unique_ptr<DbEntity> e = plinth::entities::drawing::Registry().Create(key);
      return e ? std::move(e) : plinth::entities::CreateHostEntity(key);
    };
  return [](std::string_view key) -> std::unique_ptr<DbEntity> {
    static const std::unordered_map<std::string_view, std::size_t> index = [] {
      std::unordered_map<std::string_view, std::size_t> m;
      for (std::size_t i = 0; i < kTypeKeys.size(); ++i) m.emplace(kTypeKeys[i], i);
      return m;
    }();
    auto it = index.find(key);
    return it == index.end() ? nullptr : std::make_unique<BenchEntity>(it->second);
  };
}

using plinth::bench::WorkDir;
using Row = plinth::bench::RawRow;

// The drawing of n entities, its encoded rows and a saved file of it, made once per size.
struct Fixture {
  Database db;
  std::vector<Row> rows;
  std::string file;
  std::size_t bytes = 0;
};

Fixture& FixtureOf(const benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::int64_t kind = state.range(1);
  static std::map<std::pair<std::size_t, std::int64_t>, std::unique_ptr<Fixture>> fixtures;
  auto& f = fixtures[{n, kind}];
  if (f) return *f;
  f = std::make_unique<Fixture>();
  Random rnd;
  if (kind == 1)
    plinth::bench::AddLayers(f->db, n);
  else
    for (std::uint32_t id = 1; id <= n; ++id) f->db.AddWhileOpening(MakeEntity(rnd), id);
  f->rows = plinth::bench::EncodedRows(f->db);
  f->bytes = plinth::bench::DataBytes(f->rows);
  f->file = (WorkDir() / ("open-" + std::to_string(n) + "-" + std::to_string(kind) + ".plinth")).string();
  plinth::store::SaveDrawing(f->db, f->file);
  return *f;
}

void Counters(benchmark::State& state, const Fixture& f) {
  state.counters["entities"] = static_cast<double>(f.rows.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

void BM_SaveDrawing(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  const std::string path = (WorkDir() / "save.plinth").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
    const auto r = plinth::store::SaveDrawing(f.db, path);
    if (!r.Ok) state.SkipWithError(r.Message.c_str());
  }
  Counters(state, f);
}

void BM_RawInsert(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  const std::string path = (WorkDir() / "raw.sqlite").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
    if (const std::string error = plinth::bench::RawInsert(path, f.rows); !error.empty())
      state.SkipWithError(error.c_str());
  }
  Counters(state, f);
}

void BM_SaveInPlace(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  const std::string path = (WorkDir() / "inplace.plinth").string();
  fs::remove(path);
  plinth::store::SaveDrawing(f.db, path);
  for (auto _ : state) {
    const auto r = plinth::store::SaveDrawing(f.db, path);
    if (!r.Ok) state.SkipWithError(r.Message.c_str());
  }
  Counters(state, f);
}

void BM_OpenDrawing(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  const auto factory = Factory(state.range(1));
  for (auto _ : state) {
    auto db = std::make_unique<Database>();
    const auto r = plinth::store::OpenDrawing(f.file, *db, factory);
    if (!r.Ok || db->Count() != f.rows.size()) state.SkipWithError(r.Message.c_str());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  Counters(state, f);
}

// OpenDrawing with every row read on the caller's thread.
void BM_OpenOneThread(benchmark::State& state) {
  plinth::store::SetRowReaderThreads(1);
  BM_OpenDrawing(state);
  plinth::store::SetRowReaderThreads(0);
}

void BM_OpenLazyFloor(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, type, data FROM entities ORDER BY id", -1, &select, nullptr);
    std::vector<Row> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      const auto* data = static_cast<const char*>(sqlite3_column_blob(select, 2));
      rows.push_back({static_cast<std::uint32_t>(sqlite3_column_int64(select, 0)),
                      std::string(type, static_cast<std::size_t>(sqlite3_column_bytes(select, 1))),
                      std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(select, 2)))});
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (rows.size() != f.rows.size()) state.SkipWithError("row count");
    state.PauseTiming();
    rows = {};
    state.ResumeTiming();
  }
  Counters(state, f);
}

// Saves one changed row per iteration into a copy of the fixture's file named `name`, through
// `save` (the changed-rows save, with or without an undo step); answers the copy's path.
template <class SaveFn>
std::string SaveOneRowLoop(benchmark::State& state, const char* name, SaveFn save) {
  Fixture& f = FixtureOf(state);
  const std::string path = (WorkDir() / name).string();
  fs::copy_file(f.file, path, fs::copy_options::overwrite_existing);
  Database db;
  if (!plinth::store::OpenDrawing(path, db, Factory(state.range(1))).Ok) state.SkipWithError("open");
  const std::vector<DbEntity*> entities = db.Entities();
  std::size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DbEntity* e = entities[(i++ * 7919) % entities.size()];
    if (auto* bench = dynamic_cast<BenchEntity*>(e)) bench->order += 1;
    if (auto* layer = dynamic_cast<plinth::entities::drawing::Layer*>(e))
      layer->SetPenColor(static_cast<std::int16_t>((layer->PenColor() + 1) % 256));
    db.MarkChanged(e->ID());
    state.ResumeTiming();
    const auto r = save(db, path);
    if (!r.Ok) state.SkipWithError(r.Message.c_str());
  }
  state.counters["entities"] = static_cast<double>(f.rows.size());
  return path;
}

void BM_SaveOneRow(benchmark::State& state) {
  SaveOneRowLoop(state, "onerow.plinth",
                 [](Database& db, const std::string& path) { return plinth::store::SaveDrawingChanges(db, path); });
}

// A command-line `set`: one changed row saved as an undo step the file keeps. Counts the
// step rows the file holds at the end (bounded by the kept steps).
void BM_SaveOneRowAsStep(benchmark::State& state) {
  const std::string path = SaveOneRowLoop(state, "onerowstep.plinth", [](Database& db, const std::string& p) {
    return plinth::store::SaveDrawingChangesAsStep(db, p, "set");
  });
  sqlite3* file = nullptr;
  sqlite3_stmt* count = nullptr;
  double historyRows = -1;
  if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(file, "SELECT count(*) FROM undo_rows", -1, &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW)
    historyRows = static_cast<double>(sqlite3_column_int64(count, 0));
  sqlite3_finalize(count);
  sqlite3_close(file);
  state.counters["historyRows"] = historyRows;
}

void BM_CloseDrawing(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  const auto factory = Factory(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<Database>();
    if (!plinth::store::OpenDrawing(f.file, *db, factory).Ok) state.SkipWithError("open");
    state.ResumeTiming();
    db.reset();
  }
  state.counters["entities"] = static_cast<double>(f.rows.size());
}

void BM_RawSelect(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  for (auto _ : state)
    if (plinth::bench::RawSelect(f.file) != f.rows.size()) state.SkipWithError("row count");
  Counters(state, f);
}

// The dictionary work alone, without SQLite: every entity's Write and encoding, and every
// row's decoding, creation and Read (the entities are thrown away).
void BM_WriteEncode(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  const std::vector<DbEntity*> entities = f.db.Entities();
  plinth::tools::Dictionary d;
  std::string encoded;
  for (auto _ : state) {
    for (DbEntity* e : entities) {
      d.Clear();
      DictionaryWriter w(d);
      e->Write(w);
      d.EncodeTo(encoded);
      benchmark::DoNotOptimize(encoded.data());
    }
  }
  Counters(state, f);
}

void BM_DecodeRead(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  const auto factory = Factory(state.range(1));
  plinth::tools::Dictionary d;
  for (auto _ : state) {
    for (const Row& row : f.rows) {
      d.Decode(row.data);
      auto e = factory(row.type);
      DictionaryReader r(d);
      e->Read(r);
      benchmark::DoNotOptimize(e.get());
    }
  }
  Counters(state, f);
}

// Making the entities by type key alone, thrown away at once.
void BM_Create(benchmark::State& state) {
  Fixture& f = FixtureOf(state);
  const auto factory = Factory(state.range(1));
  for (auto _ : state)
    for (const Row& row : f.rows) benchmark::DoNotOptimize(factory(row.type).get());
  Counters(state, f);
}

#define PLINTH_STORE_BENCH(fn)                                                          \
  BENCHMARK(fn)->ArgsProduct({{10000, 100000}, {0, 1}})->ArgNames({"n", "layers"}) \
      ->Unit(benchmark::kMillisecond)->UseRealTime()
PLINTH_STORE_BENCH(BM_SaveDrawing);
PLINTH_STORE_BENCH(BM_RawInsert);
PLINTH_STORE_BENCH(BM_SaveInPlace);
PLINTH_STORE_BENCH(BM_SaveOneRow);
PLINTH_STORE_BENCH(BM_SaveOneRowAsStep);
PLINTH_STORE_BENCH(BM_OpenDrawing);
PLINTH_STORE_BENCH(BM_OpenOneThread);
PLINTH_STORE_BENCH(BM_OpenLazyFloor);
PLINTH_STORE_BENCH(BM_RawSelect);
PLINTH_STORE_BENCH(BM_CloseDrawing);
PLINTH_STORE_BENCH(BM_WriteEncode);
PLINTH_STORE_BENCH(BM_DecodeRead);
PLINTH_STORE_BENCH(BM_Create);

}  // namespace
