/*
 * Saves drawings into a folder of their own, alters the SQLite rows behind the program's back, and
 * checks what opening and saving then do. SavedDrawing supplies the usual starting file, ExecSql
 * and RowData reach its rows directly, and a second Database opens the result to show what was
 * really stored. Files and rows are compared as raw bytes, so even a harmless rewrite fails a
 * test. Failure cases also check that the database stays empty after a failed open, and keeps its
 * unsaved changes after a failed save.
 */
#include "plinth/host/store/DrawingFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "plinth/host/store/UnknownEntity.h"
#include "tests/store/StoreTestSupport.h"

namespace plinth::store::test {
namespace {

namespace fs = std::filesystem;
using databases::Database;

class DrawingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID separates test processes running side by side, and the counter separates the
    // tests within one process.
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("plinth-store-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // A process ID can come round again, so a folder left by an earlier run that never reached
    // TearDown is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // A saved drawing with entities 3 (AllTypes), 17 (AllTypes) and 20 (Note).
  std::string SavedDrawing(const std::string& name = "d.plinth") {
    // The IDs have gaps on purpose: a save or open that renumbered entities would show. The
    // highest is 20, so the next ID given is 21.
    Database db;
    db.AddWhileOpening(FilledAllTypes(0), 3);
    db.AddWhileOpening(FilledAllTypes(1), 17);
    db.AddWhileOpening(Note("twenty"), 20);
    const std::string path = PathOf(name);
    const Result r = SaveDrawing(db, path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(r.Ok) << r.Message;
    return path;
  }

  fs::path dir_;
};

// Keeps the order in which the database lists its entities, so comparing the vectors checks order
// as well as membership.
std::vector<std::uint32_t> IDsOf(const Database& db) {
  std::vector<std::uint32_t> ids;
  for (const auto* e : db.Entities()) ids.push_back(e->ID());
  return ids;
}

TEST_F(DrawingFileTest, RoundTripKeepsIDsTypesAndEveryValueBit) {
  constexpr std::uint32_t kMaxID = std::numeric_limits<std::uint32_t>::max();
  Database db;
  // The length of 8 is needed: built from the literal alone, the string would end at the nul and
  // hold just "with".
  const std::uint32_t added = db.Add(Note(std::string("with\0nul", 8)));
  auto special = FilledAllTypes(2);
  // The payload bits would be lost by code that stored any NaN as the standard one. NaN never
  // equals itself, so the check below compares bits.
  special->single = std::bit_cast<float>(0x7fc00123u);  // NaN with a payload
  // Negative zero compares equal to zero, so the sign is tested with signbit afterwards.
  special->real = -0.0;
  special->text.clear();
  db.AddWhileOpening(FilledAllTypes(0), 3);
  db.AddWhileOpening(std::move(special), 17);
  // The largest 32-bit ID would come back negative or cut short if it passed through a signed
  // 32-bit value.
  db.AddWhileOpening(FilledAllTypes(5), kMaxID);
  // There must be changes before the save, or finding none after it would prove nothing.
  ASSERT_FALSE(db.Changes().IsEmpty());

  const std::string path = PathOf("d.plinth");
  const Result saved = SaveDrawing(db, path);
  ASSERT_TRUE(saved.Ok) << saved.Message;
  EXPECT_EQ(db.Document().FileName(), path);
  EXPECT_TRUE(db.Changes().IsEmpty());
  EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"d.plinth"});  // no temporary left
  EXPECT_EQ(PragmaValue(path, "application_id"), kApplicationID);
  EXPECT_EQ(PragmaValue(path, "user_version"), kFormatVersion);

  // Taken before the open, to show that reading a drawing leaves its file untouched.
  const std::string bytes = ReadBytes(path);
  Database reopened;
  const Result opened = OpenDrawing(path, reopened, TestFactory());
  ASSERT_TRUE(opened.Ok) << opened.Message;
  EXPECT_EQ(ReadBytes(path), bytes) << "opening changed the file";
  EXPECT_EQ(reopened.Document().FileName(), path);
  EXPECT_TRUE(reopened.Changes().IsEmpty());

  EXPECT_EQ(IDsOf(reopened), (std::vector<std::uint32_t>{added, 3, 17, kMaxID}));
  for (auto* e : db.Entities()) {
    auto* back = reopened.FindEntity(e->ID());
    ASSERT_NE(back, nullptr) << e->ID();
    EXPECT_EQ(back->EntityType(), e->EntityType()) << e->ID();
    // Comparing encodings covers every stored value at once, including the NaN that an ordinary
    // comparison would reject.
    EXPECT_EQ(EncodedOf(*back), EncodedOf(*e)) << e->ID();
  }
  auto* nan = dynamic_cast<AllTypesEntity*>(reopened.FindEntity(17));
  ASSERT_NE(nan, nullptr);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nan->single), 0x7fc00123u);
  EXPECT_TRUE(std::signbit(nan->real));
  // Entities loaded from a file are told they were added by opening, not by a user's edit.
  EXPECT_EQ(nan->addEvent, databases::DatabaseEventArg::AddOpening);
  EXPECT_EQ(dynamic_cast<NoteEntity*>(reopened.FindEntity(added))->text, std::string("with\0nul", 8));
}

TEST_F(DrawingFileTest, EmptyDrawingRoundTrips) {
  Database db;
  const std::string path = PathOf("empty.plinth");
  ASSERT_TRUE(SaveDrawing(db, path).Ok);
  // The second save finds the file already there and so takes the path that overwrites a drawing.
  ASSERT_TRUE(SaveDrawing(db, path).Ok);  // in place
  Database reopened;
  const Result r = OpenDrawing(path, reopened, TestFactory());
  EXPECT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(reopened.Count(), 0u);
}

TEST_F(DrawingFileTest, UnknownTypeKeyRowsAreKeptByteForByte) {
  const std::string path = SavedDrawing();
  // The same dictionary with its entry count in a longer form than ours: a program that
  // re-encoded the values would write different bytes.
  const std::string stored = RowData(path, 20);
  // The replacement below assumes that the count is one entry held in a single byte.
  ASSERT_EQ(stored[1], '\x01');
  // 0x81 carries the value 1 and says another byte follows; 0x00 adds nothing, so the count is
  // still 1 in two bytes. The explicit length keeps the nul in the string.
  const std::string foreign = stored.substr(0, 1) + std::string("\x81\x00", 2) + stored.substr(2);
  ExecSql(path, "UPDATE entities SET data = ?1 WHERE id = 20", &foreign);

  Database db;
  // With notes unknown to the factory, row 20 has to be held as an UnknownEntity instead of
  // failing the open.
  const Result opened = OpenDrawing(path, db, TestFactory(/*knowNotes=*/false));
  ASSERT_TRUE(opened.Ok) << opened.Message;
  auto* unknown = dynamic_cast<UnknownEntity*>(db.FindEntity(20));
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->EntityType(), NoteEntity::TypeKey);
  EXPECT_EQ(unknown->Encoded(), foreign);
  // A copy must keep both the type key and the raw bytes, or saving the copy would lose the
  // foreign form.
  auto clone = unknown->Clone();
  EXPECT_EQ(clone->EntityType(), NoteEntity::TypeKey);
  EXPECT_EQ(dynamic_cast<UnknownEntity&>(*clone).Encoded(), foreign);
  // Its values can still be listed.
  tools::Dictionary listed;
  tools::DictionaryWriter writer(listed);
  unknown->Write(writer);
  std::string text;
  tools::DictionaryReader reader(listed);
  EXPECT_TRUE(reader.ReadString("Note.Text", text));
  EXPECT_EQ(text, "twenty");

  // Saves to a new file and then in place, since both ways of writing must pass the stored bytes
  // through unchanged.
  const std::string copy = PathOf("copy.plinth");
  ASSERT_TRUE(SaveDrawing(db, copy).Ok);
  ASSERT_TRUE(SaveDrawing(db, path).Ok);
  EXPECT_EQ(RowData(copy, 20), foreign);
  EXPECT_EQ(RowData(path, 20), foreign);
  EXPECT_EQ(FileNames(dir_), (std::vector<std::string>{"copy.plinth", "d.plinth"}));

  Database known;
  // A program that does know the type reads the longer count as well, so the kept row is still
  // usable.
  ASSERT_TRUE(OpenDrawing(copy, known, TestFactory()).Ok);
  EXPECT_EQ(dynamic_cast<NoteEntity&>(*known.FindEntity(20)).text, "twenty");
}

TEST_F(DrawingFileTest, ForeignFilesAreNeitherOpenedNorOverwritten) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  // The last two cases each have half of what marks a drawing: one has an entities table without
  // the application ID, the other the ID without any tables. Neither half is enough.
  const Case cases[] = {
      {"text file", [](const std::string& p) { WriteBytes(p, "Viewport.Scale = 100\n"); }},
      {"empty file", [](const std::string& p) { WriteBytes(p, ""); }},
      {"foreign SQLite database",
       [](const std::string& p) { ExecSql(p, "CREATE TABLE entities(id, type, data)"); }},
      {"SQLite file with our ID and no tables",
       [](const std::string& p) { ExecSql(p, "PRAGMA application_id = 1347178068"); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("foreign" + std::to_string(++n));
    c.make(path);
    const std::string bytes = ReadBytes(path);

    Database db;
    const Result opened = OpenDrawing(path, db, TestFactory());
    EXPECT_FALSE(opened.Ok);
    EXPECT_EQ(opened.Message, path + ": not a drawing file");
    EXPECT_EQ(db.Count(), 0u);
    EXPECT_EQ(db.Document().FileName(), "");

    // Gives the database an unsaved change, which the refused save must not mark as saved.
    db.Add(Note("mine"));
    const Result saved = SaveDrawing(db, path);
    EXPECT_FALSE(saved.Ok);
    EXPECT_EQ(saved.Message, path + ": not a drawing file; it was not overwritten");
    EXPECT_FALSE(db.Changes().IsEmpty()) << "a failed save marked the database saved";
    EXPECT_EQ(ReadBytes(path), bytes);
  }
}

TEST_F(DrawingFileTest, NewerFormatIsNeitherOpenedNorOverwritten) {
  const std::string path = SavedDrawing();
  // The file is otherwise a good drawing, so the version alone causes the refusal. 7 is above the
  // highest readable format, 1, and the message names both.
  ExecSql(path, "PRAGMA user_version = 7");
  const std::string bytes = ReadBytes(path);

  Database db;
  const Result opened = OpenDrawing(path, db, TestFactory());
  EXPECT_EQ(opened.Message, path + ": made by a newer version (format 7, this program reads up to 1)");
  EXPECT_EQ(db.Count(), 0u);

  db.Add(Note("mine"));
  const Result saved = SaveDrawing(db, path);
  EXPECT_EQ(saved.Message, path +
                               ": made by a newer version (format 7, this program reads up to 1); "
                               "it was not overwritten");
  // Overwriting would lose whatever the newer format holds, so the refused save must not touch a
  // byte.
  EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(DrawingFileTest, DamagedRowIsNamedAndNothingIsLoaded) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> damage;
    const char* reason;
  };
  // Every case damages row 17, which has a good row on either side. The first three break the
  // encoded values, and the others break the column's storage type or the type key.
  const Case cases[] = {
      {"truncated blob",
       [](const std::string& p) {
         std::string data = RowData(p, 17);
         // Cutting three bytes off the end leaves the last value shorter than its stated length.
         data.resize(data.size() - 3);
         ExecSql(p, "UPDATE entities SET data = ?1 WHERE id = 17", &data);
       },
       "truncated value"},
      {"unknown value type",
       [](const std::string& p) {
         std::string data = RowData(p, 17);
         data[2] = 'c';  // type byte of the first entry
         ExecSql(p, "UPDATE entities SET data = ?1 WHERE id = 17", &data);
       },
       "unknown value type"},
      {"empty blob",
       [](const std::string& p) {
         // A blob of no bytes is damage, unlike an encoded dictionary without entries, which still
         // has bytes.
         const std::string empty;
         ExecSql(p, "UPDATE entities SET data = ?1 WHERE id = 17", &empty);
       },
       "empty value data"},
      {"data stored as text",
       [](const std::string& p) { ExecSql(p, "UPDATE entities SET data = 'abc' WHERE id = 17"); },
       "entity data is not a blob"},
      {"type key stored as a blob",
       [](const std::string& p) { ExecSql(p, "UPDATE entities SET type = x'4142' WHERE id = 17"); },
       "type key is not text"},
      {"empty type key",
       [](const std::string& p) { ExecSql(p, "UPDATE entities SET type = '' WHERE id = 17"); },
       "empty type key"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = SavedDrawing("damaged" + std::to_string(++n));
    c.damage(path);
    const std::string bytes = ReadBytes(path);

    Database db;
    const Result r = OpenDrawing(path, db, TestFactory());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message, path + ": entity row 17 is damaged: " + c.reason);
    // Row 3 is good and comes before the damaged one, so a count of 0 shows that a failed open
    // also drops what it had already read.
    EXPECT_EQ(db.Count(), 0u) << "row 3 stayed loaded";
    EXPECT_EQ(db.Document().FileName(), "");
    EXPECT_EQ(ReadBytes(path), bytes);
  }
}

TEST_F(DrawingFileTest, ExceptionInReadFailsTheOpenCleanly) {
  const std::string path = SavedDrawing();
  // A valid encoding without entries gets past decoding, so the failure comes from the entity's
  // own Read throwing.
  const std::string emptyDictionary = tools::Dictionary().Encode();
  ExecSql(path, "INSERT INTO entities(id, type, data) VALUES(30, 'Test.Store.Throwing', ?1)",
          &emptyDictionary);
  Database db;
  const Result r = OpenDrawing(path, db, TestFactory());
  EXPECT_EQ(r.Message, path + ": entity row 30 could not be read: bad state");
  // Rows 3, 17 and 20 are readable, but one exception still leaves the database empty.
  EXPECT_EQ(db.Count(), 0u);
}

TEST_F(DrawingFileTest, OpenNeedsAnEmptyDatabase) {
  const std::string path = SavedDrawing();
  Database db;
  db.Add(Note("unsaved work"));
  const Result r = OpenDrawing(path, db, TestFactory());
  EXPECT_EQ(r.Message, path + ": cannot open: the database already holds entities");
  // The refusal comes before anything is touched, so the unsaved note is still there.
  EXPECT_EQ(db.Count(), 1u);
}

TEST_F(DrawingFileTest, PathsThatCannotBeOpenedOrWrittenAreReported) {
  // A plain file and a folder stand where the cases below need a parent directory and a drawing.
  WriteBytes(dir_ / "plain", "x");
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"/nonexistent-plinth-dir/x.plinth", "No such file or directory"},
      {PathOf("missing.plinth"), "No such file or directory"},  // open only
      {PathOf("plain") + "/x.plinth", "Not a directory"},  // the parent is a file: fails as root
      {PathOf("folder"), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Database db;
    const Result opened = OpenDrawing(c.path, db, TestFactory());
    EXPECT_EQ(opened.Message, c.path + ": cannot open: " + c.reason);

    if (c.path == PathOf("missing.plinth")) continue;  // saving there is a plain save-as
    db.Add(Note("unsaved"));
    const Result saved = SaveDrawing(db, c.path);
    EXPECT_EQ(saved.Message, c.path + ": cannot write: " + c.reason);
    // The failed path must not become the document's name, or a later save would go to it.
    EXPECT_EQ(db.Document().FileName(), "");
    EXPECT_FALSE(db.Changes().IsEmpty());
  }
  // Just the two entries made above remain, so no failed save left a temporary file or journal.
  EXPECT_EQ(FileNames(dir_), (std::vector<std::string>{"folder", "plain"}));
}

// Entities whose row cannot be written, added under ID 90 after rows that were written.
struct FailingCase {
  const char* what;
  // A function rather than an entity, because each test hands ownership to its database and needs
  // a fresh one.
  std::function<std::unique_ptr<databases::DbEntity>()> make;
  // Holds the shared part of the message; the tests add the path in front and, for a save in
  // place, the note that the file was left alone.
  const char* reason;
};
const FailingCase kFailingCases[] = {
    {"Write throws", [] { return std::make_unique<ThrowingEntity>(); },
     "entity 90 (Test.Store.Throwing) could not be written: disk on fire"},
    {"no type key", [] { return std::make_unique<NamelessEntity>(); },
     "entity 90 has no type key"},
};

TEST_F(DrawingFileTest, FailedSaveInPlaceLeavesTheFileAsItWas) {
  for (const FailingCase& c : kFailingCases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, under the same name, after the last round removed it.
    const std::string path = SavedDrawing();
    const std::string bytes = ReadBytes(path);
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, TestFactory()).Ok);
    auto& note = dynamic_cast<NoteEntity&>(*db.FindEntity(20));
    // Backup goes before the edit, so that the snapshot holds the old text.
    note.Backup();
    note.text = "edited";
    db.Delete(3);
    db.Add(Note("new"));
    // The edit, the deletion and the new note give the save real work to take back. ID 90 is above
    // the others, so the failure comes after rows have been written.
    db.AddWhileOpening(c.make(), 90);

    const Result r = SaveDrawing(db, path);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message, path + ": " + c.reason + "; the file was left as it was");
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"d.plinth"});  // no journal left
    EXPECT_FALSE(db.Changes().IsEmpty());

    Database check;
    ASSERT_TRUE(OpenDrawing(path, check, TestFactory()).Ok);
    // The deleted entity 3 is back, the new note is absent and entity 20 has its old text, so none
    // of the partial save stayed.
    EXPECT_EQ(IDsOf(check), (std::vector<std::uint32_t>{3, 17, 20}));
    EXPECT_EQ(dynamic_cast<NoteEntity&>(*check.FindEntity(20)).text, "twenty");
    fs::remove(path);
  }
}

TEST_F(DrawingFileTest, FailedSaveAsLeavesNoFileBehind) {
  for (const FailingCase& c : kFailingCases) {
    SCOPED_TRACE(c.what);
    Database db;
    db.AddWhileOpening(Note("first"), 1);
    db.AddWhileOpening(c.make(), 90);
    const std::string path = PathOf("new.plinth");
    const Result r = SaveDrawing(db, path);
    // There was no earlier file here, so the message lacks the words about leaving it as it was.
    EXPECT_EQ(r.Message, path + ": " + c.reason);
    // The half-written drawing is removed too, not just its temporary files.
    EXPECT_TRUE(FileNames(dir_).empty());
  }
}

TEST_F(DrawingFileTest, SaveChangesWritesOnlyTheChangedRows) {
  const std::string path = SavedDrawing();
  Database db;
  ASSERT_TRUE(OpenDrawing(path, db, TestFactory()).Ok);
  auto& note = dynamic_cast<NoteEntity&>(*db.FindEntity(20));
  note.Backup();
  note.text = "edited";
  db.Delete(3);
  const std::uint32_t added = db.Add(Note("new"));
  // A row the database did not change, altered behind its back: a changes-only save
  // must leave it alone.
  auto marker = FilledAllTypes(9);
  const std::string untouched = EncodedOf(*marker);
  // Done after the open, so the database still holds the old values of 17. A full save would write
  // those over this row and fail the check below.
  ExecSql(path, "UPDATE entities SET data = ?1 WHERE id = 17", &untouched);

  const Result r = SaveDrawingChanges(db, path);
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_TRUE(db.Changes().IsEmpty());
  EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"d.plinth"});

  Database check;
  ASSERT_TRUE(OpenDrawing(path, check, TestFactory()).Ok);
  // One deletion, one edit and one addition reached the file: 3 is gone, 20 stays and the new ID
  // is there.
  EXPECT_EQ(IDsOf(check), (std::vector<std::uint32_t>{17, 20, added}));
  EXPECT_EQ(RowData(path, 17), untouched);
  EXPECT_EQ(dynamic_cast<NoteEntity&>(*check.FindEntity(20)).text, "edited");
  EXPECT_EQ(dynamic_cast<NoteEntity&>(*check.FindEntity(added)).text, "new");

  // Another path gets every row.
  const std::string other = PathOf("other.plinth");
  ASSERT_TRUE(SaveDrawingChanges(db, other).Ok);
  // A new file has no rows to build on, so 17 comes from the database's own entity and not from
  // the altered row in the first file.
  EXPECT_EQ(RowData(other, 17), EncodedOf(*db.FindEntity(17)));
  EXPECT_EQ(db.Document().FileName(), other);
}

// What the next session's Add gives after the highest entity was deleted and saved.
TEST_F(DrawingFileTest, IDsOfDeletedEntitiesAreNotGivenAgainInALaterSession) {
  using Saver = std::function<Result(Database&, const std::string&)>;
  // Three ways of saving must all keep the next ID. The last writes to a new name, so the reopen
  // below asks the document for its file name instead of using path.
  const std::vector<std::pair<const char*, Saver>> savers{
      {"full", [](Database& db, const std::string& p) { return SaveDrawing(db, p); }},
      {"changed rows", [](Database& db, const std::string& p) { return SaveDrawingChanges(db, p); }},
      {"save as", [](Database& db, const std::string& p) { return SaveNewDrawing(db, p + ".new", false); }},
  };
  for (const auto& [name, save] : savers) {
    SCOPED_TRACE(name);
    const std::string path = SavedDrawing(std::string(name) + ".plinth");
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, TestFactory()).Ok);
    // With 20 gone the highest row is 17, and an ID worked out from the rows alone would be 18.
    // The expected 21 has to come from the file's own record.
    ASSERT_TRUE(db.Delete(20));
    const Result saved = save(db, path);
    ASSERT_TRUE(saved.Ok) << saved.Message;
    Database later;
    ASSERT_TRUE(OpenDrawing(db.Document().FileName(), later, TestFactory()).Ok);
    EXPECT_EQ(later.Add(Note("new")), 21u);
  }

  // An ID given and taken back within a session counts too, though no row differs.
  const std::string path = SavedDrawing("added-and-removed.plinth");
  {
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, TestFactory()).Ok);
    // The note takes 21 and is deleted before any save, so the rows end as they began and just the
    // next ID has moved, to 22.
    ASSERT_EQ(db.Add(Note("brief")), 21u);
    ASSERT_TRUE(db.Delete(21));
    ASSERT_TRUE(SaveDrawingChanges(db, path).Ok);
    // The first save stored the new next ID. The second has nothing to write and must leave the
    // file byte for byte the same.
    const std::string bytes = ReadBytes(path);
    ASSERT_TRUE(SaveDrawingChanges(db, path).Ok);
    EXPECT_EQ(ReadBytes(path), bytes) << "a save with nothing new changed the file";
  }
  Database later;
  ASSERT_TRUE(OpenDrawing(path, later, TestFactory()).Ok);
  EXPECT_EQ(later.Add(Note("new")), 22u);
}

// The next ID the file keeps against its highest row (20): files saved before it was kept,
// and values that are behind, ahead, past the last ID or not a number.
TEST_F(DrawingFileTest, OpeningTakesTheHigherOfTheKeptNextIDAndTheRows) {
  // The rows alone give 21. A missing, unreadable or lower kept value (5) falls back to that, and
  // a higher one (400) wins. A value too large for an ID means none are left, and Add gives 0.
  const struct {
    const char* sql;
    std::uint32_t added;  // the ID the next Add gives
  } cases[] = {
      {"DELETE FROM meta WHERE key = 'NextID'", 21},
      {"UPDATE meta SET value = 'twelve' WHERE key = 'NextID'", 21},
      {"UPDATE meta SET value = '' WHERE key = 'NextID'", 21},
      {"UPDATE meta SET value = '5' WHERE key = 'NextID'", 21},
      {"UPDATE meta SET value = '400' WHERE key = 'NextID'", 400},
      {"UPDATE meta SET value = '99999999999999999999' WHERE key = 'NextID'", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string path = SavedDrawing();
    ExecSql(path, c.sql);
    Database db;
    const Result opened = OpenDrawing(path, db, TestFactory());
    ASSERT_TRUE(opened.Ok) << opened.Message;
    // A bad kept value is no reason to refuse the drawing: its entities load as usual.
    EXPECT_EQ(IDsOf(db), (std::vector<std::uint32_t>{3, 17, 20}));
    EXPECT_EQ(db.Add(Note("new")), c.added);
  }
}

}  // namespace
}  // namespace plinth::store::test
