// Statements stay prepared on their connection between runs; these check that a kept statement never leaks
// one run into the next.
#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_dbutils/transaction.hpp>

#include <test_support/temporary_folder.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using qm_dbutils::SQLiteAdapter;
using qm_dbutils::Transaction;
using test_support::TemporaryFolder;
using testing::HasSubstr;

// Each test gets a fresh database with one table in its own folder. The folder is declared before
// the adapter in each test, so it is destroyed after it.
SQLiteAdapter open_db(const TemporaryFolder& temp) {
    auto db = SQLiteAdapter::open("cache", temp.path().string(), {{"cache", [] {
                                                                       return std::vector<std::string>{
                                                                           "CREATE TABLE item (id TEXT PRIMARY KEY, "
                                                                           "note TEXT);"};
                                                                   }}});
    // ASSERT macros need a function returning void, so the failure is recorded with ADD_FAILURE
    // and the error text.
    if (db.is_error())
        ADD_FAILURE() << db.error().text();
    return std::move(db).value();
}

// Sharing one text makes the runs repeat the very same SQL, which is what lets a kept statement be
// used again.
constexpr std::string_view kInsert = "INSERT INTO item (id, note) VALUES (?, ?);";
constexpr std::string_view kById = "SELECT note FROM item WHERE id = ?;";

TEST(StatementCache, a_kept_statement_runs_again_with_new_values_and_after_a_failure) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_db(temp);
    ASSERT_TRUE(db.execute(kInsert, {"a", "first"}).has_value());
    // The key "a" is taken, so this run fails halfway through the life of the statement; the
    // insert of "b" below must still work.
    const auto conflict = db.execute(kInsert, {"a", "again"});
    ASSERT_TRUE(conflict.is_error());
    EXPECT_THAT(conflict.error().text(), HasSubstr("UNIQUE constraint failed"));
    ASSERT_TRUE(db.execute(kInsert, {"b", nullptr}).has_value());

    EXPECT_EQ(db.fetch_optional(kById, {"a"}).value()->get<std::string>("note").value(), "first");
    // The outer value() is the query's result and the inner one the column's. A null here shows
    // that "again" did not stay bound from the failed run.
    EXPECT_EQ(db.fetch_optional(kById, {"b"}).value()->get<std::optional<std::string>>("note").value(), std::nullopt);
    // Finding no row is a success holding an empty optional, not an error.
    EXPECT_FALSE(db.fetch_optional(kById, {"c"}).value().has_value());
    // Counts are the statement's own, not left over from an earlier run.
    EXPECT_EQ(db.execute("UPDATE item SET note = ? WHERE id = ?;", {"x", "a"}).value(), 1U);
    // The same SQL has just changed one row, so a stale count would read 1 here.
    EXPECT_EQ(db.execute("UPDATE item SET note = ? WHERE id = ?;", {"x", "zzz"}).value(), 0U);
}

TEST(StatementCache, a_query_stopped_at_its_first_row_holds_no_lock_afterwards) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_db(temp);
    ASSERT_TRUE(db.execute(kInsert, {"a", "1"}).has_value());
    ASSERT_TRUE(db.execute(kInsert, {"b", "2"}).has_value());
    auto tx = Transaction::begin(db).value();
    // Two rows match but one is asked for, so the query stops with a row still unread.
    ASSERT_TRUE(tx.fetch_optional("SELECT id FROM item ORDER BY id;").value().has_value());
    // A statement left mid-way would keep the table busy ("database table is locked").
    const auto dropped = tx.execute("DROP TABLE item;");
    EXPECT_TRUE(dropped.has_value()) << dropped.error().text();
    // The commit comes first because an open write transaction would hold back the checkpoint.
    ASSERT_TRUE(tx.commit().has_value());
    // The WAL empties fully only when no statement of any connection is still reading.
    EXPECT_TRUE(db.sqlite_checkpoint().has_value());
}

TEST(StatementCache, a_kept_statement_follows_a_schema_change) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_db(temp);
    auto tx = Transaction::begin(db).value();
    ASSERT_TRUE(tx.execute(kInsert, {"a", "1"}).has_value());
    // The first run sees two columns, id and note; the same text runs again after the table has
    // changed.
    ASSERT_TRUE(tx.fetch_optional("SELECT * FROM item;").value()->get<std::string>("id").has_value());
    ASSERT_TRUE(tx.execute("ALTER TABLE item ADD COLUMN price REAL DEFAULT 2.5;").has_value());
    // The row was inserted before the column existed, so price must come from the default, 2.5.
    const auto row = tx.fetch_optional("SELECT * FROM item;").value();
    EXPECT_EQ(row->get<double>("price").value(), 2.5);
}

TEST(StatementCache, more_statements_than_it_keeps_all_run) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_db(temp);
    auto tx = Transaction::begin(db).value();
    // The second round repeats all 100 texts, including those no longer kept. Selecting i itself
    // shows a mix-up: "SELECT 7 AS n;" must give 7.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 100; ++i) {
            const auto row = tx.fetch_optional("SELECT " + std::to_string(i) + " AS n;").value();
            ASSERT_EQ(row->get<std::int64_t>("n").value(), i);
        }
    }
}

}  // namespace
