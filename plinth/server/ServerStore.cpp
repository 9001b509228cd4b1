#include "plinth/server/ServerStore.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <chrono>
#include <random>
#include <thread>
#include <unordered_set>
#include <vector>

#include "plinth/host/store/UnknownEntity.h"
#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/TextEscape.h"

namespace plinth::server {

namespace {

using databases::Database;
using databases::DbEntity;
using pq::Param;
using store::Result;

constexpr const char* kApplication = "plinth-drawing";
// The advisory lock key that serialises schema changes ("PLNT" twice).
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(5785068435473466452)";

// Each step brings the schema from the version before it to its own (index + 1). Steps are
// never changed once released; a new version adds a step.
constexpr const char* kMigrations[] = {
    // 1: drawings, their facts, entity rows with versions and tombstones, the revision log.
    "CREATE TABLE plinth.drawings("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " name text NOT NULL UNIQUE CHECK (name <> ''),"
    " revision bigint NOT NULL DEFAULT 0,"
    " next_id bigint NOT NULL DEFAULT 1 CHECK (next_id BETWEEN 1 AND 4294967296),"
    " created_by text NOT NULL DEFAULT session_user,"
    " created_at timestamptz NOT NULL DEFAULT now());"
    "CREATE TABLE plinth.meta("
    " drawing bigint NOT NULL REFERENCES plinth.drawings ON DELETE CASCADE,"
    " key text NOT NULL, value text NOT NULL, PRIMARY KEY (drawing, key));"
    "CREATE TABLE plinth.entities("
    " drawing bigint NOT NULL REFERENCES plinth.drawings ON DELETE CASCADE,"
    " id bigint NOT NULL CHECK (id BETWEEN 1 AND 4294967295),"
    " type text NOT NULL,"
    " data bytea,"
    " deleted boolean NOT NULL DEFAULT false,"
    " version bigint NOT NULL DEFAULT 1,"
    " revision bigint NOT NULL,"
    " changed_by text NOT NULL DEFAULT session_user,"
    " changed_at timestamptz NOT NULL DEFAULT now(),"
    " PRIMARY KEY (drawing, id),"
    " CHECK (deleted = (data IS NULL)));"
    "CREATE INDEX entities_by_revision ON plinth.entities(drawing, revision);"
    "CREATE TABLE plinth.revisions("
    " drawing bigint NOT NULL REFERENCES plinth.drawings ON DELETE CASCADE,"
    " revision bigint NOT NULL,"
    " save_id text NOT NULL UNIQUE,"
    " saved_by text NOT NULL DEFAULT session_user,"
    " saved_at timestamptz NOT NULL DEFAULT now(),"
    " rows integer NOT NULL,"
    " PRIMARY KEY (drawing, revision));",
    // 2: a written entity row is checked against its drawing once per statement rather than
    // once per row (a new drawing's rows come in one COPY); rows leave with their drawing.
    // The index of changed rows leaves out a drawing's first rows (revision 1), which
    // catching up never asks for by it. Each row keeps the entities it refers to. The
    // checks of a save raise an error naming every conflict, so that nothing of a refused
    // save is written.
    "ALTER TABLE plinth.entities DROP CONSTRAINT entities_drawing_fkey;"
    "CREATE FUNCTION plinth.entities_have_drawings() RETURNS trigger LANGUAGE plpgsql AS $$"
    " DECLARE wanted bigint[]; found integer;"
    " BEGIN"
    "  SELECT array_agg(DISTINCT drawing) INTO wanted FROM new_rows;"
    "  SELECT count(*) INTO found FROM"
    "   (SELECT FROM plinth.drawings WHERE id = ANY(wanted) FOR KEY SHARE) AS held;"
    "  IF found <> coalesce(cardinality(wanted), 0) THEN"
    "   RAISE foreign_key_violation USING MESSAGE = 'an entity row names a drawing that does not exist';"
    "  END IF;"
    "  RETURN NULL;"
    " END $$;"
    "CREATE TRIGGER entities_have_drawings AFTER INSERT ON plinth.entities"
    " REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION plinth.entities_have_drawings();"
    "CREATE FUNCTION plinth.refuse_moving_rows() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN RAISE foreign_key_violation USING MESSAGE = 'entity rows do not move between drawings'; END $$;"
    "CREATE TRIGGER entities_stay AFTER UPDATE OF drawing ON plinth.entities FOR EACH ROW"
    " WHEN (OLD.drawing IS DISTINCT FROM NEW.drawing) EXECUTE FUNCTION plinth.refuse_moving_rows();"
    "CREATE TRIGGER drawings_keep_ids AFTER UPDATE OF id ON plinth.drawings FOR EACH ROW"
    " WHEN (OLD.id IS DISTINCT FROM NEW.id) EXECUTE FUNCTION plinth.refuse_moving_rows();"
    // The rows of deleted drawings go in the deleting statement's own snapshot: at a
    // stricter isolation level it could miss rows committed meanwhile.
    "CREATE FUNCTION plinth.drawings_take_rows() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  IF current_setting('transaction_isolation') <> 'read committed' THEN"
    "   RAISE object_not_in_prerequisite_state USING MESSAGE = 'delete drawings at the read committed isolation level';"
    "  END IF;"
    "  DELETE FROM plinth.entities e USING old_rows o WHERE e.drawing = o.id;"
    "  RETURN NULL;"
    " END $$;"
    "CREATE TRIGGER drawings_take_rows AFTER DELETE ON plinth.drawings"
    " REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION plinth.drawings_take_rows();"
    "DROP INDEX plinth.entities_by_revision;"
    "CREATE INDEX entities_changed ON plinth.entities(drawing, revision) WHERE revision > 1;"
    "ALTER TABLE plinth.entities ADD COLUMN refs bigint[];"
    // Raises one error (SQLSTATE PLN01) whose detail has a line per conflict, each of fields
    // separated by blanks, texts in hex:
    //   changed|deleted|missing ID BY AT: a row whose version is not the one read;
    //   refers HOLDER TARGET TARGET-TYPE BY AT: a written row refers to an entity deleted
    //     since this client read it;
    //   referred TARGET HOLDER HOLDER-TYPE HOLDER-DATA BY AT: a row changed since this
    //     client read the drawing refers to an entity this save deletes, and this client
    //     does not have that row at that version referring to it.
    // PLN00 when the drawing is gone.
    "CREATE FUNCTION plinth.check_save(p_drawing bigint, p_ids bigint[], p_bases bigint[],"
    " p_holders bigint[], p_targets bigint[], p_removed bigint[], p_read bigint,"
    " p_known_holders bigint[], p_known_versions bigint[])"
    " RETURNS void LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$"
    " DECLARE lines text[];"
    " BEGIN"
    "  IF NOT EXISTS (SELECT FROM plinth.drawings WHERE id = p_drawing) THEN"
    "   RAISE EXCEPTION USING ERRCODE = 'PLN00', MESSAGE = 'the drawing was removed from the server';"
    "  END IF;"
    "  lines := ARRAY(SELECT concat_ws(' ', CASE WHEN e.id IS NULL THEN 'missing' WHEN e.deleted THEN 'deleted'"
    "   ELSE 'changed' END, c.id, encode(convert_to(coalesce(e.changed_by, ''), 'UTF8'), 'hex'),"
    "   coalesce(to_char(e.changed_at, 'HH24:MI:SS'), '-'))"
    "   FROM unnest(p_ids, p_bases) AS c(id, base)"
    "   LEFT JOIN plinth.entities e ON e.drawing = p_drawing AND e.id = c.id"
    "   WHERE coalesce(e.version, 0) <> c.base ORDER BY c.id);"
    "  lines := lines || ARRAY(SELECT concat_ws(' ', 'refers', r.holder, r.target,"
    "   encode(convert_to(e.type, 'UTF8'), 'hex'), encode(convert_to(e.changed_by, 'UTF8'), 'hex'),"
    "   to_char(e.changed_at, 'HH24:MI:SS'))"
    "   FROM unnest(p_holders, p_targets) AS r(holder, target)"
    "   JOIN plinth.entities e ON e.drawing = p_drawing AND e.id = r.target"
    "   WHERE e.deleted ORDER BY r.holder, r.target);"
    "  IF cardinality(p_removed) > 0 THEN"
    "   lines := lines || ARRAY(SELECT concat_ws(' ', 'referred', t.id, e.id,"
    "    encode(convert_to(e.type, 'UTF8'), 'hex'), encode(e.data, 'hex'),"
    "    encode(convert_to(e.changed_by, 'UTF8'), 'hex'), to_char(e.changed_at, 'HH24:MI:SS'))"
    "    FROM plinth.entities e JOIN unnest(p_removed) AS t(id) ON e.refs @> ARRAY[t.id]"
    "    WHERE e.drawing = p_drawing AND e.revision > 1 AND e.revision > p_read AND NOT e.deleted"
    "    AND e.id <> ALL(p_ids) AND NOT EXISTS (SELECT FROM unnest(p_known_holders, p_known_versions)"
    "     AS k(id, version) WHERE k.id = e.id AND k.version = e.version) ORDER BY t.id, e.id);"
    "  END IF;"
    "  IF cardinality(lines) > 0 THEN"
    "   RAISE EXCEPTION USING ERRCODE = 'PLN01', MESSAGE = 'the save conflicts with changes of others',"
    "    DETAIL = array_to_string(lines, E'\\n');"
    "  END IF;"
    " END $$;"
    // Raises (PLN02) when a save's writes did not meet every row they were meant for.
    "CREATE FUNCTION plinth.check_written(p_expected bigint, p_written bigint) RETURNS void"
    " LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  IF p_written <> p_expected THEN"
    "   RAISE EXCEPTION USING ERRCODE = 'PLN02', MESSAGE = format("
    "    'the rows changed while they were written (%s of %s written)', p_written, p_expected);"
    "  END IF;"
    " END $$;",
    // 3: who changed a row and when is the server's to say, never a name a client claims:
    // the writers' role may not write those columns (a new row takes their defaults) and an
    // entity row's are set anew whenever it changes. A trigger on every row would set them
    // on a new drawing's rows too, but takes its COPY far beyond the time of a plain one.
    "CREATE FUNCTION plinth.entities_stamp() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN NEW.changed_by := session_user; NEW.changed_at := now(); RETURN NEW; END $$;"
    "CREATE TRIGGER entities_stamp BEFORE UPDATE ON plinth.entities FOR EACH ROW"
    " EXECUTE FUNCTION plinth.entities_stamp();",
};
static_assert(std::size(kMigrations) == kSchemaVersion, "one migration step per schema version");

std::string Escape(std::string_view text) { return tools::EscapeText(std::string(text)); }

// A new save ID, different from every other client's.
std::string NewSaveID() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                static_cast<unsigned long long>(random()));
  return text;
}

std::string Decimal(std::int64_t v) { return std::to_string(v); }

// The bytes of a text in hex ("" for anything else).
std::string FromHex(std::string_view hex) {
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string out;
  if (hex.size() % 2 != 0) return out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return {};
    out += static_cast<char>(high << 4 | low);
  }
  return out;
}

// The entity's name as its row keeps it, for messages; "" when it has none.
std::string NameOfRow(std::string_view data) {
  tools::Dictionary d;
  if (!d.Decode(data)) return {};
  tools::DictionaryReader reader(d);
  std::string name;
  if (!reader.ReadString("Name", name)) return {};
  return name;
}

// Why the server cannot keep a row's type key as it is (text there ends at a NUL byte, and
// must be valid in the database's encoding), or nullopt.
std::optional<std::string> TypeKeyProblem(const store::StoredRow& row) {
  if (row.TypeKey.empty()) return "entity " + std::to_string(row.ID) + " has no type key";
  if (row.TypeKey.find('\0') != std::string::npos)
    return "entity " + std::to_string(row.ID) + " has a type key with a NUL byte, which the server cannot keep";
  return std::nullopt;
}

// Sets the time limits of every connection: a lock waited for, a statement, and a
// transaction left open while the client does nothing. `started` gets when the connection's
// server process started, in microseconds since 1970: with its process ID that names the
// process alone (the ID is given again to a later process once it has ended).
bool SetTimeouts(pq::Connection& c, std::string* started = nullptr) {
  pq::Result r = c.Exec("SELECT set_config('lock_timeout', '10s', false),"
                        " set_config('statement_timeout', '120s', false),"
                        " set_config('idle_in_transaction_session_timeout', '60s', false),"
                        " (SELECT (extract(epoch FROM backend_start) * 1000000)::bigint"
                        "  FROM pg_stat_activity WHERE pid = pg_backend_pid())");
  if (!r.Ok() || r.Rows() != 1 || r.IsNull(0, 3)) return false;
  if (started) *started = std::string(r.Value(0, 3));
  return true;
}

// The state of the database's schema as far as we are concerned.
struct SchemaState {
  enum Kind { Missing, Ours, Foreign, Newer, Failed } kind = Failed;
  int version = 0;
  std::string error;
};

SchemaState ReadSchemaState(pq::Connection& c) {
  SchemaState s;
  pq::Result r = c.Exec(
      "SELECT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'plinth'),"
      " to_regclass('plinth.schema_info') IS NOT NULL");
  if (!r.Ok() || r.Rows() != 1) {
    s.error = r.Message();
    return s;
  }
  if (r.Value(0, 0) != "t") {
    s.kind = SchemaState::Missing;
    return s;
  }
  if (r.Value(0, 1) != "t") {
    s.kind = SchemaState::Foreign;
    return s;
  }
  r = c.Exec("SELECT application, version FROM plinth.schema_info");
  if (!r.Ok()) {
    // A table of that name with other columns is somebody else's.
    s.kind = r.SqlState() == "42703" ? SchemaState::Foreign : SchemaState::Failed;
    s.error = r.Message();
    return s;
  }
  if (r.Rows() != 1 || r.Value(0, 0) != kApplication) {
    s.kind = SchemaState::Foreign;
    return s;
  }
  const std::string version(r.Value(0, 1));
  s.version = std::atoi(version.c_str());
  s.kind = s.version > kSchemaVersion ? SchemaState::Newer : s.version < 1 ? SchemaState::Foreign
                                                                            : SchemaState::Ours;
  return s;
}

std::string ForeignText() {
  return "the database has a schema \"plinth\" that is not one of ours; it was left alone";
}

std::string NewerText(int version) {
  return "the server's drawings were made by a newer version (schema " + std::to_string(version) +
         ", this program knows up to " + std::to_string(kSchemaVersion) + ")";
}

}  // namespace

Result InitServer(std::string_view text, std::string& done) {
  std::string error;
  const std::optional<Address> address = ParseAddress(text, error);
  if (!address) return Result::Failure(Escape(RedactAddress(text)) + ": " + Escape(error));
  const auto fail = [&](const std::string& what) {
    return Result::Failure(Escape(address->Display) + ": " + Escape(what));
  };
  pq::Connection c;
  if (!c.Connect(address->ConnectionURI, error)) return fail("cannot connect: " + error);
  if (!SetTimeouts(c)) return fail("cannot set up the connection: " + c.Error());
  if (!c.Exec("BEGIN").Ok() || !c.Exec(kSchemaLock).Ok()) return fail("cannot lock: " + c.Error());
  const auto abandon = [&](const std::string& what) {
    c.Exec("ROLLBACK");
    return fail(what + "; nothing was changed");
  };
  const SchemaState state = ReadSchemaState(c);
  switch (state.kind) {
    case SchemaState::Failed: return abandon("cannot read the schema: " + state.error);
    case SchemaState::Foreign: return abandon(ForeignText());
    case SchemaState::Newer: return abandon(NewerText(state.version));
    case SchemaState::Missing: {
      pq::Result r = c.ExecScript(
          "CREATE SCHEMA plinth;"
          "CREATE TABLE plinth.schema_info("
          " one boolean PRIMARY KEY DEFAULT true CHECK (one),"
          " application text NOT NULL, version integer NOT NULL);"
          "INSERT INTO plinth.schema_info(application, version) VALUES ('plinth-drawing', 0)");
      if (!r.Ok()) {
        const bool denied = r.SqlState() == "42501";
        return abandon(std::string("cannot make the schema: ") + r.Message() +
                       (denied ? " (run server-init as the database owner)" : ""));
      }
      break;
    }
    case SchemaState::Ours: break;
  }
  const int from = state.kind == SchemaState::Ours ? state.version : 0;
  for (int v = from; v < kSchemaVersion; ++v) {
    pq::Result r = c.ExecScript(kMigrations[v]);
    if (!r.Ok())
      return abandon("cannot bring the schema to version " + std::to_string(v + 1) + ": " + r.Message() +
                     (r.SqlState() == "42501" ? " (run server-init as the database owner)" : ""));
  }
  if (!c.Exec("UPDATE plinth.schema_info SET version = $1", {Param::Text(std::to_string(kSchemaVersion))}).Ok())
    return abandon("cannot write the schema version: " + c.Error());
  // The roles for read-write and read-only use, where this role may make them, granted
  // again each time: readers on every table, so that tables of later steps are covered too;
  // writers table by table (a table of a later step adds its grant here).
  std::string roles;
  if (!c.Exec("SAVEPOINT roles").Ok()) return abandon("cannot make the roles: " + c.Error());
  pq::Result made = c.ExecScript(
      "DO $$ BEGIN"
      " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'plinth_writer') THEN CREATE ROLE plinth_writer NOLOGIN; END IF;"
      " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'plinth_reader') THEN CREATE ROLE plinth_reader NOLOGIN; END IF;"
      " END $$;"
      "GRANT USAGE ON SCHEMA plinth TO plinth_writer, plinth_reader;"
      "GRANT SELECT ON ALL TABLES IN SCHEMA plinth TO plinth_reader;"
      // Writers write every column but those the server fills in (who, when, the schema's
      // version); what an older version granted on whole tables goes first.
      "REVOKE INSERT, UPDATE ON ALL TABLES IN SCHEMA plinth FROM plinth_writer;"
      "GRANT SELECT ON ALL TABLES IN SCHEMA plinth TO plinth_writer;"
      "GRANT INSERT, UPDATE ON plinth.meta TO plinth_writer;"
      "GRANT INSERT (name, revision, next_id), UPDATE (name, revision, next_id)"
      " ON plinth.drawings TO plinth_writer;"
      "GRANT INSERT (drawing, id, type, data, deleted, version, revision, refs),"
      " UPDATE (drawing, id, type, data, deleted, version, revision, refs) ON plinth.entities TO plinth_writer;"
      "GRANT INSERT (drawing, revision, save_id, rows), UPDATE (drawing, revision, save_id, rows)"
      " ON plinth.revisions TO plinth_writer;");
  if (made.Ok()) {
    c.Exec("RELEASE SAVEPOINT roles");
    roles = "; roles plinth_writer and plinth_reader granted";
  } else {
    c.Exec("ROLLBACK TO SAVEPOINT roles");
    roles = "; roles plinth_writer and plinth_reader not made (" + made.Message() + "): grant by hand";
  }
  if (!c.Exec("COMMIT").Ok()) return fail("cannot commit: " + c.Error());
  done = from == kSchemaVersion ? "the schema is up to date (version " + std::to_string(from) + ")"
         : from == 0            ? "made the schema (version " + std::to_string(kSchemaVersion) + ")"
                                : "brought the schema from version " + std::to_string(from) + " to " +
                           std::to_string(kSchemaVersion);
  done += roles;
  return Result::Success();
}

std::unique_ptr<ServerStore> ServerStore::Connect(std::string_view text, Result& failure, bool makeSchema) {
  std::string error;
  std::optional<Address> address = ParseAddress(text, error);
  if (!address) {
    failure = Result::Failure(Escape(RedactAddress(text)) + ": " + Escape(error));
    return nullptr;
  }
  std::unique_ptr<ServerStore> store(new ServerStore(std::move(*address)));
  if (store->address_.Drawing.empty()) {
    failure = store->Fail("the address names no drawing (add ?drawing=NAME)");
    return nullptr;
  }
  if (!store->connection_.Connect(store->address_.ConnectionURI, error)) {
    failure = store->Fail("cannot connect: " + error);
    return nullptr;
  }
  if (!SetTimeouts(store->connection_, &store->backend_.Started)) {
    failure = store->Fail("cannot set up the connection: " + store->connection_.Error());
    return nullptr;
  }
  store->backend_.PID = store->connection_.BackendPID();
  const SchemaState found = ReadSchemaState(store->connection_);
  if (makeSchema && (found.kind == SchemaState::Missing ||
                     (found.kind == SchemaState::Ours && found.version < kSchemaVersion))) {
    std::string done;
    if (Result r = InitServer(text, done); !r) {
      failure = r;
      return nullptr;
    }
  }
  if (Result r = store->CheckSchema(); !r) {
    failure = r;
    return nullptr;
  }
  failure = Result::Success();
  return store;
}

Result ServerStore::Fail(const std::string& what) const {
  return Result::Failure(Escape(address_.Display) + ": " + Escape(what));
}

Result ServerStore::CheckSchema() {
  const SchemaState state = ReadSchemaState(connection_);
  switch (state.kind) {
    case SchemaState::Ours:
      if (state.version >= kSchemaVersion) return Result::Success();
      return Fail("the server's drawings are of an older schema (version " + std::to_string(state.version) +
                  ", this program needs " + std::to_string(kSchemaVersion) +
                  "): run plinth-drawing server-init as the database's owner");
    case SchemaState::Missing:
      return Fail("the database holds no drawings yet (run plinth-drawing server-init as its owner)");
    case SchemaState::Foreign: return Fail(ForeignText());
    case SchemaState::Newer: return Fail(NewerText(state.version));
    case SchemaState::Failed: break;
  }
  return Fail("cannot read the schema: " + state.error);
}

Result ServerStore::FindDrawing(bool mustExist) {
  pq::Result r = connection_.Exec("SELECT id, revision FROM plinth.drawings WHERE name = $1",
                                  {Param::Text(address_.Drawing)});
  if (!r.Ok()) return Fail("cannot read: " + r.Message());
  if (r.Rows() == 0) {
    drawingID_ = 0;
    if (!mustExist) return Result::Success();
    return Result::Failure(Escape(address_.Display) + ": there is no drawing " + tools::QuoteText(address_.Drawing) +
                           " on the server (copy a drawing file there with plinth-drawing copy)");
  }
  drawingID_ = std::atoll(std::string(r.Value(0, 0)).c_str());
  revision_ = std::atoll(std::string(r.Value(0, 1)).c_str());
  return Result::Success();
}

namespace {

// Reads the drawing's rows (binary results: id, type, data, version, deleted) into `rows`
// and `base`; rows from the server are checked like a file's.
// With `after` above 0, only the rows that revisions after it changed.
std::optional<std::string> ReadEntityRows(pq::Connection& c, std::int64_t drawing,
                                          std::vector<store::StoredRow>& rows,
                                          const std::function<void(std::uint32_t, std::int64_t, bool,
                                                                   const store::StoredRow&)>& seen,
                                          std::int64_t after = 0) {
  pq::Result r =
      after > 0 ? c.Exec("SELECT id, type, data, version, deleted FROM plinth.entities "
                         "WHERE drawing = $1 AND revision > $2 ORDER BY id",
                         {Param::Text(Decimal(drawing)), Param::Text(Decimal(after))}, true)
                : c.Exec("SELECT id, type, data, version, deleted FROM plinth.entities WHERE drawing = $1 ORDER BY id",
                         {Param::Text(Decimal(drawing))}, true);
  if (!r.Ok()) return "cannot read: " + r.Message();
  rows.clear();
  for (int i = 0; i < r.Rows(); ++i) {
    const std::optional<std::int64_t> id = r.BinaryInt(i, 0), version = r.BinaryInt(i, 3);
    if (!id || *id < 1 || *id > 0xffffffffLL) return "entity row " + std::to_string(i + 1) + " is damaged: ID out of range";
    const std::string_view deleted = r.Value(i, 4);
    const bool isDeleted = deleted.size() == 1 && deleted[0] != 0;
    if (!version) return "entity row " + std::to_string(*id) + " is damaged: no version";
    store::StoredRow row;
    row.ID = static_cast<std::uint32_t>(*id);
    row.TypeKey = std::string(r.Value(i, 1));
    if (!isDeleted) {
      if (r.IsNull(i, 2)) return "entity row " + std::to_string(*id) + " is damaged: no data";
      row.Data = std::string(r.Value(i, 2));
    }
    seen(row.ID, *version, isDeleted, row);
    if (!isDeleted) rows.push_back(std::move(row));
  }
  return std::nullopt;
}

}  // namespace

Result ServerStore::Open(Database& db, const databases::EntityFactory& factory) {
  if (db.Count() != 0) return Fail("cannot open: the database already holds entities");
  // One snapshot: the drawing's revision and every row agree.
  std::int64_t nextID = 0;
  if (Result r = BeginSnapshot(nextID); !r) return r;
  const auto abandon = [&](Result r) {
    connection_.Exec("ROLLBACK");
    return r;
  };

  std::vector<store::StoredRow> rows;
  std::unordered_map<std::uint32_t, Base> base;
  const auto seen = [&base](std::uint32_t id, std::int64_t version, bool deleted, const store::StoredRow& row) {
    base[id] = Base{version, deleted, row.TypeKey, row.Data};
  };
  if (auto why = ReadEntityRows(connection_, drawingID_, rows, seen)) return abandon(Fail(*why));
  connection_.Exec("COMMIT");
  std::vector<Database::OpenedEntity> made;
  if (auto why = store::MakeEntitiesOfStoredRows(rows, factory, made)) return Fail(*why);
  db.Close();
  std::uint32_t badID = 0;
  try {
    if (!db.AddAllWhileOpening(std::move(made), &badID)) {
      db.Close();
      return Fail("entity row " + std::to_string(badID) + " is damaged: ID given twice");
    }
  } catch (const std::exception& e) {
    db.Close();
    return Fail(std::string("entities could not be added: ") + e.what());
  }
  db.RaiseNextID(static_cast<std::uint64_t>(std::max<std::int64_t>(nextID, 1)));
  // New entities take IDs only from blocks reserved for this client, the first when the
  // first one is added: two clients never give the same new ID, and none is given twice.
  std::weak_ptr<int> alive = alive_;
  db.LimitIDs(db.NextID(), [this, alive](std::string& why) -> std::optional<Database::IDRange> {
    if (alive.expired()) {
      why = "the drawing's server connection was closed";
      return std::nullopt;
    }
    return ReserveIDs(why);
  });
  base_ = std::move(base);
  seen_ = revision_;
  const std::unordered_set<std::uint32_t> changedByOpening = db.Changes().Changed;
  db.Document().SetFileName(address_.Display);
  db.MarkSaved();
  for (const std::uint32_t id : changedByOpening) db.MarkChanged(id);
  return Result::Success();
}

std::string ServerStore::Reconnected() {
  if (!connection_.IsBroken()) return {};
  std::string error;
  if (!connection_.Connect(address_.ConnectionURI, error)) return "cannot connect: " + error;
  if (!SetTimeouts(connection_, &backend_.Started)) return "cannot set up the connection: " + connection_.Error();
  backend_.PID = connection_.BackendPID();
  return {};
}

std::optional<Database::IDRange> ServerStore::ReserveIDs(std::string& why) {
  if (const std::string lost = Reconnected(); !lost.empty()) {
    why = Fail(lost).Message;
    return std::nullopt;
  }
  // One statement: a transaction of its own, over as soon as the block is taken.
  const std::string count = std::to_string(idBlock_);
  pq::Result block = connection_.Exec(
      "UPDATE plinth.drawings SET next_id = next_id + $2 WHERE id = $1 RETURNING next_id - $2, next_id",
      {Param::Text(Decimal(drawingID_)), Param::Text(count)});
  if (!block.Ok() || block.Rows() != 1) {
    why = Fail(block.Rows() == 0 && block.Ok()      ? std::string("the drawing was removed from the server")
               : block.SqlState() == "23514" ? std::string("the drawing has no entity IDs left on the server")
                                              : "cannot reserve IDs: " + block.Message())
              .Message;
    return std::nullopt;
  }
  const long long first = std::atoll(std::string(block.Value(0, 0)).c_str());
  const long long end = std::atoll(std::string(block.Value(0, 1)).c_str());
  if (first < 1 || end <= first) {
    why = Fail("the server gave no IDs").Message;
    return std::nullopt;
  }
  return Database::IDRange{static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(end)};
}

Result ServerStore::SaveChanges(Database& db) {
  if (drawingID_ == 0) return Fail("cannot save: the drawing was not opened from the server");
  std::string earlier;
  if (Result r = SettleLostSave(earlier); !r) return Result::Failure(r.Message + "; nothing was saved");
  Result r = WriteChanges(db);
  if (!earlier.empty()) r.Message = earlier + (r.Message.empty() ? "" : "\n" + r.Message);
  return r;
}

Result ServerStore::SettleLostSave(std::string& earlier) {
  if (!lost_) return Result::Success();
  std::string why;
  const std::optional<std::int64_t> outcome = OutcomeOfLostSave(lost_->Server, lost_->SaveID, why);
  if (!outcome)
    return Fail("whether the save whose connection was lost went in is still unknown (" + why + ")");
  // The rows of a save that went in are this client's base now.
  if (*outcome > 0) {
    for (auto& [id, b] : lost_->Rows) base_[id] = std::move(b);
    revision_ = std::max(revision_, *outcome);
    earlier = "the save whose connection was lost went in as revision " + std::to_string(*outcome);
  } else {
    earlier = "the save whose connection was lost did not go in";
  }
  lost_.reset();
  return Result::Success();
}

std::optional<std::int64_t> ServerStore::OutcomeOfLostSave(const Backend& backend, const std::string& saveID,
                                                           std::string& why) {
  pq::Connection again;
  if (!again.Connect(address_.ConnectionURI, why)) return std::nullopt;
  Backend now;
  if (!SetTimeouts(again, &now.Started)) {
    why = again.Error();
    return std::nullopt;
  }
  now.PID = again.BackendPID();
  // The lost connection's own process, known by its start as well as its ID: a process of
  // someone else's that was given the same ID meanwhile is neither waited for nor ended.
  const std::string pid = std::to_string(backend.PID);
  const std::vector<Param> which = {Param::Text(pid), Param::Text(backend.Started)};
  bool ended = false;
  for (int attempt = 0; attempt < 100 && !ended; ++attempt) {
    pq::Result alive = again.Exec("SELECT 1 FROM pg_stat_activity WHERE pid = $1"
                                  " AND (extract(epoch FROM backend_start) * 1000000)::bigint = $2::bigint",
                                  which);
    if (!alive.Ok()) {
      why = alive.Message();
      return std::nullopt;
    }
    ended = alive.Rows() == 0;
    if (!ended) {
      if (attempt == 50)
        again.Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = $1"
                   " AND (extract(epoch FROM backend_start) * 1000000)::bigint = $2::bigint",
                   which);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  if (!ended) {
    why = "the server still runs the save";
    return std::nullopt;
  }
  pq::Result found = again.Exec("SELECT revision FROM plinth.revisions WHERE save_id = $1", {Param::Text(saveID)});
  if (!found.Ok()) {
    why = found.Message();
    return std::nullopt;
  }
  connection_.Swap(again);
  backend_ = now;
  if (found.Rows() == 0) return 0;
  return std::max<std::int64_t>(1, std::atoll(std::string(found.Value(0, 0)).c_str()));
}

Result ServerStore::WriteChanges(Database& db) {
  struct Change {
    store::StoredRow row;
    bool remove = false;
    std::int64_t baseVersion = 0;
  };
  std::vector<Change> changes;
  std::vector<std::uint32_t> toSave = store::IDsToSave(db);
  std::sort(toSave.begin(), toSave.end());
  toSave.erase(std::unique(toSave.begin(), toSave.end()), toSave.end());
  for (const std::uint32_t id : toSave) {
    const auto known = base_.find(id);
    const Base* b = known == base_.end() ? nullptr : &known->second;
    Change c;
    c.baseVersion = b ? b->Version : 0;
    if (DbEntity* e = db.FindEntity(id)) {
      if (auto why = store::EncodeEntityRow(*e, c.row)) return Fail(*why + "; nothing was saved");
      if (auto why = TypeKeyProblem(c.row)) return Fail(*why + "; nothing was saved");
      if (b && !b->Deleted && b->TypeKey == c.row.TypeKey && b->Data == c.row.Data) continue;
    } else {
      if (!b || b->Deleted) continue;  // added and removed again here, or gone already
      c.row.ID = id;
      c.row.TypeKey = b->TypeKey;
      c.remove = true;
    }
    changes.push_back(std::move(c));
  }
  if (changes.empty()) {
    db.MarkSaved();
    return Result::Success();
  }
  // A connection lost since the last save is made again; what this client read stays its base.
  if (const std::string lost = Reconnected(); !lost.empty()) return Fail(lost + "; nothing was saved");
  const std::string saveID = NewSaveID();
  const std::string drawing = Decimal(drawingID_);
  // What the server checks under the drawing row's lock, and what it writes.
  std::unordered_set<std::uint32_t> written;
  for (const Change& c : changes) written.insert(c.row.ID);
  std::vector<std::int64_t> ids, bases, holders, targets, removedIDs, removedBases, updatedIDs, updatedBases,
      insertedIDs;
  std::vector<std::optional<std::string_view>> updatedTypes, updatedData, updatedRefs, insertedTypes, insertedData,
      insertedRefs;
  std::vector<std::string> refsTexts;
  refsTexts.reserve(changes.size());
  for (const Change& c : changes) {
    ids.push_back(c.row.ID);
    bases.push_back(c.baseVersion);
    if (c.remove) {
      removedIDs.push_back(c.row.ID);
      removedBases.push_back(c.baseVersion);
      continue;
    }
    // The entities the row refers to; those this client read as live are checked to be so still
    // (one this save writes is its own, and one gone when this client read it was a
    // reference to nothing already, as a forced delete leaves).
    std::string refs;
    if (const DbEntity* e = db.FindEntity(c.row.ID))
      for (const DbEntity::Reference& r : e->References()) {
        if (r.Target == c.row.ID) continue;
        refs += (refs.empty() ? "{" : ",") + std::to_string(r.Target);
        if (written.count(r.Target)) continue;
        const auto b = base_.find(r.Target);
        if (b == base_.end() || b->second.Deleted) continue;
        holders.push_back(c.row.ID);
        targets.push_back(r.Target);
      }
    refsTexts.push_back(refs.empty() ? std::string() : refs + "}");
    const std::optional<std::string_view> refsParam =
        refsTexts.back().empty() ? std::nullopt : std::optional<std::string_view>(refsTexts.back());
    if (c.baseVersion != 0) {
      updatedIDs.push_back(c.row.ID);
      updatedBases.push_back(c.baseVersion);
      updatedTypes.emplace_back(c.row.TypeKey);
      updatedData.emplace_back(c.row.Data);
      updatedRefs.push_back(refsParam);
    } else {
      insertedIDs.push_back(c.row.ID);
      insertedTypes.emplace_back(c.row.TypeKey);
      insertedData.emplace_back(c.row.Data);
      insertedRefs.push_back(refsParam);
    }
  }
  // The rows this client has referring to what it deletes, at the versions it read: the
  // server refuses the delete over any other row that refers to it now.
  std::vector<std::int64_t> knownHolders, knownVersions;
  if (!removedIDs.empty()) {
    const std::unordered_set<std::int64_t> removing(removedIDs.begin(), removedIDs.end());
    for (const DbEntity* e : db.Entities()) {
      const auto b = base_.find(e->ID());
      if (written.count(e->ID()) || b == base_.end()) continue;
      for (const DbEntity::Reference& r : e->References())
        if (removing.count(r.Target)) {
          knownHolders.push_back(e->ID());
          knownVersions.push_back(b->second.Version);
          break;
        }
    }
  }
  const std::string idsArray = pq::Int8Array(ids), basesArray = pq::Int8Array(bases),
                    holdersArray = pq::Int8Array(holders), targetsArray = pq::Int8Array(targets),
                    removedArray = pq::Int8Array(removedIDs), removedBasesArray = pq::Int8Array(removedBases),
                    knownHoldersArray = pq::Int8Array(knownHolders),
                    knownVersionsArray = pq::Int8Array(knownVersions), updatedArray = pq::Int8Array(updatedIDs),
                    updatedBasesArray = pq::Int8Array(updatedBases),
                    updatedTypesArray = pq::BinaryArray(pq::ArrayOf::Text, updatedTypes),
                    updatedDataArray = pq::BinaryArray(pq::ArrayOf::Bytea, updatedData),
                    updatedRefsArray = pq::BinaryArray(pq::ArrayOf::Text, updatedRefs),
                    insertedArray = pq::Int8Array(insertedIDs),
                    insertedTypesArray = pq::BinaryArray(pq::ArrayOf::Text, insertedTypes),
                    insertedDataArray = pq::BinaryArray(pq::ArrayOf::Bytea, insertedData),
                    insertedRefsArray = pq::BinaryArray(pq::ArrayOf::Text, insertedRefs);
  const std::string nextID = std::to_string(db.NextID()), readRevision = Decimal(seen_),
                    removedCount = std::to_string(removedIDs.size()), updatedCount = std::to_string(updatedIDs.size()),
                    insertedCount = std::to_string(insertedIDs.size()), rowCount = std::to_string(changes.size()),
                    channel = "plinth_drawing_" + drawing;
  // The whole save goes in one batch, COMMIT included: each check raises an error, after
  // which the server skips everything queued behind it, so a refused save writes nothing.
  // The drawing row's lock orders the saves of a drawing: the revision is taken under it,
  // and every check runs under it.
  std::vector<pq::Statement> statements;
  statements.push_back({"BEGIN", {}});
  // The save's statements are planned once per connection: their plans do not depend on the
  // values (a handful of rows looked up by key), and planning them each time costs more.
  statements.push_back({"SELECT set_config('plan_cache_mode', 'force_generic_plan', true)", {}});
  statements.push_back({"UPDATE plinth.drawings SET revision = revision + 1, next_id = GREATEST(next_id, $2) "
                        "WHERE id = $1 RETURNING revision",
                        {Param::Text(drawing), Param::Text(nextID)}});
  const std::size_t lockAt = 2;
  statements.push_back({"SELECT plinth.check_save($1, $2::bigint[], $3::bigint[], $4::bigint[], $5::bigint[],"
                        " $6::bigint[], $7::bigint, $8::bigint[], $9::bigint[])",
                        {Param::Text(drawing), Param::Blob(idsArray), Param::Blob(basesArray),
                         Param::Blob(holdersArray), Param::Blob(targetsArray), Param::Blob(removedArray),
                         Param::Text(readRevision), Param::Blob(knownHoldersArray), Param::Blob(knownVersionsArray)}});
  if (!removedIDs.empty())
    statements.push_back(
        {"WITH w AS (UPDATE plinth.entities e SET data = NULL, deleted = true, refs = NULL, version = e.version + 1,"
         " revision = d.revision"
         " FROM plinth.drawings d, unnest($2::bigint[], $3::bigint[]) AS u(id, base)"
         " WHERE d.id = $1 AND e.drawing = $1 AND e.id = u.id AND e.version = u.base RETURNING 1)"
         " SELECT plinth.check_written($4::bigint, count(*)) FROM w",
         {Param::Text(drawing), Param::Blob(removedArray), Param::Blob(removedBasesArray), Param::Text(removedCount)}});
  if (!updatedIDs.empty())
    statements.push_back(
        {"WITH w AS (UPDATE plinth.entities e SET type = u.type, data = u.data, refs = u.refs::bigint[],"
         " deleted = false, version = e.version + 1, revision = d.revision FROM plinth.drawings d,"
         " unnest($2::bigint[], $3::bigint[], $4::text[], $5::bytea[], $6::text[]) AS u(id, base, type, data, refs)"
         " WHERE d.id = $1 AND e.drawing = $1 AND e.id = u.id AND e.version = u.base RETURNING 1)"
         " SELECT plinth.check_written($7::bigint, count(*)) FROM w",
         {Param::Text(drawing), Param::Blob(updatedArray), Param::Blob(updatedBasesArray),
          Param::Blob(updatedTypesArray), Param::Blob(updatedDataArray), Param::Blob(updatedRefsArray),
          Param::Text(updatedCount)}});
  if (!insertedIDs.empty())
    statements.push_back(
        {"WITH w AS (INSERT INTO plinth.entities(drawing, id, type, data, refs, revision)"
         " SELECT $1, u.id, u.type, u.data, u.refs::bigint[], d.revision FROM plinth.drawings d,"
         " unnest($2::bigint[], $3::text[], $4::bytea[], $5::text[]) AS u(id, type, data, refs)"
         " WHERE d.id = $1 RETURNING 1)"
         " SELECT plinth.check_written($6::bigint, count(*)) FROM w",
         {Param::Text(drawing), Param::Blob(insertedArray), Param::Blob(insertedTypesArray),
          Param::Blob(insertedDataArray), Param::Blob(insertedRefsArray), Param::Text(insertedCount)}});
  statements.push_back({"INSERT INTO plinth.revisions(drawing, revision, save_id, rows)"
                        " SELECT id, revision, $2, $3 FROM plinth.drawings WHERE id = $1",
                        {Param::Text(drawing), Param::Text(saveID), Param::Text(rowCount)}});
  // Listeners hear of the save when it commits.
  statements.push_back({"SELECT pg_notify($2, revision::text) FROM plinth.drawings WHERE id = $1",
                        {Param::Text(drawing), Param::Text(channel)}});
  statements.push_back({"COMMIT", {}});
  // The lines of a refused save, from the server's list of conflicts.
  const auto conflictLines = [&](const std::string& detail) {
    std::unordered_map<std::uint32_t, const Change*> byID;
    for (const Change& c : changes) byID[c.row.ID] = &c;
    // "#12 Drawing.Layer.Layer "M-Duct"" as this client has the entity (a deleted one as it read it).
    const auto label = [&](std::uint32_t id) {
      const auto it = byID.find(id);
      if (it == byID.end()) return "#" + std::to_string(id);
      const Change& c = *it->second;
      const auto b = base_.find(id);
      const std::string name = c.remove ? (b != base_.end() ? NameOfRow(b->second.Data) : "") : NameOfRow(c.row.Data);
      return "#" + std::to_string(id) + " " + Escape(c.row.TypeKey) +
             (name.empty() ? "" : " " + tools::QuoteText(name));
    };
    std::string message;
    std::size_t from = 0;
    while (from < detail.size()) {
      std::size_t end = detail.find('\n', from);
      if (end == std::string::npos) end = detail.size();
      std::vector<std::string> f;
      for (std::size_t at = from; at <= end;) {
        const std::size_t blank = std::min(detail.find(' ', at), end);
        f.push_back(detail.substr(at, blank - at));
        at = blank + 1;
      }
      from = end + 1;
      const auto id = [&](std::size_t i) { return static_cast<std::uint32_t>(std::atoll(f[i].c_str())); };
      std::string line;
      if ((f[0] == "changed" || f[0] == "deleted") && f.size() == 4)
        line = label(id(1)) + " was " + f[0] + " by " + Escape(FromHex(f[2])) + " at " + Escape(f[3]);
      else if (f[0] == "missing" && f.size() == 4)
        line = label(id(1)) + " is no longer on the server";
      else if (f[0] == "refers" && f.size() == 6)
        line = label(id(1)) + " refers to #" + f[2] + " " + Escape(FromHex(f[3])) + ", which " + Escape(FromHex(f[4])) +
               " deleted at " + Escape(f[5]);
      else if (f[0] == "referred" && f.size() == 7) {
        const std::string name = NameOfRow(FromHex(f[4]));
        line = label(id(1)) + " is referred to by #" + f[2] + " " + Escape(FromHex(f[3])) +
               (name.empty() ? "" : " " + tools::QuoteText(name)) + ", which " + Escape(FromHex(f[5])) +
               " changed at " + Escape(f[6]);
      } else {
        line = "the server gave a conflict this program does not know: " + Escape(f[0]);
      }
      message += (message.empty() ? "" : "\n") + line + "; nothing was saved";
    }
    if (message.empty())
      return Fail("cannot save: a conflict was reported without its entities; nothing was saved").Message;
    return message;
  };
  const Backend backend = backend_;
  std::vector<pq::Result> results = connection_.ExecTogether(statements);
  std::string revisionText;
  if (results[lockAt].Ok() && results[lockAt].Rows() == 1) revisionText = std::string(results[lockAt].Value(0, 0));
  std::string recovered;
  const pq::Result& commit = results.back();
  // A COMMIT of a failed transaction runs too, and answers ROLLBACK: that save went nowhere.
  if (commit.Ok() && commit.CommandTag() != "COMMIT")
    return Fail("cannot save: the server rolled the save back; nothing was saved");
  if (!commit.Ok()) {
    // Only the server's own answer says for sure that the save failed: a statement it
    // refused (the rest skipped, the transaction failed). An error of the client's side (a
    // read that failed, a connection lost) leaves it unknown.
    if (!connection_.IsBroken()) {
      const auto failed = std::find_if(results.begin(), results.end(),
                                       [](const pq::Result& r) { return !r.Ok() && !r.Skipped(); });
      if (failed != results.end() && !failed->SqlState().empty()) {
        connection_.Exec("ROLLBACK");
        if (failed->SqlState() == "PLN01") return Result::Failure(conflictLines(failed->Detail()));
        return Fail("cannot save: " + failed->Message() + "; nothing was saved");
      }
      // The COMMIT never left this client (pipeline mode refused, or sending stopped early)
      // on a connection that is still sound: the save cannot have gone in, and the server
      // process is this client's own, to be kept rather than waited for and ended.
      if (connection_.SentOfLastBatch() < statements.size()) {
        const std::string error = connection_.Error();
        // A connection that cannot end the transaction is closed (the server then ends it)
        // and made again by the next save.
        if (!connection_.Exec("ROLLBACK").Ok()) connection_.Close();
        return Fail("cannot save: the save could not be sent to the server" +
                    (error.empty() ? std::string() : " (" + error + ")") + "; not saved");
      }
    }
    // The COMMIT may or may not have reached the server: once the server process of the
    // lost connection has ended (its transaction committed or rolled back), ask by the save ID.
    std::string why;
    const std::optional<std::int64_t> outcome = OutcomeOfLostSave(backend, saveID, why);
    if (!outcome) {
      // Asked again before the next save.
      lost_ = LostSave{saveID, backend, {}};
      for (const Change& c : changes)
        lost_->Rows.emplace_back(c.row.ID, Base{c.baseVersion + 1, c.remove, c.row.TypeKey,
                                                c.remove ? std::string() : c.row.Data});
      return Fail("the connection was lost while saving (" + why +
                  "); whether the save went in is unknown: the next save looks it up first");
    }
    if (*outcome == 0) return Fail("the connection was lost while saving; not saved");
    recovered = "the connection was lost while saving; saved as revision " + std::to_string(*outcome);
    revisionText = std::to_string(*outcome);
  }
  const std::int64_t saved = std::atoll(revisionText.c_str());
  for (const Change& c : changes) {
    Base& b = base_[c.row.ID];
    b.Version = c.baseVersion + 1;
    b.Deleted = c.remove;
    b.TypeKey = c.row.TypeKey;
    b.Data = c.remove ? std::string() : c.row.Data;
  }
  revision_ = saved;
  db.MarkSaved();
  // A save that went in after all says so.
  return Result{true, recovered};
}

Result ServerStore::CatchUp(Database& db, const databases::EntityFactory& factory,
                            const std::function<bool(const BothChanged&)>& keepMine, std::size_t& taken) {
  taken = 0;
  if (drawingID_ == 0) return Fail("cannot catch up: the drawing was not opened from the server");
  std::string earlier;
  if (Result r = SettleLostSave(earlier); !r) return r;
  db.EndStep();
  // This client's own changes: a row, or nullopt for a delete.
  std::map<std::uint32_t, std::optional<store::StoredRow>> mine;
  std::vector<std::uint32_t> ids = store::IDsToSave(db);
  for (const std::uint32_t id : ids) {
    const auto known = base_.find(id);
    const Base* b = known == base_.end() ? nullptr : &known->second;
    if (DbEntity* e = db.FindEntity(id)) {
      store::StoredRow row;
      if (auto why = store::EncodeEntityRow(*e, row)) return Fail(*why);
      if (!(b && !b->Deleted && b->TypeKey == row.TypeKey && b->Data == row.Data)) mine[id] = std::move(row);
    } else if (b && !b->Deleted) {
      mine[id] = std::nullopt;
    }
  }
  if (const std::string lost = Reconnected(); !lost.empty()) return Fail(lost);
  if (!connection_.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY").Ok())
    return Fail("cannot read: " + connection_.Error());
  const auto abandon = [&](Result r) {
    connection_.Exec("ROLLBACK");
    return r;
  };
  if (Result r = FindDrawing(true); !r) return abandon(r);
  pq::Result who = connection_.Exec(
      "SELECT d.next_id, e.id, e.changed_by, to_char(e.changed_at, 'HH24:MI:SS') FROM plinth.drawings d "
      "LEFT JOIN plinth.entities e ON e.drawing = d.id AND e.id = ANY($2::bigint[]) WHERE d.id = $1",
      {Param::Text(Decimal(drawingID_)), Param::Text([&] {
         std::string list = "{";
         for (const auto& [id, row] : mine) list += (list.size() > 1 ? "," : "") + std::to_string(id);
         return list + "}";
       }())});
  if (!who.Ok() || who.Rows() < 1) return abandon(Fail("cannot read: " + who.Message()));
  std::unordered_map<std::uint32_t, std::string> changedBy;
  for (int i = 0; i < who.Rows(); ++i)
    if (!who.IsNull(i, 1))
      changedBy[static_cast<std::uint32_t>(std::atoll(std::string(who.Value(i, 1)).c_str()))] =
          Escape(who.Value(i, 2)) + " at " + std::string(who.Value(i, 3));
  // Revisions commit in order: a row changed since this client last read the drawing
  // carries a later revision than that.
  std::vector<store::StoredRow> serverRows;
  std::unordered_map<std::uint32_t, Base> now;
  const auto seen = [&now](std::uint32_t id, std::int64_t version, bool deleted, const store::StoredRow& row) {
    now[id] = Base{version, deleted, row.TypeKey, row.Data};
  };
  if (auto why = ReadEntityRows(connection_, drawingID_, serverRows, seen, seen_))
    return abandon(Fail(*why));
  connection_.Exec("COMMIT");
  // Those of the rows read that someone else changed (this client's own saves are at the
  // versions it holds), in ascending ID order.
  const auto versionIn = [](const std::unordered_map<std::uint32_t, Base>& of, std::uint32_t id) {
    const auto it = of.find(id);
    return it == of.end() ? std::int64_t{0} : it->second.Version;
  };
  std::vector<std::uint32_t> elsewhere;
  for (const auto& [id, b] : now)
    if (b.Version != versionIn(base_, id)) elsewhere.push_back(id);
  std::sort(elsewhere.begin(), elsewhere.end());
  std::unordered_set<std::uint32_t> kept;
  for (auto& [id, row] : mine) {
    if (!std::binary_search(elsewhere.begin(), elsewhere.end(), id)) continue;
    BothChanged both;
    both.ID = id;
    const std::string type = row ? row->TypeKey : base_[id].TypeKey;
    const std::string name = NameOfRow(row ? row->Data : base_[id].Data);
    both.Line = "#" + std::to_string(id) + " " + Escape(type) + (name.empty() ? "" : " " + tools::QuoteText(name)) +
                ": changed here and " + (now[id].Deleted ? "deleted" : "changed") + " by " + changedBy[id];
    if (keepMine(both)) kept.insert(id);
  }
  std::vector<store::StoredRow> incoming;
  std::vector<std::uint32_t> removed;
  for (const std::uint32_t id : elsewhere) {
    if (kept.count(id)) continue;
    const Base& b = now[id];
    if (b.Deleted)
      removed.push_back(id);
    else
      incoming.push_back(store::StoredRow{id, b.TypeKey, b.Data});
  }
  std::vector<Database::OpenedEntity> made;
  if (auto why = store::MakeEntitiesOfStoredRows(incoming, factory, made)) return Fail(*why);
  std::uint32_t badID = 0;
  if (!db.TakeInFromElsewhere(std::move(made), removed, &badID))
    return Fail("entity row " + std::to_string(badID) + " is damaged: ID given twice");
  // The next ID stays as it is: new IDs come from this client's reserved blocks, which no
  // other client's rows reach, so the rest of the current block stays in use.
  for (auto& [id, b] : now) base_[id] = std::move(b);
  seen_ = revision_;
  taken = elsewhere.size() - kept.size();
  // Undoing a step that touches a row someone else changed would write an old state over it.
  db.History().ForgetStepsTouching(std::unordered_set<std::uint32_t>(elsewhere.begin(), elsewhere.end()));
  return Result{true, earlier};
}

// Starts one read-only snapshot in which the drawing's revision and rows agree, and reads
// the drawing's next ID in it; on a failure no transaction stays open.
Result ServerStore::BeginSnapshot(std::int64_t& nextID) {
  if (!connection_.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY").Ok())
    return Fail("cannot read: " + connection_.Error());
  const auto abandon = [&](Result r) {
    connection_.Exec("ROLLBACK");
    return r;
  };
  if (Result r = FindDrawing(true); !r) return abandon(r);
  pq::Result next = connection_.Exec("SELECT next_id FROM plinth.drawings WHERE id = $1",
                                     {Param::Text(Decimal(drawingID_))});
  if (!next.Ok() || next.Rows() != 1) return abandon(Fail("cannot read: " + connection_.Error()));
  nextID = std::atoll(std::string(next.Value(0, 0)).c_str());
  return Result::Success();
}

Result ServerStore::ReadRows(store::DrawingRows& rows) {
  if (const std::string lost = Reconnected(); !lost.empty()) return Fail(lost);
  std::int64_t nextID = 0;
  if (Result r = BeginSnapshot(nextID); !r) return r;
  const auto abandon = [&](Result r) {
    connection_.Exec("ROLLBACK");
    return r;
  };
  rows.NextID = static_cast<std::uint64_t>(std::max<std::int64_t>(1, nextID));
  const auto seen = [](std::uint32_t, std::int64_t, bool, const store::StoredRow&) {};
  if (auto why = ReadEntityRows(connection_, drawingID_, rows.Rows, seen)) return abandon(Fail(*why));
  connection_.Exec("COMMIT");
  // The rows are checked as a file's would be before they go anywhere.
  for (const store::StoredRow& row : rows.Rows) {
    std::string why;
    if (row.TypeKey.empty()) return Fail("entity row " + std::to_string(row.ID) + " is damaged: empty type key");
    if (!tools::Dictionary().Decode(row.Data, &why))
      return Fail("entity row " + std::to_string(row.ID) + " is damaged: " + why);
  }
  return Result::Success();
}

Result ServerStore::WriteNewDrawing(const store::DrawingRows& rows) {
  for (const store::StoredRow& row : rows.Rows)
    if (auto why = TypeKeyProblem(row)) return Fail(*why + "; nothing was written");
  if (!connection_.Exec("BEGIN").Ok()) return Fail("cannot write: " + connection_.Error());
  const auto abandon = [&](const std::string& what) {
    connection_.Exec("ROLLBACK");
    return Fail(what + "; nothing was written");
  };
  pq::Result made = connection_.Exec(
      "INSERT INTO plinth.drawings(name, revision, next_id) VALUES ($1, 1, $2) "
      "ON CONFLICT (name) DO NOTHING RETURNING id",
      {Param::Text(address_.Drawing), Param::Text(std::to_string(rows.NextID))});
  if (!made.Ok()) return abandon("cannot write: " + made.Message());
  if (made.Rows() != 1) return abandon("the drawing already exists on the server");
  const std::string drawing(made.Value(0, 0));
  // One COPY in binary form: no text to encode or parse per row.
  const std::int64_t drawingNumber = std::atoll(drawing.c_str());
  const std::optional<std::string> failed = connection_.CopyIn(
      "COPY plinth.entities(drawing, id, type, data, revision) FROM STDIN (FORMAT binary)", rows.Rows.size(),
      [&](std::size_t i, std::string& row) {
        const store::StoredRow& r = rows.Rows[i];
        pq::AppendCopyFieldCount(row, 5);
        pq::AppendCopyInt8(row, drawingNumber);
        pq::AppendCopyInt8(row, r.ID);
        pq::AppendCopyBytes(row, r.TypeKey);
        pq::AppendCopyBytes(row, r.Data);
        pq::AppendCopyInt8(row, 1);
      },
      true);
  if (failed) return abandon("cannot write: " + *failed);
  const std::string saveID = NewSaveID();
  if (!connection_.Exec("INSERT INTO plinth.revisions(drawing, revision, save_id, rows) VALUES ($1, 1, $2, $3)",
                        {Param::Text(drawing), Param::Text(saveID), Param::Text(std::to_string(rows.Rows.size()))})
           .Ok())
    return abandon("cannot write: " + connection_.Error());
  const Backend backend = backend_;
  const pq::Result commit = connection_.Exec("COMMIT");
  if (commit.Ok() && commit.CommandTag() != "COMMIT")
    return Fail("cannot write: the server rolled the drawing back; nothing was written");
  std::string recovered;
  if (!commit.Ok()) {
    // The server's own refusal says for sure; a connection lost on the way leaves it to be
    // looked up by the write's save ID, as a save's is.
    if (!connection_.IsBroken() && !commit.SqlState().empty())
      return Fail("cannot write: " + commit.Message() + "; nothing was written");
    std::string why;
    const std::optional<std::int64_t> outcome = OutcomeOfLostSave(backend, saveID, why);
    if (!outcome)
      return Fail("the connection was lost while writing the drawing (" + why +
                  "); whether it went in is unknown: look for it on the server with plinth-drawing info");
    if (*outcome == 0) return Fail("the connection was lost while writing the drawing; not saved");
    recovered = "the connection was lost while writing the drawing; saved as revision " + std::to_string(*outcome);
  }
  drawingID_ = std::atoll(drawing.c_str());
  revision_ = 1;
  return Result{true, recovered};
}

Result ServerStore::Watch(std::int64_t after, int pollMilliseconds,
                          const std::function<void(std::int64_t, const std::string&)>& changed,
                          const std::function<bool()>& keepGoing) {
  if (Result r = FindDrawing(true); !r) return r;
  // The channel is built from the drawing's number alone.
  const std::string channel = connection_.QuoteIdentifier("plinth_drawing_" + Decimal(drawingID_));
  if (channel.empty()) return Fail("cannot listen: " + connection_.Error());
  // Listen first, then catch up: no save falls between the two.
  if (!connection_.Exec(("LISTEN " + channel).c_str()).Ok()) return Fail("cannot listen: " + connection_.Error());
  if (Result r = FindDrawing(true); !r) return r;
  std::int64_t seen = after < 0 ? revision_ : after;
  const auto catchUp = [&]() -> std::optional<std::string> {
    pq::Result r = connection_.Exec(
        "SELECT revision, id, type, data, deleted, changed_by, to_char(changed_at, 'HH24:MI:SS') "
        "FROM plinth.entities WHERE drawing = $1 AND revision > $2 ORDER BY revision, id",
        {Param::Text(Decimal(drawingID_)), Param::Text(Decimal(seen))}, true);
    if (!r.Ok()) return r.Message();
    for (int i = 0; i < r.Rows(); ++i) {
      const std::optional<std::int64_t> revision = r.BinaryInt(i, 0), id = r.BinaryInt(i, 1);
      if (!revision || !id) return std::string("a changed row is damaged");
      const std::string_view deletedFlag = r.Value(i, 4);
      const bool deleted = deletedFlag.size() == 1 && deletedFlag[0] != 0;
      std::string line = "#" + Decimal(*id) + " " + Escape(r.Value(i, 2));
      if (!deleted) {
        const std::string name = NameOfRow(r.Value(i, 3));
        if (!name.empty()) line += " " + tools::QuoteText(name);
      }
      line += (deleted ? " deleted by " : " changed by ") + Escape(r.Value(i, 5)) + " at " +
              Escape(r.Value(i, 6));
      changed(*revision, line);
      seen = std::max(seen, *revision);
    }
    return std::nullopt;
  };
  if (auto why = catchUp()) return Fail("cannot read: " + *why);
  while (keepGoing()) {
    if (!connection_.WaitForNotices(pollMilliseconds)) {
      // A connection the server ended (a restart, an administrator) or the network lost is
      // made again: listen again, then read what was saved meanwhile.
      const std::string error = connection_.Error();
      if (!connection_.IsBroken()) return Fail("the connection was lost: " + error);
      if (const std::string lost = Reconnected(); !lost.empty()) return Fail("the connection was lost: " + lost);
      if (!connection_.Exec(("LISTEN " + channel).c_str()).Ok()) return Fail("cannot listen: " + connection_.Error());
      if (auto why = catchUp()) return Fail("cannot read: " + *why);
      continue;
    }
    bool any = false;
    while (connection_.NextNotice()) any = true;
    if (any)
      if (auto why = catchUp()) return Fail("cannot read: " + *why);
  }
  return Result::Success();
}

}  // namespace plinth::server
