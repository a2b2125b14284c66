#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dot/database/db_script_collector.hpp"
#include "dot/database/init_db.hpp"
#include "dot/orm/job_application_table.hpp"
#include "dot/orm/raw_job_application_table.hpp"
#include "qm_dbutils/sqlite_adapter.hpp"
#include "test_support/temporary_folder.hpp"

namespace dot::orm::job_application {
namespace {

base::Result<qm_dbutils::SQLiteAdapter> open_jobs(const test_support::TemporaryFolder& folder) {
    return qm_dbutils::SQLiteAdapter::open(dot::database::kJobAppsDbName, folder.path().string(),
                                           dot::database::db_scripts_provider());
}

JobApplication numbered_job(std::uint32_t n) {
    return JobApplication{.job_id = "job-" + std::to_string(n),
                          .user_id = "u1",
                          .company = "Company " + std::to_string(n),
                          .title = "Engineer",
                          .job_link = "",
                          .status = "applied"};
}

// The child saves job after job and tells the parent of each save that returned; it runs until it is killed. It
// opens the database only after the fork, and the test process has no other thread then (CTest runs each test in
// a process of its own).
[[noreturn]] void save_until_killed(const test_support::TemporaryFolder& folder, int confirmations) {
    auto db = open_jobs(folder);
    if (db.is_error())
        _exit(2);
    for (std::uint32_t n = 0;; ++n) {
        if (upsert_job_application(db.value(), numbered_job(n), "posting " + std::to_string(n)).is_error())
            _exit(3);
        if (write(confirmations, &n, sizeof n) != sizeof n)
            _exit(4);
    }
}

TEST(JobApplicationDurability, confirmed_saves_survive_kill_9_and_the_file_stays_sound) {
    test_support::TemporaryFolder folder;
    ASSERT_TRUE(open_jobs(folder).has_value());  // the schema, before two processes share the file
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipe_ends[0]);
        save_until_killed(folder, pipe_ends[1]);
    }
    close(pipe_ends[1]);

    // Killed while it saves on: what it confirmed must be there.
    constexpr std::uint32_t kConfirmed = 25;
    std::uint32_t last = 0;
    for (std::uint32_t got = 0; got < kConfirmed; ++got)
        ASSERT_EQ(read(pipe_ends[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipe_ends[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with " << status;

    auto reopened = open_jobs(folder);
    ASSERT_TRUE(reopened.has_value()) << reopened.error().text();
    const auto& db = reopened.value();
    for (std::uint32_t n = 0; n <= last; ++n) {
        SCOPED_TRACE(n);
        const auto stored = select_job_application_by_id(db, "job-" + std::to_string(n));
        ASSERT_TRUE(stored.has_value() && stored.value().has_value());
        EXPECT_EQ(stored.value()->status, "applied");
        EXPECT_EQ(raw_job_application::select_raw_job_application(db, "job-" + std::to_string(n)).value(),
                  std::optional<std::string>("posting " + std::to_string(n)));
    }
    // A save cut short leaves all of its rows or none.
    const auto counts = db.fetch_optional(
        "SELECT (SELECT count(*) FROM job_application) AS jobs, (SELECT count(*) FROM job_status) AS statuses, "
        "(SELECT count(*) FROM raw_job_application) AS postings;");
    ASSERT_TRUE(counts.has_value() && counts.value().has_value());
    const auto jobs = counts.value()->get<std::int64_t>("jobs").value();
    EXPECT_GE(jobs, static_cast<std::int64_t>(last) + 1);
    EXPECT_EQ(counts.value()->get<std::int64_t>("statuses").value(), jobs);
    EXPECT_EQ(counts.value()->get<std::int64_t>("postings").value(), jobs);
    const auto check = db.fetch_all("PRAGMA integrity_check;");
    ASSERT_TRUE(check.has_value()) << check.error().text();
    ASSERT_EQ(check.value().size(), 1U);
    EXPECT_EQ(check.value().front().get<std::string>("integrity_check").value(), "ok");
}

}  // namespace
}  // namespace dot::orm::job_application
