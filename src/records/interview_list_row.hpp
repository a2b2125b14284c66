#pragma once

#include <optional>
#include <string>

namespace records {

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

}  // namespace records
