#pragma once

// Drawings on a PostgreSQL server: several per database, by name, in the schema "plinth".
//
// Every row a drawing file keeps (ID, type key, the dictionary bytes) is kept on the server
// too, with its version, the revision that last changed it, who changed it (the server's
// session user) and when; a deleted entity leaves a tombstone. A save is one transaction,
// sent to the server in one batch, that writes each changed row only if its version is
// still the one this client read and its references still hold; otherwise nothing is
// written and the save is refused with one line per conflicting entity. Revisions are taken
// under the drawing row's lock, so they commit in order. New entities take IDs from blocks
// reserved for this client alone. Rows from the server are outside input, decoded under the
// same bounds as a file's.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plinth/host/store/RowStore.h"
#include "plinth/server/Address.h"
#include "plinth/server/Pq.h"

namespace plinth::server {

// The newest schema this program knows and makes.
inline constexpr int kSchemaVersion = 3;
// How many entity IDs a client reserves for itself at a time (unless SetIDBlock says).
inline constexpr std::uint64_t kIDBlock = 4096;

// Makes or brings up to date the schema of the database at `address` (its drawing
// parameter, if any, is ignored), under an advisory lock so that two callers do not race,
// and grants the roles plinth_writer and plinth_reader what read-write and read-only use
// need (making them where this role may). `done` tells what was done.
store::Result InitServer(std::string_view address, std::string& done);

class ServerStore final : public store::RowStore {
 public:
  // Parses the address and connects; the schema is checked before anything is read. With
  // `makeSchema`, a database without the schema gets it first (as InitServer does) when the
  // role may make it; otherwise such a database is refused naming server-init.
  static std::unique_ptr<ServerStore> Connect(std::string_view address, store::Result& failure,
                                              bool makeSchema = false);

  std::string DisplayName() const override { return address_.Display; }
  store::Result Open(databases::Database& db, const databases::EntityFactory& factory) override;
  // Writes what changed since the drawing was opened or last saved here. A save whose
  // outcome was left unknown (the connection lost after COMMIT, and the server not reached
  // again) is looked up first: its message then begins with what became of it.
  store::Result SaveChanges(databases::Database& db) override;
  store::Result ReadRows(store::DrawingRows& rows) override;
  store::Result WriteNewDrawing(const store::DrawingRows& rows) override;

  // An entity that this client and someone else both changed since this client read it.
  struct BothChanged {
    std::uint32_t ID = 0;
    std::string Line;  // "#12 Drawing.Layer.Layer "M-Duct": changed here and by bob at 10:42:07"
  };
  // Takes in what others saved since this client last read the drawing (the rows of later
  // revisions): their rows replace the entities this client did not change, in place, and
  // this client's changes stay for the next save. For each entity both changed, `keepMine`
  // decides: true keeps this client's change (the next save then writes it over theirs),
  // false takes the server's. The undo history stays, but for the steps that touch an
  // entity someone else changed (undoing one would write an old state over theirs) and the
  // earlier steps that share an entity with those; undoing a step kept is an ordinary
  // change, whose save is refused if someone changes the row meanwhile. `taken` counts the
  // rows taken from the server. On failure `db` is as it was. A save whose outcome was left
  // unknown is looked up first; the message then says what became of it.
  store::Result CatchUp(databases::Database& db, const databases::EntityFactory& factory,
                        const std::function<bool(const BothChanged&)>& keepMine, std::size_t& taken);

  // The drawing's revision when it was opened or last saved here.
  std::int64_t Revision() const { return revision_; }
  // How many IDs each reservation takes for new entities: before Open, or it applies from
  // the next reservation on (at least 1).
  void SetIDBlock(std::uint64_t count) { idBlock_ = std::max<std::uint64_t>(count, 1); }
  // How many times this store has waited for the server's answer (for benchmarks).
  std::uint64_t RoundTrips() const { return connection_.RoundTrips(); }

  // Listens for the drawing's change notices, then calls `changed` with each revision after
  // `after` (after the drawing's current one when negative) and the entity rows it changed ("#12 Drawing.Layer.Layer "M-Duct" changed by bob
  // at 10:42:07"), until `keepGoing` answers false (asked about once a `pollMilliseconds`).
  store::Result Watch(std::int64_t after, int pollMilliseconds,
                      const std::function<void(std::int64_t revision, const std::string& line)>& changed,
                      const std::function<bool()>& keepGoing);

 private:
  explicit ServerStore(Address address) : address_(std::move(address)) {}
  store::Result Fail(const std::string& what) const;
  store::Result WriteChanges(databases::Database& db);
  // Finds out what became of a save whose outcome was left unknown, if any, and takes its
  // rows as this client's base when it went in; `earlier` then says which it was.
  store::Result SettleLostSave(std::string& earlier);
  // The server process serving a connection: its process ID, and when it started (which
  // tells it from a later process given the same ID).
  struct Backend {
    int PID = 0;
    std::string Started;  // microseconds since 1970, as the server gives them
  };
  // What became of the save `saveID`, whose connection (served by `backend`) was lost after
  // COMMIT was sent, asked on a new connection once that process has ended: its revision, 0
  // when it did not go in, or nullopt with `why` when that cannot be known now. The new
  // connection takes the place of the lost one.
  std::optional<std::int64_t> OutcomeOfLostSave(const Backend& backend, const std::string& saveID, std::string& why);
  store::Result CheckSchema();
  store::Result FindDrawing(bool mustExist);
  // Reserves the next block of IDs for new entities, in a transaction of its own.
  std::optional<databases::Database::IDRange> ReserveIDs(std::string& why);
  // Connects again when the connection was lost (a restart, the network); "" when it is
  // usable, else why not.
  std::string Reconnected();
  store::Result BeginSnapshot(std::int64_t& nextID);

  // What this client read of a row: its version and bytes (a tombstone has no bytes).
  struct Base {
    std::int64_t Version = 0;
    bool Deleted = false;
    std::string TypeKey, Data;
  };

  Address address_;
  pq::Connection connection_;
  // The server process of connection_, as found when it connected.
  Backend backend_;
  std::int64_t drawingID_ = 0;
  std::int64_t revision_ = 0;
  // The revision up to which this client has read every row (when it opened the drawing or
  // last caught up); the rows of later revisions are what a catch-up reads.
  std::int64_t seen_ = 0;
  std::unordered_map<std::uint32_t, Base> base_;
  // A save whose outcome is not known yet, with the rows it wrote at their new versions.
  struct LostSave {
    std::string SaveID;
    Backend Server;
    std::vector<std::pair<std::uint32_t, Base>> Rows;
  };
  std::optional<LostSave> lost_;
  std::uint64_t idBlock_ = kIDBlock;
  // Held while this store lives: the database's ID source answers nothing once it is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace plinth::server
