#pragma once

#include <cstddef>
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

using records::JobApplication;

// The join that gives the job of alias `job` its newest `job_status` row as `s` (NULL columns when it has none):
// the greatest `status_timestamp`, compared as text, and of rows with the same timestamp the first stored. The
// timestamps are RFC 3339 UTC texts, whose order is their time order whatever the length of the fraction. That row
// is the job's first entry in the index on (job_id, status_timestamp DESC), so each job costs one search of it,
// however many statuses the other jobs have.
[[nodiscard]] std::string newest_status_join(std::string_view job);

// The statement of select_job_applications_by_pattern for all rows: the pattern three times, then the user id. The
// double-quoted "pending" is a string literal only while the connection accepts double-quoted strings in DML,
// which every connection of ours does. The rows are ordered by the stored status, so a job without one (NULL)
// comes before its namesakes with one, though it shows "pending".
[[nodiscard]] const std::string& list_statement();

// Reads the eleven columns by name; the first missing one, or one of another type, is the error.
[[nodiscard]] base::Result<JobApplication> from_row(const qm_dbutils::Row& row);

// The list query: the applications of `user_id` (and those without a user) whose company, title or job link
// contains `search` trimmed of white space (a LIKE pattern: "%" and "_" keep their meaning, only ASCII letters
// ignore case), each with its newest status ("pending" without one), ordered by company, title, status,
// application date and job link. Callers run it only for a search that is not blank. With `first`, only the first
// rows in that order, that many (see ListStatement).
[[nodiscard]] base::Result<std::vector<JobApplication>> select_job_applications_by_pattern(
    const qm_dbutils::SqlExecutor& db, std::string_view search, std::string_view user_id,
    std::optional<std::size_t> first = std::nullopt);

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
