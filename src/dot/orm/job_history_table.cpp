/*
 * Reads, saves and deletes a user's work-experience rows through one table description, from which
 * the column reader and the statements are derived. Each statement text is built on first use and
 * kept for later calls. Saving first turns empty months into absent ones, while deleting pairs its
 * statement with a lookup for an entry of the same id under another user.
 */
#include "dot/orm/job_history_table.hpp"

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"
#include "dot/orm/table.hpp"

namespace dot::orm::job_history {

namespace {

using qm_dbutils::Connector;
using qm_dbutils::StatementKind;

// The order counts: the INSERT lists and binds the columns in it. The Key and Owner roles mark the
// two columns that tie a write to the user's own row.
constexpr Column<JobHistory> kColumns[] = {
    {"job_id", &JobHistory::job_id, Role::Key},
    {"user_id", &JobHistory::user_id, Role::Owner},
    {"job_title", &JobHistory::job_title},
    {"company", &JobHistory::company},
    {"city", &JobHistory::city},
    {"state", &JobHistory::state},
    {"ini_date", &JobHistory::ini_date},
    {"end_date", &JobHistory::end_date},
    {"responsibilities", &JobHistory::responsibilities},
};

const Table<JobHistory>& table() {
    static const Table<JobHistory> job_history(
        {.name = "job_history", .columns = kColumns, .stamps = {Stamp::Updated, Stamp::Unsynced, Stamp::Undeleted}});
    return job_history;
}

// Takes two parameters, the user id and then a NULL for `delete_timestamp IS ?`, which leaves out
// rows stamped as deleted.
const std::string& select_by_user() {
    static const std::string text =
        table().select({{"user_id", "=", Connector::None}, {"delete_timestamp", "IS", Connector::And}},
                       "order by ini_date DESC, end_date DESC, company ASC, job_title ASC");
    return text;
}

const std::string& delete_statement() {
    static const std::string text = table().on_own_row(StatementKind::Delete, {});
    return text;
}

// The entry stored for another user.
constexpr std::string_view kStoredForAnother = "SELECT 1 FROM job_history WHERE job_id = ? AND user_id <> ? LIMIT 1;";

void clear_if_empty(std::optional<std::string>& month) {
    if (month && month->empty())
        month.reset();
}

}  // namespace

base::Result<JobHistory> from_row(const qm_dbutils::Row& row) {
    return table().read(row);
}

base::Result<std::vector<JobHistory>> select_job_history(const qm_dbutils::SqlExecutor& db, std::string_view user_id) {
    return fetch_records(db, select_by_user(), {user_id, nullptr}, from_row);
}

// The months are cleared in a copy because the caller's entry is const; responsibilities is stored
// as given, even when empty.
base::Result<std::uint64_t> save_job_history(const qm_dbutils::SqlExecutor& db, const JobHistory& entry) {
    JobHistory stored = entry;
    clear_if_empty(stored.ini_date);
    clear_if_empty(stored.end_date);
    return table().save(db, stored);
}

// Both statements take job_id before user_id.
base::Result<std::uint64_t> delete_job_history(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                               std::string_view job_id) {
    return write_own_record(db, {kStoredForAnother, {job_id, user_id}}, {delete_statement(), {job_id, user_id}});
}

}  // namespace dot::orm::job_history
