// jobs.list_query_10000_ms: the job list query over 10,000 applications of the user with 3 statuses each, for a
// search that matches 1,000 of them (median of its runs); jobs.list_query_vs_sqlite3: that time divided by the
// sqlite3 shell's time for the same statement on the same file, run side by side. Then the figures of
// page_figures.mjs, the job pages in Chromium and in WebKitGTK: on that database, on 10,000 contacts and on 100,000
// applications. The records are those of seed.hpp.
#include <stdio.h>
#include <stdlib.h>

#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_logger/logger.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dot/database/db_script_collector.hpp"
#include "dot/database/init_db.hpp"
#include "dot/orm/job_application_table.hpp"
#include "seed.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kApplications = 10'000;
constexpr int kScaleApplications = 100'000;
constexpr int kContacts = 10'000;
constexpr int kRounds = 15;
constexpr const char* kSearch = "qzr";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Where the test host, named shell_test_host, looks for its databases under LOCALAPPDATA.
fs::path database_folder(const fs::path& local_app_data) {
    return local_app_data / "shell_test_host" / "db";
}

base::Result<qm_dbutils::SQLiteAdapter> open_database(const fs::path& local_app_data) {
    return qm_dbutils::SQLiteAdapter::open(dot::database::kJobAppsDbName, database_folder(local_app_data).string(),
                                           dot::database::db_scripts_provider());
}

// A LOCALAPPDATA for the test host whose job-search database `fill` seeded, its file checkpointed.
template <typename Fill>
base::Result<void> prepare(const fs::path& local_app_data, Fill fill) {
    const auto db = TRY(open_database(local_app_data));
    TRY(fill(db));
    TRY(db.sqlite_checkpoint());
    return {};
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
            out << dot::orm::job_application::list_statement() << '\n';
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

// The list query's figures on the seeded database; false when the query or the shell failed.
bool print_query_figures(const fs::path& local_app_data, const fs::path& folder) {
    const auto db = open_database(local_app_data);
    if (db.is_error())
        return false;
    std::vector<double> ours;
    std::size_t found = 0;
    for (int round = 0; round <= kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        auto rows =
            dot::orm::job_application::select_job_applications_by_pattern(db.value(), kSearch, jobs_bench::kUser);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        found = rows ? rows->size() : 0;
        if (round > 0)
            ours.push_back(ms);
    }
    const auto theirs = shell_times(
        database_folder(local_app_data) / qm_dbutils::database_file_name(dot::database::kJobAppsDbName), folder);
    if (found != 1000 || theirs.empty()) {
        std::fprintf(stderr, "jobs_bench: the query found %zu rows; the shell gave %zu times\n", found, theirs.size());
        return false;
    }
    std::printf("jobs.list_query_10000_ms %.2f ms\n", median(ours));
    std::printf("jobs.list_query_vs_sqlite3 %.2f ratio\n", median(ours) / median(theirs));
    std::fflush(stdout);
    return true;
}

}  // namespace

int main() {
    qm_logger::set_logger_config({"bench", "jobs_bench", std::nullopt, 3, qm_logger::kFatal});
    std::string pattern = (fs::temp_directory_path() / "jobs_bench_XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    // Three per-user folders: 10,000 applications, then their interviews; 10,000 contacts; 100,000 applications.
    const fs::path jobs = folder / "jobs", contacts = folder / "contacts", scale = folder / "scale";
    int status = 1;
    const auto jobs_and_interviews = [](const auto& db) -> base::Result<void> {
        TRY(jobs_bench::seed_applications(db, kApplications));
        return jobs_bench::seed_interviews(db);
    };
    if (prepare(jobs, jobs_and_interviews).is_error() ||
        prepare(contacts, [](const auto& db) { return jobs_bench::seed_contacts(db, kContacts); }).is_error() ||
        prepare(scale, [](const auto& db) {
            return jobs_bench::seed_applications(db, kScaleApplications);
        }).is_error()) {
        std::fprintf(stderr, "jobs_bench: cannot prepare the databases\n");
    } else if (print_query_figures(jobs, folder)) {
        ::setenv("QM_BUILD_DIR", JOBS_BENCH_BUILD_DIR, 1);
        ::setenv("http_proxy", "http://127.0.0.1:9", 1);
        ::setenv("https_proxy", "http://127.0.0.1:9", 1);
        ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        status = std::system(("node " + std::string(JOBS_PAGE_SCRIPT) + " " + jobs.string() + " " + contacts.string() +
                              " " + scale.string())
                                 .c_str());
    }
    fs::remove_all(folder);
    return status == 0 ? 0 : 1;
}
