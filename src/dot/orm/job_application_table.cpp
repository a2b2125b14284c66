#include "dot/orm/job_application_table.hpp"

#include <qm_dbutils/rfc3339.hpp>
#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_dbutils/transaction.hpp>
#include <qm_logger/logger.hpp>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/raw_job_application_table.hpp"
#include "dot/orm/table.hpp"
#include "utils/diagnostic_form.hpp"

namespace dot::orm::job_application {

namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::job_application";

// The status is no column: from_row reads it from the status history that the queries join in.
constexpr Column<JobApplication> kColumns[] = {
    {"job_id", &JobApplication::job_id, Role::Key},
    {"user_id", &JobApplication::user_id, Role::OwnerOrNobody},  // every user's list shows one without a user
    {"company", &JobApplication::company},
    {"title", &JobApplication::title},
    {"application_date", &JobApplication::application_date},
    {"contact_id", &JobApplication::contact_id},
    {"referrer_id", &JobApplication::referrer_id},
    {"job_link", &JobApplication::job_link},
    {"requested_salary", &JobApplication::requested_salary},
    {"resume_link", &JobApplication::resume_link},
};

const Table<JobApplication>& table() {
    static const Table<JobApplication> job_application(
        {.name = "job_application", .columns = kColumns, .stamps = {Stamp::Updated, Stamp::Unsynced}});
    return job_application;
}

// The order that puts a job's newest status row first (see newest_status_join), in a query of job_status alone.
constexpr std::string_view kNewestFirst = "ORDER BY status_timestamp DESC, rowid LIMIT 1";

const std::string& by_id_statement() {
    static const std::string text = "SELECT " + table().column_list("a") +
                                    ", s.status\n"
                                    "FROM job_application a LEFT JOIN " +
                                    newest_status_join("a") + "\nWHERE a.job_id = ? LIMIT 1;";
    return text;
}

const ListStatement& list_statements() {
    static const ListStatement statements =
        list_statement_forms("job_application_company_title", [](std::string_view reading, std::string_view end) {
            return "SELECT " + table().column_list("a") +
                   ", IFNULL(s.status,\"pending\") as status\n"
                   "FROM job_application a" +
                   std::string(reading) + " LEFT JOIN " + newest_status_join("a") +
                   "\nWHERE (a.company LIKE ? OR a.title LIKE ? OR a.job_link LIKE ?) AND (a.user_id is NULL or "
                   "a.user_id = ?)\n"
                   "order by a.company, a.title, s.status, a.application_date, a.job_link" +
                   std::string(end) + ";";
        });
    return statements;
}

// The status the lists show for the job, also among rows of the same timestamp.
const std::string& newest_status_statement() {
    static const std::string text = "SELECT status FROM job_status where job_id = ? " + std::string(kNewestFirst) + ";";
    return text;
}

// A new row of the status history.
constexpr std::string_view kAddStatus = "INSERT INTO job_status (job_id, status, status_timestamp) VALUES (?, ?, ?);";

}  // namespace

std::string newest_status_join(std::string_view job) {
    // The subquery's own job_status is unnamed: its columns are the ones its unqualified names read.
    return "job_status s ON s.rowid = (SELECT rowid FROM job_status WHERE job_id = " + std::string(job) + ".job_id " +
           std::string(kNewestFirst) + ")";
}

const std::string& list_statement() {
    return list_statements().all;
}

base::Result<JobApplication> from_row(const qm_dbutils::Row& row) {
    JobApplication record = TRY(table().read(row));
    record.status = TRY(row.get<std::string>("status"));
    return record;
}

base::Result<std::vector<JobApplication>> select_job_applications_by_pattern(const qm_dbutils::SqlExecutor& db,
                                                                             std::string_view search,
                                                                             std::string_view user_id,
                                                                             std::optional<std::size_t> first) {
    const std::string pattern = contains_pattern(search);
    return fetch_list(db, list_statements(), first, from_row, pattern, pattern, pattern, user_id);
}

base::Result<std::optional<JobApplication>> select_job_application_by_id(const qm_dbutils::SqlExecutor& db,
                                                                         std::string_view job_id) {
    qm_logger::log(qm_logger::kVerbose, kModule, "select_job_application_by_id",
                   [&] { return "Job id " + std::string(job_id) + ". Query: " + by_id_statement(); });
    return fetch_record(db, by_id_statement(), {job_id}, from_row);
}

base::Result<std::uint64_t> change_status(const qm_dbutils::SqlExecutor& db, const JobApplication& record) {
    // 1. The newest stored status, if any.
    const auto row = TRY(db.fetch_optional(newest_status_statement(), {record.job_id}));
    std::optional<std::string> stored;
    if (row)
        stored = TRY(row->get<std::string>("status"));

    // 2. What was asked and what is stored.
    constexpr std::string_view kFunction = "change_status";
    qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [&] {
        return "Parameter status " + record.status + ". In DB status: " + utils::diagnostic_form::optional_text(stored);
    });
    if (stored) {
        qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [&] {
            return "Parameter status " + record.status + "/" + std::to_string(record.status.size()) +
                   ". In DB status: " + *stored + "/" + std::to_string(stored->size());
        });
        if (*stored == record.status)
            return std::uint64_t{0};
    }

    // 3. A new or changed status starts a new row of the history.
    return db.execute(kAddStatus, {record.job_id, record.status, qm_dbutils::rfc3339_utc_now()});
}

base::Result<std::uint64_t> upsert_job_application(const qm_dbutils::SQLiteAdapter& db, const JobApplication& record,
                                                   std::string_view raw_job) {
    // A row without its user vanishes from every list.
    if (record.user_id.empty())
        return base::Error("the job application has no user: it was not saved");

    // Every statement runs in the transaction; one that fails ends the save and the rest is rolled back.
    auto tx = TRY(qm_dbutils::Transaction::begin(db));
    const std::uint64_t applications = TRY(table().save(tx, record));
    const std::uint64_t statuses = TRY(change_status(tx, record));
    const std::uint64_t raw =
        TRY(raw_job_application::upsert_raw_job_application(tx, record.job_id, record.user_id, raw_job));
    TRY(tx.commit());
    return applications + statuses + raw;
}

}  // namespace dot::orm::job_application
