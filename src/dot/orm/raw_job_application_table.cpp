/*
 * Stores and fetches the posting text of a job by its job_id. Writing goes through a table
 * description over a small local record, while reading uses a hand-written query that can tell a
 * missing row from a NULL text.
 */
#include "dot/orm/raw_job_application_table.hpp"

#include "dot/orm/table.hpp"

namespace dot::orm::raw_job_application {

namespace {

struct RawJob {
    std::string job_id;
    std::string user_id;
    std::string raw_job;
};

constexpr Column<RawJob> kColumns[] = {
    {"job_id", &RawJob::job_id, Role::Key},
    {"user_id", &RawJob::user_id, Role::OwnerOrNobody},  // as its application
    {"raw_job", &RawJob::raw_job},
};

const Table<RawJob>& table() {
    static const Table<RawJob> raw_job_application({.name = "raw_job_application", .columns = kColumns, .stamps = {}});
    return raw_job_application;
}

// The constant first column marks that a row exists when `raw_job` is NULL.
constexpr std::string_view kSelect = "SELECT 1, raw_job FROM raw_job_application WHERE job_id = ? LIMIT 1;";

}  // namespace

// An empty optional means no row; a row whose text is NULL still yields a value, the empty text.
base::Result<std::optional<std::string>> select_raw_job_application(const qm_dbutils::SqlExecutor& db,
                                                                    std::string_view job_id) {
    const auto row = TRY(db.fetch_optional(kSelect, {job_id}));
    if (!row)
        return std::optional<std::string>();
    return std::optional<std::string>(TRY(row->get<std::string>("raw_job")));
}

// The braces fill RawJob by position, and as all three are strings, a swapped pair would still
// compile. It opens no transaction itself: upsert_job_application passes its own, so a failure
// here also undoes the application and status.
base::Result<std::uint64_t> upsert_raw_job_application(const qm_dbutils::SqlExecutor& db, std::string_view job_id,
                                                       std::string_view user_id, std::string_view raw_job) {
    return table().save(db, {std::string(job_id), std::string(user_id), std::string(raw_job)});
}

}  // namespace dot::orm::raw_job_application
