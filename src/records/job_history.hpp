#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace records {

// The table of a user's work experience: the pages' writes and reads of them take turns in its area
// (app::common::area_of).
inline constexpr std::string_view kJobHistoryTable = "job_history";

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
