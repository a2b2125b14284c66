#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

#include "records/job_history.hpp"

// The user's work experience: rows of job_history keyed by job_id, deleted for good.
namespace dot::orm::job_history {

using records::JobHistory;

// job_id to state as texts, the last three as optional texts (NULL is no value).
[[nodiscard]] base::Result<JobHistory> from_row(const qm_dbutils::Row& row);

// The user's entries, newest initial month first (then newest end month, company, job title); entries without an
// initial month come last.
[[nodiscard]] base::Result<std::vector<JobHistory>> select_job_history(const qm_dbutils::SqlExecutor& db,
                                                                       std::string_view user_id);

// Inserts the entry, or rewrites the user's stored entry of its job_id (stamping update_timestamp, clearing
// sync_timestamp and delete_timestamp). A month that is absent or empty is stored as NULL: the table's CHECK
// compares the months as texts, and an empty end month would otherwise fail it for any initial month. An entry of
// the same id stored for another user is refused.
[[nodiscard]] base::Result<std::uint64_t> save_job_history(const qm_dbutils::SqlExecutor& db, const JobHistory& entry);

// Deletes the user's stored entry; the number of rows deleted (0 when it was never stored). An entry stored for
// another user is refused and stays.
[[nodiscard]] base::Result<std::uint64_t> delete_job_history(const qm_dbutils::SqlExecutor& db,
                                                             std::string_view user_id, std::string_view job_id);

}  // namespace dot::orm::job_history
