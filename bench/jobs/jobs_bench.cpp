// jobs.list_query_10000_ms: the job list query over 10,000 applications of the user with 3 statuses each, for a
// search that matches 1,000 of them (median of its runs); jobs.list_query_vs_sqlite3: that time divided by the
// sqlite3 shell's time for the same statement on the same file, run side by side. Then the browser figures of
// browser_figures.mjs on the same database: a keystroke in the list's search box and a save of the job form.
#include <stdio.h>
#include <stdlib.h>

#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_dbutils/transaction.hpp>
#include <qm_logger/logger.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dot/database/db_script_collector.hpp"
#include "dot/database/init_db.hpp"
#include "dot/orm/job_application.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kApplications = 10'000;
constexpr int kRounds = 15;
constexpr const char* kUser = "test-user";  // the test host's signed-in user
constexpr const char* kSearch = "qzr";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Companies: 1,000 "Qzr Labs", 100 "Qzt Works" (so "qz" finds 1,100 and "qzr" 1,000), the rest plain.
std::string company(int n) {
    if (n % 10 == 0)
        return "Qzr Labs " + std::to_string(n);
    if (n % 100 == 5)
        return "Qzt Works " + std::to_string(n);
    return "Company " + std::to_string(n);
}

base::Result<void> seed(const qm_dbutils::SQLiteAdapter& db) {
    static constexpr const char* kStatuses[] = {"applied", "interviewing", "offer", "rejected", "waiting"};
    auto tx = TRY(qm_dbutils::Transaction::begin(db));
    for (int n = 0; n < kApplications; ++n) {
        const std::string id = "job-" + std::to_string(n);
        TRY(
            tx.execute("INSERT INTO job_application (job_id, user_id, company, title, application_date, job_link, "
                       "requested_salary) VALUES (?, ?, ?, ?, ?, ?, ?);",
                       {id, kUser, company(n), "Engineer " + std::to_string(n % 50), "2025-01-15",
                        "https://jobs.example/" + std::to_string(n), 50000.0 + n}));
        for (int k = 0; k < 3; ++k) {
            char timestamp[64];
            std::snprintf(timestamp, sizeof timestamp, "2025-0%d-1%dT10:%02d:%02d.%03d+00:00", k + 1, n % 10, n % 60,
                          (n / 60) % 60, n % 1000);
            TRY(tx.execute("INSERT INTO job_status (job_id, status, status_timestamp) VALUES (?, ?, ?);",
                           {id, kStatuses[(n + k) % 5], std::string(timestamp)}));
        }
        TRY(tx.execute("INSERT INTO raw_job_application (job_id, user_id, raw_job) VALUES (?, ?, ?);",
                       {id, kUser, "The posting of job " + std::to_string(n)}));
    }
    return tx.commit();
}

// What the shell runs before the program's own list statement: its placeholders numbered, as bound.
constexpr const char* kShellScript = R"(.dbconfig dqs_dml on
.parameter set ?1 '%qzr%'
.parameter set ?2 '%qzr%'
.parameter set ?3 '%qzr%'
.parameter set ?4 'test-user'
.output /dev/null
.timer on
)";
// The shell's own "Run Time: real" of each run, in milliseconds.
std::vector<double> shell_times(const fs::path& database, const fs::path& folder) {
    const fs::path script = folder / "list_query.sql";
    {
        std::ofstream out(script);
        out << kShellScript;
        for (int round = 0; round <= kRounds; ++round)
            out << dot::orm::job_application::kListStatement << '\n';
    }
    const std::string command = "sqlite3 -batch '" + database.string() + "' < '" + script.string() + "' 2>&1";
    std::vector<double> times;
    if (FILE* shell = ::popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, shell) != nullptr) {
            double seconds = 0;
            if (std::sscanf(line, "Run Time: real %lf", &seconds) == 1)
                times.push_back(seconds * 1000.0);
        }
        ::pclose(shell);
    }
    if (!times.empty())
        times.erase(times.begin());  // the first run warms the cache, as ours does
    return times;
}

}  // namespace

int main() {
    qm_logger::set_logger_config({"bench", "jobs_bench", std::nullopt, 3, qm_logger::kFatal});
    std::string pattern = (fs::temp_directory_path() / "jobs_bench_XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    // Where the test host, named shell_test_host, looks for its databases under LOCALAPPDATA.
    const fs::path db_folder = folder / "shell_test_host" / "db";
    int status = 1;
    {
        auto opened = qm_dbutils::SQLiteAdapter::open(dot::database::kJobAppsDbName, db_folder.string(),
                                                      dot::database::db_scripts_provider());
        if (opened.is_error() || seed(opened.value()).is_error() || opened->sqlite_checkpoint().is_error()) {
            std::fprintf(stderr, "jobs_bench: cannot prepare the database\n");
            fs::remove_all(folder);
            return 1;
        }
        const auto& db = opened.value();

        std::vector<double> ours;
        std::size_t found = 0;
        for (int round = 0; round <= kRounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            auto rows = dot::orm::job_application::select_job_applications_by_pattern(db, kSearch, kUser);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            found = rows ? rows->size() : 0;
            if (round > 0)
                ours.push_back(ms);
        }
        const auto theirs =
            shell_times(db_folder / qm_dbutils::database_file_name(dot::database::kJobAppsDbName), folder);
        if (found != 1000 || theirs.empty()) {
            std::fprintf(stderr, "jobs_bench: the query found %zu rows; the shell gave %zu times\n", found,
                         theirs.size());
        } else {
            std::printf("jobs.list_query_10000_ms %.2f ms\n", median(ours));
            std::printf("jobs.list_query_vs_sqlite3 %.2f ratio\n", median(ours) / median(theirs));
            std::fflush(stdout);
            ::setenv("LOCALAPPDATA", folder.c_str(), 1);
            ::setenv("QM_BUILD_DIR", JOBS_BENCH_BUILD_DIR, 1);
            ::setenv("http_proxy", "http://127.0.0.1:9", 1);
            ::setenv("https_proxy", "http://127.0.0.1:9", 1);
            ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
            ::setenv("no_proxy", "127.0.0.1,localhost", 1);
            status = std::system((std::string("node ") + JOBS_BENCH_SCRIPT).c_str());
        }
    }
    fs::remove_all(folder);
    return status == 0 ? 0 : 1;
}
