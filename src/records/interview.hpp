#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// The table of a user's interviews (with their interviewers): the pages' writes and reads of them take turns in its
// area (app::common::area_of).
inline constexpr std::string_view kInterviewTable = "interview";

// One interview of a job application (table `interview`).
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

// Interview { interview_id: "…", …, rate: None, interview_date: "…", interviewer: Some(["…"]) }
[[nodiscard]] std::string diagnostic_form(const Interview& interview);

}  // namespace records
