/*
 * Runs the job application reads and saves: each call gets the adapter of the job-search database,
 * hands the work to the table functions and passes their errors on to the caller.
 */
#include "operations/job_apps_op.hpp"

#include "dot/database/init_db.hpp"
#include "dot/orm/job_application_table.hpp"
#include "dot/orm/raw_job_application_table.hpp"
#include "operations/list_reader.hpp"

namespace operations {

namespace orm = dot::orm;

base::Result<std::vector<JobApplication>> get_job_applications(std::stop_token stop, std::string search,
                                                               std::string user_id, std::optional<std::size_t> first) {
    const auto db = TRY(dot::database::get_jobs_db_adapter());
    // `first` is used twice: the reader turns its presence into a step limit, and the query takes
    // it as the number of rows.
    return orm::job_application::select_job_applications_by_pattern(list_reader(db, std::move(stop), first), search,
                                                                    user_id, first);
}

base::Result<StoredJobApplication> get_job_application(std::string job_id) {
    const auto db = TRY(dot::database::get_jobs_db_adapter());
    StoredJobApplication stored;
    stored.raw_job = TRY(orm::raw_job_application::select_raw_job_application(db, job_id));
    // A missing row is an absent value, not an error, so an unknown id succeeds with both fields
    // empty.
    stored.record = TRY(orm::job_application::select_job_application_by_id(db, job_id));
    return stored;
}

base::Result<std::uint64_t> save_job_application(std::string user_id, JobApplication record, std::string raw_job) {
    const auto db = TRY(dot::database::get_jobs_db_adapter());
    // The stored owner of a job saved without one (a NULL reads as "") is the user who saves it now.
    record.user_id = std::move(user_id);
    return orm::job_application::upsert_job_application(db, record, raw_job);
}

}  // namespace operations
