/*
 * Keeps a drawing file's edit history inside the file and moves entity rows back and forth through
 * it. A save hands RecordStep the rows as they were; it compares them with the rows now in the
 * file and stores both sides of each difference, and Apply later writes one side back. Undone
 * steps sit above the others in seq order, because undo takes the highest one not undone, redo the
 * lowest undone one, and a new step first drops those undone. The steps carry the file's revision
 * mark, rewritten along with it, so a mismatch shows that the file was saved without a step.
 */
#include "plinth/host/store/UndoFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "plinth/host/store/Sqlite.h"
#include "plinth/host/store/UndoRows.h"
#include "plinth/host/tools/TextEscape.h"

namespace plinth::store {

namespace {

using sqlite::Connection;
using sqlite::Statement;

// Both parts are escaped here, so callers pass the raw path and the raw SQLite message.
Result Fail(const std::string& path, const std::string& what) {
  return Result::Failure(tools::EscapeText(path) + ": " + tools::EscapeText(what));
}

std::string NowUtc() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The text takes 20 characters and the terminator, so 32 bytes hold it.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Whether the file keeps steps at all; nullopt on an SQLite error.
std::optional<bool> HasStepTables(Connection& c) {
  // Only undo_steps is looked for: RecordStep creates the two tables together and ClearFileSteps
  // drops them together.
  Statement s(c, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'undo_steps'");
  if (!s.Ok() || s.Next() != Statement::Step::Row) return std::nullopt;
  return s.Int64(0) != 0;
}

// Runs one statement whose single parameter ?1 is `a`. A DELETE or UPDATE that matches no row also
// ends in Done, so it counts as success.
bool Run(Connection& c, const char* sql, std::int64_t a) {
  Statement s(c, sql);
  if (!s.Ok()) return false;
  s.BindInt64(1, a);
  return s.Next() == Statement::Step::Done;
}

// `where` is a fixed condition on undo_steps that uses ?1, such as "seq = ?1". The rows go first,
// because their subquery finds them through the steps that the second statement deletes.
bool DropSteps(Connection& c, const char* where, std::int64_t a) {
  const std::string rows = std::string("DELETE FROM undo_rows WHERE seq IN (SELECT seq FROM undo_steps WHERE ") + where + ")";
  const std::string steps = std::string("DELETE FROM undo_steps WHERE ") + where;
  return Run(c, rows.c_str(), a) && Run(c, steps.c_str(), a);
}

// Keeps the newest steps within the count and the size of their rows.
bool Prune(Connection& c) {
  for (;;) {
    Statement s(c,
                "SELECT (SELECT count(*) FROM undo_steps),"
                " (SELECT coalesce(sum(length(before_data) + length(after_data)), 0) FROM undo_rows),"
                " (SELECT min(seq) FROM undo_steps)");
    if (!s.Ok() || s.Next() != Statement::Step::Row) return false;
    const std::int64_t count = s.Int64(0), bytes = s.Int64(1), oldest = s.Int64(2);
    // With no steps left min(seq) is NULL and reads as 0, which names nothing to drop, so the loop
    // must end here. Otherwise each pass drops one step and measures again: 51 steps with rows
    // within the size limit lose the oldest, and the next pass stops at 50.
    if (count == 0 || (static_cast<std::size_t>(count) <= kUndoFileSteps && static_cast<std::size_t>(bytes) <= kUndoFileBytes))
      return true;
    if (!DropSteps(c, "seq = ?1", oldest)) return false;
  }
}

// Writes the rows a step replaced (undo) or wrote (redo) back, gives the file a new revision
// mark and marks the step; `name` is its name.
Result Apply(const std::string& path, std::string& name, bool undoing) {
  // Declared before the statements, so that they are finalized before the connection closes.
  Connection c;
  if (auto why = undo::OpenChecked(c, path, true)) return Result::Failure(*why);
  // The write lock is taken before anything is read, so no other connection can change the file
  // between the revision check and the writes. No transaction is open if this fails, hence no
  // rollback.
  if (!c.Exec("BEGIN IMMEDIATE")) return Fail(path, "cannot write: " + c.Error());
  const auto abandon = [&](Result r) {
    c.Exec("ROLLBACK");
    return r;
  };
  // The message is built before abandon runs, since the ROLLBACK would replace the connection's
  // last error.
  const auto sqlFailure = [&] { return abandon(Fail(path, "cannot write: " + c.Error() + "; the file was left as it was")); };
  const char* nothing = undoing ? "nothing to undo" : "nothing to redo";
  const std::optional<bool> kept = HasStepTables(c);
  if (!kept) return sqlFailure();
  if (!*kept) return abandon(Fail(path, nothing));
  // With steps 1, 2 and 3, two undos take 3 and then 2; a redo then takes 2, the lowest undone
  // one, so edits return in the order they were made.
  Statement pick(c, undoing ? "SELECT seq, name, revision FROM undo_steps WHERE undone = 0 ORDER BY seq DESC LIMIT 1"
                            : "SELECT seq, name, revision FROM undo_steps WHERE undone = 1 ORDER BY seq LIMIT 1");
  if (!pick.Ok()) return sqlFailure();
  const Statement::Step picked = pick.Next();
  if (picked == Statement::Step::Error) return sqlFailure();
  if (picked == Statement::Step::Done) return abandon(Fail(path, nothing));
  const std::int64_t seq = pick.Int64(0);
  // Copied out of the statement's view. The caller gets the name even when the revision check
  // below refuses the step.
  name = std::string(pick.Text(1));
  const std::string stepRevision(pick.Text(2));
  const std::optional<std::string> revision = undo::StoredRevision(c);
  if (!revision) return sqlFailure();
  if (*revision != stepRevision)
    return abandon(Fail(path, std::string("saved by another program since the last step; ") +
                                  (undoing ? "not undone" : "not redone") +
                                  " (history --clear drops the steps)"));
  {
    Statement rows(c, undoing ? "SELECT id, before_type, before_data FROM undo_rows WHERE seq = ?1"
                              : "SELECT id, after_type, after_data FROM undo_rows WHERE seq = ?1");
    Statement put(c, "INSERT OR REPLACE INTO entities(id, type, data) VALUES(?1, ?2, ?3)");
    Statement remove(c, "DELETE FROM entities WHERE id = ?1");
    if (!rows.Ok() || !put.Ok() || !remove.Ok()) return sqlFailure();
    rows.BindInt64(1, seq);
    for (;;) {
      const Statement::Step step = rows.Next();
      if (step == Statement::Step::Done) break;
      if (step == Statement::Step::Error) return sqlFailure();
      const std::int64_t id = rows.Int64(0);
      // A NULL type means the entity had no row on that side of the step. Undoing an added entity
      // therefore deletes its row, and redoing a removal does the same.
      Statement& target = rows.TypeOf(1) == sqlite::ColumnType::Null ? remove : put;
      target.BindInt64(1, id);
      if (&target == &put) {
        // The bound bytes belong to the current row of `rows` and are not copied, so `put` must be
        // stepped and reset before `rows` moves on.
        put.BindText(2, rows.Text(1));
        put.BindBlob(3, rows.Blob(2));
      }
      const bool done = target.Next() == Statement::Step::Done;
      target.Reset();
      if (!done) return sqlFailure();
    }
  }
  const std::string next = undo::NewRevision();
  {
    Statement mark(c, "INSERT OR REPLACE INTO meta(key, value) VALUES('Revision', ?1)");
    if (!mark.Ok() || !mark.BindText(1, next) || mark.Next() != Statement::Step::Done) return sqlFailure();
    // Every step takes the new mark, not just this one. Otherwise a second undo in a row would
    // find a different mark on its step and be refused.
    Statement steps(c, "UPDATE undo_steps SET revision = ?1");
    if (!steps.Ok() || !steps.BindText(1, next) || steps.Next() != Statement::Step::Done) return sqlFailure();
  }
  if (!Run(c, undoing ? "UPDATE undo_steps SET undone = 1 WHERE seq = ?1" : "UPDATE undo_steps SET undone = 0 WHERE seq = ?1",
           seq))
    return sqlFailure();
  if (!c.Exec("COMMIT")) return sqlFailure();
  return Result::Success();
}

}  // namespace

namespace undo {

// StoredRow here is the one with `present` from UndoRows.h. A missing row is an answer with
// `present` false; nullopt is kept for errors. Text and data are copied because the views end with
// the statement.
std::optional<StoredRow> ReadRow(Connection& c, std::uint32_t id) {
  Statement s(c, "SELECT type, data FROM entities WHERE id = ?1");
  if (!s.Ok()) return std::nullopt;
  s.BindInt64(1, id);
  StoredRow row;
  switch (s.Next()) {
    case Statement::Step::Row:
      row.present = true;
      row.type = std::string(s.Text(0));
      row.data = std::string(s.Blob(1));
      return row;
    case Statement::Step::Done: return row;
    case Statement::Step::Error: break;
  }
  return std::nullopt;
}

// `before` runs parallel to `ids`: before[i] is the row ids[i] had before the save, so it needs at
// least as many entries. This neither begins nor ends a transaction; that stays with the caller,
// also on an error.
std::optional<std::string> RecordStep(Connection& c, const std::string& name, const std::vector<std::uint32_t>& ids,
                                      const std::vector<StoredRow>& before, const std::string& revisionBefore,
                                      const std::string& revisionAfter) {
  std::vector<std::pair<std::size_t, StoredRow>> changed;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::optional<StoredRow> after = ReadRow(c, ids[i]);
    if (!after) return c.Error();
    const StoredRow& was = before[i];
    // A row written again with the same type and bytes is no change. If all are like that, the
    // function returns before it touches the step tables.
    if (was.present == after->present && was.type == after->type && was.data == after->data) continue;
    changed.emplace_back(i, std::move(*after));
  }
  if (changed.empty()) return std::nullopt;
  std::string sql = std::string(kStepsTable) + ";" + kRowsTable + ";";
  const std::optional<bool> kept = HasStepTables(c);
  if (!kept) return c.Error();
  if (!*kept && !c.Exec(sql.c_str())) return c.Error();
  // No redo after a new edit; and steps made before another program saved the file would
  // undo over its work.
  if (!DropSteps(c, "undone = ?1", 1)) return c.Error();
  {
    // One step with another mark is enough to drop them all, since the steps get their marks
    // together.
    Statement stale(c, "SELECT count(*) FROM undo_steps WHERE revision <> ?1");
    if (!stale.Ok() || !stale.BindText(1, revisionBefore) || stale.Next() != Statement::Step::Row) return c.Error();
    if (stale.Int64(0) != 0 && !c.Exec("DELETE FROM undo_rows; DELETE FROM undo_steps")) return c.Error();
  }
  Statement step(c, "INSERT INTO undo_steps(name, time, undone, revision) VALUES(?1, ?2, 0, ?3)");
  const std::string time = NowUtc();
  if (!step.Ok() || !step.BindText(1, name) || !step.BindText(2, time) || !step.BindText(3, revisionAfter) ||
      step.Next() != Statement::Step::Done)
    return c.Error();
  std::int64_t seq = 0;
  // SQLite numbers the new step one above the highest seq, so the maximum is the step just
  // inserted.
  if (!c.QueryInt("SELECT max(seq) FROM undo_steps", seq)) return c.Error();
  Statement row(c,
                "INSERT INTO undo_rows(seq, id, before_type, before_data, after_type, after_data)"
                " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  if (!row.Ok()) return c.Error();
  for (const auto& [i, after] : changed) {
    const StoredRow& was = before[i];
    row.BindInt64(1, seq);
    row.BindInt64(2, ids[i]);
    // A side without a row leaves its parameters unbound, which stores NULL, the sign Apply reads
    // as "delete the row". The Reset after each insert clears the bindings, so the previous
    // entity's values cannot slip in here.
    if (was.present) {
      row.BindText(3, was.type);
      row.BindBlob(4, was.data);
    }
    if (after.present) {
      row.BindText(5, after.type);
      row.BindBlob(6, after.data);
    }
    const bool done = row.Next() == Statement::Step::Done;
    row.Reset();
    if (!done) return c.Error();
  }
  // Then the revision the steps were made at follows the file.
  Statement steps(c, "UPDATE undo_steps SET revision = ?1");
  if (!steps.Ok() || !steps.BindText(1, revisionAfter) || steps.Next() != Statement::Step::Done) return c.Error();
  if (!Prune(c)) return c.Error();
  return std::nullopt;
}

}  // namespace undo

Result UndoFileStep(const std::string& path, std::string& name) { return Apply(path, name, true); }
Result RedoFileStep(const std::string& path, std::string& name) { return Apply(path, name, false); }

Result ListFileSteps(const std::string& path, std::vector<FileStep>& steps) {
  steps.clear();
  Connection c;
  if (auto why = undo::OpenChecked(c, path, false)) return Result::Failure(*why);
  const auto sqlFailure = [&] { return Fail(path, "cannot read: " + c.Error()); };
  // One read transaction covers both queries, so a save by another program cannot fall between a
  // step and its entity IDs. Early returns leave it open, and closing the connection ends it.
  if (!c.Exec("BEGIN")) return sqlFailure();
  const std::optional<bool> kept = HasStepTables(c);
  if (!kept) return sqlFailure();
  if (!*kept) return Result::Success();
  Statement s(c, "SELECT seq, name, time, undone FROM undo_steps ORDER BY seq");
  Statement ids(c, "SELECT id FROM undo_rows WHERE seq = ?1 ORDER BY id");
  if (!s.Ok() || !ids.Ok()) return sqlFailure();
  for (;;) {
    const Statement::Step step = s.Next();
    if (step == Statement::Step::Done) break;
    if (step == Statement::Step::Error) return sqlFailure();
    FileStep f;
    f.Number = s.Int64(0);
    f.Name = std::string(s.Text(1));
    f.Time = std::string(s.Text(2));
    f.Undone = s.Int64(3) != 0;
    ids.BindInt64(1, f.Number);
    for (;;) {
      const Statement::Step row = ids.Next();
      if (row == Statement::Step::Done) break;
      if (row == Statement::Step::Error) return sqlFailure();
      f.Entities.push_back(static_cast<std::uint32_t>(ids.Int64(0)));
    }
    // The statement must be reset before the next step's number can be bound.
    ids.Reset();
    steps.push_back(std::move(f));
  }
  c.Exec("COMMIT");
  return Result::Success();
}

Result ClearFileSteps(const std::string& path) {
  Connection c;
  if (auto why = undo::OpenChecked(c, path, true)) return Result::Failure(*why);
  if (!c.Exec("BEGIN IMMEDIATE")) return Fail(path, "cannot write: " + c.Error());
  const std::optional<bool> kept = HasStepTables(c);
  if (!kept || (*kept && !c.Exec("DROP TABLE undo_rows; DROP TABLE undo_steps")) || !c.Exec("COMMIT")) {
    // The message is taken before the ROLLBACK, as in Apply.
    const Result r = Fail(path, "cannot write: " + c.Error() + "; the file was left as it was");
    c.Exec("ROLLBACK");
    return r;
  }
  // The dropped rows' pages are given back, so that the file no longer holds their bytes.
  c.Exec("VACUUM");
  return Result::Success();
}

}  // namespace plinth::store
