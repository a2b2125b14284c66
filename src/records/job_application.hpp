#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace records {

// The table of a user's jobs (with their status history and postings): the pages' writes and reads of them take turns
// in its area (app::common::area_of).
inline constexpr std::string_view kJobApplicationTable = "job_application";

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
