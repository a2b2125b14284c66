/*
 * Translates between a job application's status, its stored id and the text shown, from one table
 * indexed by the enum's value. Display of a stored value goes through parsing first, so text that
 * is no status comes out unchanged.
 */
#include "app/parts/job_application/application_status.hpp"

#include <string>

#include "qm_string_utils/lower_case.hpp"

namespace app::parts::job_application {

namespace {

struct StatusNames {
    std::string_view id;
    std::string_view text;
};

// Rows follow the enumerators' order, as names() indexes by value: NoAnswer is 5 and finds
// "noanswer". A new status needs its row here and an entry in kApplicationStatuses, which options
// and parsing walk.
constexpr StatusNames kNames[] = {
    {"accepted", "Accepted"},         {"applied", "Applied"},    {"contacted", "Contacted"}, {"dropped", "Dropped"},
    {"interviewing", "Interviewing"}, {"noanswer", "No Answer"}, {"offer", "Offer"},         {"pending", "Pending"},
    {"rejected", "Rejected"},         {"waiting", "Waiting"},
};

const StatusNames& names(ApplicationStatus status) {
    return kNames[static_cast<std::size_t>(status)];
}

}  // namespace

std::string_view status_id(ApplicationStatus status) {
    return names(status).id;
}

std::string_view status_text(ApplicationStatus status) {
    return names(status).text;
}

const std::vector<ui::SelectOption>& status_options() {
    static const std::vector<ui::SelectOption> options = [] {
        std::vector<ui::SelectOption> all;
        for (const ApplicationStatus status : kApplicationStatuses)
            all.push_back({std::string(status_id(status)), std::string(status_text(status))});
        return all;
    }();
    return options;
}

std::optional<ApplicationStatus> parse_application_status(std::string_view text) {
    const std::string lower = qm_string_utils::to_lowercase(text);
    // The only display text that differs from its id once in lower case.
    if (lower == "no answer")
        return ApplicationStatus::NoAnswer;
    for (const ApplicationStatus status : kApplicationStatuses)
        if (lower == status_id(status))
            return status;
    return std::nullopt;
}

// For unknown text the result points into the caller's characters and must not outlive them.
std::string_view status_display_text(std::string_view stored) {
    const auto status = parse_application_status(stored);
    return status ? status_text(*status) : stored;
}

}  // namespace app::parts::job_application
