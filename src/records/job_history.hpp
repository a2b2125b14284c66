#pragma once

#include <optional>
#include <string>

namespace records {

// One entry of the user's work experience (table `job_history`, keyed by job_id).
struct JobHistory {
    std::string job_id;
    std::string user_id;
    std::string job_title;
    std::string company;
    std::string city;
    std::string state;
    std::optional<std::string> ini_date;  // a month as the month input gives it: "2021-05"
    std::optional<std::string> end_date;
    std::optional<std::string> responsibilities;

    bool operator==(const JobHistory&) const = default;
};

}  // namespace records
