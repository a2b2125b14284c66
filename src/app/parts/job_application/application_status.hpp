#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/form.hpp"

// The statuses of a job application: the ids stored in `job_status.status` and the texts the user reads.
namespace app::parts::job_application {

enum class ApplicationStatus : std::uint8_t {
    Accepted,
    Applied,
    Contacted,
    Dropped,
    Interviewing,
    NoAnswer,
    Offer,
    Pending,
    Rejected,
    Waiting,
};

// Every status in the order of the option lists.
inline constexpr std::array<ApplicationStatus, 10> kApplicationStatuses = {
    ApplicationStatus::Accepted, ApplicationStatus::Applied,      ApplicationStatus::Contacted,
    ApplicationStatus::Dropped,  ApplicationStatus::Interviewing, ApplicationStatus::NoAnswer,
    ApplicationStatus::Offer,    ApplicationStatus::Pending,      ApplicationStatus::Rejected,
    ApplicationStatus::Waiting,
};

// "noanswer"
std::string_view status_id(ApplicationStatus status);
// "No Answer"
std::string_view status_text(ApplicationStatus status);

// Every status as an option: its id as value, its display text as label, in the order above.
const std::vector<ui::SelectOption>& status_options();

// The status of a stored id, compared in lower case (no trimming); "no answer" reads as NoAnswer too.
std::optional<ApplicationStatus> parse_application_status(std::string_view text);

// The text a page shows for a stored status: its display text, or the stored text when it is no status id.
std::string_view status_display_text(std::string_view stored);

}  // namespace app::parts::job_application
