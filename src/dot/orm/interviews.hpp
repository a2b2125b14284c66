#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "qm_dbutils/sql_executor.hpp"

// The interviews of the job applications (table `interview`) and the rows of the interview list.
namespace dot::orm::interviews {

struct Interview {
    std::string interview_id;
    std::string user_id;
    std::string job_id;
    std::string stage;     // an InterviewStage id
    std::string location;  // an InterviewLocation id
    std::optional<std::string> rate;
    std::string interview_date;  // YYYY-MM-DD, or empty while none was chosen
    // The contact ids of the interviewers in the order the form shows them; absent until loaded. Not a column.
    std::optional<std::vector<std::string>> interviewer;

    bool operator==(const Interview&) const = default;
};

// One row of the interview list: an interview with its job application and that application's newest status.
struct InterviewListRow {
    std::string interview_id;
    std::string user_id;
    std::string job_id;
    std::string stage;
    std::string location;
    std::optional<std::string> rate;
    std::string interview_date;
    std::string company;
    std::string title;
    std::string application_date;
    std::string status;  // empty when the application has no status row

    bool operator==(const InterviewListRow&) const = default;
};

// The interviewer list is left absent.
[[nodiscard]] base::Result<Interview> from_row(const qm_dbutils::Row& row);
[[nodiscard]] base::Result<InterviewListRow> list_row_from_row(const qm_dbutils::Row& row);
// Interview { interview_id: "…", …, rate: None, interview_date: "…", interviewer: Some(["…"]) }
[[nodiscard]] std::string diagnostic_form(const Interview& interview);

// The user's interviews whose application's company or title contains `search` (trimmed; SQL LIKE, so % and _
// keep their meaning), newest interview first.
[[nodiscard]] base::Result<std::vector<InterviewListRow>> select_interview_list(const qm_dbutils::SqlExecutor& db,
                                                                                std::string_view search,
                                                                                std::string_view user_id);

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
