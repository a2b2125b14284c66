/*
 * Reads and writes a user's work experience on the profile database by way of the table functions.
 * Saving adds a transaction around the write, committed only once the write succeeded.
 */
#include "operations/job_history_op.hpp"

#include <qm_common/record_id.hpp>
#include <qm_dbutils/transaction.hpp>
#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

#include "dot/database/init_db.hpp"
#include "dot/orm/job_history_table.hpp"

namespace operations {

namespace {

namespace orm = dot::orm::job_history;

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::job_history";
constexpr std::string_view kUpsert = "upsert_job_history";

}  // namespace

JobHistory new_job_history(std::string user_id) {
    JobHistory entry;
    entry.job_id = qm_common::new_record_id();
    entry.user_id = std::move(user_id);
    return entry;
}

base::Result<std::vector<JobHistory>> select_job_history(const std::string& user_id) {
    // Trimming only decides whether the id is blank; the query gets it as given. A blank id
    // succeeds with an empty list before the database is opened.
    if (qm_string_utils::trim(user_id).empty())
        return std::vector<JobHistory>();
    const auto db = TRY(dot::database::get_db_adapter());
    return orm::select_job_history(db, user_id);
}

base::Result<std::uint64_t> upsert_job_history(const JobHistory& entry) {
    const auto db = TRY(dot::database::get_db_adapter());
    auto tx = TRY(qm_dbutils::Transaction::begin(db));
    // Checked by hand rather than with TRY, since the cause goes to the log while the caller gets
    // a summary that keeps the same error code.
    const auto written = orm::save_job_history(tx, entry);
    if (!written) {
        qm_logger::log(qm_logger::kError, kModule, kUpsert,
                       [&] { return "Could not Insert/Update Job. Error: " + written.error().text(); });
        // One entry per call: one failed of one. What was not committed is rolled back.
        return base::Error(qm_logger::error_line(qm_logger::kError, kModule, kUpsert,
                                                 [] { return std::string("Could not insert/update 1 rows of 1"); }),
                           written.error().code());
    }
    // Without the commit the write is undone when tx goes out of scope. A failed commit returns
    // its own error, without the log line above.
    TRY(tx.commit());
    return written;
}

base::Result<std::uint64_t> delete_job_history(const std::string& user_id, const std::string& job_id) {
    const auto db = TRY(dot::database::get_db_adapter());
    return orm::delete_job_history(db, user_id, job_id);
}

}  // namespace operations
