// Seeds the test host's job-search database with 3,500 contacts and four jobs, "job-1", "job-2", "job-10" and
// "job-400", each with that many interviews of 2 interviewers, then prints the figures of picker_figures.mjs: the
// job's interviews page in WebKitGTK, beside a hand-written page that builds the same selects.
#include <stdio.h>
#include <stdlib.h>

#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_dbutils/transaction.hpp>
#include <qm_logger/logger.hpp>

#include <filesystem>
#include <string>

#include "dot/database/db_script_collector.hpp"
#include "dot/database/init_db.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "test-user";  // the test host's signed-in user
constexpr int kContacts = 3500;
constexpr int kJobs[] = {1, 2, 10, 400};

// The numbers 0 to count - 1 as rows of `n(i)`, for a statement that follows.
std::string numbers(int count) {
    return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
           ")\n";
}

// Contact ids as long as the program's own record ids.
constexpr const char* kContactId = "printf('0190a5c4-0000-7000-8000-%012d', i)";

base::Result<void> seed(const qm_dbutils::SQLiteAdapter& db) {
    auto tx = TRY(qm_dbutils::Transaction::begin(db));
    TRY(tx.execute(numbers(kContacts) +
                       "INSERT INTO contact (contact_id, user_id, contact_name, contact_company, contact_title, "
                       "contact_email, contact_phone)\nSELECT " +
                       kContactId +
                       ", ?, 'Person ' || i, 'Firm ' || i, 'Recruiter', 'person' || i || '@mail.example', "
                       "printf('555-%04d', i) FROM n;",
                   {std::string(kUser)}));
    for (const int interviews : kJobs) {
        const std::string job = "job-" + std::to_string(interviews);
        TRY(
            tx.execute("INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES (?, ?, ?, "
                       "'Engineer', '');",
                       {job, std::string(kUser), "Company " + std::to_string(interviews)}));
        TRY(tx.execute(numbers(interviews) +
                           "INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date)\n"
                           "SELECT printf('%s-interview-%03d', ?1, i), ?2, ?1, 'technical', 'remotevideo', "
                           "printf('2025-%02d-%02d', 1 + i % 12, 1 + i % 28) FROM n;",
                       {job, std::string(kUser)}));
        // Two interviewers each, spread over the contacts.
        TRY(tx.execute(numbers(interviews * 2) +
                           "INSERT INTO interviewer (interview_id, interviewer_id)\n"
                           "SELECT printf('%s-interview-%03d', ?1, i / 2), printf('0190a5c4-0000-7000-8000-%012d', "
                           "(i * 1747) % " +
                           std::to_string(kContacts) + ") FROM n;",
                       {job}));
    }
    return tx.commit();
}

}  // namespace

int main() {
    qm_logger::set_logger_config({"bench", "interviews_bench", std::nullopt, 3, qm_logger::kFatal});
    std::string pattern = (fs::temp_directory_path() / "interviews_bench_XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    // Where the test host, named shell_test_host, looks for its databases under LOCALAPPDATA.
    const fs::path databases = folder / "shell_test_host" / "db";
    int status = 1;
    const auto seeded = [&]() -> base::Result<void> {
        const auto db = TRY(qm_dbutils::SQLiteAdapter::open(dot::database::kJobAppsDbName, databases.string(),
                                                            dot::database::db_scripts_provider()));
        TRY(seed(db));
        TRY(db.sqlite_checkpoint());
        return {};
    }();
    if (seeded.is_error()) {
        std::fprintf(stderr, "interviews_bench: cannot prepare the database: %s\n", seeded.error().text().c_str());
    } else {
        ::setenv("QM_BUILD_DIR", INTERVIEWS_BENCH_BUILD_DIR, 1);
        ::setenv("http_proxy", "http://127.0.0.1:9", 1);
        ::setenv("https_proxy", "http://127.0.0.1:9", 1);
        ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        const fs::path database = databases / qm_dbutils::database_file_name(dot::database::kJobAppsDbName);
        status = std::system(
            ("node " + std::string(INTERVIEWS_PAGE_SCRIPT) + " '" + folder.string() + "' '" + database.string() + "'")
                .c_str());
    }
    fs::remove_all(folder);
    return status == 0 ? 0 : 1;
}
