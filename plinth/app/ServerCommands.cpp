// Drawings on a PostgreSQL server: opening and saving an address, and the commands that
// only make sense with one (server-init, copy, watch).

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/CliSupport.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/host/store/RowStore.h"
#include "plinth/library/Registration.h"
#ifdef PLINTH_HAVE_SERVER
#include "plinth/server/Address.h"
#include "plinth/server/ServerStore.h"
#endif

namespace plinth::app {

namespace {

// Builds with the server store never use this text, hence maybe_unused; in the others it is what
// the handlers throw.
[[maybe_unused]] constexpr const char* kNoServer =
    "this plinth-drawing was built without the server store (libpq); server addresses cannot be used";

#ifdef PLINTH_HAVE_SERVER
// Turns the error result of Connect into a Failure, so callers can use the returned store without
// a null check.
std::unique_ptr<server::ServerStore> ConnectServer(const std::string& address, bool makeSchema = false) {
  store::Result failure;
  std::unique_ptr<server::ServerStore> store = server::ServerStore::Connect(address, failure, makeSchema);
  if (!store) throw Failure(failure.Message);
  return store;
}
#endif

// The store at a path or an address; a server that is written to gets its schema first
// where the role may make it.
std::unique_ptr<store::RowStore> StoreAt(const std::string& where, bool writing = false) {
  // A path never needs the server library, so files work in both kinds of build.
  if (!IsAddress(where)) return std::make_unique<store::FileRowStore>(where);
#ifdef PLINTH_HAVE_SERVER
  return ConnectServer(where, writing);
#else
  (void)writing;
  throw Failure(kNoServer);
#endif
}

// The form of a path or address for messages: an address is redacted first, then either is
// escaped. Use it wherever s.path may still be the address as typed.
std::string Shown(const std::string& where) {
#ifdef PLINTH_HAVE_SERVER
  return EscapeText(server::RedactAddress(where));
#else
  return EscapeText(where);
#endif
}

void ServerInit(Session& s, const Invocation&, std::ostream& out) {
#ifdef PLINTH_HAVE_SERVER
  // s.path is read directly because the command is registered with opensFile off, so no drawing
  // has been opened.
  if (!IsAddress(s.path)) throw UsageError(Shown(s.path) + ": not a server address (postgresql://...)");
  std::string done;
  const store::Result r = server::InitServer(s.path, done);
  if (!r) throw Failure(r.Message);
  out << Shown(s.path) << ": " << done << "\n";
#else
  (void)s;
  (void)out;
  throw Failure(kNoServer);
#endif
}

void Copy(Session& s, const Invocation& inv, std::ostream& out) {
  const std::string& target = inv.args.at(0);
  // Two plain files are refused as wrong usage. It follows that a build without the server store
  // always ends in StoreAt's failure here.
  if (!IsAddress(s.path) && !IsAddress(target))
    throw UsageError("copy takes a server address on at least one side");
  std::unique_ptr<store::RowStore> from = StoreAt(s.path);
  store::DrawingRows rows;
  // The source is read in full before the target is opened, so a source that cannot be read causes
  // neither a connection nor a new schema on the target.
  if (const store::Result r = from->ReadRows(rows); !r) throw Failure(r.Message);
  // The true lets a server target get its schema; the source above is opened without it.
  std::unique_ptr<store::RowStore> to = StoreAt(target, true);
  const store::Result written = to->WriteNewDrawing(rows);
  if (!written) throw Failure(written.Message);
  // A write whose connection was lost and that went in after all says so.
  if (!written.Message.empty()) out << written.Message << "\n";
  out << "copied " << rows.Rows.size() << (rows.Rows.size() == 1 ? " entity" : " entities") << " from "
      << Shown(s.path) << " to " << Shown(target) << "\n";
}

void Watch(Session& s, const Invocation& inv, std::ostream& out) {
#ifdef PLINTH_HAVE_SERVER
  if (!IsAddress(s.path)) throw UsageError(Shown(s.path) + ": not a server address (postgresql://...)");
  // Reads a revision option, with -1 for one not given. The whole text must be a number: "12x"
  // stops after two of three characters and is refused. Letters, an overflowing number and an
  // empty text leave v at -1 and are refused too, as is "-5".
  const auto number = [&inv](const char* option) -> std::int64_t {
    if (!inv.Has(option)) return -1;
    const std::string text = inv.Value(option);
    std::size_t used = 0;
    long long v = -1;
    try {
      v = std::stoll(text, &used);
    } catch (...) {
    }
    if (used != text.size() || v < 0) throw UsageError(std::string(option) + " takes a revision number");
    return v;
  };
  const std::int64_t after = number("--after"), until = number("--until");
  std::unique_ptr<server::ServerStore> store = ConnectServer(s.path);
  const bool json = inv.Has("--json");
  // The highest revision seen so far, which the last callback compares with --until. With --until
  // 5 watching goes on while last is below 5; without the option until is -1 and the callback
  // stays true.
  std::int64_t last = 0;
  // Without --after: from the revision the drawing has when listening starts.
  const store::Result r = store->Watch(
      after, 250,
      [&](std::int64_t revision, const std::string& line) {
        last = std::max(last, revision);
        // An indent of -1 keeps each object on one line. The replace handler substitutes bytes
        // that are not valid UTF-8, where the default would throw in the middle of the watch.
        if (json)
          out << nlohmann::ordered_json{{"revision", revision}, {"change", line}}.dump(
                     -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
        else
          out << "revision " << revision << ": " << line << "\n";
        // Flushed for each change, so a program reading through a pipe gets it at once and not
        // when a buffer fills.
        out.flush();
      },
      [&] { return until < 0 || last < until; });
  if (!r) throw Failure(r.Message);
#else
  (void)s;
  (void)inv;
  (void)out;
  throw Failure(kNoServer);
#endif
}

void CatchUpCommand(Session& s, const Invocation& inv, std::ostream& out) {
#ifdef PLINTH_HAVE_SERVER
  // Needs the connection that OpenFromServer left in the session. For a drawing opened from a file
  // the cast gives null.
  auto* server = dynamic_cast<server::ServerStore*>(s.server.get());
  if (!server) throw Failure("catch-up works on a drawing opened from a server address");
  const std::string keep = inv.Has("--keep") ? inv.Value("--keep") : "mine";
  if (keep != "mine" && keep != "theirs") throw UsageError("--keep takes mine or theirs");
  // Closes a step that may still be open before the history is counted and the server's rows are
  // taken in.
  s.db.EndStep();
  // Undo and redo steps are counted together, since either kind can be dropped. With 5 undo and 1
  // redo step before and 4 left in all afterwards, the message below says 2 were forgotten.
  const auto steps = [&s] { return s.db.History().UndoDepth() + s.db.History().RedoDepth(); };
  const std::size_t stepsBefore = steps();
  std::vector<std::string> both;
  std::size_t taken = 0;
  const store::Result r = server->CatchUp(
      s.db, entities::drawing::Registry().Factory(),
      [&](const server::ServerStore::BothChanged& b) {
        // Called for an entity changed on both sides; true keeps the local state. The lines are
        // collected and printed only after the catch-up has succeeded.
        both.push_back(b.Line);
        return keep == "mine";
      },
      taken);
  if (!r) throw Failure(r.Message);
  // A successful result can still carry a message. It goes to the notes, apart from the command's
  // own output.
  if (!r.Message.empty() && s.notes) *s.notes << "plinth-drawing: " << r.Message << "\n";
  out << "took " << taken << (taken == 1 ? " row" : " rows") << " from the server\n";
  for (const std::string& line : both) out << "  " << line << (keep == "mine" ? ": kept mine" : ": took theirs") << "\n";
  // Undoing or redoing those would write an old state over someone else's row.
  if (const std::size_t forgotten = stepsBefore - steps())
    out << "forgot " << forgotten << (forgotten == 1 ? " undo step" : " undo steps")
        << " that touched rows changed on the server\n";
#else
  (void)s;
  (void)inv;
  (void)out;
  throw Failure(kNoServer);
#endif
}

}  // namespace

// Only the start of the text counts, and case matters: anything without one of these two prefixes
// is taken as a file path.
bool IsAddress(const std::string& text) {
  return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

// Empty for a server address, and also for a bare file name, which has no parent part.
std::filesystem::path DrawingFolder(const Session& s) {
  if (IsAddress(s.path)) return {};
  return std::filesystem::path(s.path).parent_path();
}

std::string DrawingTitle(const Session& s) {
  // Only the last extension is dropped, so "plans/house.v2.plinth" gives "house.v2".
  if (!IsAddress(s.path)) return std::filesystem::path(s.path).stem().string();
#ifdef PLINTH_HAVE_SERVER
  std::string error;
  // An address that does not parse or names no drawing is no error here; it falls through to the
  // general title below.
  if (const std::optional<server::Address> address = server::ParseAddress(s.path, error))
    if (!address->Drawing.empty()) return address->Drawing;
#endif
  return "drawing";
}

// The session gets its new path and store only after Open has succeeded, so a failure leaves both
// as they were.
void OpenFromServer(Session& s, const std::string& address) {
#ifdef PLINTH_HAVE_SERVER
  const std::string shown = server::RedactAddress(address);
  s.progress.Show("plinth-drawing: opening " + shown + " ...");
  std::unique_ptr<server::ServerStore> store = ConnectServer(address);
  const store::Result r = store->Open(s.db, entities::drawing::Registry().Factory());
  s.progress.Clear();
  if (!r) throw Failure(r.Message);
  // From here on s.path holds the redacted address, fit for messages; later saves go through the
  // open store and not through this text.
  s.path = shown;
  s.server = std::move(store);
#else
  (void)s;
  (void)address;
  throw Failure(kNoServer);
#endif
}

// Call only for a session whose s.server is set, as OpenFromServer does, since it is used without
// a check.
void SaveToServer(Session& s) {
  s.progress.Show("plinth-drawing: saving " + s.path + " ...");
  const store::Result r = s.server->SaveChanges(s.db);
  // The progress line is cleared before the result is looked at, so it is gone when an error or a
  // note is shown.
  s.progress.Clear();
  if (!r) throw Failure(r.Message);
  if (!r.Message.empty() && s.notes) *s.notes << "plinth-drawing: " << r.Message << "\n";
}

// The commands are listed in every build; without the server store their handlers report that.
// Those with opensFile off take s.path and make their own store, while catch-up works on the
// session's open drawing.
std::vector<Command> ServerCommands() {
  return {
      {.name = "server-init",
       .summary = "make or update the drawings schema on a PostgreSQL server (as the database's owner)",
       .inScript = false,
       .opensFile = false,
       .handler = ServerInit},
      {.name = "copy",
       .summary = "copy a drawing between a file and a server (either way), rows unchanged",
       .arguments = {{"DST", "the file or server address to make (it must not exist yet)"}},
       .inScript = false,
       .opensFile = false,
       .handler = Copy},
      {.name = "catch-up",
       .summary = "take in what others saved to the server drawing since it was read here",
       .options = {{"--keep", "mine|theirs", "for entities changed here and there: keep which (mine when not given)"}},
       .standalone = false,
       .handler = CatchUpCommand},
      {.name = "watch",
       .summary = "print one line per changed entity as saves to a server drawing arrive",
       .options = {{"--json", "", "print one JSON object per line"},
                   {"--after", "REVISION", "first list what was saved after this revision"},
                   {"--until", "REVISION", "stop once this revision has been seen"}},
       .inScript = false,
       .opensFile = false,
       .handler = Watch},
  };
}

}  // namespace plinth::app
