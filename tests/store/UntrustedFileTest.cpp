// A drawing file is outside input: its schema is checked before anything is read, it runs
// none of its own SQL, and messages quote nothing from it unescaped.

#include <gtest/gtest.h>

#include "plinth/host/store/DrawingFile.h"
#include "tests/store/StoreTestSupport.h"

namespace plinth::store::test {
namespace {

using databases::Database;

// Saves an AllTypes entity as row 3 and a note as row 20; the tests below address these IDs in
// their SQL and lookups. The file lives only as long as the caller's TempDir. A failed save is
// reported with EXPECT, as ASSERT cannot be used in a function that returns a value.
std::string SavedDrawing(const TempDir& dir) {
  Database db;
  db.AddWhileOpening(FilledAllTypes(0), 3);
  db.AddWhileOpening(Note("twenty"), 20);
  const std::string path = dir.PathOf("d.plinth");
  const Result r = SaveDrawing(db, path);
  EXPECT_TRUE(r) << r.Message;
  return path;
}

// Each case alters a freshly saved file and then tries both operations: opening must leave the
// database empty, and saving over the file must leave its bytes as they were.
TEST(UntrustedFile, AnythingBesideOurTwoTablesIsRefusedBeforeAnyRowIsRead) {
  const struct {
    const char* what;
    const char* sql;
  } cases[] = {
      {"trigger that rewrites another row on save",
       "CREATE TRIGGER t AFTER UPDATE ON entities BEGIN "
       "UPDATE entities SET data = x'00' WHERE id = 3; INSERT INTO meta VALUES('x', 'y'); END"},
      {"trigger on insert", "CREATE TRIGGER t AFTER INSERT ON entities BEGIN DELETE FROM meta; END"},
      {"recursive view in place of the table",
       "ALTER TABLE entities RENAME TO e2; CREATE VIEW entities AS WITH RECURSIVE n(i) AS "
       "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS id, 'Test.Store.Note' AS type, "
       "x'' AS data FROM n"},
      {"view beside the tables", "CREATE VIEW v AS SELECT 1"},
      {"index", "CREATE INDEX i ON entities(type)"},
      {"extra table", "CREATE TABLE extra(x)"},
      {"extra column", "ALTER TABLE entities ADD COLUMN more TEXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = SavedDrawing(dir);
    ExecScript(path, c.sql);
    // Read after the script has run, so the later comparison covers the altered file and not the
    // one first saved.
    const std::string before = ReadBytes(path);

    Database db;
    const Result opened = OpenDrawing(path, db, TestFactory());
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.Message, path + ": not a drawing file");
    EXPECT_EQ(db.Count(), 0u);

    // A separate database that never opened this path, so the refusal has to come from what the
    // file holds.
    Database other;
    other.Add(Note("mine"));
    const Result saved = SaveDrawing(other, path);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.Message, path + ": not a drawing file; it was not overwritten");
    EXPECT_EQ(ReadBytes(path), before);
  }
}

// A small marker-management row whose every classification claims a million tabs: opening
// and saving stay in proportion to the row.
TEST(UntrustedFile, NestedListCountsInARowCannotMultiplyTheWork) {
  TempDir dir;
  const std::string path = SavedDrawing(dir);
  tools::Dictionary row;
  tools::DictionaryWriter w(row);
  // The row holds 1 + 400 * 2 = 801 entries but claims 400 * 1000000 tabs. The bound below is 8 *
  // 801 + 4096 = 10504 entries, far less than the claimed counts would produce if they were taken
  // at their word.
  constexpr int kClassifications = 400;
  w.WriteInt32("Classification.Count", kClassifications);
  for (int i = 0; i < kClassifications; ++i) {
    const std::string p = "Classification." + std::to_string(i) + ".";
    w.WriteInt32(p + "Tab.Count", 1'000'000);
    w.WriteInt32(p + "Tab.0.Key.Count", 1'000'000);
  }
  const std::string encoded = row.Encode();
  ExecSql(path, "INSERT INTO entities(id, type, data) VALUES(50, 'Drawing.Marker.MarkerManagement', ?1)",
          &encoded);
  Database db;
  const Result r = OpenDrawing(path, db, LibraryFactory());
  ASSERT_TRUE(r) << r.Message;
  tools::Dictionary written;
  tools::DictionaryWriter out(written);
  db.FindEntity(50)->WriteStored(out);
  EXPECT_LE(written.Count(), 8 * row.Count() + 4096);
}

TEST(UntrustedFile, MessagesEscapeWhatTheFileNames) {
  TempDir dir;
  const std::string path = SavedDrawing(dir);
  // A schema statement that SQLite cannot parse, naming a table with a newline in it.
  ExecScript(path,
             "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE "
             "entities(id INTEGER PRIMARY KEY, \"a\nb\" BLOB, ' WHERE name = 'entities'");
  Database db;
  const Result r = OpenDrawing(path, db, TestFactory());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Message.find('\n'), std::string::npos) << r.Message;

  // No file of this name exists, so the message under test quotes the path. A newline becomes \n,
  // and the bytes 1 and 27 become \x01 and \x1B with upper-case digits.
  const std::string odd = dir.PathOf("line\nbreak\x01\x1b.plinth");
  const Result missing = OpenDrawing(odd, db, TestFactory());
  EXPECT_EQ(missing.Message.find('\n'), std::string::npos);
  EXPECT_NE(missing.Message.find("line\\nbreak\\x01\\x1B.plinth"), std::string::npos) << missing.Message;
}

}  // namespace
}  // namespace plinth::store::test

namespace plinth::store::test {
namespace {

// Keys of a newer version, inside rows of classes this version knows, survive every save.
TEST(UnreadKeys, AreWrittenBackAfterTheEntitysOwnKeys) {
  TempDir dir;
  const std::string path = SavedDrawing(dir);
  tools::Dictionary note;
  tools::DictionaryWriter w(note);
  // The unread keys stand on both sides of Note.Text, so the order expected after a save, own key
  // first and then the others in their old order, differs from the order put in.
  w.WriteString("Note.Future", "from a newer version");
  w.WriteString("Note.Text", "twenty");
  w.WriteInt32("Note.Future.Count", 2);
  const std::string encoded = note.Encode();
  ExecSql(path, "UPDATE entities SET data = ?1 WHERE id = 20", &encoded);

  // The second pass opens the file that the first one saved, so the keys have to survive two saves
  // in a row.
  for (const bool changesOnly : {false, true}) {
    SCOPED_TRACE(changesOnly ? "changed rows" : "full save");
    Database db;
    ASSERT_TRUE(OpenDrawing(path, db, TestFactory()));
    auto& e = dynamic_cast<NoteEntity&>(*db.FindEntity(20));
    db.BeginStep("edit");
    e.Backup();
    // The full save runs with the same text as before, the save of changed rows with a new one, so
    // that the row really differs.
    e.text = changesOnly ? "changed" : "twenty";
    db.EndStep();
    ASSERT_TRUE(changesOnly ? SaveDrawingChanges(db, path) : SaveDrawing(db, path));
    tools::Dictionary stored;
    ASSERT_TRUE(stored.Decode(RowData(path, 20)));
    ASSERT_EQ(stored.Count(), 3u);
    EXPECT_EQ(stored.At(0).Key, "Note.Text");
    EXPECT_EQ(stored.At(1).Key, "Note.Future");
    EXPECT_EQ(stored.At(2).Key, "Note.Future.Count");
    // A copy keeps them; undo snapshots do not lose them.
    EXPECT_TRUE(e.Clone()->HasUnreadEntries());
  }
}

}  // namespace
}  // namespace plinth::store::test
