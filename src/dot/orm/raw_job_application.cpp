#include "dot/orm/raw_job_application.hpp"

#include <qm_dbutils/db_statement_builder.hpp>

#include "dot/orm/insert_else_update.hpp"

namespace dot::orm::raw_job_application {

namespace {

using qm_dbutils::StatementKind;

constexpr std::string_view kTable = "raw_job_application";
// The constant first column marks that a row exists when `raw_job` is NULL.
constexpr std::string_view kSelect = "SELECT 1, raw_job FROM raw_job_application WHERE job_id = ? LIMIT 1;";
// As its application's UPDATE: the user's own row, or one without a user, never another user's.
constexpr std::string_view kUpdate =
    "UPDATE raw_job_application SET user_id = ?, raw_job = ? WHERE job_id = ? AND (user_id = ? OR user_id IS NULL);";

}  // namespace

base::Result<std::optional<std::string>> select_raw_job_application(const qm_dbutils::SqlExecutor& db,
                                                                    std::string_view job_id) {
    const auto row = TRY(db.fetch_optional(kSelect, {job_id}));
    if (!row)
        return std::optional<std::string>();
    return std::optional<std::string>(TRY(row->get<std::string>("raw_job")));
}

base::Result<std::uint64_t> upsert_raw_job_application(const qm_dbutils::SqlExecutor& db, std::string_view job_id,
                                                       std::string_view user_id, std::string_view raw_job) {
    const std::string insert = TRY(qm_dbutils::create_statement_string(
        StatementKind::Insert, kTable, std::vector<std::string>{"job_id", "user_id", "raw_job"}, std::nullopt,
        std::nullopt));
    return insert_else_update(db, {insert, {job_id, user_id, raw_job}}, {kUpdate, {user_id, raw_job, job_id, user_id}});
}

}  // namespace dot::orm::raw_job_application
