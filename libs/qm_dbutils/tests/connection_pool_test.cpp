/*
 * Checks how the pool hands out, withholds and takes back connections, on real database files in
 * temporary folders. A borrowed connection goes back when its PooledConnection is destroyed, so
 * the tests steer the pool through the lifetimes of local variables. SQLiteAdapter makes the file
 * first, since the pool does not create a missing one.
 */
#include <qm_dbutils/connection_pool.hpp>

#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_dbutils/transaction.hpp>

#include <test_support/temporary_folder.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using qm_dbutils::ConnectionPool;
using qm_dbutils::PooledConnection;
using qm_dbutils::SQLiteAdapter;
using test_support::TemporaryFolder;
using testing::HasSubstr;

std::string new_database(const TemporaryFolder& temp) {
    auto db = SQLiteAdapter::open("pool", temp.path().string(), {});
    EXPECT_TRUE(db.has_value());
    return db->db_pool().path();
}

TEST(ConnectionPool, waits_for_a_free_connection_then_times_out) {
    TemporaryFolder temp;
    auto pool = ConnectionPool::create(new_database(temp), {.max_connections = 2, .acquire_timeout = 200ms});
    ASSERT_TRUE(pool.has_value());

    // The optional lets the helper thread hand this connection back early; the second one stays
    // borrowed to the end of the test.
    std::optional<PooledConnection> first((*pool)->acquire().value());
    const PooledConnection second = (*pool)->acquire().value();
    auto third = (*pool)->acquire();
    ASSERT_TRUE(third.is_error());
    EXPECT_THAT(third.error().text(), HasSubstr("waiting for a free connection"));

    // A connection handed back while someone waits goes to that waiter.
    std::thread release([&] {
        // 50 ms is well inside the 200 ms limit, so the waiter below should already be blocked
        // when the connection returns.
        std::this_thread::sleep_for(50ms);
        first.reset();
    });
    auto waited = (*pool)->acquire();
    release.join();
    EXPECT_TRUE(waited.has_value());
}

TEST(ConnectionPool, missing_file_fails_to_create) {
    TemporaryFolder temp;
    auto pool = ConnectionPool::create((temp.path() / "missing.db").string());
    ASSERT_TRUE(pool.is_error());
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "missing.db"));
}

TEST(ConnectionPool, connection_returned_inside_a_transaction_is_rolled_back) {
    TemporaryFolder temp;
    auto db = SQLiteAdapter::open("pool", temp.path().string(), {});
    ASSERT_TRUE(db.has_value());
    ASSERT_TRUE(db->execute("CREATE TABLE t (x TEXT);").has_value());
    {
        // Leaving the block without a commit returns the connection with its transaction still
        // open.
        auto tx = qm_dbutils::Transaction::begin(*db);
        ASSERT_TRUE(tx->execute("INSERT INTO t VALUES ('x');").has_value());
    }
    // The next borrower is outside any transaction: a BEGIN of its own works and sees nothing.
    auto tx = qm_dbutils::Transaction::begin(*db);
    ASSERT_TRUE(tx.has_value()) << tx.error().text();
    // The table was made outside the transaction and survives; only the row is gone.
    EXPECT_TRUE(tx->fetch_all("SELECT x FROM t;").value().empty());
}

}  // namespace
