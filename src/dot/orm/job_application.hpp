#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

#include "records/job_application.hpp"

namespace qm_dbutils {
class SQLiteAdapter;
}

// The job applications of the job search: table `job_application` with the status history in `job_status`.
namespace dot::orm::job_application {

// The newest status of every job: its `job_status` row ranked 1 (`rn`) by `status_timestamp` compared as text.
// The timestamps are RFC 3339 UTC texts, whose order is their time order whatever the length of the fraction.
// Queries join it as `JAStatus s ON a.job_id = s.job_id and s.rn = 1`.
inline constexpr std::string_view kNewestStatusCte =
    "WITH JAStatus AS (SELECT job_id, status,\n"
    "ROW_NUMBER() OVER (PARTITION BY job_id ORDER BY status_timestamp DESC) AS rn\n"
    "FROM job_status)";

// The statement of select_job_applications_by_pattern: the pattern three times, then the user id. Its CTE is
// written with a blank after the parenthesis, unlike kNewestStatusCte. The double-quoted "pending" is a string
// literal only while the connection accepts double-quoted strings in DML, which every connection of ours does.
inline constexpr std::string_view kListStatement =
    "WITH JAStatus AS ( SELECT job_id, status,\n"
    "ROW_NUMBER() OVER (PARTITION BY job_id ORDER BY status_timestamp DESC) AS rn\n"
    "FROM job_status)\n"
    "SELECT a.job_id, a.user_id, a.company, a.title, a.application_date, a.contact_id, a.referrer_id, "
    "a.job_link, a.requested_salary, a.resume_link, IFNULL(s.status,\"pending\") as status\n"
    "FROM job_application a LEFT JOIN JAStatus s ON a.job_id = s.job_id and s.rn = 1\n"
    "WHERE (a.company LIKE ? OR a.title LIKE ? OR a.job_link LIKE ?) AND (a.user_id is NULL or a.user_id = ?)\n"
    "order by a.company, a.title, s.status, a.application_date, a.job_link;";

// Reads the eleven columns by name; the first missing one, or one of another type, is the error.
[[nodiscard]] base::Result<JobApplication> from_row(const qm_dbutils::Row& row);

// The list query: the applications of `user_id` (and those without a user) whose company, title or job link
// contains `search` trimmed of white space (a LIKE pattern: "%" and "_" keep their meaning, only ASCII letters
// ignore case), each with its newest status ("pending" without one), ordered by company, title, status,
// application date and job link. Callers run it only for a search that is not blank.
[[nodiscard]] base::Result<std::vector<JobApplication>> select_job_applications_by_pattern(
    const qm_dbutils::SqlExecutor& db, std::string_view search, std::string_view user_id);

// The application with this id (as given, untrimmed), whoever owns it; its status is empty without a status row.
[[nodiscard]] base::Result<std::optional<JobApplication>> select_job_application_by_id(
    const qm_dbutils::SqlExecutor& db, std::string_view job_id);

// Adds a `job_status` row with `record.status` unless it is the newest stored status of the job already.
// The number of rows written (0 or 1).
[[nodiscard]] base::Result<std::uint64_t> change_status(const qm_dbutils::SqlExecutor& db,
                                                        const JobApplication& record);

// Saves the application, its status change and its posting text in one transaction: all of it or nothing. A
// stored `job_id` of the same user (or of none) is updated, one of another user refused; any other failure ends
// the save. An empty `user_id` is refused. The number of rows written.
[[nodiscard]] base::Result<std::uint64_t> upsert_job_application(const qm_dbutils::SQLiteAdapter& db,
                                                                 const JobApplication& record,
                                                                 std::string_view raw_job);

}  // namespace dot::orm::job_application
