/*
 * Exercises the SQLite adapter against real database files in temporary folders: opening and
 * versioned schema scripts, file permissions, values and errors, transactions, and the connection
 * pool under threads, stops and step limits. Tests usually get their adapter from a helper that
 * wraps script texts into a provider for the name "shop", then run statements and read back rows,
 * error texts or captured log lines. Where the adapter's own view would not be proof enough, a
 * test looks at the file system or opens the same file through the SQLite C interface. The log
 * capture is shared by the process, so a mark must be set before the action whose lines are read.
 */
#include <qm_dbutils/sqlite_adapter.hpp>

#include <qm_dbutils/sql_error.hpp>
#include <qm_dbutils/transaction.hpp>

#include <test_support/temporary_folder.hpp>

#include "log_capture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm_dbutils::DbScriptEntry;
using qm_dbutils::SQLiteAdapter;
using qm_dbutils::SqlParams;
using qm_dbutils::Transaction;
using test_support::LogCapture;
using test_support::TemporaryFolder;
using testing::HasSubstr;
using testing::Not;

// `IF NOT EXISTS` lets this text run over an existing table without an error, so a table left
// behind by a failed open would go unnoticed by a test that merely opens again.
const std::string kItems = "CREATE TABLE IF NOT EXISTS item (id TEXT PRIMARY KEY, note TEXT, price REAL);";
// Joined to `kItems` in one string this is one script and gives version 1; as a second list
// element it is a script of its own and gives version 2. The foreign key needs the item row to be
// there before its tag.
const std::string kTags =
    "CREATE TABLE IF NOT EXISTS tag (item_id TEXT NOT NULL, CONSTRAINT fk_tag_item FOREIGN KEY(item_id) "
    "REFERENCES item(id));";
// Counts to ? a step at a time, as column "c".
const std::string kCounting =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT count(*) AS c FROM n;";

// The lambda holds its own copy of the texts, so the entries stay usable after the argument is
// gone. The position in the list matters: a database stored at version 1 skips the first text and
// starts with the second.
std::vector<DbScriptEntry> providers(std::vector<std::string> scripts) {
    return {{"shop", [scripts] { return scripts; }}};
}

// Opens "shop" with a single default script, so a fresh database ends at version 1. Tests that
// expect the open to fail call `SQLiteAdapter::open` themselves, because an error here counts as a
// test failure.
SQLiteAdapter open_shop(const fs::path& folder, std::vector<std::string> scripts = {kItems + kTags}) {
    auto db = SQLiteAdapter::open("shop", folder.string(), providers(std::move(scripts)));
    // `ASSERT_*` cannot be used in a function that returns a value, so the failure is recorded
    // with `ADD_FAILURE`.
    if (db.is_error())
        ADD_FAILURE() << db.error().text();
    return std::move(db).value();
}

// The table name is joined into the SQL because SQLite binds values, not identifiers; pass only
// fixed names. `COUNT(*)` gives one row even for an empty table, so a missing row is a failure,
// not a zero.
std::int64_t count(const SQLiteAdapter& db, const std::string& table) {
    auto row = db.fetch_optional("SELECT COUNT(*) AS n FROM " + table + ";");
    EXPECT_TRUE(row.has_value() && row->has_value());
    return row.value()->get<std::int64_t>("n").value();
}

// Here the name is compared as a value in `sqlite_master`, so it can be bound. No row means no
// such table, while a failed query is not reported as "absent": it ends in `value()` on an error.
bool table_exists(const SQLiteAdapter& db, const std::string& table) {
    return db.fetch_optional("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?;", {table})
        .value()
        .has_value();
}

TEST(SqliteAdapter, first_open_creates_folder_file_version_table_and_schema) {
    TemporaryFolder temp;
    // Characters that a URL form of the path would take apart.
    const fs::path folder = temp.path() / "data?x=1#frag%20" / "db";
    // Marked before the open, so that the lines checked at the end come from this open and not
    // from an earlier test in the same process.
    LogCapture::instance().mark();

    const SQLiteAdapter db = open_shop(folder);

    const fs::path file = folder / qm_dbutils::database_file_name("shop");
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(file.filename().string().size(), 86U);
    // The first entry in the temporary folder must carry the whole odd name. Were the path read as
    // a URL, the part from "?" on would be cut off and the folder would be called "data".
    EXPECT_EQ(fs::directory_iterator(temp.path())->path().filename(), "data?x=1#frag%20");
    auto version = db.fetch_all("SELECT current_version, current_release FROM db_version_ctrl;");
    ASSERT_TRUE(version.has_value()) << version.error().text();
    ASSERT_EQ(version->size(), 1U);
    EXPECT_EQ(version->front().get<std::int64_t>("current_version").value(), 1);
    EXPECT_EQ(version->front().get<std::int64_t>("current_release").value(), 1);
    EXPECT_TRUE(table_exists(db, "item"));
    EXPECT_TRUE(table_exists(db, "tag"));
    // Write-ahead logging is a property stored in the database file; other tests rely on it when
    // they look for the "-wal" and "-shm" files or hold a reader open during a write.
    auto mode = db.fetch_optional("PRAGMA journal_mode;");
    EXPECT_EQ(mode.value()->get<std::string>("journal_mode").value(), "wal");

    const std::string log = LogCapture::instance().since_mark();
    EXPECT_THAT(log, HasSubstr("|>|Database file 'shop' not found. Creating new one..."));
    EXPECT_THAT(log, HasSubstr("|>|Directory '" + folder.string() + "' created"));
    EXPECT_THAT(log, HasSubstr("|>|Brand New Database....initializing database"));
    EXPECT_THAT(log, HasSubstr("|>|DB Script received"));
    EXPECT_THAT(log, HasSubstr("|>|DB 'shop' Version '1' is open"));
}

// The inner scope closes the first adapter before the mark is set, so the log holds the second
// open alone. The stored version 1 equals the number of scripts, which leaves nothing to run, and
// the row saved earlier must still be there.
TEST(SqliteAdapter, reopen_runs_no_script) {
    TemporaryFolder temp;
    {
        const SQLiteAdapter first = open_shop(temp.path());
        ASSERT_TRUE(first.execute("INSERT INTO item (id) VALUES ('kept');").has_value());
    }
    LogCapture::instance().mark();

    const SQLiteAdapter db = open_shop(temp.path());

    const std::string log = LogCapture::instance().since_mark();
    for (const char* absent : {"not found", "Creating", "Brand New Database", "DB Script received"})
        EXPECT_THAT(log, Not(HasSubstr(absent))) << absent;
    EXPECT_THAT(log, HasSubstr("|>|DB 'shop' Version '1' is open"));
    EXPECT_EQ(count(db, "item"), 1);
}

// The first open stores version 1. The second offers two scripts: number 1 is skipped although its
// text has changed, number 2 runs, and the version becomes 2. This is why a released script must
// not be edited or moved: databases already past it will not see the change.
TEST(SqliteAdapter, later_scripts_run_from_the_stored_version) {
    TemporaryFolder temp;
    { const SQLiteAdapter first = open_shop(temp.path(), {kItems}); }
    const SQLiteAdapter db = open_shop(temp.path(), {"CREATE TABLE never_again (x TEXT);", kTags});
    EXPECT_FALSE(table_exists(db, "never_again"));
    EXPECT_TRUE(table_exists(db, "tag"));
    EXPECT_EQ(db.fetch_optional("SELECT current_version FROM db_version_ctrl;")
                  .value()
                  ->get<std::int64_t>("current_version")
                  .value(),
              2);
}

// The provider list knows only "shop", so this name finds no scripts. That is no error: the
// version table is still made, with version 0, and the scripts of the other name are not run.
TEST(SqliteAdapter, name_without_scripts_stays_at_version_zero) {
    TemporaryFolder temp;
    auto db = SQLiteAdapter::open("unlisted", temp.path().string(), providers({kItems}));
    ASSERT_TRUE(db.has_value()) << db.error().text();
    EXPECT_FALSE(table_exists(*db, "item"));
    EXPECT_EQ(db->fetch_optional("SELECT current_version FROM db_version_ctrl;")
                  .value()
                  ->get<std::int64_t>("current_version")
                  .value(),
              0);
}

// The bad statement sits between two good ones, so part of the script could have run before the
// error. The second open must run its script from the start, which it would not do had the failed
// attempt been stored as version 1.
TEST(SqliteAdapter, failing_script_leaves_nothing_and_runs_again_next_time) {
    TemporaryFolder temp;
    auto failed =
        SQLiteAdapter::open("shop", temp.path().string(), providers({kItems + "CREATE TABLE broken (;" + kTags}));
    ASSERT_TRUE(failed.is_error());
    EXPECT_THAT(failed.error().text(), HasSubstr("syntax error"));

    const SQLiteAdapter db = open_shop(temp.path());
    EXPECT_TRUE(table_exists(db, "item"));
    EXPECT_FALSE(table_exists(db, "broken"));
}

TEST(SqliteAdapter, a_failed_first_open_leaves_no_version_table_without_its_schema) {
    TemporaryFolder temp;
    auto failed = SQLiteAdapter::open("shop", temp.path().string(), providers({kItems + "CREATE TABLE broken (;"}));
    ASSERT_TRUE(failed.is_error());

    // The version table and its row went with the script: the next open starts the database afresh.
    sqlite3* raw = nullptr;
    // Looks through the C interface, because opening with the adapter would create the version
    // table and so hide whether the failed open had left one.
    ASSERT_EQ(sqlite3_open((temp.path() / qm_dbutils::database_file_name("shop")).c_str(), &raw), SQLITE_OK);
    // Starts at -1 so that a query that failed, and therefore never called back, is not taken for
    // a count of zero.
    int tables = -1;
    // A C callback cannot capture, so the address of `tables` travels through the `void*`
    // argument.
    sqlite3_exec(
        raw, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table';",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::stoi(values[0]);
            // Any value other than zero would make `sqlite3_exec` stop with `SQLITE_ABORT`.
            return 0;
        },
        &tables, nullptr);
    sqlite3_close(raw);
    EXPECT_EQ(tables, 0);

    LogCapture::instance().mark();
    const SQLiteAdapter db = open_shop(temp.path());
    EXPECT_THAT(LogCapture::instance().since_mark(), HasSubstr("|>|DB 'shop' Version '1' is open"));
    // Exactly one row: the fresh start must not add a second version row beside one from the
    // failed attempt.
    EXPECT_EQ(count(db, "db_version_ctrl"), 1);
}

TEST(SqliteAdapter, files_are_the_owners_only_whatever_the_umask) {
    TemporaryFolder temp;
    const fs::path folder = temp.path() / "app" / "db";
    // With a mask of 0 nothing is taken away from the requested modes, so the permissions checked
    // below must come from the adapter. Under a mask of 077 a file asked for as 0666 would end as
    // 0600 and pass by luck. The mask belongs to the whole process, hence the old one is kept to
    // be put back.
    const mode_t old_mask = ::umask(0);
    const SQLiteAdapter db = open_shop(folder);
    // A write keeps the write-ahead log and its index in place while the pool holds its connection.
    ASSERT_TRUE(db.execute("INSERT INTO item (id) VALUES ('x');").has_value());
    // SQLite removes the log and its index when the last connection closes, so one is held until
    // the permissions have been read.
    auto connection = db.db_pool().acquire();
    ::umask(old_mask);
    ASSERT_TRUE(connection.has_value());

    const fs::path file = folder / qm_dbutils::database_file_name("shop");
    // A folder needs the execute bit to be entered, so the owner has all three bits here and just
    // read and write on the files below.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    // The empty suffix is the database file itself. The other two matter as much: the log holds
    // saved rows that have not reached the main file yet.
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(fs::status(file.string() + suffix).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST(SqliteAdapter, a_file_that_is_no_database_is_named_in_the_error_and_left_as_it_is) {
    struct Case {
        const char* label;
        std::string bytes;  // empty: a folder in the file's place
        const char* reason;
    };
    // The header literal is given its length, 16, because it ends in a zero byte that a plain C
    // string would drop. With 4080 filler bytes the file is 4096 bytes long: it starts like a
    // database and breaks after the signature.
    const Case cases[] = {
        {"random bytes", std::string(8192, '\x5a'), "file is not a database"},
        {"a damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'), "not a database"},
        {"a folder", "", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, since all of them use the same file name.
        TemporaryFolder temp;
        const fs::path file = temp.path() / qm_dbutils::database_file_name("shop");
        if (c.bytes.empty())
            fs::create_directory(file);
        else
            std::ofstream(file, std::ios::binary) << c.bytes;

        auto db = SQLiteAdapter::open("shop", temp.path().string(), providers({kItems}));
        ASSERT_TRUE(db.is_error());
        EXPECT_THAT(db.error().text(), HasSubstr("'" + file.string() + "'"));
        EXPECT_THAT(db.error().text(), HasSubstr(c.reason));
        // An open that refuses a file must not have replaced, emptied or repaired it, so the
        // content is compared byte for byte.
        if (c.bytes.empty()) {
            EXPECT_TRUE(fs::is_directory(file));
        } else {
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
        }
    }
}

TEST(SqliteAdapter, binds_and_reads_by_column_name) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());
    // Empty optionals are bound as SQL NULL, which keeps "no value" apart from an empty text.
    const std::optional<std::string> no_note;
    const std::optional<double> price = 12.5;
    ASSERT_TRUE(db.execute("INSERT INTO item (id, note, price) VALUES (?, ?, ?);", {"a", no_note, price}).has_value());
    ASSERT_TRUE(db.execute("INSERT INTO item (id, note, price) VALUES (?, ?, ?);",
                           {"b", std::optional<std::string>("it's; DROP TABLE item;"), std::optional<double>()})
                    .has_value());

    auto rows = db.fetch_all("SELECT id, note, price FROM item ORDER BY id;");
    ASSERT_TRUE(rows.has_value()) << rows.error().text();
    ASSERT_EQ(rows->size(), 2U);
    const qm_dbutils::Row& a = rows->at(0);
    const qm_dbutils::Row& b = rows->at(1);
    // The same NULL reads in two ways: as a plain string it becomes "", as an optional it stays
    // `nullopt`. Code that must tell NULL from an empty text has to ask for the optional.
    EXPECT_EQ(a.get<std::string>("note").value(), "");
    EXPECT_EQ(a.get<std::optional<std::string>>("note").value(), std::nullopt);
    EXPECT_EQ(a.get<std::optional<double>>("price").value(), 12.5);
    // The quote and the semicolon come back unchanged, and the table is still there to be read: a
    // bound value is never parsed as SQL.
    EXPECT_EQ(b.get<std::optional<std::string>>("note").value(), "it's; DROP TABLE item;");
    EXPECT_EQ(b.get<std::optional<double>>("price").value(), std::nullopt);

    struct Case {
        const char* label;
        base::Result<std::string> result;
        const char* message;
    };
    // Reads are strict about type: the 12.5 stored in `price` is not turned into text, but refused
    // with both type names in the message.
    const Case cases[] = {
        {"missing column", a.get<std::string>("nope"), "no column 'nope'"},
        {"real read as text", a.get<std::string>("price"), "column 'price' holds REAL, not TEXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.result.is_error());
        EXPECT_THAT(c.result.error().text(), HasSubstr(c.message));
    }
}

TEST(SqliteAdapter, statement_mistakes_are_errors) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());
    struct Case {
        const char* label;
        std::string sql;
        SqlParams params;
        const char* message;
    };
    // The number of values must match the placeholders exactly. SQLite itself would treat a
    // placeholder without a value as NULL and store the row, so the first case would otherwise
    // succeed without a note.
    const Case cases[] = {
        {"too few values", "INSERT INTO item (id, note) VALUES (?, ?);", {"x"}, "2 placeholders, 1 values"},
        {"too many values", "INSERT INTO item (id) VALUES (?);", {"x", "y"}, "1 placeholders, 2 values"},
        {"two statements", "INSERT INTO item (id) VALUES ('x'); DELETE FROM item;", {}, "more than one statement"},
        {"unknown table", "SELECT * FROM nowhere;", {}, "no such table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto result = db.execute(c.sql, c.params);
        ASSERT_TRUE(result.is_error());
        EXPECT_THAT(result.error().text(), HasSubstr(c.message));
    }
    // Three of the cases hold an insert that could work in part. Zero rows shows that the checks
    // come before anything is run, also for the first half of the two statements.
    EXPECT_EQ(count(db, "item"), 0);
}

// Leaving the inner scope without `commit` is what rolls the first transaction back. Until then it
// sees its own uncommitted row, which is why one row is counted inside and none after.
TEST(SqliteAdapter, transaction_commits_or_rolls_back) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());
    {
        auto tx = Transaction::begin(db);
        ASSERT_TRUE(tx.has_value()) << tx.error().text();
        ASSERT_TRUE(tx->execute("INSERT INTO item (id) VALUES (?);", {"dropped"}).has_value());
        EXPECT_EQ(tx->fetch_all("SELECT id FROM item;").value().size(), 1U);
    }
    EXPECT_EQ(count(db, "item"), 0);

    auto tx = Transaction::begin(db);
    ASSERT_TRUE(tx.has_value());
    ASSERT_TRUE(tx->execute("INSERT INTO item (id) VALUES (?);", {"kept"}).has_value());
    ASSERT_TRUE(tx->commit().has_value());
    EXPECT_EQ(count(db, "item"), 1);
    // After a commit the object must refuse further statements; sent to the connection, this
    // insert would be saved at once, outside any transaction.
    auto after = tx->execute("INSERT INTO item (id) VALUES ('late');");
    ASSERT_TRUE(after.is_error());
    EXPECT_THAT(after.error().text(), HasSubstr("the transaction has ended"));
}

// Once SQLite has ended a transaction by itself, the connection is back to saving each statement
// on its own. A later insert would then be kept although the work before it was lost, so the
// transaction object has to notice and refuse everything that follows, `commit` included.
TEST(SqliteAdapter, statements_after_sqlite_rolled_the_transaction_back_fail) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());
    ASSERT_TRUE(db.execute("INSERT INTO item (id) VALUES ('taken');").has_value());

    auto tx = Transaction::begin(db);
    ASSERT_TRUE(tx.has_value());
    ASSERT_TRUE(tx->execute("INSERT INTO item (id) VALUES ('first');").has_value());
    // OR ROLLBACK stands in for a full disk or an I/O error: SQLite ends the transaction by itself.
    auto conflict = tx->execute("INSERT OR ROLLBACK INTO item (id) VALUES ('taken');");
    ASSERT_TRUE(conflict.is_error());
    EXPECT_THAT(conflict.error().text(), HasSubstr("the transaction was rolled back"));
    auto later = tx->execute("INSERT INTO item (id) VALUES ('later');");
    ASSERT_TRUE(later.is_error());
    EXPECT_THAT(later.error().text(), HasSubstr("the transaction was rolled back"));
    EXPECT_TRUE(tx->commit().is_error());
    // Only "taken" is left: "first" went with the rollback and "later" was never stored.
    EXPECT_EQ(count(db, "item"), 1);
}

TEST(SqliteAdapter, primary_key_conflict_is_told_from_other_failures) {
    TemporaryFolder temp;
    // `WITHOUT ROWID` keeps the rows in the primary key itself, while `item` has a separate index
    // for its text key. Both kinds of table must be recognised, and `b` adds a unique column that
    // is not the key.
    const SQLiteAdapter db = open_shop(temp.path(), {kItems + kTags +
                                                     "CREATE TABLE pair (a TEXT, b TEXT UNIQUE, "
                                                     "PRIMARY KEY(a)) WITHOUT ROWID;"});
    ASSERT_TRUE(db.execute("INSERT INTO item (id) VALUES ('taken');").has_value());
    ASSERT_TRUE(db.execute("INSERT INTO pair VALUES ('a', 'b');").has_value());
    struct Case {
        const char* sql;
        bool key_conflict;
    };
    // With ('a', 'b') stored, ('a', 'c') collides on the key alone and ('x', 'b') on the unique
    // column alone. The last two fail for other reasons, a missing parent row and an unknown
    // column, so neither "any constraint" nor "any error" would pass as an answer.
    const Case cases[] = {
        {"INSERT INTO item (id) VALUES ('taken');", true},        {"INSERT INTO pair VALUES ('a', 'c');", true},
        {"INSERT INTO pair VALUES ('x', 'b');", false},  // another unique column
        {"INSERT INTO tag (item_id) VALUES ('missing');", false}, {"INSERT INTO item (idd) VALUES ('x');", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto result = db.execute(c.sql);
        ASSERT_TRUE(result.is_error());
        EXPECT_EQ(qm_dbutils::is_primary_key_conflict(result.error()), c.key_conflict);
    }
}

// SQLite switches foreign key checks on for a connection, not for a file, so setting them up on
// the first connection alone would leave the others accepting orphans.
TEST(SqliteAdapter, foreign_keys_and_double_quoted_texts_hold_on_every_pooled_connection) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());
    // Several transactions at once force several connections; each must refuse the orphan.
    std::vector<qm_dbutils::PooledConnection> held;
    // Held at the same time, the three cannot be one connection handed out again; clearing the
    // list then gives them back for the statements below.
    for (int i = 0; i < 3; ++i)
        held.push_back(db.db_pool().acquire().value());
    held.clear();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto result = db.execute("INSERT INTO tag (item_id) VALUES (?);", {"missing"});
        ASSERT_TRUE(result.is_error());
        // This is the extended result code; the plain `SQLITE_CONSTRAINT` would not tell a foreign
        // key from a unique column.
        EXPECT_EQ(result.error().code(), SQLITE_CONSTRAINT_FOREIGNKEY);
        // A double-quoted word that names no column is a text, whatever the library's build default.
        auto quoted = db.fetch_optional(R"(SELECT IFNULL(NULL,"pending") AS status;)");
        ASSERT_TRUE(quoted.has_value()) << quoted.error().text();
        EXPECT_EQ(quoted.value()->get<std::string>("status").value(), "pending");
    }
}

// Mixes single statements and transactions from 16 threads, so writers compete for SQLite's single
// write lock. Waiting for that lock must not surface as an error, or the failure count rises.
TEST(SqliteAdapter, many_threads_through_the_pool_lose_nothing) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());
    constexpr int kThreads = 16;
    constexpr int kRowsEach = 40;
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is copied because the loop changes it while threads run; the rest is shared by
        // reference and outlives the threads, which are joined before the checks.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRowsEach; ++i) {
                // Thread and round make the key, such as "3-17", so no two inserts collide and
                // each failure is a real one.
                const std::string id = std::to_string(t) + "-" + std::to_string(i);
                bool ok = false;
                if (i % 2 == 0) {
                    ok = db.execute("INSERT INTO item (id) VALUES (?);", {id}).has_value();
                } else {
                    auto tx = Transaction::begin(db);
                    // The item goes first, as the tag refers to it; both become visible together
                    // at the commit. The chain stops at the first failed step.
                    ok = tx.has_value() && tx->execute("INSERT INTO item (id) VALUES (?);", {id}).has_value() &&
                         tx->execute("INSERT INTO tag (item_id) VALUES (?);", {id}).has_value() &&
                         tx->commit().has_value();
                }
                // Reads the row back right after saving it: whichever connection serves the query
                // must see what was just committed.
                ok = ok && db.fetch_all("SELECT id FROM item WHERE id = ?;", {id}).value().size() == 1;
                if (!ok)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // 16 threads with 40 rows give 640 items. Odd rounds, 20 for each thread, add a tag as well,
    // which gives 320.
    EXPECT_EQ(count(db, "item"), kThreads * kRowsEach);
    EXPECT_EQ(count(db, "tag"), kThreads * kRowsEach / 2);
}

TEST(SqliteAdapter, a_stop_interrupts_a_running_query_and_leaves_the_pool_fit) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());

    // Counting to a hundred million runs for many seconds.
    std::stop_source stop;
    // Starts as a success without a row, so an error found later can only come from the query.
    base::Result<std::optional<qm_dbutils::Row>> stopped = std::optional<qm_dbutils::Row>();
    std::thread query(
        [&] { stopped = db.interrupted_by(stop.get_token()).fetch_optional(kCounting, {std::int64_t{100'000'000}}); });
    // Gives the query time to start, so that the stop meets it while it is running and not before.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.request_stop();
    // The join also orders the memory accesses: `stopped` is written by the other thread and may
    // be read only after this.
    query.join();
    ASSERT_TRUE(stopped.is_error());
    EXPECT_EQ(stopped.error().code(), SQLITE_INTERRUPT) << stopped.error().text();

    // The same statement runs to its end again, on the adapter and on a copy whose stop is not requested.
    const std::stop_source unused;
    // A connection goes back to the pool after the interrupt, so a leftover stop would also break
    // these short counts. `unused` stays alive through the loop, so the second runner really
    // carries a token that could still be stopped.
    for (const SQLiteAdapter& runner : {db, db.interrupted_by(unused.get_token())}) {
        auto counted = runner.fetch_optional(kCounting, {std::int64_t{5000}});
        ASSERT_TRUE(counted.has_value()) << counted.error().text();
        EXPECT_EQ(counted.value()->get<std::int64_t>("c").value(), 5000);
    }
}

TEST(SqliteAdapter, a_query_within_steps_ends_once_it_ran_them_and_leaves_the_pool_fit) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());
    const SQLiteAdapter bounded = db.within_steps(100'000);

    // Counting to a million takes millions of steps; to a hundred, a few thousand.
    const auto cut = bounded.fetch_optional(kCounting, {std::int64_t{1'000'000}});
    ASSERT_TRUE(cut.is_error());
    EXPECT_EQ(cut.error().code(), SQLITE_INTERRUPT) << cut.error().text();
    // The bounded copy comes first and has just used up its 100,000 steps. That it can still count
    // to 100 shows that the bound applies to each query afresh and is not a total for the copy.
    for (const SQLiteAdapter& runner : {bounded, db}) {
        auto counted = runner.fetch_optional(kCounting, {std::int64_t{100}});
        ASSERT_TRUE(counted.has_value()) << counted.error().text();
        EXPECT_EQ(counted.value()->get<std::int64_t>("c").value(), 100);
    }
    // The bound belongs to the copy: the adapter still counts to the end.
    auto unbounded = db.fetch_optional(kCounting, {std::int64_t{1'000'000}});
    ASSERT_TRUE(unbounded.has_value()) << unbounded.error().text();
    EXPECT_EQ(unbounded.value()->get<std::int64_t>("c").value(), 1'000'000);
}

// Opening a database that another connection is busy with must still succeed. The scripts match
// the stored version in both parts, so there is no schema work that would need the write lock.
TEST(SqliteAdapter, checkpoint_kept_from_finishing_does_not_fail_open) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_shop(temp.path());
    ASSERT_TRUE(db.execute("INSERT INTO item (id) VALUES ('a');").has_value());

    // 1. A reader in another connection holds its snapshot while more is written after it.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2((temp.path() / qm_dbutils::database_file_name("shop")).c_str(), &reader,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // `BEGIN` alone takes no snapshot in SQLite; the `SELECT` does. The row "b" written next lies
    // in the log beyond that snapshot, and a checkpoint cannot finish while the reader still needs
    // the older state.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM item;", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(db.execute("INSERT INTO item (id) VALUES ('b');").has_value());
    auto with_reader = SQLiteAdapter::open("shop", temp.path().string(), providers({kItems + kTags}));
    EXPECT_TRUE(with_reader.has_value()) << with_reader.error().text();
    // Ends the reader's snapshot, so that the second part tests the writer alone.
    sqlite3_close(reader);

    // 2. A writer holds the write lock.
    auto writer = Transaction::begin(db);
    ASSERT_TRUE(writer.has_value());
    // The uncommitted insert keeps the write lock held while the next open runs.
    ASSERT_TRUE(writer->execute("INSERT INTO item (id) VALUES ('c');").has_value());
    auto with_writer = SQLiteAdapter::open("shop", temp.path().string(), providers({kItems + kTags}));
    EXPECT_TRUE(with_writer.has_value()) << with_writer.error().text();
}

}  // namespace
