/*
 * Reads, saves and deletes a user's work-experience rows, building the SQL text anew on each call
 * from the table name, column list and conditions given here. Values are bound by position, so
 * each parameter list must keep the order in which its statement names the columns. The UPDATE and
 * the DELETE share one condition on job id and user id, and a failure at any step returns to the
 * caller through TRY.
 */
#include "dot/orm/job_history.hpp"

#include <qm_dbutils/db_statement_builder.hpp>
#include <qm_dbutils/rfc3339.hpp>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"

namespace dot::orm::job_history {

namespace {

using qm_dbutils::Connector;
using qm_dbutils::StatementKind;
using qm_dbutils::WhereCondition;

constexpr std::string_view kTable = "job_history";

// Shared by the SELECT and the INSERT. The INSERT's values in save_job_history follow this order,
// so a column added or moved here must be added or moved there too.
const std::vector<std::string>& columns() {
    static const std::vector<std::string> names = {"job_id", "user_id",  "job_title", "company",         "city",
                                                   "state",  "ini_date", "end_date",  "responsibilities"};
    return names;
}

// A write reaches the entry only as the user's own.
std::vector<WhereCondition> by_id_and_user() {
    return {{"job_id", "=", Connector::None}, {"user_id", "=", Connector::And}};
}

// The entry stored for another user.
constexpr std::string_view kStoredForAnother = "SELECT 1 FROM job_history WHERE job_id = ? AND user_id <> ? LIMIT 1;";

// Binds NULL for a month that is absent or empty, and any other text unchanged: both nullopt and
// "" give NULL, while "2020-01" stays "2020-01".
qm_dbutils::SqlParam month(const std::optional<std::string>& value) {
    if (!value || value->empty())
        return nullptr;
    return *value;
}

}  // namespace

// The braces fill JobHistory by position, so these reads must stay in the order of its fields;
// they run top to bottom, and the first that fails is the error returned.
base::Result<JobHistory> from_row(const qm_dbutils::Row& row) {
    return JobHistory{TRY(row.get<std::string>("job_id")),
                      TRY(row.get<std::string>("user_id")),
                      TRY(row.get<std::string>("job_title")),
                      TRY(row.get<std::string>("company")),
                      TRY(row.get<std::string>("city")),
                      TRY(row.get<std::string>("state")),
                      TRY(row.get<std::optional<std::string>>("ini_date")),
                      TRY(row.get<std::optional<std::string>>("end_date")),
                      TRY(row.get<std::optional<std::string>>("responsibilities"))};
}

// The nullptr binds to `delete_timestamp IS ?`, which keeps only rows without a deletion stamp;
// with "=" a NULL would match no row at all.
base::Result<std::vector<JobHistory>> select_job_history(const qm_dbutils::SqlExecutor& db, std::string_view user_id) {
    const auto sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Select, kTable, columns(),
        std::vector<WhereCondition>{{"user_id", "=", Connector::None}, {"delete_timestamp", "IS", Connector::And}},
        "order by ini_date DESC, end_date DESC, company ASC, job_title ASC"));
    return fetch_records(db, sql, {user_id, nullptr}, from_row);
}

base::Result<std::uint64_t> save_job_history(const qm_dbutils::SqlExecutor& db, const JobHistory& entry) {
    const auto insert_sql = TRY(qm_dbutils::create_statement_string(StatementKind::Insert, kTable, columns(), {}, {}));
    const auto update_sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Update, kTable,
        std::vector<std::string>{"job_title", "company", "city", "state", "ini_date", "end_date", "responsibilities",
                                 "update_timestamp", "sync_timestamp", "delete_timestamp"},
        by_id_and_user(), {}));
    // The twelve UPDATE values are the seven entry columns, the new update_timestamp, NULL for
    // sync_timestamp and delete_timestamp, then job_id and user_id for the WHERE. Clearing
    // delete_timestamp puts an entry that was marked deleted back into select_job_history.
    return insert_else_update(
        db,
        {insert_sql,
         {entry.job_id, entry.user_id, entry.job_title, entry.company, entry.city, entry.state, month(entry.ini_date),
          month(entry.end_date), entry.responsibilities}},
        {update_sql,
         {entry.job_title, entry.company, entry.city, entry.state, month(entry.ini_date), month(entry.end_date),
          entry.responsibilities, qm_dbutils::rfc3339_utc_now(), nullptr, nullptr, entry.job_id, entry.user_id}});
}

base::Result<std::uint64_t> delete_job_history(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                               std::string_view job_id) {
    const auto sql = TRY(qm_dbutils::create_statement_string(StatementKind::Delete, kTable, {}, by_id_and_user(), {}));
    return write_own_record(db, {kStoredForAnother, {job_id, user_id}}, {sql, {job_id, user_id}});
}

}  // namespace dot::orm::job_history
