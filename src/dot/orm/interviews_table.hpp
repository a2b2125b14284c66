#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "qm_dbutils/sql_executor.hpp"
#include "records/interview.hpp"
#include "records/interview_list_row.hpp"

// The interviews of the job applications (table `interview`) and the rows of the interview list.
namespace dot::orm::interviews {

using records::Interview;
using records::InterviewListRow;

// The interviewer list is left absent.
[[nodiscard]] base::Result<Interview> from_row(const qm_dbutils::Row& row);
[[nodiscard]] base::Result<InterviewListRow> list_row_from_row(const qm_dbutils::Row& row);

// The user's interviews whose application's company or title contains `search` (trimmed; SQL LIKE, so % and _
// keep their meaning), newest interview first. With `first`, only the first rows in that order, that many (see
// ListStatement).
[[nodiscard]] base::Result<std::vector<InterviewListRow>> select_interview_list(
    const qm_dbutils::SqlExecutor& db, std::string_view search, std::string_view user_id,
    std::optional<std::size_t> first = std::nullopt);

// One interview with its active interviewers (a present, possibly empty list).
[[nodiscard]] base::Result<std::optional<Interview>> select_interview_by_id(const qm_dbutils::SqlExecutor& db,
                                                                            std::string_view interview_id);

// The user's interviews of one job application, each with its active interviewers; newest date first, then
// stage and location.
[[nodiscard]] base::Result<std::vector<Interview>> select_interviews_by_job(const qm_dbutils::SqlExecutor& db,
                                                                            std::string_view job_id,
                                                                            std::string_view user_id);

// Saves one interview of `user_id` and, when its interviewer list is present, makes the stored active
// interviewers exactly the contacts of that list: each is linked (or made active again) and every other stored
// link is soft-deleted. Entries with no contact chosen yet (empty, or the picker's "None") are skipped. Writes
// nothing (0 rows) while the interview's job application is not stored. The rows written.
[[nodiscard]] base::Result<std::uint64_t> upsert_interview(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                                           const Interview& interview);

}  // namespace dot::orm::interviews
