/*
 * Exercises how the databases are opened on first use and then shared. The first test goes through
 * the process-wide get_db_adapter and get_jobs_db_adapter, so it must set LOCALAPPDATA before
 * calling either. The other tests build their own DbAdapterCell with a callback that names a
 * temporary folder, which keeps them apart from that process-wide state. Between them they check
 * the file locations, the stored versions, a single open under concurrent callers and a retry
 * after a failed open.
 */
#include "dot/database/init_db.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include "qm_dbutils/sqlite_adapter.hpp"
#include "settings/ini_config.hpp"
#include "test_support/temporary_folder.hpp"

namespace dot::database {
namespace {

namespace fs = std::filesystem;
using qm_dbutils::SQLiteAdapter;

// Needs a database whose db_version_ctrl holds a row: the optional row is dereferenced directly.
std::int64_t stored_version(const SQLiteAdapter& db) {
    return db.fetch_optional("SELECT current_version FROM db_version_ctrl;")
        .value()
        ->get<std::int64_t>("current_version")
        .value();
}

TEST(InitDb, process_wide_databases_open_in_the_per_user_folder_at_their_newest_version) {
    // The first use in this process: the base folder is read now and kept for the run.
    test_support::TemporaryFolder temp;
    // The last argument overwrites a value inherited from the environment, which would otherwise
    // send the databases to the real user folder.
    ASSERT_EQ(::setenv("LOCALAPPDATA", temp.path().c_str(), 1), 0);

    auto user = get_db_adapter();
    auto jobs = get_jobs_db_adapter();
    ASSERT_TRUE(user.has_value()) << user.error().text();
    ASSERT_TRUE(jobs.has_value()) << jobs.error().text();

    const fs::path folder = temp.path() / settings::APP_NAME.get() / "db";
    EXPECT_TRUE(fs::is_regular_file(folder / qm_dbutils::database_file_name(kUserDbName)));
    EXPECT_TRUE(fs::is_regular_file(folder / qm_dbutils::database_file_name(kJobAppsDbName)));
    EXPECT_EQ(stored_version(*user), 1);
    EXPECT_EQ(stored_version(*jobs), 3);
    // Equal pool addresses show that a repeated call hands out the database already open instead
    // of opening another.
    EXPECT_EQ(&get_db_adapter()->db_pool(), &user->db_pool());
    EXPECT_EQ(&get_jobs_db_adapter()->db_pool(), &jobs->db_pool());
}

TEST(InitDb, concurrent_first_callers_share_one_open) {
    test_support::TemporaryFolder temp;
    std::atomic<int> opens = 0;
    // The callback doubles as the open counter. It captures temp and opens by reference, so both
    // are declared before the cell.
    const DbAdapterCell cell(kJobAppsDbName, [&] {
        ++opens;
        return (temp.path() / "db").string();
    });

    constexpr int kCallers = 8;
    // Holds the threads until all 8 have arrived, so that their calls to get overlap.
    std::latch start(kCallers);
    // Each thread writes only its own slot and the slots are read after the joins, so no lock is
    // needed. A failed get leaves nullptr, which the main thread then reports.
    std::vector<const qm_dbutils::ConnectionPool*> pools(kCallers, nullptr);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, i] {
            start.arrive_and_wait();
            auto db = cell.get();
            if (db.has_value())
                pools[i] = &db->db_pool();
        });
    }
    for (std::thread& caller : callers)
        caller.join();

    EXPECT_EQ(opens, 1);
    for (int i = 0; i < kCallers; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(pools[i], nullptr);
        EXPECT_EQ(pools[i], pools[0]);
    }
}

TEST(InitDb, failed_open_leaves_the_cell_empty_for_a_later_try) {
    test_support::TemporaryFolder temp;
    // A file where the folder should be keeps the first open from creating it.
    const fs::path blocker = temp.path() / "db";
    // The temporary stream closes the file at the end of this statement, before the cell tries the
    // path.
    std::ofstream(blocker) << "not a folder";
    // The path leads through the blocking file, so the folder cannot be created until that file is
    // removed.
    const DbAdapterCell cell(kUserDbName, [&] { return (blocker / "inner").string(); });

    ASSERT_TRUE(cell.get().is_error());
    fs::remove(blocker);
    // Asks the same cell again: success here shows that the earlier error was not kept.
    auto db = cell.get();
    ASSERT_TRUE(db.has_value()) << db.error().text();
    EXPECT_EQ(stored_version(*db), 1);
}

}  // namespace
}  // namespace dot::database
