#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "qm_dbutils/sql_executor.hpp"

// The interviewers of an interview: one `interviewer` row per interview and contact. A row is never deleted;
// removing an interviewer sets its delete_timestamp, and saving the same contact again clears it.
namespace dot::orm::interviewers {

struct Interviewer {
    std::string interview_id;
    std::string interviewer_id;  // a contact_id

    bool operator==(const Interviewer&) const = default;
};

[[nodiscard]] base::Result<Interviewer> from_row(const qm_dbutils::Row& row);
// Interviewer { interview_id: "…", interviewer_id: "…" }
[[nodiscard]] std::string diagnostic_form(const Interviewer& interviewer);

// The contact ids of the interview's active interviewers, in the order SQLite returns them.
[[nodiscard]] base::Result<std::vector<std::string>> select_interviewers_by_interview(const qm_dbutils::SqlExecutor& db,
                                                                                      std::string_view interview_id);

// Links the contact to the interview, or makes its soft-deleted link active again. The rows written.
[[nodiscard]] base::Result<std::uint64_t> upsert_interviewer(const qm_dbutils::SqlExecutor& db,
                                                             std::string_view interview_id,
                                                             std::string_view interviewer_id);

// Soft-deletes the link (0 rows when there is none, e.g. a row added on a form and never saved). A link of
// another user's interview is refused and stays.
[[nodiscard]] base::Result<std::uint64_t> delete_interviewer(const qm_dbutils::SqlExecutor& db,
                                                             std::string_view user_id, std::string_view interview_id,
                                                             std::string_view interviewer_id);

}  // namespace dot::orm::interviewers
