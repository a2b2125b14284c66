#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "records/interview.hpp"
#include "records/interview_list_row.hpp"

// The interview operations of the pages, on the job-search database. Each blocks while SQLite works: pages run
// them with ui::background.
namespace operations {

using records::Interview;
using records::InterviewListRow;

// A new interview of the job, not stored yet: the first stage and location, no date, no interviewers.
[[nodiscard]] Interview new_interview(std::string user_id, std::string job_id);

// The interview list for `search`; `stop` interrupts it once a newer search made it stale. With `first`, only the
// first rows, and only if they read quickly: an SQLITE_INTERRUPT error otherwise (see list_reader.hpp).
[[nodiscard]] base::Result<std::vector<InterviewListRow>> select_interview_list(std::stop_token stop,
                                                                                std::string_view search,
                                                                                std::string_view user_id,
                                                                                std::optional<std::size_t> first);
[[nodiscard]] base::Result<std::optional<Interview>> select_interview_by_id(std::string_view interview_id);
[[nodiscard]] base::Result<std::vector<Interview>> select_interviews_by_job(std::string_view job_id,
                                                                            std::string_view user_id);

// Stores the interview as the signed-in user's, with its interviewers. The rows written; 0 while its job
// application is not stored.
[[nodiscard]] base::Result<std::uint64_t> create_update_interview(std::string_view user_id, const Interview& interview);

// Soft-deletes one interviewer of the user's interview (no row for one never saved is no error; another user's
// interview is).
[[nodiscard]] base::Result<std::uint64_t> remove_interviewer(std::string_view user_id, std::string_view interview_id,
                                                             std::string_view interviewer_id);

}  // namespace operations
