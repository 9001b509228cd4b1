#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "plinth/host/store/RowInserter.h"
#include "plinth/host/store/Sqlite.h"
#include "tests/store/StoreTestSupport.h"

namespace plinth::store::test {
namespace {

using sqlite::Connection;
using sqlite::Statement;

constexpr const char* kInsert = "INSERT INTO rows (id, type, data) VALUES (?1, ?2, ?3)";

enum class Throws { No, Std, Other };

// One run of the save pipeline over `count` rows: the encoder fails at row `encodeFails`
// (by answering, or by throwing), the insert at row `insertFails` (a CHECK on its ID); rows
// every `bigEvery` are larger than a whole batch.
struct PipelineRun {
  std::size_t count;
  std::optional<std::size_t> encodeFails;
  std::optional<std::size_t> insertFails;
  Throws throws = Throws::No;
  std::size_t bigEvery = 0;
};

std::uint32_t IdOf(std::size_t row) { return static_cast<std::uint32_t>(3 * row + 2); }
std::string TypeOf(std::size_t row) { return "T" + std::to_string(row % 7); }
std::string DataOf(std::size_t row, std::size_t bigEvery) {
  const std::size_t size = bigEvery != 0 && row % bigEvery == bigEvery - 1 ? 300 * 1024 : row % 97;
  return std::string(size, static_cast<char>('a' + row % 26));
}

// Runs the pipeline and checks what it answers and what reached the table.
void Check(const PipelineRun& run) {
  SCOPED_TRACE("rows " + std::to_string(run.count) + " encode fails at " +
               (run.encodeFails ? std::to_string(*run.encodeFails) : "-") + " insert fails at " +
               (run.insertFails ? std::to_string(*run.insertFails) : "-") +
               (run.throws == Throws::No ? "" : " (throws)") + " big every " + std::to_string(run.bigEvery));
  TempDir dir;
  Connection c;
  ASSERT_TRUE(c.Create(dir.PathOf("rows.db")));
  const std::string check =
      run.insertFails ? " CHECK (id <> " + std::to_string(IdOf(*run.insertFails)) + ")" : "";
  const std::string schema =
      "CREATE TABLE rows (id INTEGER PRIMARY KEY, type TEXT NOT NULL, data BLOB NOT NULL" + check + ")";
  ASSERT_TRUE(c.Exec(schema.c_str())) << c.Error();
  ASSERT_TRUE(c.Exec("BEGIN"));
  Statement insert(c, kInsert);
  ASSERT_TRUE(insert.Ok());

  // The encoder's own buffers, valid until its next call, as an entity's dictionary is.
  std::string type, data;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::size_t> asked;
  const RowEncoder encode = [&](std::size_t i, std::uint32_t& id, std::string_view& t,
                                std::string_view& d) -> std::optional<std::string> {
    if (inside.fetch_add(1) != 0) overlapped = true;
    asked.push_back(i);
    if (i % 61 == 0) std::this_thread::yield();  // varies who encodes next
    std::optional<std::string> why;
    id = IdOf(i);
    if (run.encodeFails && i == *run.encodeFails) {
      inside.fetch_sub(1);
      if (run.throws == Throws::Std) throw std::runtime_error("no memory for row " + std::to_string(i));
      if (run.throws == Throws::Other) throw 42;
      return "entity " + std::to_string(IdOf(i)) + " could not be written";
    }
    type = TypeOf(i);
    data = DataOf(i, run.bigEvery);
    t = type;
    d = data;
    inside.fetch_sub(1);
    return std::nullopt;
  };
  const std::optional<std::string> failure = InsertRows(c, insert, run.count, encode);

  // The first failure in row order is the one answered.
  const std::size_t encodeAt = run.encodeFails.value_or(run.count);
  const std::size_t insertAt = run.insertFails.value_or(run.count);
  const std::size_t stored = std::min({run.count, encodeAt, insertAt});
  if (stored == run.count) {
    EXPECT_FALSE(failure) << *failure;
  } else if (insertAt < encodeAt) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rfind("cannot write entity " + std::to_string(IdOf(insertAt)) + ": ", 0), 0u)
        << *failure;
  } else {
    ASSERT_TRUE(failure);
    // An exception out of the encoder is its row's failure, on whichever thread it came.
    const std::string entity = "cannot write entity " + std::to_string(IdOf(encodeAt)) + ": ";
    if (run.throws == Throws::Std) {
      EXPECT_EQ(*failure, entity + "no memory for row " + std::to_string(encodeAt));
    } else if (run.throws == Throws::Other) {
      EXPECT_EQ(failure->rfind(entity, 0), 0u) << *failure;
    } else {
      EXPECT_EQ(*failure, "entity " + std::to_string(IdOf(encodeAt)) + " could not be written");
    }
  }
  EXPECT_FALSE(overlapped.load()) << "rows were encoded on two threads at once";
  // Rows are asked for once each, in order, and none after one that could not be encoded.
  for (std::size_t k = 0; k < asked.size(); ++k) ASSERT_EQ(asked[k], k);
  EXPECT_LE(asked.size(), std::min(run.count, encodeAt + 1));
  EXPECT_GE(asked.size(), std::min(run.count, std::min(encodeAt, insertAt) + 1));

  // Exactly the rows before the first failure, each with its own bytes.
  Statement rows(c, "SELECT id, type, data FROM rows ORDER BY id");
  ASSERT_TRUE(rows.Ok());
  std::size_t k = 0;
  while (rows.Next() == Statement::Step::Row) {
    ASSERT_LT(k, stored);
    ASSERT_EQ(rows.Int64(0), IdOf(k));
    ASSERT_EQ(rows.Text(1), TypeOf(k));
    ASSERT_EQ(rows.Blob(2), DataOf(k, run.bigEvery)) << "row " << k;
    ++k;
  }
  EXPECT_EQ(k, stored);

  // Nothing stays bound: a further step binds NULLs, which the table refuses, and never
  // reads the bytes of a row that is gone.
  EXPECT_EQ(insert.Next(), Statement::Step::Error);
  insert.Reset();
  ASSERT_TRUE(c.Exec("ROLLBACK"));
}

TEST(InsertRows, AnswersTheFirstFailureInRowOrderAndStoresTheRowsBeforeIt) {
  const std::size_t few = kThreadedRows - 1, many = 5000;
  const PipelineRun runs[] = {
      {0, {}, {}},
      {1, {}, {}},
      {few, {}, {}},
      {kThreadedRows, {}, {}},
      {many, {}, {}},
      {many, {}, {}, Throws::No, 200},  // batches ended by their bytes
      {few, 500, {}},
      {few, {}, 500},
      {few, 10, {}, Throws::Std},
      {few, 10, {}, Throws::Other},
      {many, 0, {}},               // nothing encodes
      {many, many - 1, {}},        // the very last row
      {many, 512, {}},             // the first row of the second batch
      {many, 3000, {}, Throws::Std},    // a throw on the helper or the caller
      {many, 3000, {}, Throws::Other},
      {many, 7, {}, Throws::Other},
      {many, {}, 0},
      {many, {}, many - 1},
      {many, 2000, 1999},          // the insert fails first
      {many, 1999, 2000},          // the encoder fails first
      {many, 2000, 2000},          // the same row: it never reaches the insert
      {many, 4000, 100, Throws::No, 50},
  };
  for (const PipelineRun& run : runs) Check(run);
}

// Many large saves with failures at random rows, in batches of random sizes.
TEST(InsertRows, StaysInOrderUnderRandomFailures) {
  std::mt19937 random(20261223);
  for (int round = 0; round < 24; ++round) {
    PipelineRun run;
    run.count = kThreadedRows + random() % 12000;
    if (random() % 3 != 0) run.encodeFails = random() % run.count;
    if (random() % 3 == 0) run.insertFails = random() % run.count;
    run.throws = static_cast<Throws>(random() % 3);
    run.bigEvery = random() % 2 == 0 ? 0 : 20 + random() % 400;
    Check(run);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace plinth::store::test
