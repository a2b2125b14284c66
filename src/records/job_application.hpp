#pragma once

#include <optional>
#include <string>

namespace records {

// One `job_application` row with the newest status of the job. A NULL column reads as the empty text (required
// fields) or as absent (optional ones); an absent value is written as NULL.
struct JobApplication {
    std::string job_id{};
    std::string user_id{};
    std::string company{};
    std::string title{};
    std::optional<std::string> application_date{};
    std::optional<std::string> contact_id{};
    std::optional<std::string> referrer_id{};
    std::string job_link{};
    std::optional<double> requested_salary{};
    std::optional<std::string> resume_link{};
    std::string status{};

    bool operator==(const JobApplication&) const = default;
};

}  // namespace records
