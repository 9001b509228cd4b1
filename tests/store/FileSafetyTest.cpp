// The drawing file through the tool, in child processes: interrupted saves, hot journals,
// file-size limits, another program's save, and what `new --force` may replace.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "plinth/app/SampleDrawing.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/layers/Layer.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/store/ToolProcess.h"

namespace plinth::store::test {
namespace {

namespace fs = std::filesystem;
using databases::Database;

// The sample drawing with `copies` more layers; answers the IDs of the copies.
std::vector<std::uint32_t> BigDrawing(const std::string& path, int copies) {
  // The copies are clones of the first layer found, so the sample drawing has to hold at least
  // one: front() on an empty list is undefined. The IDs come back in the order of adding, which
  // lets a test pick ids[0] and ids[1] as two different layers.
  Database db;
  app::BuildSampleDrawing(db);
  const auto layers = db.FindEntities<entities::drawing::Layer>();
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < copies; ++i) ids.push_back(db.Add(layers.front()->Clone()));
  db.EndStep();
  EXPECT_TRUE(SaveDrawing(db, path));
  return ids;
}

// A script that renames every layer of `ids` and saves.
std::string RenameScript(const std::vector<std::uint32_t>& ids, const std::string& stem) {
  // With the stem "renamed-", ID 7 gives the line "set 7 Name renamed-7". The ID in the name keeps
  // the new names distinct, and a longer stem makes each stored row larger.
  std::string script;
  for (std::uint32_t id : ids) script += "set " + std::to_string(id) + " Name " + stem + std::to_string(id) + "\n";
  return script + "save\n";
}

// The entities read go away with the local database; a caller learns only whether opening
// succeeded.
bool Opens(const std::string& path) {
  Database db;
  return static_cast<bool>(OpenDrawing(path, db, LibraryFactory()));
}

// Answers "ok" for a sound file, else the first problem SQLite reports. The initial text survives
// a failure to open, prepare or step, so a comparison with "ok" fails in those cases too.
std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // Finalizing comes before closing, because sqlite3_close refuses while a statement is alive. A
    // null statement, left by a failed prepare, is a harmless no-op.
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

// Leaves the file as a save killed midway leaves it: a hot journal beside pages already
// changed in the file.
void InterruptedWrite(const std::string& path) {
  // The writer has to be a separate process: its end drops the file locks without SQLite getting a
  // chance to roll back, and a journal counts as hot only when no live writer holds its lock.
  const pid_t pid = ::fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // With room for only two pages in the cache, the update of every row spills changed pages into
    // the file before any commit, and SQLite writes their old contents to the journal first. The
    // drawing must be large for this, hence the 2000 copies in the callers.
    sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN; UPDATE entities SET type = type || 'X';",
                 nullptr, nullptr, nullptr);
    ::_exit(0);  // no commit, no rollback
  }
  // Waiting ensures that the child has finished writing and released its locks before the journal
  // is looked for.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(fs::exists(path + "-journal"));
}

// Lists the temporary files of saves, recognised by ".saving-" anywhere in the name; an empty list
// means none was left behind.
std::vector<std::string> SavingFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const std::string& name : FileNames(dir))
    if (name.find(".saving-") != std::string::npos) names.push_back(name);
  return names;
}

TEST(FileSafety, InterruptedSaveIsRolledBackWhenTheDrawingIsNextOpened) {
  TempDir dir;
  const std::string path = dir.PathOf("d.plinth");
  BigDrawing(path, 2000);
  const auto before = StoredRows(path);
  InterruptedWrite(path);
  // The tool must be the first to open the file after the interruption. StoredRows opens it
  // through SQLite as well and would itself roll the journal back, so both the run and the journal
  // check come before the second reading.
  const ToolRun info = RunTool({"info", path});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_FALSE(fs::exists(path + "-journal"));
  EXPECT_EQ(StoredRows(path), before);
}

TEST(FileSafety, NewForceReplacesOnlyDrawingsOrEmptyFilesAndDropsTheirJournal) {
  TempDir dir;
  const std::string path = dir.PathOf("d.plinth");
  BigDrawing(path, 2000);
  InterruptedWrite(path);
  const ToolRun replaced = RunTool({"new", path, "--force"});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
  // Checked before anything else opens the file. A journal of the old drawing left beside the new
  // one could be played back into it, mixing old pages with new.
  EXPECT_FALSE(fs::exists(path + "-journal"));
  EXPECT_EQ(IntegrityOf(path), "ok");
  EXPECT_TRUE(Opens(path));
  // One more write goes through the replaced file, and its structure is checked again; the exit
  // code of this edit is not part of the test.
  const ToolRun set = RunTool({"set", path, "3", "Name", "After"});
  EXPECT_EQ(IntegrityOf(path), "ok") << set.err;

  const std::string empty = dir.PathOf("empty.plinth");
  WriteBytes(empty, "");
  EXPECT_EQ(RunTool({"new", empty, "--force"}).exitCode, 0);
  EXPECT_TRUE(Opens(empty));

  const std::string text = dir.PathOf("notes.txt");
  WriteBytes(text, "my notes\n");
  const std::string foreign = dir.PathOf("other.db");
  ExecSql(foreign, "CREATE TABLE t(x)");
  // One file is plain text and the other a valid SQLite database without a drawing in it, so being
  // a database is not enough to be replaced. The bytes are compared because a refusal must not
  // alter the file at all.
  for (const std::string& file : {text, foreign}) {
    const std::string bytes = ReadBytes(file);
    const ToolRun refused = RunTool({"new", file, "--force"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "plinth-drawing: " + file + ": not a drawing file; it was not replaced\n");
    EXPECT_EQ(ReadBytes(file), bytes);
  }
  // Covers every run above, successful and refused, since they all worked in this one directory.
  EXPECT_TRUE(SavingFiles(dir.Path()).empty());
}

TEST(FileSafety, ReadingAWalDrawingLeavesNoWalOrShmFiles) {
  TempDir dir;
  const std::string path = dir.PathOf("d.plinth");
  BigDrawing(path, 10);
  // WAL mode is recorded in the file and so holds for the processes started next. Closing this
  // last connection removes its own -wal and -shm files, so any found at the end would come from
  // the tool.
  ExecScript(path, "PRAGMA journal_mode = WAL");
  for (const char* command : {"info", "layers", "check"}) RunTool({command, path});
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_FALSE(fs::exists(path + "-shm"));
}

TEST(FileSafety, SaveOverAnotherProgramsChangeIsRefused) {
  TempDir dir;
  const std::string path = dir.PathOf("d.plinth");
  // Two copies, so that the other program and this session rename different layers: the save has
  // to be refused even though the edits do not touch the same entity.
  const std::vector<std::uint32_t> ids = BigDrawing(path, 2);
  Database session;
  ASSERT_TRUE(OpenDrawing(path, session, LibraryFactory()));
  // Another program saves between our open and our save.
  ASSERT_EQ(RunTool({"set", path, std::to_string(ids[0]), "Name", "Theirs"}).exitCode, 0);
  // Taken after the other save, because that is the content the refused save must preserve.
  const auto theirs = StoredRows(path);
  session.BeginStep("rename");
  session.FindEntity(ids[1])->SetParameter("Name", "Ours");
  session.EndStep();
  const Result r = SaveDrawingChanges(session, path);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Message, path + ": changed by another program since it was opened; not saved; the file "
                             "was left as it was");
  EXPECT_EQ(StoredRows(path), theirs);
}

// The kill points of the crash test: PLINTH_KILL_POINTS, or a few.
int KillPoints() {
  // atoi gives 0 for text that is no number, so an unset variable, "abc", "0" and "-3" all lead to
  // 12.
  const char* text = std::getenv("PLINTH_KILL_POINTS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 12;
}

TEST(FileSafety, SaveKilledAtAnyPointLeavesTheOldOrTheNewDrawing) {
  TempDir dir;
  const std::string original = dir.PathOf("original.plinth"), work = dir.PathOf("d.plinth");
  const std::vector<std::uint32_t> ids = BigDrawing(original, 3000);
  const std::string script = RenameScript(ids, "renamed-");
  const auto oldRows = StoredRows(original);
  fs::copy_file(original, work);
  // The uninterrupted run serves twice: its duration places the kill points, and its result is the
  // new state that a killed run may leave.
  const auto started = std::chrono::steady_clock::now();
  const ToolRun complete = RunTool({"run", work, "-"}, {script});
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(complete.exitCode, 0) << complete.err;
  const auto newRows = StoredRows(work);
  // If both states were equal, the comparison after each kill would prove nothing.
  ASSERT_NE(newRows, oldRows);

  const int points = KillPoints();
  int killed = 0, oldState = 0, newState = 0, midSave = 0;
  for (int k = 0; k < points; ++k) {
    // Each round starts from the untouched original. The journal has to go as well, or SQLite
    // could roll pages of the previous round back into the fresh copy.
    fs::remove(work);
    fs::remove(work + "-journal");
    fs::copy_file(original, work);
    // Spread over the whole run, more densely towards its end, where the save is.
    const double at = 0.5 + 0.6 * (k + 0.5) / points;
    const ToolRun run = RunTool({"run", work, "-"}, {script, -1, static_cast<long>(took * at)});
    if (run.signal == SIGKILL) ++killed;
    // Has to be looked at before the info run, which removes the journal by rolling it back.
    if (fs::exists(work + "-journal")) ++midSave;  // killed while the save was writing
    // The tool itself opens what the kill left (rolling back a journal of the save).
    const ToolRun info = RunTool({"info", work});
    ASSERT_EQ(info.exitCode, 0) << "kill point " << k << ": " << info.err;
    const auto rows = StoredRows(work);
    // Whole row lists are compared, so a file with only some of the layers renamed matches neither
    // state.
    ASSERT_TRUE(rows == oldRows || rows == newRows) << "kill point " << k;
    // The conditional picks the counter itself, and the increment applies to that one. The counts
    // are reported, not asserted, as they depend on timing.
    ++(rows == oldRows ? oldState : newState);
    EXPECT_EQ(IntegrityOf(work), "ok");
  }
  RecordProperty("killed", killed);
  RecordProperty("old", oldState);
  RecordProperty("new", newState);
  std::printf("kill points: %d, killed: %d (%d mid-save), old state: %d, new state: %d\n", points,
              killed, midSave, oldState, newState);
}

TEST(FileSafety, NewKilledAtAnyPointLeavesNoTemporaryFileAfterTheNextSave) {
  TempDir dir;
  const std::string path = dir.PathOf("d.plinth");
  // The file must exist before the timed run, so that the run measured replaces a drawing just as
  // the killed ones do.
  ASSERT_EQ(RunTool({"new", path}).exitCode, 0);
  const auto started = std::chrono::steady_clock::now();
  RunTool({"new", path, "--force"});
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started).count();
  for (int k = 0; k < KillPoints(); ++k) {
    // With 12 points the kills fall between 0.5 / 12, about 4%, and 11.5 / 12, about 96%, of the
    // measured time.
    RunTool({"new", path, "--force"}, {"", -1, static_cast<long>(took * (k + 0.5) / KillPoints())});
    ASSERT_EQ(RunTool({"info", path}).exitCode, 0) << "kill point " << k;
  }
  // Killed runs may leave temporary files until here; this one runs to its end, and only then must
  // the directory hold none.
  ASSERT_EQ(RunTool({"new", path, "--force"}).exitCode, 0);
  EXPECT_EQ(SavingFiles(dir.Path()), std::vector<std::string>{});
}

// A signal that ends the tool while `new` writes its file (killed as soon as the file
// appears) takes the unfinished file along; one that cannot be caught leaves it to the next
// opening of the drawing, not only to the next save.
TEST(FileSafety, NewEndedWhileWritingLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.PathOf("d.plinth");
  ASSERT_EQ(RunTool({"new", path}).exitCode, 0);
  const auto rows = StoredRows(path);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    ToolOptions options;
    options.killSignal = signal;
    options.killOnCreateIn = dir.Path().string();
    options.killOnCreate = ".saving-";
    const ToolRun run = RunTool({"new", path, "--force"}, options);
    ASSERT_TRUE(run.killedOnCreate);
    if (run.exitCode == 0) continue;  // the save was over before the signal came
    EXPECT_EQ(run.signal, signal) << run.err;
    if (signal != SIGKILL) {
      EXPECT_EQ(SavingFiles(dir.Path()), std::vector<std::string>{});
    }
    // `info` counts rows without opening the drawing; `list` opens it. A late signal may
    // have come while the frame beside it was written: its next open clears what is left.
    ASSERT_EQ(RunTool({"list", path}).exitCode, 0);
    const std::string frame = dir.PathOf("sample-frame.plinth");
    if (fs::exists(frame)) {
      ASSERT_EQ(RunTool({"list", frame}).exitCode, 0);
    }
    // The old drawing, or the whole new one when the signal came after the rename.
    EXPECT_EQ(StoredRows(path).size(), rows.size());
    EXPECT_EQ(SavingFiles(dir.Path()), std::vector<std::string>{});
  }
}

TEST(FileSafety, SavePastTheFileSizeLimitFailsClearlyAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.PathOf("d.plinth");
  const std::vector<std::uint32_t> ids = BigDrawing(path, 3000);
  const auto before = StoredRows(path);
  // The limit is the present size, so names of over 200 characters in 3000 layers cannot fit
  // without growing the file past it.
  const auto size = static_cast<long long>(fs::file_size(path));
  // In place: the journal and the grown file cannot pass the limit.
  const ToolRun inPlace =
      RunTool({"run", path, "-"}, {RenameScript(ids, std::string(200, 'n')), size});
  EXPECT_EQ(inPlace.exitCode, 1);
  EXPECT_NE(inPlace.err.find("cannot write: "), std::string::npos) << inPlace.err;
  EXPECT_NE(inPlace.err.find("the file was left as it was"), std::string::npos) << inPlace.err;
  // Exactly one line break: the failure is reported as a single line.
  EXPECT_EQ(std::count(inPlace.err.begin(), inPlace.err.end(), '\n'), 1);
  EXPECT_EQ(StoredRows(path), before);
  EXPECT_TRUE(Opens(path));
  // A new file in its place: the temporary file goes, the old one stays.
  const ToolRun replace = RunTool({"new", path, "--force"}, {"", 4096});
  EXPECT_EQ(replace.exitCode, 1);
  EXPECT_NE(replace.err.find("cannot write: "), std::string::npos) << replace.err;
  EXPECT_EQ(StoredRows(path), before);
  EXPECT_TRUE(SavingFiles(dir.Path()).empty());
}

}  // namespace
}  // namespace plinth::store::test
