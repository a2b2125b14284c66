// The cost of a job application save (one transaction: the application, its status row and its raw posting)
// on a real database file, of reading one application back by its id as an edit page does, and of opening a
// database whose schema is current, as start-up does.
#include <stdlib.h>
#include <qm_common/record_id.hpp>
#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_logger/logger.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dot/database/db_script_collector.hpp"
#include "dot/database/init_db.hpp"
#include "dot/orm/job_application_table.hpp"

namespace {

template <typename F>
double median_ms(int rounds, F&& run) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

base::Result<std::string> save_job(const qm_dbutils::SQLiteAdapter& db) {
    const records::JobApplication job{.job_id = qm_common::new_record_id(),
                                      .user_id = "user",
                                      .company = "Company",
                                      .title = "Developer",
                                      .job_link = "https://jobs.example/1",
                                      .status = "applied"};
    TRY(dot::orm::job_application::upsert_job_application(db, job, std::string(4000, 'x')));
    return job.job_id;
}

base::Result<void> read_job(const qm_dbutils::SQLiteAdapter& db, const std::string& job_id) {
    if (!TRY(dot::orm::job_application::select_job_application_by_id(db, job_id)))
        return base::Error("no job " + job_id);
    return {};
}

}  // namespace

int main() {
    // Quiet, as a configured program is: only fatal lines, and none on the console.
    qm_logger::set_logger_config({"bench", "db_save_bench", std::nullopt, 3, qm_logger::kFatal});
    std::string pattern = (std::filesystem::temp_directory_path() / "db_save_bench_XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    const auto providers = dot::database::db_scripts_provider();
    auto db = qm_dbutils::SQLiteAdapter::open(dot::database::kJobAppsDbName, folder.string(), providers);
    if (db.is_error()) {
        std::fprintf(stderr, "%s\n", db.error().text().c_str());
        return 1;
    }
    bool failed = false;
    const double save = median_ms(500, [&] { failed = failed || save_job(*db).is_error(); });
    const std::string job_id = save_job(*db).value_or("");
    const double read = median_ms(2000, [&] { failed = failed || read_job(*db, job_id).is_error(); });
    const double open = median_ms(20, [&] {
        failed = failed ||
                 qm_dbutils::SQLiteAdapter::open(dot::database::kJobAppsDbName, folder.string(), providers).is_error();
    });
    std::filesystem::remove_all(folder);
    if (failed)
        return 1;
    std::printf("db_save_transaction %.3f ms\ndb_read_job_by_id %.1f us\ndb_open_current %.3f ms\n", save,
                read * 1000.0, open);
    return 0;
}
