/*
 * Reads job applications with their newest status and saves an application, its status history and
 * its raw job text as one unit. The status lives in its own table, to which a row is added when
 * the status differs from the newest stored one, so reads have to join it back in. A save opens a
 * transaction and passes it to each step, and nothing is kept unless the final commit is reached.
 * Searches and lookups share one row reader, so their statements must return the same column
 * names.
 */
#include "dot/orm/job_application.hpp"

#include <qm_dbutils/db_statement_builder.hpp>
#include <qm_dbutils/rfc3339.hpp>
#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_dbutils/transaction.hpp>
#include <qm_logger/logger.hpp>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"
#include "dot/orm/raw_job_application.hpp"
#include "utils/diagnostic_form.hpp"

namespace dot::orm::job_application {

namespace {

using qm_dbutils::StatementKind;

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::job_application";
constexpr std::string_view kTable = "job_application";

// The LEFT JOIN with `s.rn = 1` in its ON clause keeps an application that has no status yet; the
// same condition in WHERE would make such an application impossible to find by id.
const std::string& by_id_statement() {
    static const std::string text =
        std::string(kNewestStatusCte) +
        "\nSELECT a.job_id, a.user_id, a.company, a.title, a.application_date, a.contact_id, a.referrer_id, "
        "a.job_link, a.requested_salary, a.resume_link, s.status\n"
        "FROM job_application a LEFT JOIN JAStatus s ON a.job_id = s.job_id and s.rn = 1\n"
        "WHERE a.job_id = ? LIMIT 1;";
    return text;
}

// LIMIT 1 after the descending sort picks the latest entry. The sort relies on status_timestamp
// values that order by time, as the UTC times written by change_status do.
constexpr std::string_view kNewestStatus =
    "SELECT status FROM job_status where job_id = ? ORDER BY status_timestamp DESC LIMIT 1;";

// The UPDATE of a stored application: only the user's own, or one without a user (every user's list shows it), which
// the save then gives to the user. An application of another user is no row to update.
constexpr std::string_view kUpdate =
    "UPDATE job_application SET user_id = ?, company = ?, title = ?, application_date = ?, contact_id = ?, "
    "referrer_id = ?, job_link = ?, requested_salary = ?, resume_link = ?, update_timestamp = ?, sync_timestamp = ? "
    "WHERE job_id = ? AND (user_id = ? OR user_id IS NULL);";

}  // namespace

// Designated initialisers have to follow the declaration order of JobApplication, so a new member
// goes in at the same position in both. A column that cannot be read ends the function with its
// error. The optional types keep a NULL date, contact, referrer, salary or resume link apart from
// an empty text or zero.
base::Result<JobApplication> from_row(const qm_dbutils::Row& row) {
    return JobApplication{
        .job_id = TRY(row.get<std::string>("job_id")),
        .user_id = TRY(row.get<std::string>("user_id")),
        .company = TRY(row.get<std::string>("company")),
        .title = TRY(row.get<std::string>("title")),
        .application_date = TRY(row.get<std::optional<std::string>>("application_date")),
        .contact_id = TRY(row.get<std::optional<std::string>>("contact_id")),
        .referrer_id = TRY(row.get<std::optional<std::string>>("referrer_id")),
        .job_link = TRY(row.get<std::string>("job_link")),
        .requested_salary = TRY(row.get<std::optional<double>>("requested_salary")),
        .resume_link = TRY(row.get<std::optional<std::string>>("resume_link")),
        .status = TRY(row.get<std::string>("status")),
    };
}

base::Result<std::vector<JobApplication>> select_job_applications_by_pattern(const qm_dbutils::SqlExecutor& db,
                                                                             std::string_view search,
                                                                             std::string_view user_id) {
    // kListStatement takes the pattern three times and then the user id; the values are bound by
    // position.
    const std::string pattern = contains_pattern(search);
    return fetch_records(db, kListStatement, {pattern, pattern, pattern, user_id}, from_row);
}

base::Result<std::optional<JobApplication>> select_job_application_by_id(const qm_dbutils::SqlExecutor& db,
                                                                         std::string_view job_id) {
    qm_logger::log(qm_logger::kVerbose, kModule, "select_job_application_by_id",
                   [&] { return "Job id " + std::string(job_id) + ". Query: " + by_id_statement(); });
    return fetch_record(db, by_id_statement(), {job_id}, from_row);
}

// Adds to the history and never rewrites it. Going from A to B and back to A leaves three rows,
// because just the newest one is compared. Saving A again right after that writes nothing and
// returns 0.
base::Result<std::uint64_t> change_status(const qm_dbutils::SqlExecutor& db, const JobApplication& record) {
    // 1. The newest stored status, if any.
    const auto row = TRY(db.fetch_optional(kNewestStatus, {record.job_id}));
    std::optional<std::string> stored;
    if (row)
        stored = TRY(row->get<std::string>("status"));

    // 2. What was asked and what is stored.
    constexpr std::string_view kFunction = "change_status";
    qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [&] {
        return "Parameter status " + record.status + ". In DB status: " + utils::diagnostic::optional_text(stored);
    });
    if (stored) {
        // The lengths expose a difference that the printed texts may hide, such as a trailing
        // space.
        qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [&] {
            return "Parameter status " + record.status + "/" + std::to_string(record.status.size()) +
                   ". In DB status: " + *stored + "/" + std::to_string(stored->size());
        });
        // The comparison is exact, so a change of letter case alone counts as a new status.
        // Without this early return each save of an unchanged application would lengthen the
        // history.
        if (*stored == record.status)
            return std::uint64_t{0};
    }

    // 3. A new or changed status starts a new row of the history.
    const std::string insert = TRY(qm_dbutils::create_statement_string(
        StatementKind::Insert, "job_status", std::vector<std::string>{"job_id", "status", "status_timestamp"},
        std::nullopt, std::nullopt));
    return db.execute(insert, {record.job_id, record.status, qm_dbutils::rfc3339_utc_now()});
}

// Needs the adapter itself and not just an executor, because it begins its own transaction.
base::Result<std::uint64_t> upsert_job_application(const qm_dbutils::SQLiteAdapter& db, const JobApplication& record,
                                                   std::string_view raw_job) {
    // A row without its user vanishes from every list.
    if (record.user_id.empty())
        return base::Error("the job application has no user: it was not saved");

    const std::string insert = TRY(qm_dbutils::create_statement_string(
        StatementKind::Insert, kTable,
        std::vector<std::string>{"job_id", "user_id", "company", "title", "application_date", "contact_id",
                                 "referrer_id", "job_link", "requested_salary", "resume_link"},
        std::nullopt, std::nullopt));
    const JobApplication& r = record;

    // Every statement runs in the transaction; one that fails ends the save and the rest is rolled back.
    auto tx = TRY(qm_dbutils::Transaction::begin(db));
    // The INSERT binds ten values and the UPDATE thirteen. In the UPDATE the user id appears
    // twice: first as the new owner, last in the condition that decides whether the stored row may
    // be changed.
    const std::uint64_t applications = TRY(insert_else_update(
        tx,
        {insert,
         {r.job_id, r.user_id, r.company, r.title, r.application_date, r.contact_id, r.referrer_id, r.job_link,
          r.requested_salary, r.resume_link}},
        {kUpdate,
         {r.user_id, r.company, r.title, r.application_date, r.contact_id, r.referrer_id, r.job_link,
          r.requested_salary, r.resume_link, qm_dbutils::rfc3339_utc_now(), nullptr, r.job_id, r.user_id}}));
    // This step and the next get `tx`, not `db`, which makes their writes part of the same
    // transaction as the application row.
    const std::uint64_t statuses = TRY(change_status(tx, record));
    const std::uint64_t raw = TRY(raw_job_application::upsert_raw_job_application(tx, r.job_id, r.user_id, raw_job));
    // Everything before this line is provisional. The count is returned after a successful commit,
    // so a caller never receives a number of rows that were rolled back.
    TRY(tx.commit());
    return applications + statuses + raw;
}

}  // namespace dot::orm::job_application
